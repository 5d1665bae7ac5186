#!/usr/bin/env python3
"""graph-paths writes each line as it ends: no write call carries bytes past the line feed
that ends a line (a long line may take several writes, but such a line feed always ends one),
and every prompt is written whole before the program reads its answer. The line feeds that
stand inside one of the program's texts (the banner's, and the one that opens a prompt or a
listing) belong to that text and may be written with it. A preloaded library
(record_writes.cpp) records where in standard output each write call ended.

usage: write_pattern_test.py PROGRAM RECORD_WRITES_LIBRARY SESSION.in...
"""

import os
import re
import subprocess
import sys
import tempfile

from support import hang
from support.preload import preload_environment
from support.report import report

# What follows a line feed that opens one of the program's texts.
TEXTS_AFTER_THEIR_LINE_FEED = (b" How many nodes", b"Enter 2 vertex IDs", b"Adjacencies: ",
                               b"Ready to perform", b"Which vertex would you like",
                               b"Input ended")
PROMPT_ENDS = [b"(ex: 6)? ", b"(separated by a space, then return): ",
               b"(inclusive) would you like to study ? ", b"(enter a space, then return): ",
               b"That's not an integer - please try again: "]


def run(program, library, data, log):
    env = preload_environment(library, GRAPH_PATHS_WRITE_LOG=log)
    done = subprocess.run([program], input=data, capture_output=True, env=env,
                          timeout=hang.bound(60))
    with open(log) as f:
        ends = {int(line) for line in f}
    return done.stdout, ends


def main():
    program, library, *paths = sys.argv[1:]
    sessions = []
    for path in paths:
        with open(path, "rb") as f:
            sessions.append((os.path.basename(path), f.read()))
    # A star whose centre's list is longer than the program's line buffer.
    star = b"900\n" + b"".join(b"0 %d\n" % v for v in range(1, 900)) + b"-1 -1\n0\n5\n"
    sessions.append(("a 900-vertex star", star))
    checks = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, data in sessions:
            out, ends = run(program, library, data, os.path.join(scratch, "log"))
            feeds = [m.end() for m in re.finditer(b"\n", out)
                     if not out.startswith(TEXTS_AFTER_THEIR_LINE_FEED, m.end())]
            late = [p for p in feeds if p not in ends]
            checks.append((f"{name}: every line feed ends a write ({len(feeds)} lines, "
                           f"{len(ends)} writes)", feeds and not late and max(ends) == len(out)))
            prompts = [m.end() for end in PROMPT_ENDS for m in re.finditer(re.escape(end), out)]
            checks.append((f"{name}: every prompt ends a write before its answer is read",
                           prompts and all(p in ends for p in prompts)))
            if late:
                print(f"{name}: line feeds inside a write at {late[:5]}")
    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
