#!/usr/bin/env python3
"""The Debian source package: on a clean copy of the tree (the files git tracks, as they are
now; build/ never), the orig tarball made by doc/PACKAGING.md's command, and then
`dpkg-buildpackage -us -uc` builds the source package in the format 3.0 (quilt) (the orig
tarball and the debian/ tarball), the binary package and its -dbgsym package, warning-free,
with its tests passing (the drawer's among them), each hardening flag once on the program's
command lines, and leaves git status clean; lintian -EvIL +pedantic on the .changes reports
nothing (every tag left is overridden, with its reason); the binary package holds the CPack
package's files, mode for mode and byte for byte (the program aside, built with Debian's
flags), each entry with the standard mode and the release's time; its control fields say what
CPack's say but the version, which has the Debian revision; its program is hardened; run as
root, autopkgtest passes on the .changes, its tests run as a user who is not root (the package
is removed again if it was not installed before).

Versions, as releases and uploads change them: a new Debian revision by `dch -v` (-2, +nmu1,
+deb12u1) builds a package of that version whose drawer and manual pages name the upstream
version and whose pages' date is the new entry's; a new upstream version in both
CMakeLists.txt and debian/changelog builds one that names it; a debian/changelog entry whose
upstream version is not project()'s fails the build, saying so in one line.

usage: debian_test.py SOURCE_DIR BUILD_DIR CPACK VERSION
"""

import email.utils
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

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


def orig_command(source):
    """doc/PACKAGING.md's command that makes the orig tarball from the tree: the indented block
    that runs git archive."""
    text = read(os.path.join(source, "doc", "PACKAGING.md")).decode()
    blocks = re.findall(r"(?:^    \S.*\n)+", text, re.M)
    found = [block for block in blocks if "git archive" in block]
    return "".join(line[4:] + "\n" for block in found[:1] for line in block.splitlines())


def debian_version(tree):
    return subprocess.run(["dpkg-parsechangelog", "-S", "Version"], cwd=tree,
                          capture_output=True, text=True, check=True).stdout.strip()


def main():
    source, build, cpack, version = sys.argv[1:5]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "graph-paths")
        clean_copy(source, tree)
        commit_all(tree)
        command = orig_command(source)
        made = subprocess.run(["sh", "-ec", command], cwd=tree, capture_output=True, text=True)
        orig = f"graph-paths_{version}.orig.tar.gz"
        checks = [(f"doc/PACKAGING.md's command makes ../{orig}: {command!r}, status "
                   f"{made.returncode} {made.stderr.strip()!r}",
                   made.returncode == 0 and os.path.isfile(os.path.join(scratch, orig)))]
        if not checks[0][1]:
            return report(checks)
        package = debian_version(tree)
        built, text = build_checks(scratch, tree)
        checks += built
        if text is None:
            return report(checks)
        left = subprocess.run(["git", "-C", tree, "status", "--porcelain", "--ignored=no",
                               "--untracked-files=all"], capture_output=True, text=True,
                              check=True).stdout.splitlines()
        checks.append((f"git status is clean after the build, .gitignore naming what it "
                       f"leaves: {left[:5]}", not left))
        wanted = [f"graph-paths-dbgsym_{package}_{arch}.deb", f"graph-paths_{package}.dsc",
                  f"graph-paths_{package}.debian.tar.xz", orig,
                  f"graph-paths_{package}_{arch}.buildinfo",
                  f"graph-paths_{package}_{arch}.changes", f"graph-paths_{package}_{arch}.deb"]
        checks += made_checks(scratch, wanted, text, browser_tests(build))
        dsc = read(os.path.join(scratch, wanted[1])).decode()
        checks.append((f"the source package is 3.0 (quilt), of {orig} and the debian/ tarball",
                       re.search(r"^Format: 3\.0 \(quilt\)$", dsc, re.M) and orig in dsc and
                       wanted[2] in dsc))
        changes = os.path.join(scratch, wanted[5])
        checks += lintian_checks(changes)
        deb = os.path.join(scratch, wanted[6])
        checks += contents_checks(source, build, cpack, deb)
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "--extract", deb, unpacked], check=True)
            subprocess.run(["dpkg-deb", "--extract", os.path.join(scratch, wanted[0]),
                            unpacked], check=True)
            program = os.path.join(unpacked, "usr", "bin", "graph-paths")
            checks += hardening_checks(program)
            checks += dbgsym_checks(unpacked, program)
        checks += autopkgtest(changes)
    checks += version_change_checks(source, version, package)
    return report(checks)


def commit_all(tree):
    """tree made a git repository of one commit that holds all of it."""
    git = ["git", "-C", tree, "-c", "user.name=test", "-c", "user.email=test@example.org"]
    subprocess.run([*git, "init", "-q"], check=True)
    subprocess.run([*git, "add", "-A"], check=True)
    subprocess.run([*git, "commit", "-q", "-m", "the tree"], check=True)


# A new debian/changelog entry, as dch -v writes it: (the version, what CMakeLists.txt's
# project() is made to say, or None to leave it, whether the build passes).
VERSION_CHANGES = [
    ("{upstream}-2", None, True),             # the next Debian revision
    ("{upstream}-1+nmu1", None, True),        # a non-maintainer's upload
    ("{upstream}-1+deb12u1", None, True),     # a stable update
    ("{following}-1", "{following}", True),   # a new upstream version, in both
    ("{following}-1", None, False),           # the changelog alone: refused
    ("{upstream}+git1-1", None, False),       # a snapshot, which is no repack: refused
]


def version_change_checks(source, version, package):
    """Each row of VERSION_CHANGES, each in a clean copy of the tree, built binary-only without
    its tests, at once."""
    parts = version.split(".")
    following = ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])
    rows = [(new.format(upstream=version, following=following),
             project and project.format(following=following), passes)
            for new, project, passes in VERSION_CHANGES]
    with ThreadPoolExecutor(max(1, min(len(rows), (os.cpu_count() or 1) // 2))) as pool:
        results = pool.map(lambda row: version_change(source, version, *row), rows)
        return [check for result in results for check in result]


def version_change(source, version, new, project, passes):
    """One new version: the build, and what its package says."""
    upstream = project or version
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "graph-paths")
        clean_copy(source, tree)
        if project is not None:
            lists = os.path.join(tree, "CMakeLists.txt")
            text = read(lists).decode()
            with open(lists, "w") as f:
                f.write(re.sub(r"(project\([^)]*\bVERSION )\S+", rf"\g<1>{project}", text, 1))
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "DESTDIR")}
        environment.update(DEBEMAIL="uploader@example.org", DEBFULLNAME="An Uploader",
                           DEB_BUILD_OPTIONS="nocheck parallel=2")
        dch = subprocess.run(["dch", "-v", new, "--distribution", "unstable",
                              "--force-distribution", "A new version."], cwd=tree,
                             capture_output=True, text=True, env=environment)
        if dch.returncode != 0:
            return [(f"dch -v {new}: status {dch.returncode}: {dch.stderr.strip()!r}", False)]
        changelog = read(os.path.join(tree, "debian", "changelog")).decode()
        date = re.search(r"^ -- .*>  (.*)$", changelog, re.M).group(1)
        when = email.utils.parsedate_to_datetime(date)
        day = f"{when.strftime('%B')} {when.day}, {when.year}"
        done = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree,
                              capture_output=True, text=True, env=environment)
        what = f"dch -v {new}" + (f" and project() {project}" if project else "")
        if not passes:
            said = [line for line in (done.stdout + done.stderr).splitlines()
                    if line.startswith("debian/rules: ")]
            wanted = (f"debian/rules: debian/changelog's version {new} is not of the upstream "
                      f"version {version} that CMakeLists.txt's project() says; change both")
            return [(f"{what}: the build fails (status {done.returncode}), saying {said}",
                     done.returncode != 0 and said == [wanted])]
        if done.returncode != 0:
            print(done.stdout[-10000:] + done.stderr[-10000:])
            return [(f"{what}, dpkg-buildpackage -b: status {done.returncode}", False)]
        debs = [name for name in os.listdir(scratch)
                if name.startswith("graph-paths_") and name.endswith(".deb")]
        unpacked = os.path.join(scratch, "unpacked")
        subprocess.run(["dpkg-deb", "--extract", os.path.join(scratch, debs[0]), unpacked],
                       check=True)
        said = subprocess.run([os.path.join(unpacked, "usr", "bin", "graph-paths-draw"),
                               "--version"], capture_output=True, text=True).stdout
        heads = sorted({line for page in ("graph-paths.1.gz", "graph-paths-draw.1.gz")
                        for line in gzip.decompress(read(os.path.join(
                            unpacked, "usr", "share", "man", "man1", page))).decode()
                        .splitlines() if line.startswith((".Os", ".Dd"))})
        package = fields(os.path.join(scratch, debs[0])).get("Version")
    return [(f"{what}: the package {debs}, Version {package}, its graph-paths-draw "
             f"--version {said!r}, its manual pages' {heads}",
             debs == [f"graph-paths_{new}_{debs[0].split('_')[-1]}"] and package == new and
             said == f"graph-paths-draw {upstream}\n" and
             heads == [f".Dd {day}", f".Os graph-paths {upstream}"])]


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
    """lintian on the .changes, every tag shown, the pedantic and experimental ones too; its
    notes (N:, of -v) aside, nothing is said."""
    lintian = subprocess.run(["lintian", "-EvIL", "+pedantic", changes],
                             capture_output=True, text=True)
    said = [line for line in lintian.stdout.splitlines() if not line.startswith("N: ")]
    print("\n".join(said) + lintian.stderr)
    return [(f"lintian -EvIL +pedantic on the .changes: nothing left: {said[:5]}",
             lintian.returncode == 0 and not said)]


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
        cpacked = os.path.join(out, next(name for name in os.listdir(out)
                                         if name.endswith(".deb")))
        theirs, ours = packages.contents(read(cpacked)), packages.contents(data)
        cpack_fields, dh_fields = fields(cpacked), fields(deb)
    # dh-python's script of the drawer's byte code, and the folders that hold it, are the
    # Debian package's alone.
    dh_python = {program.rsplit("/", n)[0][1:]
                 for program in packages.DH_PYTHON_PROGRAMS for n in (0, 1, 2)}
    ours = {path: entry for path, entry in ours.items() if path not in dh_python}
    checks.append((f"the same files and folders as CPack's, but dh-python's: "
                   f"{sorted(set(theirs) ^ set(ours))}", set(theirs) == set(ours)))
    differ = sorted(path for path in set(theirs) & set(ours)
                    if theirs[path][:2] != ours[path][:2] or
                    (theirs[path][2] != ours[path][2] and path != "/usr/bin/graph-paths"))
    checks.append((f"each with CPack's mode and bytes (the program aside): {differ}",
                   not differ))
    same = ["Package", "Architecture", "Maintainer", "Section", "Priority", "Recommends",
            "Description"]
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
