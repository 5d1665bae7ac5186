#!/usr/bin/env python3
"""graph-paths-draw on prepared inputs: each row of draw/cases.tsv runs the tool once and
compares its exit status, its standard output (byte for byte) and its standard error.

usage: draw_test.py TOOL
"""

import os
import subprocess
import sys

from support import hang
from support.report import error_line_problems, report_cases

HERE = os.path.dirname(os.path.abspath(__file__))


def run_case(tool, fields):
    name, arguments, stdin, status, expected, error = fields
    command = [tool] + ([] if arguments == "-" else arguments.split(" "))
    with open(stdin if stdin != "-" else os.devnull, "rb") as input_file:
        done = subprocess.run(command, stdin=input_file, capture_output=True, cwd=HERE,
                              timeout=hang.bound(60))
    problems = []
    if done.returncode != int(status):
        problems.append(f"exit status {done.returncode}, expected {status}")
    if expected == "*":
        if not done.stdout:
            problems.append("nothing on standard output")
    else:
        want = b""
        if expected != "-":
            with open(os.path.join(HERE, expected), "rb") as f:
                want = f.read()
        if done.stdout != want:
            problems.append(f"standard output differs from {expected}:\n"
                            f"{done.stdout.decode(errors='replace')}")
    problems += error_line_problems(done.stderr.decode(errors="replace").splitlines(),
                                    "" if error == "-" else error)
    return name, problems


def main():
    tool = os.path.abspath(sys.argv[1])
    with open(os.path.join(HERE, "draw", "cases.tsv"), encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table
                if line.strip() and not line.startswith("#")]
    for fields in rows:
        if fields[2] not in ("-", "/dev/null"):
            fields[2] = os.path.join(HERE, fields[2])
    return report_cases([run_case(tool, fields) for fields in rows])


if __name__ == "__main__":
    sys.exit(main())
