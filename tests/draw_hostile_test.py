#!/usr/bin/env python3
"""graph-paths-draw on hostile input and in hostile surroundings, run as a user runs it.

Each row of CASES names an input (made from the program's real output and bent as a terminal
or a careless edit would bend it), the tool's arguments, a shell redirection of its streams,
and the expected status and message. Every run must end in time, give exactly its status,
write nothing on standard output when it fails, and never a traceback; a failure's standard
error is one line holding the message. Drawn cases also state what the drawing must hold.

usage: draw_hostile_test.py PROGRAM TOOL
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from checks import error_line_problems, report_cases

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
TRIANGLE = b"3\n0 1\n0 2\n1 2\n-1 -1\n0\n"            # every vertex reached
TRIANGLE_AND_ONE = b"4\n0 1\n0 2\n1 2\n-1 -1\n0\n"    # vertex 3 never reached


def program(data):
    return subprocess.run([PROGRAM], input=data, capture_output=True, timeout=60).stdout


def after_line(data, line, extra):
    """The program's output for data, with the text extra inserted after the line line."""
    return program(data).replace(line + b"\n", line + b"\n" + extra, 1)


def replace(data, old, new, count=1):
    out = program(data)
    assert old in out, old
    return out.replace(old, new, count)


def swapped_dequeues(data):
    """The trace with the blocks of its second and third dequeue swapped."""
    out = program(data)
    blocks = re.split(rb"(?=^Dequeue  )", out, flags=re.M)
    blocks[2], blocks[3] = blocks[3], blocks[2]
    return b"".join(blocks)


def refused_roots():
    return program(b"20000\n0 1\n-1 -1\n" + b"20000\n" * 1000 + b"0")


def file_of(relative):
    with open(os.path.join(PROJECT, relative), "rb") as f:
        return f.read()


# name, input (bytes, or a callable making them), arguments, shell redirections, status,
# standard error (a text its one line must hold; "" for none), what standard output must hold.
CASES = [
    ("echo-inside-last-listing-all-reached",
     lambda: after_line(TRIANGLE, b"1: 0, 2, ", b"-1 -1\n"), "--dot", "", 0, "",
     "1 -- 2 [style=dashed"),
    ("echo-inside-last-listing-some-unreached",
     lambda: after_line(TRIANGLE_AND_ONE, b"1: 0, 2, ", b"-1 -1\n"), "--dot", "", 1,
     "the graph after the last pair is not known: the adjacency listing under line 21 is "
     "broken at line 24, and the search did not reach every vertex", None),
    ("echo-inside-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, 1\n0, \n"), "", "", 1,
     "the fromVertex dump is broken after 2 entries", None),
    ("dump-longer-than-the-count",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, 0, 0, \n"), "", "", 1,
     "the fromVertex dump has 4 entries for 3 vertices", None),
    ("dump-disagrees-with-trace",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, 1, \n"), "", "", 1,
     "the trace does not agree with the fromVertex dump", None),
    ("listing-disagrees-with-trace",
     lambda: replace(TRIANGLE, b"\n2: 0, 1, \n\n", b"\n2: 0, \n\n"), "", "", 1,
     "the adjacency listing before the search disagrees with the trace", None),
    ("dequeues-out-of-order",
     lambda: swapped_dequeues(b"6\n0 1 1 2 2 3 3 4 4 5 0 5 -1 -1\n0\n"), "", "", 1,
     "where a breadth-first search takes 1", None),
    ("echo-inside-trace",
     lambda: after_line(TRIANGLE, b"Dequeue  1", b"4\n"), "", "", 1,
     "breaks into the trace of the search", None),
    ("cut-in-the-trace",
     lambda: program(TRIANGLE).split(b"Dequeue  2")[0], "", "", 1,
     "the input ends in the trace of the search from 0", None),
    ("count-alone-claims-a-billion-vertices",
     b"NOTE: All vertex IDs must be from zero to 999999999 (inclusive)\n"
     b"Building Path Object to study vertex # 0\n", "", "", 1, "no root was accepted", None),
    ("not-enough-memory-for-the-graph",
     lambda: file_of("tests/transcripts/huge-count-out-of-memory.out"), "", "", 1,
     "the session ended before its search", None),
    ("count-of-4301-digits",
     b"NOTE: All vertex IDs must be from zero to " + b"9" * 4301 + b" (inclusive)\n", "", "",
     1, "the input holds no graph-paths session", None),
    ("4301-digits-in-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, " + b"9" * 4301 + b", \n"), "",
     "", 1, "the fromVertex dump is broken after 2 entries", None),
    ("4301-digits-in-a-dequeue",
     lambda: replace(TRIANGLE, b"Dequeue  1\n", b"Dequeue  " + b"1" * 4301 + b"\n"), "", "",
     1, "breaks into the trace of the search", None),
    ("200000-digits-in-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, " + b"1" * 200000 + b"\n"), "", "",
     1, "the fromVertex dump is broken after 1 entries", None),
    ("200000-digits-in-the-listing",
     lambda: replace(TRIANGLE, b"\n2: 0, 1, \n\n", b"\n2: " + b"0" * 200000 + b"\n\n"), "",
     "", 0, "", "0\n"),
    ("nul-and-non-utf8-bytes-around-a-session",
     lambda: b"\x00\xff\xfe junk\n" + program(TRIANGLE) + b"\xc3\x28\x00\n", "--ascii", "",
     0, "", "0\n|-- 1\n`-- 2\n"),
    ("nul-inside-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0,\x00 0, \n"), "", "", 1,
     "the fromVertex dump is broken after 1 entries", None),
    ("cr-only-line-ends",
     lambda: program(TRIANGLE).replace(b"\n", b"\r"), "", "", 1,
     "the input holds no graph-paths session", None),
    ("a-thousand-refused-roots", refused_roots, "", "", 0, "", "0\n└── 1\nnot reached: 2, "),
    ("directory-as-standard-input-with-a-file",
     lambda: program(TRIANGLE), "FILE", "< /tmp", 0, "", "0\n"),
    ("directory-as-standard-input", b"", "", "< /tmp", 2,
     "cannot read standard input: Is a directory", None),
    ("closed-standard-input-with-a-file",
     lambda: program(TRIANGLE), "FILE", "<&-", 0, "", "0\n"),
    ("closed-standard-input", b"", "", "<&-", 2,
     "cannot read standard input: Bad file descriptor", None),
    ("closed-standard-output", lambda: program(TRIANGLE), "FILE", ">&-", 2,
     "cannot write the drawing: Bad file descriptor", None),
    ("full-standard-output", lambda: program(TRIANGLE), "FILE", "> /dev/full", 2,
     "cannot write the drawing: No space left on device", None),
    ("closed-standard-error-and-a-missing-file", b"", "/nonexistent", "2>&-", 2, None, None),
    ("help-with-closed-standard-output", b"", "--help", ">&-", 2,
     "cannot write the help: Bad file descriptor", None),
    ("short-help", b"", "-h", "", 0, "", "usage: graph-paths-draw"),
    ("abbreviated-option", lambda: program(TRIANGLE), "--as FILE", "", 2,
     "unrecognized arguments: --as", None),
    ("steps-and-dot", lambda: program(TRIANGLE), "--steps --dot FILE", "", 2,
     "not allowed with", None),
    ("html-without-graphviz", lambda: program(TRIANGLE), "--html FILE", "NO-DOT", 2,
     "the Debian package graphviz", None),
]


def run_case(tool, scratch, case):
    name, make, arguments, redirection, status, error, holds = case
    data = make() if callable(make) else make
    path = os.path.join(scratch, name)
    with open(path, "wb") as f:
        f.write(data)
    words = [path if word == "FILE" else word for word in arguments.split()]
    environment = dict(os.environ)
    if redirection == "NO-DOT":  # a PATH with python3 and sh, but no Graphviz
        bin_dir = os.path.join(scratch, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        for command in ("python3", "sh"):
            link = os.path.join(bin_dir, command)
            if not os.path.exists(link):
                os.symlink(os.path.realpath(subprocess.run(
                    ["sh", "-c", f"command -v {command}"], capture_output=True,
                    text=True).stdout.strip()), link)
        environment["PATH"] = bin_dir
        redirection = ""
    stdin = "" if "FILE" in arguments or "<" in redirection else f' < "{path}"'
    command = " ".join(f"'{w}'" for w in [tool] + words) + stdin + " " + redirection
    err_path = os.path.join(scratch, name + ".err")
    shell = (f"exec 3>\"{err_path}\"; {command} 2>&3" if "2>" not in redirection
             else command)
    done = subprocess.run(["sh", "-c", shell], capture_output=True, timeout=120,
                          env=environment)
    stderr = open(err_path, "rb").read() if "2>" not in redirection else done.stderr
    problems = []
    if done.returncode != status:
        problems.append(f"status {done.returncode}, expected {status}")
    if b"Traceback" in stderr or b"Fatal Python error" in stderr:
        problems.append(f"a traceback: {stderr[-500:]!r}")
    if status != 0 and done.stdout:
        problems.append(f"standard output {done.stdout[:200]!r} though it failed")
    if error is not None:
        problems += error_line_problems(stderr.decode("utf-8", "replace").splitlines(), error)
    if holds is not None and holds.encode() not in done.stdout:
        problems.append(f"the drawing lacks {holds!r}: {done.stdout[:300]!r}")
    return problems


def interrupted(tool):
    """Ctrl-C while the tool waits for a terminal's input ends it by SIGINT, quietly."""
    reader, writer = os.pipe()
    process = subprocess.Popen([tool], stdin=reader, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    os.close(reader)
    time.sleep(1.0)  # long enough to be reading, well before any timeout
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=30)
    os.close(writer)
    if process.returncode != -signal.SIGINT or out or err:
        return [f"Ctrl-C: status {process.returncode}, output {out!r}, error {err!r}"]
    return []


def main():
    global PROGRAM
    PROGRAM, tool = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        results = [(case[0], run_case(tool, scratch, case)) for case in CASES]
    results.append(("ctrl-c-while-reading", interrupted(tool)))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
