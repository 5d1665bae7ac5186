#!/usr/bin/python3
"""Time and peak memory of graph-paths-draw: measured and printed, never asserted. Needs GNU
time (/usr/bin/time, Debian's package time), Graphviz, and for the page Chromium, its driver and
Selenium.

First its pace: on the program's own output for real sessions (random graphs of 300, 1,500 and
3,000 vertices with 1.5 pairs a vertex, a 50x50 grid, a 2,000-vertex path), each mode's time
as a ratio to the time the program takes to write that output, and to a plain read of it
(cat > /dev/null); --html less the time of Graphviz's dot. The fastest of --runs interleaved
runs of each, since a busy machine only ever adds time. Then large and hostile inputs, and
the page in a browser, painted (bench/page.py).

usage: draw.py PROGRAM TOOL [--runs N] [--no-browser] [--pace-only]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

import sessions  # the program's own benchmark: its session()
from support.sessions import program_shaped_output, shaped_random_edges

MODES = [("tree", []), ("--ascii", ["--ascii"]), ("--dot", ["--dot"]),
         ("--steps", ["--steps"]), ("--html", ["--html"])]


def measure(command, data):
    """(wall seconds, peak resident MiB, status) of command reading data. GNU time starts it,
    so that the peak is the command's own and not that of this process, which it would
    inherit from a fork."""
    with tempfile.TemporaryFile() as stdin, tempfile.NamedTemporaryFile("r") as report:
        stdin.write(data)
        stdin.seek(0)
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - start
        return wall, int(report.read().split()[-1]) / 1024, done.returncode


def timed(command, stdin_path):
    """Wall seconds of command reading the file stdin_path, its output to /dev/null."""
    with open(stdin_path, "rb") as stdin:
        start = time.monotonic()
        subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        return time.monotonic() - start


def real_sessions():
    """(name, standard input) of the sessions the drawer must keep pace on."""
    rng = random.Random(2026)

    def random_pairs(n):
        return [(rng.randrange(n), rng.randrange(n)) for _ in range(n * 3 // 2)]

    side = 50
    grid = [(r * side + c, r * side + c + 1) for r in range(side) for c in range(side - 1)]
    grid += [(r * side + c, (r + 1) * side + c) for r in range(side - 1) for c in range(side)]
    rng.shuffle(grid)
    return [(f"random graph of {n} vertices", sessions.session(n, random_pairs(n), 0, []))
            for n in (300, 1500, 3000)] + [
        ("50x50 grid", sessions.session(side * side, grid, 0, [])),
        ("path of 2,000 vertices", sessions.session(2000, [(v, v + 1) for v in range(1999)],
                                                    0, [])),
    ]


def dot_time(tool, output_path):
    """The time Graphviz's dot takes to lay out the graph that --html lays out."""
    dot = subprocess.run(tool + ["--dot", output_path], capture_output=True, check=True).stdout
    with tempfile.NamedTemporaryFile() as f:
        f.write(dot)
        f.flush()
        return timed(["dot", "-Tsvg", f.name], os.devnull)


def pace(program, tool, runs, scratch):
    print(f"{'session':<28} {'MB':>6} {'program s':>9} {'cat s':>6} "
          + " ".join(f"{mode:>8}" for mode, _ in MODES) + "  (ratio to the program's time)")
    worst = 0.0
    for name, data in real_sessions():
        stdin_path = os.path.join(scratch, "session.in")
        output_path = os.path.join(scratch, "session.out")
        with open(stdin_path, "wb") as f:
            f.write(data)
        with open(stdin_path, "rb") as stdin, open(output_path, "wb") as out:
            subprocess.run([program], stdin=stdin, stdout=out, check=True)
        size = os.path.getsize(output_path) / 1e6
        program_runs, cat_runs, mode_runs = [], [], {mode: [] for mode, _ in MODES}
        for _ in range(runs):  # interleaved, so that all see the same machine
            program_runs.append(timed([program], stdin_path))
            cat_runs.append(timed(["cat"], output_path))
            for mode, options in MODES:
                mode_runs[mode].append(timed(tool + options, output_path))
        program_time = min(program_runs)
        cat_time = min(cat_runs)
        dot = min(dot_time(tool, output_path) for _ in range(runs))
        ratios = []
        for mode, _ in MODES:
            took = min(mode_runs[mode]) - (dot if mode == "--html" else 0)
            ratios.append(took / program_time)
        worst = max(worst, *ratios)
        print(f"{name:<28} {size:6.1f} {program_time:9.2f} {cat_time:6.2f} "
              + " ".join(f"{r:8.3f}" for r in ratios), flush=True)
        print(f"{'':<28} {'':>6} {'':>9} {'':>6} "
              + " ".join(f"{min(mode_runs[m]) / max(cat_time, 1e-3):7.0f}x"
                         for m, _ in MODES) + "  (ratio to cat)", flush=True)
    print(f"worst ratio to the program's time: {worst:.3f} (--html less the time of dot)")


def row(what, data, command):
    wall, peak, status = measure(command, data)
    print(f"{what:<58} {len(data) / 2**20:9.1f} {wall:8.2f} {peak:9.1f} {status:6}", flush=True)


def large(program, tool, browser):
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
        row(f"--html, random graph of {n} vertices (with dot)", data, tool + ["--html"])
    if browser:
        # The page as a person sees it, painted, at the same sizes: bench/page.py.
        page = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.py")
        subprocess.run(["/usr/bin/python3", "-B", page, program, tool[0]], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-browser", action="store_true")
    parser.add_argument("--pace-only", action="store_true")
    args = parser.parse_args()
    tool = [os.path.abspath(args.tool)]
    with tempfile.TemporaryDirectory() as scratch:
        pace(os.path.abspath(args.program), tool, args.runs, scratch)
    if not args.pace_only:
        large(args.program, tool, not args.no_browser)
    return 0


if __name__ == "__main__":
    sys.exit(main())
