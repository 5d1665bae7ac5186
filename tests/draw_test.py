#!/usr/bin/env python3
"""graph-paths-draw on prepared inputs: each row of draw/cases.tsv runs the tool once and
compares its exit status, its standard output (byte for byte) and its standard error.

usage: draw_test.py PYTHON TOOL
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run_case(python, tool, fields):
    name, arguments, stdin, status, expected, error = fields
    command = [python, tool] + ([] if arguments == "-" else arguments.split(" "))
    with open(stdin if stdin != "-" else os.devnull, "rb") as input_file:
        done = subprocess.run(command, stdin=input_file, capture_output=True, cwd=HERE,
                              timeout=60)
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
    lines = done.stderr.decode(errors="replace").splitlines()
    if error == "-" and lines:
        problems.append(f"standard error: {lines}")
    if error != "-" and (len(lines) != 1 or error not in lines[0]
                         or not lines[0].startswith("graph-paths-draw: ")):
        problems.append(f"standard error {lines} is not one line holding {error!r}")
    return name, problems


def main():
    python, tool = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(os.path.join(HERE, "draw", "cases.tsv"), encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table
                if line.strip() and not line.startswith("#")]
    failures = 0
    for fields in rows:
        stdin = fields[2]
        if stdin not in ("-", "/dev/null"):
            fields[2] = os.path.join(HERE, stdin)
        name, problems = run_case(python, tool, fields)
        print(("FAILED: " if problems else "passed: ") + name)
        for problem in problems:
            print("  " + problem)
        failures += bool(problems)
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
