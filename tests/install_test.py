#!/usr/bin/env python3
"""graph-paths as installed: `cmake --install` into a temporary DESTDIR.

The installed program runs an installed example with the expected output, and the installed
graph-paths-draw draws it; the manual page,
the changelog and the copyright file are where Debian looks for them, compressed where they
should be; and the version is the same in the build, the changelogs and the manual page.

usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR VERSION
"""

import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile

from checks import report


def main():
    cmake, build, source, version = sys.argv[1:5]
    checks = []

    def check(what, ok):
        checks.append((what, bool(ok)))

    with tempfile.TemporaryDirectory() as destdir:
        subprocess.run([cmake, "--install", build, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=destdir), stdout=subprocess.DEVNULL)
        usr = os.path.join(destdir, "usr")
        doc = os.path.join(usr, "share", "doc", "graph-paths")

        def read(path):
            with open(path, "rb") as f:
                return f.read()

        program = os.path.join(usr, "bin", "graph-paths")
        check("bin/graph-paths is an executable", os.access(program, os.X_OK))
        for page in ["graph-paths.1", "graph-paths-draw.1"]:
            installed = os.path.join(usr, "share", "man", "man1", page + ".gz")
            check(f"share/man/man1/{page}.gz is the page, compressed",
                  os.path.exists(installed) and
                  gzip.decompress(read(installed)) == read(os.path.join(source, "doc", page)))
        check("the manifest lists the pages written at install time",
              os.path.join("/usr/share/man/man1/graph-paths.1.gz") in
              read(os.path.join(build, "install_manifest.txt")).decode())
        check("share/doc/graph-paths/changelog.gz is the package's changelog, compressed",
              gzip.decompress(read(os.path.join(doc, "changelog.gz"))) ==
              read(os.path.join(source, "doc", "changelog")))
        copyright_text = read(os.path.join(doc, "copyright")).decode()
        check("share/doc/graph-paths/copyright is in Debian's format, with the licence",
              copyright_text.startswith("Format: ") and "\nLicense: Expat\n Permission " in
              copyright_text)
        examples = sorted(f for f in os.listdir(os.path.join(source, "examples")))
        check("every example is installed",
              sorted(os.listdir(os.path.join(doc, "examples"))) == examples)

        with open(os.path.join(doc, "examples", "grid.txt"), "rb") as stdin:
            done = subprocess.run([program], stdin=stdin, capture_output=True, timeout=30)
        expected = read(os.path.join(source, "tests", "transcripts", "example-grid.out"))
        check("the installed program runs the installed grid example",
              done.returncode == 0 and not done.stderr and done.stdout == expected)

        draw = os.path.join(usr, "bin", "graph-paths-draw")
        drawn = subprocess.run([draw], input=done.stdout, capture_output=True, timeout=30)
        expected = read(os.path.join(source, "tests", "draw", "example-grid.tree"))
        check("the installed graph-paths-draw draws that session",
              os.access(draw, os.X_OK) and drawn.returncode == 0 and drawn.stdout == expected)
        page = subprocess.run([draw, "--html"], input=done.stdout, capture_output=True,
                              timeout=60)
        check("the installed graph-paths-draw writes the page from its installed sources",
              page.returncode == 0 and b'data-state' in page.stdout and b"@svg@" not in
              page.stdout)

    # The pages name the examples where this install put them, for each install the README
    # gives: a prefix of one's own (after the one above, in the same build tree), and the
    # prefix the build was configured with.
    with tempfile.TemporaryDirectory() as home:
        for what, command, root, base in [
                ("--prefix ~/.local", ["--prefix", os.path.join(home, ".local")], "",
                 os.path.join(home, ".local")),
                ("the configured prefix", [], os.path.join(home, "destdir"),
                 os.path.join(home, "destdir"))]:
            subprocess.run([cmake, "--install", build, *command], check=True,
                           env=dict(os.environ, DESTDIR=root), stdout=subprocess.DEVNULL)
            pages = "".join(gzip.decompress(read(page)).decode() for page in
                            glob.glob(os.path.join(base, "**", "man1", "*.gz"), recursive=True))
            named = set(re.findall(r"(/\S*/share/doc/graph-paths/examples)", pages))
            check(f"after an install with {what}, the pages name only the examples folder it "
                  f"made: {sorted(named)}",
                  named and all(os.path.isdir(root + folder) for folder in named) and
                  "/usr/share/doc" not in pages)

    first_entry = re.search(r"^## (\S+)", read(os.path.join(source, "CHANGELOG.md")).decode(),
                            re.M)
    package_entry = re.match(r"graph-paths \((\S+)\)", read(
        os.path.join(source, "doc", "changelog")).decode())
    check(f"CHANGELOG.md, doc/changelog and the manual pages give version {version}",
          first_entry and first_entry.group(1) == version and
          package_entry and package_entry.group(1) == version and
          all(f".Os graph-paths {version}\n" in read(os.path.join(source, "doc", page)).decode()
              for page in os.listdir(os.path.join(source, "doc")) if page.endswith(".1")))

    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
