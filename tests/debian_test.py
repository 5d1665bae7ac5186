#!/usr/bin/env python3
"""The Debian source package: `dpkg-buildpackage -us -uc` on a clean copy of the tree (the files
git tracks, as they are now; build/ never) builds the source package, the binary package and
its -dbgsym package, warning-free, with its tests passing (the drawer's among them), each
hardening flag once on the program's command lines, and leaves git status clean; lintian
--pedantic -I -E on the .changes reports nothing (every info tag left is overridden, with its
reason); the binary package holds the CPack package's files, mode for mode and byte for byte
(the program aside, built with Debian's flags), each entry with the standard mode and the
release's time; its control fields say what CPack's say; its program is hardened; run as root,
autopkgtest passes on the .changes, its tests run as a user who is not root (the package is
removed again if it was not installed before). A version change (CMakeLists.txt's and a new
debian/changelog entry) gives a package whose drawer and manual pages name the new version.

usage: debian_test.py SOURCE_DIR BUILD_DIR CPACK VERSION
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

import packages
from support.report import report
from package_test import fields, read, release_epoch

# The drawer's tests that the package build must run (all of the label draw but the browser's).
DRAWER_TESTS = {"draw", "draw-properties", "draw-unit", "draw-hostile", "draw-fuzz"}
# A non-root user that autopkgtest runs the package's tests as.
TEST_USER = "nobody"


def clean_copy(source, into):
    """The tracked files of source as they are now (or every file but build/ outside git)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0:
        names = [n for n in listed.stdout.decode().split("\0") if n]
    else:
        names = [os.path.relpath(os.path.join(folder, name), source)
                 for folder, folders, files in os.walk(source)
                 for name in files if not os.path.relpath(folder, source).startswith("build")]
    for name in names:
        path = os.path.join(source, name)
        if not os.path.lexists(path):
            continue  # deleted, not yet committed
        os.makedirs(os.path.dirname(os.path.join(into, name)), exist_ok=True)
        shutil.copy2(path, os.path.join(into, name), follow_symlinks=False)


def main():
    source, build, cpack, version = sys.argv[1:5]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "graph-paths")
        clean_copy(source, tree)
        commit_all(tree)
        checks, text = build_checks(scratch, tree)
        if text is None:
            return report(checks)
        left = subprocess.run(["git", "-C", tree, "status", "--porcelain", "--ignored=no",
                               "--untracked-files=all"], capture_output=True, text=True,
                              check=True).stdout.splitlines()
        checks.append((f"git status is clean after the build, .gitignore naming what it "
                       f"leaves: {left[:5]}", not left))
        wanted = [f"graph-paths-dbgsym_{version}_{arch}.deb", f"graph-paths_{version}.dsc",
                  f"graph-paths_{version}.tar.xz", f"graph-paths_{version}_{arch}.buildinfo",
                  f"graph-paths_{version}_{arch}.changes", f"graph-paths_{version}_{arch}.deb"]
        checks += made_checks(scratch, wanted, text, browser_tests(build))
        changes = os.path.join(scratch, wanted[4])
        checks += lintian_checks(changes)
        deb = os.path.join(scratch, wanted[5])
        checks += contents_checks(source, build, cpack, deb)
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "--extract", deb, unpacked], check=True)
            subprocess.run(["dpkg-deb", "--extract", os.path.join(scratch, wanted[0]),
                            unpacked], check=True)
            program = os.path.join(unpacked, "usr", "bin", "graph-paths")
            checks += hardening_checks(program)
            checks += dbgsym_checks(unpacked, program)
        checks += autopkgtest(changes)
    checks += version_change_checks(source, version)
    return report(checks)


def commit_all(tree):
    """tree made a git repository of one commit that holds all of it."""
    git = ["git", "-C", tree, "-c", "user.name=test", "-c", "user.email=test@example.org"]
    subprocess.run([*git, "init", "-q"], check=True)
    subprocess.run([*git, "add", "-A"], check=True)
    subprocess.run([*git, "commit", "-q", "-m", "the tree"], check=True)


def version_change_checks(source, version):
    """A new version, made as a release makes it: in a clean copy, the project's version in
    CMakeLists.txt and a new debian/changelog entry (as dch -v writes it) for the next one. The
    package built from it (without its tests) has that version, and so do its drawer's
    --version and its manual pages' footers."""
    parts = version.split(".")
    following = ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "graph-paths")
        clean_copy(source, tree)
        lists = os.path.join(tree, "CMakeLists.txt")
        text = read(lists).decode()
        with open(lists, "w") as f:
            f.write(re.sub(r"(project\([^)]*\bVERSION )\S+", rf"\g<1>{following}", text, 1))
        changelog = os.path.join(tree, "debian", "changelog")
        text = read(changelog).decode()
        trailer = re.search(r"^ -- .*$", text, re.M).group(0)
        with open(changelog, "w") as f:
            f.write(f"graph-paths ({following}) unstable; urgency=medium\n\n"
                    f"  * The next version.\n\n{trailer}\n\n{text}")
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "DESTDIR")}
        environment["DEB_BUILD_OPTIONS"] = f"nocheck parallel={min(os.cpu_count() or 1, 8)}"
        done = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree,
                              capture_output=True, text=True, env=environment)
        if done.returncode != 0:
            print(done.stdout[-10000:] + done.stderr[-10000:])
            return [(f"after a version change to {following}, dpkg-buildpackage -b: status "
                     f"{done.returncode}", False)]
        debs = [name for name in os.listdir(scratch)
                if name.startswith("graph-paths_") and name.endswith(".deb")]
        unpacked = os.path.join(scratch, "unpacked")
        subprocess.run(["dpkg-deb", "--extract", os.path.join(scratch, debs[0]), unpacked],
                       check=True)
        said = subprocess.run([os.path.join(unpacked, "usr", "bin", "graph-paths-draw"),
                               "--version"], capture_output=True, text=True).stdout
        footers = sorted({line for page in ("graph-paths.1.gz", "graph-paths-draw.1.gz")
                          for line in gzip.decompress(read(os.path.join(
                              unpacked, "usr", "share", "man", "man1", page))).decode()
                          .splitlines() if line.startswith(".Os")})
        package = fields(os.path.join(scratch, debs[0])).get("Version")
    return [(f"after a version change to {following}: the package {debs}, Version {package}",
             debs == [f"graph-paths_{following}_{debs[0].split('_')[-1]}"] and
             package == following),
            (f"its graph-paths-draw --version: {said!r}",
             said == f"graph-paths-draw {following}\n"),
            (f"its manual pages' footers: {footers}", footers == [f".Os graph-paths {following}"])]


def build_checks(scratch, tree):
    """dpkg-checkbuilddeps and dpkg-buildpackage -us -uc in tree, its log in scratch: the
    checks, and the log's text (None when the build failed)."""
    checks = []
    deps = subprocess.run(["dpkg-checkbuilddeps"], cwd=tree, capture_output=True, text=True)
    checks.append((f"dpkg-checkbuilddeps: {deps.stderr.strip()!r}", deps.returncode == 0))
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "DESTDIR")}
    environment["DEB_BUILD_OPTIONS"] = f"parallel={min(os.cpu_count() or 1, 8)}"
    with open(os.path.join(scratch, "build.log"), "w+") as log:
        done = subprocess.run(["dpkg-buildpackage", "-us", "-uc"], cwd=tree, stdout=log,
                              stderr=subprocess.STDOUT, env=environment)
        log.seek(0)
        text = log.read()
    if done.returncode != 0:
        print(text[-20000:])
    checks.append((f"dpkg-buildpackage -us -uc: status {done.returncode}",
                   done.returncode == 0))
    return checks, text if done.returncode == 0 else None


def browser_tests(build):
    """The names of the tests labelled browser in the build folder build, by ctest itself."""
    listed = subprocess.run(["ctest", "--test-dir", build, "-N", "-L", "^browser$"],
                            capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"Test +#\d+: (\S+)", listed))


def made_checks(scratch, wanted, text, browser):
    """What the build made, warning-free, and the tests it ran, by its log's text; browser, the
    tests that need a browser, which it leaves out."""
    checks = []
    made = sorted(os.listdir(scratch))
    checks.append((f"it makes the source, binary and -dbgsym packages: {made}",
                   all(name in made for name in wanted)))
    warnings = [line for line in text.splitlines() if re.search(r"\bwarning:", line)]
    checks.append((f"no compiler warning: {warnings[:3]}", not warnings))
    tests = re.findall(r"^(\d+)% tests passed, 0 tests failed out of (\d+)$", text, re.M)
    ran = set(re.findall(r"Test +#\d+: (\S+) ", text))
    checks.append((f"dh_auto_test: {tests}; neither the browser's nor the install's tests "
                   "ran", len(tests) == 1 and tests[0][0] == "100" and
                   not {"install", "package", "debian", "ci-script"} & ran and
                   browser and not browser & ran))
    missing = sorted(DRAWER_TESTS - ran)
    kinds = {kind: any(name.startswith(kind + "/") for name in ran)
             for kind in ("transcript", "valgrind")}
    checks.append((f"and it ran the drawer's tests (missing: {missing}), the transcripts and "
                   f"the unit tests: {kinds}", not missing and all(kinds.values()) and
                   any(name.startswith(("GraphTest.", "PathsTest.")) for name in ran)))
    checks += flag_checks(text)
    return checks


def flag_checks(text):
    """The compile and link lines of the program, in the build's verbose log: each hardening
    flag once, Debian's (the build's own flags choose; nothing is added upstream)."""
    compiles = [line for line in text.splitlines()
                if re.search(r" -c \S*/src/(graph|paths|main)\.cpp$", line)]
    links = [line for line in text.splitlines()
             if re.search(r" -o graph-paths( |$)", line) and " -c " not in line]
    counts = [(line.count("-D_FORTIFY_SOURCE="), line.count("-fstack-protector-strong"))
              for line in compiles]
    link_counts = [(line.count("-z,relro"), line.count("-z,now")) for line in links]
    return [(f"each of the program's 3 compile lines has _FORTIFY_SOURCE and the stack "
             f"protector once: {counts}", len(counts) == 3 and set(counts) == {(1, 1)}),
            (f"and its link line relro and now once: {link_counts}",
             link_counts == [(1, 1)])]


def lintian_checks(changes):
    """lintian on the .changes."""
    lintian = subprocess.run(["lintian", "--pedantic", "-I", "-E", changes],
                             capture_output=True, text=True)
    print(lintian.stdout + lintian.stderr)
    return [("lintian --pedantic -I -E on the .changes: nothing left",
             lintian.returncode == 0 and not lintian.stdout.strip())]


def contents_checks(source, build, cpack, deb):
    """The binary package's entries, and its files, folders and control fields against those of
    the CPack package of build."""
    checks = []
    data = read(deb)
    found = packages.problems(data, release_epoch(source))
    checks.append((f"every entry of the binary package has the standard mode, owner and "
                   f"the release's time: {found[:5]}", not found))
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([cpack, "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B",
                        out], check=True, stdout=subprocess.DEVNULL)
        cpacked = os.path.join(out, os.path.basename(deb))
        theirs, ours = packages.contents(read(cpacked)), packages.contents(data)
        cpack_fields, dh_fields = fields(cpacked), fields(deb)
    checks.append((f"the same files and folders as CPack's: {sorted(set(theirs) ^ set(ours))}",
                   set(theirs) == set(ours)))
    differ = sorted(path for path in set(theirs) & set(ours)
                    if theirs[path][:2] != ours[path][:2] or
                    (theirs[path][2] != ours[path][2] and path != "/usr/bin/graph-paths"))
    checks.append((f"each with CPack's mode and bytes (the program aside): {differ}",
                   not differ))
    same = ["Package", "Version", "Architecture", "Maintainer", "Section", "Priority",
            "Recommends", "Description"]
    checks.append((f"the control fields {same} are CPack's",
                   all(cpack_fields.get(f) == dh_fields.get(f) for f in same)))
    depends = [sorted(f.get("Depends", "").split(", ")) for f in (cpack_fields, dh_fields)]
    checks.append((f"and so are the dependencies: {depends[1]}", depends[0] == depends[1]))
    return checks


def hardening_checks(program):
    """hardening-check on the packaged program."""
    hardening = subprocess.run(["hardening-check", program], capture_output=True,
                               text=True).stdout
    return [(f"hardening-check: {feature}: yes", f" {feature}: yes" in hardening)
            for feature in ("Position Independent Executable", "Stack protected",
                            "Read-only relocations", "Immediate binding")]


def dbgsym_checks(unpacked, program):
    """The -dbgsym package, unpacked with the binary package, holds the program's debug
    information."""
    notes = subprocess.run(["readelf", "-n", program], capture_output=True,
                           text=True).stdout
    build_id = re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)
    debug = os.path.join(unpacked, "usr", "lib", "debug", ".build-id", build_id[:2],
                         build_id[2:] + ".debug")
    return [(f"the -dbgsym package holds the program's debug information "
             f"(build id {build_id})", os.path.isfile(debug))]


def autopkgtest(changes):
    """autopkgtest on the .changes, on this machine: run as root, it installs the package, and
    runs its tests (none of which needs root) as a user who is not."""
    if os.geteuid() != 0 or not shutil.which("autopkgtest"):
        print("not root, or no autopkgtest: autopkgtest not run")
        return []
    installed = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "graph-paths"],
                               capture_output=True, text=True).stdout == "install ok installed"
    try:
        done = subprocess.run(["autopkgtest", changes, "--user", TEST_USER, "--", "null"],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
    finally:
        if not installed:
            subprocess.run(["dpkg", "--purge", "graph-paths"], stdout=subprocess.DEVNULL)
    print(done.stdout[-6000:] + done.stderr[-6000:])
    results = re.findall(r"^(\S+) +(PASS|FAIL|SKIP|FLAKY)", done.stdout, re.M)
    return [(f"autopkgtest {os.path.basename(changes)} --user {TEST_USER} -- null: status "
             f"{done.returncode}, {results}", done.returncode == 0 and sorted(results) == [
                 ("draw", "PASS"), ("examples", "PASS"), ("no-graphviz", "PASS"),
                 ("transcripts", "PASS")])]


if __name__ == "__main__":
    sys.exit(main())
