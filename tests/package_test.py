#!/usr/bin/env python3
"""The Debian package: `cpack -G DEB` makes graph-paths_VERSION_ARCH.deb holding exactly the
installed files, with dependencies found by dpkg-shlibdeps (and python3, for graph-paths-draw)
and stripped programs; lintian,
where it is installed, reports no error.

usage: package_test.py CPACK BUILD_DIR VERSION
"""

import shutil
import subprocess
import sys
import tempfile

from checks import report


FILES = [
    "usr/bin/graph-paths",
    "usr/bin/graph-paths-draw",
    "usr/share/doc/graph-paths/changelog.gz",
    "usr/share/doc/graph-paths/copyright",
    "usr/share/doc/graph-paths/examples/README.md",
    "usr/share/doc/graph-paths/examples/cycle.txt",
    "usr/share/doc/graph-paths/examples/grid.txt",
    "usr/share/doc/graph-paths/examples/messages.txt",
    "usr/share/doc/graph-paths/examples/tree.txt",
    "usr/share/doc/graph-paths/examples/two-pieces.txt",
    "usr/share/graph-paths/page/steps.css",
    "usr/share/graph-paths/page/steps.html",
    "usr/share/graph-paths/page/steps.js",
    "usr/share/man/man1/graph-paths-draw.1.gz",
    "usr/share/man/man1/graph-paths.1.gz",
]


def output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    cpack, build, version = sys.argv[1:4]
    arch = output("dpkg", "--print-architecture").strip()
    checks = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([cpack, "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B", out],
                       check=True, stdout=subprocess.DEVNULL)
        deb = f"{out}/graph-paths_{version}_{arch}.deb"
        listing = output("dpkg-deb", "--contents", deb)
        print(listing)
        files = sorted(line.split()[-1].lstrip("./") for line in listing.splitlines()
                       if not line.startswith("d"))
        checks.append(("the package holds the installed files and nothing else", files == FILES))
        depends = output("dpkg-deb", "--field", deb, "Depends")
        checks.append((f"dependencies from dpkg-shlibdeps: {depends.strip()}",
                       "libc6" in depends and "libstdc++6" in depends and
                       "python3" in depends))
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "--extract", deb, unpacked], check=True)
            symbols = output("file", f"{unpacked}/usr/bin/graph-paths") if shutil.which(
                "file") else output("readelf", "-S", f"{unpacked}/usr/bin/graph-paths")
            checks.append(("the program is stripped",
                           "not stripped" not in symbols and ".debug_info" not in symbols))
        if shutil.which("lintian"):
            done = subprocess.run(["lintian", "--fail-on", "error", "--info", deb],
                                  capture_output=True, text=True)
            print(done.stdout + done.stderr)
            checks.append(("lintian reports no error", done.returncode == 0))
        else:
            print("lintian is not installed: not run")

    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
