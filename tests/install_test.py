#!/usr/bin/env python3
"""graph-paths as installed: `cmake --install` into a temporary DESTDIR.

The installed program runs an installed example with the expected output, and the installed
graph-paths-draw draws it; the manual pages,
the changelogs, the README and the copyright file are where Debian looks for them, compressed
where they should be; and the version is the project's everywhere: debian/changelog,
CHANGELOG.md, the installed manual pages' footers and graph-paths-draw --version, installed and
in the source tree.

The undo of an install into a prefix of one's own (the README's `~/.local`): after the install
(twice), a package build and other installs from the same build tree, the README's undo leaves
the prefix exactly as it was before, removing every file the install made and the folders it
made, and nothing else; a file changed since the install is kept and named. Run as root with
the package installed (it is installed for the test if it is not), `dpkg --verify` stays clean.

usage: install_test.py CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION
"""

import calendar
import datetime
import glob
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

from package_test import release_epoch
from packages import drawer_files
from support import hang
from support.report import report

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # this tree


# What the install into PREFIX holds, as the package holds it in /usr (but lintian's overrides),
# and the undo.
INSTALLED = [
    "bin/graph-paths",
    "bin/graph-paths-draw",
    "share/doc/graph-paths/README.md.gz",
    "share/doc/graph-paths/changelog.Debian.gz",
    "share/doc/graph-paths/changelog.gz",
    "share/doc/graph-paths/copyright",
    *[f"share/doc/graph-paths/examples/{name}" for name in [
        "README.md", "cycle.txt", "grid.txt", "messages.txt", "tree.txt", "two-pieces.txt"]],
    *[f"share/graph-paths/graph_paths_draw/{name}" for name in drawer_files(SOURCE)],
    "share/graph-paths/uninstall",
    "share/man/man1/graph-paths-draw.1.gz",
    "share/man/man1/graph-paths.1.gz",
]
# What the prefix holds before: the undo must leave all of it as it was.
BEFORE = {
    "share/applications/mine.desktop": b"[Desktop Entry]\n",
    "share/man/man1/mine.1.gz": b"not a page\n",
}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def state(root):
    """Every path under root: a folder's mode, or a file's mode, time and bytes."""
    found = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            found[os.path.relpath(path, root)] = (info.st_mode,) if stat.S_ISDIR(
                info.st_mode) else (info.st_mode, info.st_mtime_ns, read(path))
    return found


def readme_commands(source, start):
    """The commands of examples/README.md that start with start."""
    text = read(os.path.join(source, "examples", "README.md")).decode()
    return [line[4:] for line in text.splitlines() if line.startswith("    " + start)]


QUIET = dict(check=True, stdout=subprocess.DEVNULL)


def check(what, ok):
    """One (what, ok) check for the report, ok made a truth value."""
    return what, bool(ok)


def undo_checks(cmake, cpack, build, source, scratch):
    """The README's install into a prefix, things run in the build tree, the README's undo."""
    prefix = os.path.join(scratch, "home", ".local")
    for path, text in BEFORE.items():
        os.makedirs(os.path.dirname(os.path.join(prefix, path)), exist_ok=True)
        with open(os.path.join(prefix, path), "wb") as f:
            f.write(text)
    before = state(prefix)
    return (prefix_install_checks(cmake, build, source, scratch, prefix, before) +
            undo_all_checks(cmake, cpack, build, scratch, prefix, before) +
            undo_symlink_checks(cmake, build, scratch, prefix, before) +
            undo_folder_link_checks(cmake, build, scratch, prefix) +
            undo_changed_checks(cmake, build, prefix, before))


def prefix_install_checks(cmake, build, source, scratch, prefix, before):
    """The README's install into prefix, twice: what it makes, its modes, the README's commands
    run from it, the undo it puts there."""
    checks = []
    for _ in range(2):  # an install over an install is undone as one
        subprocess.run([cmake, "--install", build, "--prefix", prefix],
                       preexec_fn=lambda: os.umask(0o002), **QUIET)
    made = state(prefix)
    odd = sorted(p for p, s in made.items() if p not in before and stat.S_IMODE(s[0]) != (
        0o755 if len(s) == 1 or p.startswith("bin/") or p.endswith("/uninstall") else 0o644))
    checks.append((f"under umask 0002, what it makes is 0755 (folders, programs) or 0644: {odd}",
                   not odd))
    files = sorted(p for p, s in made.items() if p not in before and len(s) > 1)
    checks.append(("the install into a prefix puts there the files of the package and its "
                   f"undo: {files}", files == INSTALLED))
    for command in readme_commands(source, "~/.local/"):
        done = subprocess.run(["sh", "-c", command], capture_output=True, cwd=scratch,
                              env=dict(os.environ, HOME=os.path.dirname(prefix)))
        checks.append((f"from another folder, the examples README's `{command}` runs the "
                       "example", done.returncode == 0 and not done.stderr and
                       done.stdout == read(os.path.join(source, "tests", "transcripts",
                                                        "example-grid.out"))))
    checks.append(("the undo is a program", made.get("share/graph-paths/uninstall", (0,))[0] &
                   0o777 == 0o755))
    return checks


def undo_all_checks(cmake, cpack, build, scratch, prefix, before):
    """After what else runs in the same build tree, the undo of the install into prefix leaves
    it as it was before, and another install's undo where it is."""
    checks = []
    # What else runs in the same build tree: a package, the installs of the tests.
    subprocess.run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                    "-B", os.path.join(scratch, "package")], **QUIET)
    for destdir, other in [(os.path.join(scratch, "destdir"), "/usr"),
                           ("", os.path.join(scratch, "other"))]:
        subprocess.run([cmake, "--install", build, "--prefix", other],
                       env=dict(os.environ, DESTDIR=destdir), **QUIET)
    checks.append(("the build tree's install_manifest.txt no longer names that install",
                   prefix not in read(os.path.join(build, "install_manifest.txt")).decode()))

    undo = os.path.join(prefix, "share", "graph-paths", "uninstall")
    done = subprocess.run(["sh", undo], capture_output=True, text=True)
    checks.append((f"the undo ends with status 0 and says nothing: {done.returncode}, "
                   f"{done.stdout + done.stderr!r}",
                   done.returncode == 0 and not done.stdout and not done.stderr))
    after = state(prefix)
    gone = sorted(set(before) ^ set(after))
    changed = sorted(p for p in before if p in after and before[p] != after[p] and
                     len(before[p]) > 1)
    checks.append((f"and leaves the prefix as it was: differs in {gone}, changed {changed}",
                   not gone and not changed))
    checks.append(("the other install's undo is still there",
                   os.path.exists(os.path.join(scratch, "other", "share", "graph-paths",
                                               "uninstall"))))
    return checks


def undo_symlink_checks(cmake, build, scratch, prefix, before):
    """A symlink put where an installed file was is not that file: the undo keeps it, follows
    it nowhere, and leaves the file it points to, even one with the installed bytes."""
    subprocess.run([cmake, "--install", build, "--prefix", prefix], **QUIET)
    examples = os.path.join(prefix, "share", "doc", "graph-paths", "examples")
    mine = os.path.join(scratch, "mine")
    os.makedirs(mine, exist_ok=True)
    links = {}
    for name, text in [("grid.txt", None), ("tree.txt", b"my own tree\n")]:
        path = os.path.join(examples, name)
        target = os.path.join(mine, name)
        with open(target, "wb") as f:
            f.write(read(path) if text is None else text)
        os.remove(path)
        os.symlink(target, path)
        links[path] = (target, read(target))
    done = subprocess.run(["sh", os.path.join(prefix, "share", "graph-paths", "uninstall")],
                          capture_output=True, text=True)
    left = sorted(set(state(prefix)) - set(before))
    kept = {path: os.path.islink(path) and os.readlink(path) == target and
            read(target) == text for path, (target, text) in links.items()}
    checks = [(f"symlinks where installed files were: the undo says nothing, status 0: "
               f"{done.returncode}, {done.stderr!r}", done.returncode == 0 and not done.stderr),
              (f"and keeps them, and the files they point to, one with the installed bytes: "
               f"{kept}", all(kept.values())),
              (f"and removes everything else it installed: {left}",
               left == ["share/doc", "share/doc/graph-paths", "share/doc/graph-paths/examples",
                        "share/doc/graph-paths/examples/grid.txt",
                        "share/doc/graph-paths/examples/tree.txt"])]
    shutil.rmtree(os.path.join(prefix, "share", "doc"))
    return checks


def undo_folder_link_checks(cmake, build, scratch, prefix):
    """A symlink put where an installed folder was leads to someone else's files, even copies
    with the installed bytes: the undo removes nothing through it."""
    subprocess.run([cmake, "--install", build, "--prefix", prefix], **QUIET)
    examples = os.path.join(prefix, "share", "doc", "graph-paths", "examples")
    theirs = os.path.join(scratch, "their-examples")
    shutil.move(examples, theirs)
    os.symlink(theirs, examples)
    copies = {name: read(os.path.join(theirs, name)) for name in os.listdir(theirs)}
    done = subprocess.run(["sh", os.path.join(prefix, "share", "graph-paths", "uninstall")],
                          capture_output=True, text=True)
    kept = {name: os.path.isfile(os.path.join(theirs, name)) and
            read(os.path.join(theirs, name)) == text for name, text in copies.items()}
    checks = [(f"a symlink where an installed folder was: the undo ends with status 0: "
               f"{done.returncode}, {done.stderr!r}", done.returncode == 0),
              (f"and removes none of the files it leads to: {kept}",
               copies and all(kept.values()) and os.path.islink(examples))]
    os.remove(examples)
    shutil.rmtree(os.path.join(prefix, "share", "doc"))
    shutil.rmtree(theirs)
    return checks


def undo_changed_checks(cmake, build, prefix, before):
    """A file changed since the install stays, with the folders that hold it."""
    checks = []
    subprocess.run([cmake, "--install", build, "--prefix", prefix], **QUIET)
    kept = os.path.join(prefix, "share", "doc", "graph-paths", "examples", "README.md")
    with open(kept, "ab") as f:
        f.write(b"my notes\n")
    undo = os.path.join(prefix, "share", "graph-paths", "uninstall")
    done = subprocess.run(["sh", undo], capture_output=True, text=True)
    wanted = f"uninstall: kept {kept}: it changed since it was installed\n"
    checks.append((f"a file changed since: status 1 and {wanted!r}: {done.returncode}, "
                   f"{done.stderr!r}", done.returncode == 1 and done.stderr == wanted and
                   not done.stdout))
    left = sorted(set(state(prefix)) - set(before))
    checks.append((f"and it is kept, with its folders, and nothing else: {left}",
                   left == ["share/doc", "share/doc/graph-paths",
                            "share/doc/graph-paths/examples",
                            "share/doc/graph-paths/examples/README.md"]))
    return checks


def with_package(cpack, build, scratch, run):
    """run(), as root with the package installed (for the run alone, if it was not), and
    whether dpkg --verify stays clean; a plain run() otherwise."""
    if os.geteuid() != 0 or not shutil.which("dpkg"):
        print("not root: the undo is not run beside the installed package")
        return run()
    installed = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "graph-paths"],
                               capture_output=True, text=True).stdout == "install ok installed"
    if not installed:
        made = os.path.join(scratch, "deb")
        subprocess.run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", made], check=True, stdout=subprocess.DEVNULL)
        deb = [name for name in os.listdir(made) if name.endswith(".deb")]
        subprocess.run(["dpkg", "-i", os.path.join(made, deb[0])], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ,
                                                           DEBIAN_FRONTEND="noninteractive"))
    try:
        checks = run()
        verify = subprocess.run(["dpkg", "--verify", "graph-paths"], capture_output=True,
                                text=True)
        checks.append((f"dpkg --verify graph-paths: {verify.returncode}, {verify.stdout!r}",
                       verify.returncode == 0 and not verify.stdout))
    finally:
        if not installed:
            subprocess.run(["dpkg", "--purge", "graph-paths"], check=True,
                           stdout=subprocess.DEVNULL)
    return checks


def installed_tree_checks(source, usr):
    """What an install into /usr (staged in a DESTDIR) puts where: the program, the changelog,
    the copyright file, lintian's overrides, the examples; and no undo."""
    doc = os.path.join(usr, "share", "doc", "graph-paths")
    checks = [check("bin/graph-paths is an executable",
                    os.access(os.path.join(usr, "bin", "graph-paths"), os.X_OK))]
    for installed, name in [("changelog.Debian.gz", "debian/changelog"),
                            ("changelog.gz", "CHANGELOG.md"), ("README.md.gz", "README.md")]:
        checks.append(check(f"share/doc/graph-paths/{installed} is {name}, compressed",
                            gzip.decompress(read(os.path.join(doc, installed))) ==
                            read(os.path.join(source, name))))
    copyright_text = read(os.path.join(doc, "copyright")).decode()
    licence = read(os.path.join(source, "LICENSE")).decode()
    licence = licence[licence.index("Permission"):].rstrip("\n").split("\n")
    licence = "\n ".join(line or "." for line in licence)
    checks.append(check("share/doc/graph-paths/copyright is debian/copyright, in Debian's "
                        "format, with the licence of LICENSE",
                        copyright_text.encode() == read(os.path.join(source, "debian",
                                                                     "copyright")) and
                        copyright_text.startswith("Format: ") and
                        copyright_text.endswith(f"\nLicense: Expat\n {licence}\n")))
    checks.append(check("an install into /usr holds lintian's overrides of the package",
                        read(os.path.join(usr, "share", "lintian", "overrides",
                                          "graph-paths")) ==
                        read(os.path.join(source, "debian", "graph-paths.lintian-overrides"))))
    checks.append(check("a staged install (DESTDIR) holds no undo",
                        not os.path.exists(os.path.join(usr, "share", "graph-paths",
                                                        "uninstall"))))
    examples = sorted(f for f in os.listdir(os.path.join(source, "examples")))
    checks.append(check("every example is installed",
                        sorted(os.listdir(os.path.join(doc, "examples"))) == examples))
    return checks


def release_day(source):
    """The day of the release, as a manual page's .Dd line writes it."""
    when = datetime.datetime.fromtimestamp(release_epoch(source), datetime.timezone.utc)
    return f"{calendar.month_name[when.month]} {when.day}, {when.year}"


def manual_page_checks(build, source, usr, version):
    """The manual pages of the install into /usr (staged), compressed, their footers naming
    the version and their dates the release's (debian/changelog's top entry), and in the
    manifest."""
    checks = []
    day = release_day(source)
    for page in ["graph-paths.1", "graph-paths-draw.1"]:
        installed = os.path.join(usr, "share", "man", "man1", page + ".gz")
        wanted = re.sub(rb"^\.Dd [^\n]*\n", f".Dd {day}\n".encode(), read(os.path.join(
            source, "doc", page)).replace(b"\n.Os graph-paths\n",
                                          f"\n.Os graph-paths {version}\n".encode()))
        checks.append(check(f"share/man/man1/{page}.gz is the page, compressed, its .Os line "
                            f"'graph-paths {version}', its .Dd '{day}'",
                            os.path.exists(installed) and
                            gzip.decompress(read(installed)) == wanted and
                            f".Os graph-paths {version}\n".encode() in wanted and
                            wanted.startswith(f".Dd {day}\n".encode())))
    manifest = read(os.path.join(build, "install_manifest.txt")).decode().splitlines()
    checks.append(check("the manifest lists both pages written at install time",
                        all(f"/usr/share/man/man1/{page}" in manifest
                            for page in ["graph-paths.1.gz", "graph-paths-draw.1.gz"])))
    return checks


def installed_program_checks(source, usr, version):
    """The installed program runs the installed grid example; the installed graph-paths-draw
    says the project's version, draws that session, and writes its page."""
    checks = []
    said = subprocess.run([os.path.join(usr, "bin", "graph-paths-draw"), "--version"],
                          capture_output=True, text=True, timeout=hang.bound(30))
    checks.append(check(f"the installed graph-paths-draw --version says {said.stdout!r}",
                        said.returncode == 0 and
                        said.stdout == f"graph-paths-draw {version}\n"))
    program = os.path.join(usr, "bin", "graph-paths")
    with open(os.path.join(usr, "share", "doc", "graph-paths", "examples", "grid.txt"),
              "rb") as stdin:
        done = subprocess.run([program], stdin=stdin, capture_output=True, timeout=hang.bound(30))
    expected = read(os.path.join(source, "tests", "transcripts", "example-grid.out"))
    checks.append(check("the installed program runs the installed grid example",
                        done.returncode == 0 and not done.stderr and done.stdout == expected))

    draw = os.path.join(usr, "bin", "graph-paths-draw")
    drawn = subprocess.run([draw], input=done.stdout, capture_output=True, timeout=hang.bound(30))
    expected = read(os.path.join(source, "tests", "draw", "example-grid.tree"))
    checks.append(check("the installed graph-paths-draw draws that session",
                        os.access(draw, os.X_OK) and drawn.returncode == 0 and
                        drawn.stdout == expected))
    page = subprocess.run([draw, "--html"], input=done.stdout, capture_output=True,
                          timeout=hang.bound(60))
    checks.append(check("the installed graph-paths-draw writes the page from its installed "
                        "sources", page.returncode == 0 and b'data-state' in page.stdout and
                        b"@svg@" not in page.stdout))
    return checks


def readme_command_checks(source, usr):
    """The examples README's commands for the package, from a folder of one's own."""
    checks = []
    for command in readme_commands(source, "graph-paths "):
        with tempfile.TemporaryDirectory() as folder:
            ran = subprocess.run(
                ["sh", "-c", command.replace(" /usr/", f" {usr}/")], capture_output=True,
                cwd=folder, env=dict(os.environ, PATH=os.path.join(usr, "bin") +
                                     os.pathsep + os.environ["PATH"]))
            page = os.path.join(folder, "search.html")
            made = read(page) if os.path.exists(page) else ran.stdout
        checks.append(check(f"from another folder, the examples README's `{command}` runs",
                            ran.returncode == 0 and not ran.stderr and made and
                            (b"data-state" in made) == ("--html" in command)))
    return checks


def page_example_checks(cmake, build):
    """The pages name the examples where this install put them, for each install the README
    gives: a prefix of one's own (after the one into /usr, in the same build tree), and the
    prefix the build was configured with."""
    checks = []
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
            checks.append(check(f"after an install with {what}, the pages name only the "
                                f"examples folder it made: {sorted(named)}",
                                named and all(os.path.isdir(root + folder) for folder in named)
                                and "/usr/share/doc" not in pages))
    return checks


def version_checks(source, version):
    """The project's version (CMakeLists.txt's, given) is debian/changelog's and the latest
    release's of CHANGELOG.md; the source states it nowhere else: the manual pages name none
    (the install writes it), and the drawer in the source tree reads CMakeLists.txt."""
    text = read(os.path.join(source, "CHANGELOG.md")).decode()
    released = re.search(r"^## (\d\S*)", text, re.M)
    package_entry = re.match(r"graph-paths \((\S+)\)", read(
        os.path.join(source, "debian", "changelog")).decode())
    doc = os.path.join(source, "doc")
    footers = sorted({line for page in os.listdir(doc) if page.endswith(".1")
                      for line in read(os.path.join(doc, page)).decode().splitlines()
                      if line.startswith(".Os")})
    drawer = subprocess.run([os.path.join(source, "tools", "graph-paths-draw"), "--version"],
                            capture_output=True, text=True, timeout=hang.bound(30)).stdout
    upstream = package_entry and re.sub(r"^\d+:|-[^-]*$", "", package_entry.group(1))
    return [check(f"debian/changelog's upstream version is the project's, {version}: "
                  f"{package_entry and package_entry.group(1)}", upstream == version),
            check(f"and so is CHANGELOG.md's latest release: {released and released.group(1)}",
                  released and released.group(1) == version),
            check(f"the source's manual pages name no version: {footers}",
                  footers == [".Os graph-paths"]),
            check(f"the source tree's graph-paths-draw --version: {drawer!r}",
                  drawer == f"graph-paths-draw {version}\n")]


def main():
    cmake, cpack, build, source, version = sys.argv[1:6]
    with tempfile.TemporaryDirectory() as scratch:
        checks = with_package(cpack, build, scratch,
                              lambda: undo_checks(cmake, cpack, build, source, scratch))
    with tempfile.TemporaryDirectory() as destdir:
        subprocess.run([cmake, "--install", build, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=destdir), stdout=subprocess.DEVNULL)
        usr = os.path.join(destdir, "usr")
        checks += installed_tree_checks(source, usr)
        checks += manual_page_checks(build, source, usr, version)
        checks += installed_program_checks(source, usr, version)
        checks += readme_command_checks(source, usr)
    checks += page_example_checks(cmake, build)
    checks += version_checks(source, version)
    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
