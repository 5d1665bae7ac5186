#!/usr/bin/env python3
"""Lint: every Python file of tools/, tests/ and bench/ read by pyflakes (Debian's python3's)
and pycodestyle at 100 columns, and the shell scripts (the drawer's launcher, the benchmark and
CI scripts, the package's tests) by shellcheck; each tool's notes are printed under its case.

usage: lint_test.py PROJECT
"""

import glob
import os
import shutil
import subprocess
import sys

from support.report import report_cases

SHELL_SCRIPTS = ["tools/graph-paths-draw", "bench/draw", "bench/run", ".ci/run",
                 "fuzz/run-afl.sh", "debian/tests/transcripts", "debian/tests/examples",
                 "debian/tests/draw", "debian/tests/no-graphviz"]


def python_files(project):
    found = []
    for folder in ("tools", "tests", "bench"):
        found += glob.glob(os.path.join(folder, "**", "*.py"), root_dir=project, recursive=True)
    return sorted(found)


def notes(command, project):
    """The notes of a lint command run in the project's folder: none when it is content."""
    done = subprocess.run(command, cwd=project, capture_output=True, text=True)
    lines = (done.stdout + done.stderr).splitlines()
    if done.returncode != 0 and not lines:
        lines = [f"{command[0]} ended with status {done.returncode}"]
    return lines


def main():
    project = sys.argv[1]
    files = python_files(project)
    results = [("pyflakes", notes(["/usr/bin/python3", "-m", "pyflakes", *files], project)),
               ("pycodestyle --max-line-length=100",
                notes(["pycodestyle", "--max-line-length=100",
                       *files], project))]
    scripts = [s for s in SHELL_SCRIPTS if os.path.exists(os.path.join(project, s))]
    if shutil.which("shellcheck"):
        results.append((f"shellcheck {' '.join(scripts)}",
                        notes(["shellcheck", *scripts], project)))
    else:
        results.append(("shellcheck is installed (Debian's package shellcheck)", ["missing"]))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
