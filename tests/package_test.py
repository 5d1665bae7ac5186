#!/usr/bin/env python3
"""The Debian package: `cpack -G DEB` makes graph-paths_VERSION_ARCH.deb holding exactly the
installed files, with dependencies found by dpkg-shlibdeps (and python3, for graph-paths-draw),
graphviz recommended, and stripped, hardened programs; lintian reports no error; and two
release builds of the same source in two folders of their own give the same package, byte for
byte, with no SOURCE_DATE_EPOCH set.

usage: package_test.py CMAKE CPACK SOURCE_DIR BUILD_DIR VERSION
"""

import json
import os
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
    "usr/share/graph-paths/graph_paths_draw/__init__.py",
    "usr/share/graph-paths/graph_paths_draw/__main__.py",
    "usr/share/graph-paths/graph_paths_draw/cli.py",
    "usr/share/graph-paths/graph_paths_draw/drawings.py",
    "usr/share/graph-paths/graph_paths_draw/page.py",
    "usr/share/graph-paths/graph_paths_draw/page/steps.css",
    "usr/share/graph-paths/graph_paths_draw/page/steps.html",
    "usr/share/graph-paths/graph_paths_draw/page/steps.js",
    "usr/share/graph-paths/graph_paths_draw/reader.py",
    "usr/share/man/man1/graph-paths-draw.1.gz",
    "usr/share/man/man1/graph-paths.1.gz",
]


def output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    cmake, cpack, source, build, version = sys.argv[1:6]
    arch = output("dpkg", "--print-architecture").strip()
    checks = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([cpack, "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B", out],
                       check=True, stdout=subprocess.DEVNULL)
        deb = f"{out}/graph-paths_{version}_{arch}.deb"
        deb_kept = os.path.join(build, os.path.basename(deb))
        shutil.copyfile(deb, deb_kept)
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
            # hardening-check exits 1 here for its Fortify line alone: the program makes no
            # libc call that fortification can check (the compiler's own memcpy, memmove and
            # memset calls have no fortified form), which the compile flags below pin instead.
            hardening = subprocess.run(["hardening-check", f"{unpacked}/usr/bin/graph-paths"],
                                       capture_output=True, text=True).stdout
            print(hardening)
            for feature in ("Position Independent Executable", "Stack protected",
                            "Read-only relocations", "Immediate binding"):
                checks.append((f"hardening-check: {feature}: yes",
                               f" {feature}: yes" in hardening))
        if shutil.which("lintian"):
            done = subprocess.run(["lintian", "--fail-on", "error", "--info", deb],
                                  capture_output=True, text=True)
            print(done.stdout + done.stderr)
            checks.append(("lintian reports no error", done.returncode == 0))
        else:
            print("lintian is not installed: not run")

    recommends = output("dpkg-deb", "--field", deb_kept, "Recommends").strip()
    checks.append((f"it recommends graphviz: {recommends}", recommends == "graphviz"))
    checks += reproducible(cmake, cpack, source, build, arch, version, deb_kept)
    return report(checks)


def reproducible(cmake, cpack, source, build, arch, version, deb):
    """Two release builds in folders of their own, each packaged by a plain cpack."""
    checks, packages = [], []
    environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    for name in ("reproduce-a", "reproduce-b/deeper"):
        tree = os.path.join(build, name)
        shutil.rmtree(tree, ignore_errors=True)
        subprocess.run([cmake, "-S", source, "-B", tree, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DGRAPH_PATHS_TESTS=OFF",
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], check=True,
                       stdout=subprocess.DEVNULL, env=environment)
        subprocess.run([cmake, "--build", tree], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([cpack, "-G", "DEB"], cwd=tree, check=True, stdout=subprocess.DEVNULL,
                       env=environment)
        with open(os.path.join(tree, f"graph-paths_{version}_{arch}.deb"), "rb") as f:
            packages.append(f.read())
        with open(os.path.join(tree, "compile_commands.json")) as f:
            commands = [entry["command"] for entry in json.load(f)
                        if "/src/" in entry["file"]]
    checks.append(("two builds in two folders give the same .deb, byte for byte",
                   packages[0] == packages[1]))
    with open(deb, "rb") as f:
        checks.append(("and the same as the tested build's", f.read() == packages[0]))
    checks.append(("the program is compiled with -fstack-protector-strong and "
                   "-D_FORTIFY_SOURCE=2",
                   len(commands) == 3 and all("-fstack-protector-strong" in c and
                                              "-D_FORTIFY_SOURCE=2" in c for c in commands)))
    return checks


if __name__ == "__main__":
    sys.exit(main())
