#!/usr/bin/env python3
"""Randomized dialog sessions against graph-paths.

Generates seeded, reproducible inputs (support.sessions.session), runs the program on each with
a timeout, and checks properties of every run rather than a copy of its output: its status,
its listings, its dump and its query loop. A failing input is saved and printed so that it
can become a transcript.

usage: random_sessions.py PROGRAM [--sessions N] [--seed S] [--jobs J] [--save-dir DIR]
"""

import argparse
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from support import hang
from support.report import report_cases
from support.sessions import session
from support.texts import (ANSWER, BANNER, DUMP_HEADER, LISTING_HEADER, NOTE, QUERY_PROMPT,
                           RETRY)

TIMEOUT_SECONDS = hang.bound(20)


def listing_problems(out, n):
    """What is wrong with the listings: each has n lines, vertex i's list on line i, every id a
    vertex, none the vertex itself, none twice."""
    problems = []
    pos = 0
    while (pos := out.find(LISTING_HEADER, pos)) >= 0:
        pos += len(LISTING_HEADER)
        for i in range(n):
            end = out.find(b"\n", pos)
            line = out[pos:end]
            pos = end + 1
            match = re.fullmatch(rb"(\d+): ((?:\d+, )*)", line)
            if match is None or int(match.group(1)) != i:
                return problems + [f"listing line {line[:80]!r} is not vertex {i}'s"]
            ids = [int(x) for x in match.group(2).split(b", ") if x]
            if any(not 0 <= x < n or x == i for x in ids) or len(set(ids)) != len(ids):
                problems.append(f"listing line {line[:80]!r} holds a bad id")
    return problems


def dump_problems(out, n):
    dump = out.find(DUMP_HEADER)
    if dump >= 0:
        line = out[dump + len(DUMP_HEADER):].split(b"\n", 1)[0]
        if not re.fullmatch(rb"(?:-?\d+, ){%d}" % n, line):
            return [f"the dump does not hold {n} values: {line[:80]!r}"]
    return []


def query_problems(out, status):
    """The query loop runs only after a search and then ends with status 0; each query gets
    one answer; the last prompt is followed by a lone line feed, after any retries."""
    prompts = list(QUERY_PROMPT.finditer(out))
    if not prompts:
        return ["status 0 before the query loop"] if status == 0 else []
    problems = []
    if status != 0:
        problems.append("the query loop ran, yet status is not 0")
    if out.find(DUMP_HEADER) < 0:
        problems.append("the query loop ran without a search")
    for here, after in zip(prompts, prompts[1:]):
        answers = ANSWER.findall(out, here.end(), after.start())
        if len(answers) != 1:
            problems.append(f"a query got {len(answers)} answers")
    # Junk lines may still be retried before the end of input is found.
    if not re.fullmatch(rb"(?:%s)*\n" % re.escape(RETRY), out[prompts[-1].end():]):
        problems.append("the last query prompt is not followed by a lone line feed")
    return problems


def check(data, status, out, err):
    """The list of properties this run breaks."""
    problems = []
    if status not in (0, 1):
        problems.append(f"exit status {status}")
    if err:
        problems.append("standard error: " + err[:2000].decode(errors="replace"))
    if not out.startswith(BANNER):
        return problems + ["output does not start with the banner"]
    note = NOTE.search(out)
    if note is None:
        return problems + (["no vertex count accepted, yet status 0"] if status != 1 else [])
    n = int(note.group(1)) + 1
    problems += listing_problems(out, n)
    if problems:
        return problems
    return problems + dump_problems(out, n) + query_problems(out, status)


def run(program, seed, index):
    rng = random.Random(f"{seed}/{index}")
    data = session(rng)
    try:
        done = subprocess.run([program], input=data, capture_output=True, timeout=TIMEOUT_SECONDS)
        problems = check(data, done.returncode, done.stdout, done.stderr)
    except subprocess.TimeoutExpired:
        problems = [f"still running after {TIMEOUT_SECONDS} s"]
    return index, data, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--sessions", type=int, default=3000)
    parser.add_argument("--seed", default="graph-paths")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--save-dir", default=".")
    args = parser.parse_args()

    results = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for index, data, problems in pool.map(lambda i: run(args.program, args.seed, i),
                                              range(args.sessions)):
            if problems:
                path = os.path.join(args.save_dir, f"failing-session-{index}.in")
                with open(path, "wb") as saved:
                    saved.write(data)
                problems = [f"input saved in {path}: {data[:500]!r}"] + problems[:5]
            results.append((f"session {index} (seed {args.seed!r})", problems))
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
