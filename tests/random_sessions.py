#!/usr/bin/env python3
"""Randomized dialog sessions against graph-paths.

Generates seeded, reproducible inputs - good and bad counts, pairs in and out of range,
self-loops, repeats, junk of every kind at every prompt, long lines, CR, NUL and non-ASCII
bytes, a missing final line feed, and end of input anywhere - runs the program on each with a
timeout, and checks properties of every run rather than a copy of its output. A failing input
is saved and printed so that it can become a transcript.

usage: random_sessions.py PROGRAM [--sessions N] [--seed S] [--jobs J] [--save-dir DIR]
"""

import argparse
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BANNER = (b"Undirected Graphs - Paths BREADTH-First-Search (Solution) \n"
          b" How many nodes do you want in your graph(ex: 6)? ")
NOTE = re.compile(rb"NOTE: All vertex IDs must be from zero to (-?\d+) \(inclusive\)\n")
LISTING_HEADER = b"\nAdjacencies: All Vertices and their respective adj lists:\n"
DUMP_HEADER = b"The fromVertex[ ] array data member of the Path instance contains: \n"
QUERY_PROMPT = re.compile(
    rb"\nWhich vertex would you like to test against (-?\d+),  between 0 and (-?\d+) "
    rb"\(enter a space, then return\): ")
ANSWER = re.compile(rb"(?:Yes there is a path from|NO\.  There is NO path from) -?\d+ to -?\d+\.\n")
RETRY = b"That's not an integer - please try again: "
TIMEOUT_SECONDS = 20


def junk(rng):
    return rng.choice([
        b"x", b"abc", b"3x", b"-", b"+", b"--1", b"1.5", b"0x10", b"\x00", b"\xc3\xa9", b"\xff",
        b"99999999999", b"-99999999999", b"2147483648", b"-2147483649", b"\x1b[A",
        b"a" * rng.randint(1000, 20000), b"\r", b"1e3", b"#",
    ])


def number(rng, n):
    return rng.choice([
        str(rng.randint(0, max(n - 1, 0))), str(rng.randint(0, max(n - 1, 0))),
        str(rng.randint(-3, n + 3)), "-0", "+" + str(rng.randint(0, n)), "2147483647",
        "-2147483648", "0" * rng.randint(1, 30) + "1",
    ]).encode()


def separator(rng):
    return rng.choice([b" ", b" ", b"\n", b"\r\n", b"\t", b"  \n ", b"\n\n", b"\v", b"\f"])


def tokens(rng, n, count, junk_rate):
    out = b""
    for _ in range(count):
        out += junk(rng) if rng.random() < junk_rate else number(rng, n)
        out += separator(rng)
    return out


def session(rng):
    """One dialog's input, from the count to the queries, possibly cut short anywhere."""
    n = rng.choice([0, 1, 2, 3, rng.randint(0, 12), rng.randint(0, 40)])
    roll = rng.random()
    if roll < 0.04:
        count = junk(rng)
    elif roll < 0.07:
        count = str(rng.randint(-100, -1)).encode()
    else:
        count = str(n).encode()
    data = count + separator(rng)
    junk_rate = rng.choice([0.0, 0.05, 0.3])
    pairs = [(rng.randint(-1, n), rng.randint(-1, n)) for _ in range(rng.randint(0, 3 * n + 2))]
    pairs += pairs[: rng.randint(0, 3)]  # repeats
    for a, b in pairs:
        if a >= 0 and b >= 0:
            data += tokens(rng, n, 0, 0) + f"{a} {b}".encode() + separator(rng)
        if rng.random() < junk_rate:
            data += junk(rng) + separator(rng)
    data += rng.choice([b"-1 -1", b"-3 4", b"2 -7", b"-1\n-1"]) + separator(rng)
    data += tokens(rng, n, rng.randint(1, 3), junk_rate + 0.1)  # roots, maybe rejected
    data += tokens(rng, n, rng.randint(0, 20), junk_rate)      # queries
    if rng.random() < 0.3:
        data = data[: rng.randint(0, len(data))]
    if rng.random() < 0.3:
        data = data.rstrip(b"\r\n \t")
    return data


def check(data, status, out, err):
    """The list of properties this run breaks."""
    problems = []
    if status not in (0, 1):
        problems.append(f"exit status {status}")
    if err:
        problems.append("standard error: " + err[:2000].decode(errors="replace"))
    if not out.startswith(BANNER):
        problems.append("output does not start with the banner")
        return problems
    note = NOTE.search(out)
    if note is None:
        if status != 1:
            problems.append("no vertex count accepted, yet status 0")
        return problems
    n = int(note.group(1)) + 1

    pos = 0
    while (pos := out.find(LISTING_HEADER, pos)) >= 0:
        pos += len(LISTING_HEADER)
        for i in range(n):
            end = out.find(b"\n", pos)
            line = out[pos:end]
            pos = end + 1
            match = re.fullmatch(rb"(\d+): ((?:\d+, )*)", line)
            if match is None or int(match.group(1)) != i:
                problems.append(f"listing line {line[:80]!r} is not vertex {i}'s")
                return problems
            ids = [int(x) for x in match.group(2).split(b", ") if x]
            if any(not 0 <= x < n or x == i for x in ids) or len(set(ids)) != len(ids):
                problems.append(f"listing line {line[:80]!r} holds a bad id")

    dump = out.find(DUMP_HEADER)
    if dump >= 0:
        line = out[dump + len(DUMP_HEADER):].split(b"\n", 1)[0]
        if not re.fullmatch(rb"(?:-?\d+, ){%d}" % n, line):
            problems.append(f"the dump does not hold {n} values: {line[:80]!r}")

    prompts = list(QUERY_PROMPT.finditer(out))
    if prompts:
        if status != 0:
            problems.append("the query loop ran, yet status is not 0")
        if dump < 0:
            problems.append("the query loop ran without a search")
        for here, after in zip(prompts, prompts[1:]):
            answers = ANSWER.findall(out, here.end(), after.start())
            if len(answers) != 1:
                problems.append(f"a query got {len(answers)} answers")
        # Junk lines may still be retried before the end of input is found.
        if not re.fullmatch(rb"(?:%s)*\n" % re.escape(RETRY), out[prompts[-1].end():]):
            problems.append("the last query prompt is not followed by a lone line feed")
    elif status == 0:
        problems.append("status 0 before the query loop")
    return problems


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

    failures = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda i: run(args.program, args.seed, i), range(args.sessions))
        for index, data, problems in results:
            if problems:
                failures += 1
                path = os.path.join(args.save_dir, f"failing-session-{index}.in")
                with open(path, "wb") as saved:
                    saved.write(data)
                print(f"session {index} (seed {args.seed!r}), input saved in {path}:")
                print(f"  input: {data[:500]!r}")
                for problem in problems[:5]:
                    print(f"  {problem}")
    print(f"{args.sessions - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
