#!/usr/bin/env python3
"""The Debian package made by `cpack -G DEB`: graph-paths_VERSION_ARCH.deb holds exactly the
installed files, each folder and program 0755 and every other file 0644, owned by root; every
time in it (ar members, control and data entries) is SOURCE_DATE_EPOCH when that is set and
the release's date in debian/changelog otherwise; its control fields are the expected ones
(dependencies from dpkg-shlibdeps and python3 3.8 or later, graphviz recommended, the description of
debian/control); its program is stripped and hardened; lintian finds no error or warning; the
maintainer option names the package's maintainer and nothing else; and two release builds of
the same source in two folders, under umask 0002 and 0022, give the same package, byte for
byte.

usage: package_test.py CMAKE CPACK SOURCE_DIR BUILD_DIR VERSION
"""

import email.utils
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import packages
from packages import drawer_files
from support.report import report

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # this tree


FILES = [
    "usr/bin/graph-paths",
    "usr/bin/graph-paths-draw",
    "usr/share/doc/graph-paths/README.md.gz",
    "usr/share/doc/graph-paths/changelog.Debian.gz",
    "usr/share/doc/graph-paths/changelog.gz",
    "usr/share/doc/graph-paths/copyright",
    "usr/share/doc/graph-paths/examples/README.md",
    "usr/share/doc/graph-paths/examples/cycle.txt",
    "usr/share/doc/graph-paths/examples/grid.txt",
    "usr/share/doc/graph-paths/examples/messages.txt",
    "usr/share/doc/graph-paths/examples/tree.txt",
    "usr/share/doc/graph-paths/examples/two-pieces.txt",
    *[f"usr/share/graph-paths/graph_paths_draw/{name}" for name in drawer_files(SOURCE)],
    "usr/share/lintian/overrides/graph-paths",
    "usr/share/man/man1/graph-paths-draw.1.gz",
    "usr/share/man/man1/graph-paths.1.gz",
]
# Every folder above the files, and only those.
FOLDERS = sorted({"/".join(f.split("/")[:i]) for f in FILES for i in range(1, f.count("/") + 1)})
SHLIBS = r"libc6 \(>= [0-9.]+\), libgcc-s1 \(>= [0-9.]+\), libstdc\+\+6 \(>= [0-9.]+\)"
GIVEN_EPOCH = 1767225600  # a SOURCE_DATE_EPOCH: 2026-01-01 00:00:00 UTC
PLACEHOLDER = "graph-paths developers <graph-paths@example.org>"
# cpack strips with a bare strip, which keeps the compiler's .comment (dh_strip removes it).
LINTIAN_LEFT = ["I: graph-paths: binary-has-unneeded-section .comment [usr/bin/graph-paths]"]


def output(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          **options).stdout


def read(path):
    with open(path, "rb") as f:
        return f.read()


def release_epoch(source):
    """The time of the release: the date of debian/changelog's first closing line."""
    text = read(os.path.join(source, "debian", "changelog")).decode()
    date = re.search(r"^ -- .*>  (.*)$", text, re.M).group(1)
    return int(email.utils.parsedate_to_datetime(date).timestamp())


def described(source):
    """The package's description in debian/control, as dpkg-deb --field gives it."""
    control = read(os.path.join(source, "debian", "control")).decode()
    return re.search(r"^Description: (.*\n(?: .*\n)*)", control, re.M).group(1).rstrip("\n")


def fields(deb):
    """The control file's fields, by name."""
    text = output("dpkg-deb", "--field", deb)
    return dict(re.findall(r"^(\S+): (.*(?:\n .*)*)", text, re.M))


def main():
    cmake, cpack, source, build, version = sys.argv[1:6]
    arch = output("dpkg", "--print-architecture").strip()
    epoch = release_epoch(source)
    unset = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([cpack, "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B", out],
                       check=True, stdout=subprocess.DEVNULL, env=unset)
        deb = f"{out}/graph-paths_{version}_{arch}.deb"
        deb_kept = os.path.join(build, os.path.basename(deb))
        shutil.copyfile(deb, deb_kept)
        print(output("dpkg-deb", "--contents", deb))
        data = read(deb)
        contents = packages.contents(data)
        checks = contents_checks(contents)
        checks += entry_checks(data, epoch)
        checks += control_checks(source, out, version, arch, deb, contents)
        checks += program_checks(deb)
        checks += lintian_checks(deb)
        checks += given_epoch_checks(cpack, build, out, version, arch, unset, contents)
    checks += reproducible(cmake, cpack, source, build, arch, version, read(deb_kept), unset)
    checks += callers_flags_checks(cmake, source, build, unset)
    return report(checks)


def contents_checks(contents):
    """The package's files and folders, by the contents of its data."""
    files = sorted(p.lstrip("/") for p, (kind, _, _) in contents.items() if kind != b"5")
    folders = sorted(p.lstrip("/") for p, (kind, _, _) in contents.items() if kind == b"5")
    return [("the package holds the installed files and nothing else", files == FILES),
            ("and the folders above them and no other", folders == FOLDERS)]


def entry_checks(data, epoch):
    """The mode, owner and time of every entry of the package."""
    found = packages.problems(data, epoch)
    return [(f"every entry 0755 (folders, programs) or 0644, owned by root, dated the "
             f"release ({epoch}): {found[:5]}", not found)]


def control_checks(source, out, version, arch, deb, contents):
    """The package's control fields and its dependencies."""
    checks = []
    control = fields(deb)
    # cpack counts the bytes of the files and the size of each folder as its file system
    # reports it (4096 on ext4), in KiB rounded up.
    staged = os.path.join(out, "_CPack_Packages", "Linux", "DEB",
                          f"graph-paths-{version}-Linux")
    size = (sum(len(body) for _, _, body in contents.values() if body is not None) +
            sum(os.stat(os.path.join(staged, folder)).st_size for folder in FOLDERS) +
            1023) // 1024
    wanted = {"Package": "graph-paths", "Version": version, "Architecture": arch,
              "Maintainer": PLACEHOLDER, "Installed-Size": str(size),
              "Section": "education", "Priority": "optional", "Recommends": "graphviz",
              "Description": described(source)}
    for name, value in wanted.items():
        checks.append((f"{name}: {control.get(name)!r}", control.get(name) == value))
    checks.append((f"Depends, from dpkg-shlibdeps and python3 3.8 or later: "
                   f"{control.get('Depends')!r}",
                   re.fullmatch(r"python3:any \(>= 3\.8~\), " + SHLIBS,
                                control.get("Depends", ""))))
    checks.append((f"no other field: {sorted(control)}",
                   sorted(control) == sorted([*wanted, "Depends"])))
    return checks


def program_checks(deb):
    """The packaged program: stripped and hardened."""
    checks = []
    with tempfile.TemporaryDirectory() as unpacked:
        subprocess.run(["dpkg-deb", "--extract", deb, unpacked], check=True)
        program = f"{unpacked}/usr/bin/graph-paths"
        sections = output("readelf", "-S", program)
        checks.append(("the program is stripped", ".symtab" not in sections and
                       ".debug_info" not in sections))
        # hardening-check exits 1 here for its Fortify line alone: the program makes no
        # libc call that fortification can check (the compiler's own memcpy, memmove and
        # memset calls have no fortified form), which the compile flags below pin instead.
        hardening = subprocess.run(["hardening-check", program],
                                   capture_output=True, text=True).stdout
        print(hardening)
        for feature in ("Position Independent Executable", "Stack protected",
                        "Read-only relocations", "Immediate binding"):
            checks.append((f"hardening-check: {feature}: yes",
                           f" {feature}: yes" in hardening))
    return checks


def lintian_checks(deb):
    """lintian on the package, when it is installed."""
    if not shutil.which("lintian"):
        print("lintian is not installed: not run")
        return []
    done = subprocess.run(["lintian", "--pedantic", "-I", "-E", deb],
                          capture_output=True, text=True)
    print(done.stdout + done.stderr)
    return [(f"lintian --pedantic -I -E reports {LINTIAN_LEFT} alone",
             done.stdout.splitlines() == LINTIAN_LEFT)]


def given_epoch_checks(cpack, build, out, version, arch, environment, contents):
    """A given SOURCE_DATE_EPOCH dates everything, and changes nothing else."""
    given = os.path.join(out, "given")
    subprocess.run([cpack, "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B",
                    given], check=True, stdout=subprocess.DEVNULL,
                   env=dict(environment, SOURCE_DATE_EPOCH=str(GIVEN_EPOCH)))
    dated = read(f"{given}/graph-paths_{version}_{arch}.deb")
    found = packages.problems(dated, GIVEN_EPOCH)
    return [(f"with SOURCE_DATE_EPOCH={GIVEN_EPOCH}, every time is that one, and the "
             f"modes stay: {found[:5]}", not found),
            ("and the contents are the same", packages.contents(dated) == contents)]


def build_tree(cmake, cpack, source, tree, umask, options, environment):
    """Configures and builds the release program in tree, packages it, all under umask."""
    shutil.rmtree(tree, ignore_errors=True)
    run = dict(check=True, stdout=subprocess.DEVNULL, env=environment,
               preexec_fn=lambda: os.umask(umask))
    subprocess.run([cmake, "-S", source, "-B", tree, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DGRAPH_PATHS_TESTS=OFF",
                    "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *options], **run)
    subprocess.run([cmake, "--build", tree], **run)
    subprocess.run([cpack, "-G", "DEB"], cwd=tree, **run)


def callers_flags_checks(cmake, source, build, environment):
    """The hardening flags are added only where the caller's flags do not choose them: with a
    distribution's own (a _FORTIFY_SOURCE=3, the stack protector, relro and now), each is on
    the program's command lines once, the caller's; with a build type that names no flags of
    its own (a Debian build under noopt: None, -O0), no fortification at all."""
    checks = []
    cases = [("a distribution's flags", "RelWithDebInfo",
              {"CXXFLAGS": "-g -O2 -fstack-protector-strong -U_FORTIFY_SOURCE "
                           "-D_FORTIFY_SOURCE=3", "LDFLAGS": "-Wl,-z,relro -Wl,-z,now"},
              [("-D_FORTIFY_SOURCE=3", 1), ("-D_FORTIFY_SOURCE=2", 0),
               ("-fstack-protector-strong", 1)], 1),
             ("noopt", "None",
              {"CXXFLAGS": "-g -O0 -fstack-protector-strong",
               "LDFLAGS": "-Wl,-z,relro -Wl,-z,now"},
              [("_FORTIFY_SOURCE", 0), ("-fstack-protector-strong", 1)], 1),
             ("no flags", "RelWithDebInfo", {}, [("-D_FORTIFY_SOURCE=2", 1),
                                                 ("-fstack-protector-strong", 1)], 1)]
    for what, build_type, flags, wanted, links in cases:
        tree = os.path.join(build, "callers-flags")
        shutil.rmtree(tree, ignore_errors=True)
        subprocess.run([cmake, "-S", source, "-B", tree, "-G", "Ninja",
                        f"-DCMAKE_BUILD_TYPE={build_type}", "-DGRAPH_PATHS_TESTS=OFF",
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], check=True,
                       stdout=subprocess.DEVNULL,
                       env={**{k: v for k, v in environment.items()
                               if k not in ("CXXFLAGS", "CPPFLAGS", "LDFLAGS")}, **flags})
        with open(os.path.join(tree, "compile_commands.json")) as f:
            commands = [entry["command"] for entry in json.load(f) if "/src/" in entry["file"]]
        with open(os.path.join(tree, "build.ninja")) as f:
            ninja = f.read()
        link = re.search(r"^build graph-paths: .*\n((?:  .*\n)*)", ninja, re.M).group(1)
        counts = {flag: sorted({c.count(flag) for c in commands}) for flag, _ in wanted}
        link_counts = [link.count("-z,relro"), link.count("-z,now")]
        checks.append((f"with {what}: {len(commands)} compile lines, each with {counts}; the "
                       f"link's relro and now {link_counts}",
                       len(commands) == 3 and
                       all(counts[flag] == [n] for flag, n in wanted) and
                       link_counts == [links, links]))
    shutil.rmtree(os.path.join(build, "callers-flags"), ignore_errors=True)
    return checks


def reproducible(cmake, cpack, source, build, arch, version, deb, environment):
    """Two release builds in folders of their own and under two umasks, each packaged by a
    plain cpack, and one with the maintainer named."""
    checks = []
    maintainer = "Ada Lovelace <ada@example.net>"
    trees = [(os.path.join(build, "reproduce-a"), 0o002, []),
             (os.path.join(build, "reproduce-b", "deeper"), 0o022, []),
             (os.path.join(build, "reproduce-maintainer"), 0o022,
              [f"-DGRAPH_PATHS_MAINTAINER={maintainer}"])]
    with ThreadPoolExecutor() as pool:
        for done in [pool.submit(build_tree, cmake, cpack, source, tree, umask, options,
                                 environment) for tree, umask, options in trees]:
            done.result()
    made = [read(os.path.join(tree, f"graph-paths_{version}_{arch}.deb"))
            for tree, _, _ in trees]
    checks.append(("two builds in two folders, under umask 0002 and 0022, give the same .deb, "
                   "byte for byte", made[0] == made[1]))
    checks.append(("and the same as the tested build's", made[0] == deb))
    for (tree, umask, _), package in zip(trees, made):
        with open(os.path.join(tree, "compile_commands.json")) as f:
            commands = {os.path.relpath(entry["file"], source): entry["command"]
                        for entry in json.load(f) if "/src/" in entry["file"]}
        checks.append((f"{os.path.relpath(tree, build)}: the program's sources "
                       f"{sorted(commands)} are each compiled with -fstack-protector-strong "
                       f"and -D_FORTIFY_SOURCE=2",
                       sorted(commands) == ["src/graph.cpp", "src/main.cpp", "src/paths.cpp"]
                       and all(re.search(r" -fstack-protector-strong ", c) and
                               re.search(r" -D_FORTIFY_SOURCE=2 ", c) and
                               " -U_FORTIFY_SOURCE" not in c for c in commands.values())))

    # The maintainer option names the package's maintainer; upstream's contact in the copyright
    # file and the changelog's closing line stay as they are.
    tree, _, _ = trees[2]
    control = fields(os.path.join(tree, f"graph-paths_{version}_{arch}.deb"))
    contents = packages.contents(made[2])
    copyright_text = contents["/usr/share/doc/graph-paths/copyright"][2]
    changelog = gzip.decompress(contents["/usr/share/doc/graph-paths/changelog.Debian.gz"][2])
    checks.append((f"-DGRAPH_PATHS_MAINTAINER: Maintainer: {control.get('Maintainer')}",
                   control.get("Maintainer") == maintainer))
    checks.append(("and the copyright file is debian/copyright, Upstream-Contact: "
                   f"{PLACEHOLDER}", copyright_text == read(os.path.join(
                       source, "debian", "copyright")) and
                   f"\nUpstream-Contact: {PLACEHOLDER}\n".encode() in copyright_text))
    checks.append(("and the changelog is debian/changelog, its closing line the placeholder's",
                   changelog == read(os.path.join(source, "debian", "changelog")) and
                   f"\n -- {PLACEHOLDER}  ".encode() in changelog))
    return checks


if __name__ == "__main__":
    sys.exit(main())
