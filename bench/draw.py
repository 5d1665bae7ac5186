#!/usr/bin/python3
"""Time and peak memory of graph-paths-draw: measured and printed, never asserted. Needs GNU
time (/usr/bin/time, Debian's package time), Graphviz, and for the page Chromium, its driver and
Selenium.

First its pace: on the program's own output for the sessions of the goals' table (the program's
bench, bench/sessions.py: a 50x50 grid, a 2,000-vertex path, t3000, random graphs of 300 to
30,000 vertices with 0.1 to 1.5 pairs a vertex, 10,000 and 30,000 of them in many pieces), a
1,000-vertex tree with 500 pairs more (t1000) and two sessions without pairs, each mode against
the program writing that output into a pipe, as in graph-paths | graph-paths-draw: in pairs,
interleaved (the program, then every mode, --runs times after a warm-up; twice, without one,
where the program takes over ten seconds), in CPU time (user + system, Graphviz's included)
beside wall time, with the min and median of the ratios and a verdict line for each goal. A
drawer run past --limit seconds (or a quarter of the program's time, where that is more) is
stopped, and a mode none of whose runs finished is shown as over. Then large and hostile
inputs, and the page in a browser, painted (bench/page.py).

usage: draw.py PROGRAM TOOL [--runs N] [--limit SECONDS] [--no-browser] [--pace-only]
                    [--only WORDS] [--long]
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile

import paired  # paired, interleaved runs in CPU and wall time
import sessions  # the program's own benchmark: its session(), long_lines() and goals' table
from support.sessions import program_shaped_output, shaped_random_edges

MODES = [("tree", []), ("--ascii", ["--ascii"]), ("--dot", ["--dot"]),
         ("--steps", ["--steps"]), ("--html", ["--html"])]
TEXT_GOAL = 0.25  # the text modes: at most this of the program's time, on sessions of a second+
LONG_RUN = 10.0  # seconds: a session whose program run takes longer gets two pairs, no warm-up


def measure(command, data, limit=None):
    """(wall seconds, peak resident MiB, status) of command reading data; None for the peak
    and the status when it ran past limit seconds."""
    with tempfile.NamedTemporaryFile() as stdin:
        stdin.write(data)
        stdin.flush()
        done = paired.run(command, stdin.name, limit=limit)
    if done.status is None:
        return done.wall, None, None
    return done.wall, done.peak, done.status


def pieces(n, pairs):
    """How many connected pieces the graph of the accepted pairs has."""
    parent = list(range(n))

    def find(v):
        while parent[v] != v:
            parent[v] = parent[parent[v]]
            v = parent[v]
        return v

    count = n
    for a, b in pairs:
        if 0 <= a < n and 0 <= b < n and find(a) != find(b):
            parent[find(a)] = find(b)
            count -= 1
    return count


def real_sessions(with_long):
    """(name, vertices, pairs, standard input) of the sessions the drawer must keep pace on:
    the goals' table of the program's own bench, a 1,000-vertex tree with 500 pairs more (the
    page's t1000), and a few without pairs."""
    found = []

    def add(name, n, pairs, root=0):
        found.append((name, n, pairs, sessions.session(n, pairs, root, [])))

    for n in (300, 3000):
        add(f"{n:,} vertices without pairs", n, [])
    add("t1000", 1000, sessions.tree_and_more(1000, 1000))
    for name, n, pairs in sessions.table_sessions():
        add(name, n, pairs)
    if with_long:
        long_input = sessions.long_lines(random.Random(2026))
        long_pairs = [tuple(map(int, line.split()))
                      for line in long_input.split(b"\n")[1:10001]]
        found.append(("long lines 10,000 (1.29 GB)", 10000, long_pairs, long_input))
    return found


def pace(program, tool, runs, limit, scratch, only=(), with_long=False):
    """Each mode against the program writing the same session into a pipe, in pairs: the
    program, then each mode in turn, again and again. A pair's ratio is the mode's CPU time
    (user + system, Graphviz's included) over the program's; the goal of a text mode is at most
    a quarter on sessions with pairs of 1,000 vertices or more, or that the program takes a second
    or more to write, that of --html a quarter or one second, whichever is more, on every one."""
    print(f"{'session':<28} {'pieces':>6} {'MB':>7} {'prog cpu':>8} {'wall':>6} | "
          + " ".join(f"{mode:>13}" for mode, _ in MODES)
          + "  (ratio to the program's CPU time: min/median)", flush=True)
    verdicts = []
    for name, n, pairs, data in real_sessions(with_long):
        if only and not any(word in name for word in only):
            continue
        stdin_path = os.path.join(scratch, "session.in")
        output_path = os.path.join(scratch, "session.out")
        with open(stdin_path, "wb") as f:
            f.write(data)
        first = paired.run([program], stdin_path, sink=output_path)
        size = os.path.getsize(output_path) / 1e6
        long_run = first.wall > LONG_RUN
        count = 2 if long_run else runs
        # A run past the goal for --html has missed it: it need not go on past that.
        run_limit = max(limit, first.wall / 4)
        program_runs, mode_runs = [], {mode: [] for mode, _ in MODES}
        for i in range(-1 if not long_run else 0, count):  # -1: the warm-up, not counted
            got = paired.run([program], stdin_path)
            modes = {mode: paired.run(tool + options, output_path, limit=run_limit)
                     for mode, options in MODES}
            if i >= 0:
                program_runs.append(got)
                for mode, _ in MODES:
                    mode_runs[mode].append(modes[mode])
        took = statistics.median(r.cpu for r in program_runs)
        cells = []
        for mode, _ in MODES:
            low, mid = paired.low_mid(paired.ratios(mode_runs[mode], program_runs, "cpu"))
            cells.append(f"{'over':>13}" if mid == float("inf") else f"{low:6.3f}/{mid:6.3f}")
            if mode == "--html":
                # Each pair against its own goal: a quarter of that program run, or 1 s.
                against = paired.against_goal(mode_runs[mode], program_runs, 1 / 4, 1.0)
                html = statistics.median(r.cpu for r in mode_runs[mode]
                                         if r.status is not None) if mid != float("inf") else mid
                verdicts.append(paired.verdict(
                    f"{name}: --html within max(1/4 of the program, 1 s) "
                    f"(median {html:.2f} s CPU)", statistics.median(against), 1.0, "x goal"))
            elif took >= 1.0 or (n >= 1000 and pairs):
                verdicts.append(paired.verdict(f"{name}: {mode} within 1/4 of the program",
                                               mid, TEXT_GOAL))
        wall = statistics.median(r.wall for r in program_runs)
        print(f"{name:<28} {pieces(n, pairs):6} {size:7.1f} {took:8.2f} {wall:6.2f} | "
              + " ".join(cells), flush=True)
    print(f"over: no run finished within the limit of {limit:g} s (--limit), or a quarter of "
          "the program's time where that is more.")
    print("\n".join(verdicts))


def row(what, data, command, limit=None):
    wall, peak, status = measure(command, data, limit)
    if peak is None:
        print(f"{what:<58} {len(data) / 2**20:9.1f} {'>' + format(limit, 'g'):>8} "
              f"{'over the limit':>16}", flush=True)
        return
    print(f"{what:<58} {len(data) / 2**20:9.1f} {wall:8.2f} {peak:9.1f} {status:6}", flush=True)


def large(program, tool, browser, limit):
    print(f"{'input':<58} {'in MiB':>9} {'wall s':>8} {'peak MiB':>9} {'status':>6}")
    n = 20_000
    row("tree of a 20,000-vertex path (800 MB of output)",
        program_shaped_output(n, [(v, v + 1) for v in range(n - 1)], 0), tool)
    session = subprocess.run([program], input=b"10000000\n-1 -1\n0\n",
                             capture_output=True).stdout
    row("tree of a 10,000,000-vertex session without edges", session, tool)
    row("a count of a billion vertices, then a root",
        b"NOTE: All vertex IDs must be from zero to 999999999 (inclusive)\n"
        b"Building Path Object to study vertex # 0\n", tool)
    refused = subprocess.run([program], input=b"20000\n0 1\n-1 -1\n" + b"20000\n" * 1000
                             + b"0", capture_output=True).stdout
    row("20,000 vertices, a thousand refused roots", refused, tool)
    n = 100_000
    path = program_shaped_output(n, [(v, v + 1) for v in range(n - 1)], 0)
    star = program_shaped_output(n, [(0, v) for v in range(1, n)], 0)
    row("--dot, path of 100,000 vertices", path, tool + ["--dot"])
    row("tree, path of 3,000 vertices (far deeper than Python's recursion limit)",
        program_shaped_output(3000, [(v, v + 1) for v in range(2999)], 0), tool)
    row("tree, star of 100,000 vertices", star, tool)
    row("tree, random graph of 100,000 vertices",
        program_shaped_output(n, shaped_random_edges(n, "large"), 0), tool)
    row("--steps, star of 100,000 vertices", star, tool + ["--steps"])
    row("--steps, path of 100,000 vertices", path, tool + ["--steps"])
    for n in (30, 300, 3000):
        data = program_shaped_output(n, shaped_random_edges(n, n, extra=n // 2), 0)
        row(f"--html, random graph of {n} vertices (with dot)", data, tool + ["--html"], limit)
    if browser:
        # The page as a person sees it, painted, at the same sizes: bench/page.py.
        page = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.py")
        subprocess.run(["/usr/bin/python3", "-B", page, program, tool[0]], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--limit", type=float, default=15.0,
                        help="seconds a drawer run may take before it is stopped, or a quarter "
                        "of the program's time on that session where that is more")
    parser.add_argument("--no-browser", action="store_true")
    parser.add_argument("--pace-only", action="store_true")
    parser.add_argument("--only", action="append", default=[], metavar="WORDS",
                        help="only the sessions whose name holds WORDS (may be repeated)")
    parser.add_argument("--long", action="store_true",
                        help="also the long-lines session (1.29 GB, a minute a run)")
    args = parser.parse_args()
    tool = [os.path.abspath(args.tool)]
    with tempfile.TemporaryDirectory() as scratch:
        pace(os.path.abspath(args.program), tool, args.runs, args.limit, scratch, args.only,
             args.long)
    if not args.pace_only:
        large(args.program, tool, not args.no_browser, args.limit)
    return 0


if __name__ == "__main__":
    sys.exit(main())
