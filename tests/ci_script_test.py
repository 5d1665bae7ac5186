#!/usr/bin/env python3
""".ci/run stops at the first step that fails: run with stand-ins for dpkg-query, cmake and
ctest that record their calls, it ends non-zero at a broken configure, build or test run of
the release build and never goes on to the sanitizer build; with every step passing, it runs
all six and ends with status 0. The README's test command is the release build's steps, its
install of axe-core .ci/run's, and its apt line names the packages .ci/run installs.

usage: ci_script_test.py SOURCE_DIR
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

from support import hang
from support.report import report

STEPS = ["npm ci --prefix build/page-test --no-audit --no-fund",
         "cmake --preset release", "cmake --build --preset release", "ctest --preset release",
         "cmake --preset asan", "cmake --build --preset asan", "ctest --preset asan"]
STAND_IN = """#!/bin/sh
echo "$(basename "$0") $*" >> "$CI_LOG"
[ "$(basename "$0") $*" != "$CI_FAIL" ]
"""


def run(source, scratch, failing):
    project = os.path.join(scratch, "project")
    shutil.rmtree(project, ignore_errors=True)
    os.makedirs(os.path.join(project, ".ci"))
    shutil.copy(os.path.join(source, ".ci", "run"), os.path.join(project, ".ci", "run"))
    os.makedirs(os.path.join(project, "tests", "page"))
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(source, "tests", "page", name),
                    os.path.join(project, "tests", "page", name))
    bin_dir = os.path.join(scratch, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    for name, text in [("cmake", STAND_IN), ("ctest", STAND_IN), ("apt-get", STAND_IN),
                       ("npm", STAND_IN),
                       ("dpkg-query", "#!/bin/sh\necho 'install ok installed'\n")]:
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    log = os.path.join(scratch, "log")
    if os.path.exists(log):
        os.remove(log)
    done = subprocess.run(["bash", os.path.join(project, ".ci", "run")], capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=hang.bound(60),
                          env=dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                                   CI_LOG=log, CI_FAIL=failing))
    with open(log) as f:
        return done.returncode, f.read().splitlines()


def readme_commands(source):
    """The README's indented commands, a line ending in && joined to the next, each split
    into its steps at &&."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        lines = [line.strip() for line in f.read().splitlines() if line.startswith("    ")]
    commands, pending = [], ""
    for line in lines:
        pending = f"{pending} {line}".strip()
        if not pending.endswith("&&"):
            commands.append([step.strip() for step in pending.split("&&")])
            pending = ""
    return commands


def package_lists(source):
    """The packages of the README's `sudo apt-get install -y` line (continued by backslashes),
    and those of .ci/run's packages=(...)."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(source, ".ci", "run"), encoding="utf-8") as f:
        script = f.read()
    line = re.search(r"sudo apt-get install -y ((?:.*\\\n)*.*)", readme)
    listed = re.search(r"^packages=\(([^)]*)\)", script, re.M)
    return (sorted(line.group(1).replace("\\", " ").split()) if line else [],
            sorted(listed.group(1).split()) if listed else [])


def main():
    source = sys.argv[1]
    checks = []
    readme_packages, ci_packages = package_lists(source)
    checks.append((f"the README's apt line names .ci/run's packages: only the README's "
                   f"{sorted(set(readme_packages) - set(ci_packages))}, only .ci/run's "
                   f"{sorted(set(ci_packages) - set(readme_packages))}",
                   readme_packages and readme_packages == ci_packages))
    commands = readme_commands(source)
    checks.append(("the README's test command is the release build's steps of .ci/run: "
                   f"{STEPS[1:4]}", STEPS[1:4] in commands))
    checks.append((f"and it installs axe-core as .ci/run does: {STEPS[0]!r}",
                   any(STEPS[0] in command for command in commands)))
    with tempfile.TemporaryDirectory() as scratch:
        status, calls = run(source, scratch, "")
        checks.append(("with every step passing: status 0, the seven steps in order",
                       status == 0 and calls == STEPS))
        for failing in STEPS[:4]:
            status, calls = run(source, scratch, failing)
            checks.append((f"`{failing}` fails: status {status}, stopped there",
                           status != 0 and calls == STEPS[:STEPS.index(failing) + 1]))
    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
