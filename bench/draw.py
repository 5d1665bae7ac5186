#!/usr/bin/python3
"""Time and peak memory of graph-paths-draw: measured and printed, never asserted. Needs GNU
time (/usr/bin/time, Debian's package time), Graphviz, and for the page Chromium, its driver and
Selenium.

First its pace: on the program's own output for real sessions (random graphs of 300 to 30,000
vertices with 0.1 to 1.5 pairs a vertex, among them 10,000 and 30,000 vertices in many pieces;
300 to 3,000 vertices without a pair; a 50x50 grid, a 2,000-vertex path and the program's
long-lines session), each mode's time, --html with Graphviz's, as a ratio to the time the
program takes to write that output into a pipe, as in graph-paths | graph-paths-draw. The
fastest of --runs interleaved runs of each, since a busy machine only ever adds time; a
command whose run takes over two seconds runs once. A drawer run past --limit seconds (or a
quarter of the program's time, the goal for --html, where that is more) is stopped, and a
mode none of whose runs finished is shown as over the limit. Then large and hostile inputs,
and the page in a browser, painted (bench/page.py).

usage: draw.py PROGRAM TOOL [--runs N] [--limit SECONDS] [--no-browser] [--pace-only]
                    [--only WORDS]
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

import sessions  # the program's own benchmark: its session() and long_lines()
from support.sessions import program_shaped_output, shaped_random_edges

MODES = [("tree", []), ("--ascii", ["--ascii"]), ("--dot", ["--dot"]),
         ("--steps", ["--steps"]), ("--html", ["--html"])]
LONG_RUN = 2.0  # seconds: a command that takes longer is not run again


def bounded(command, limit, **streams):
    """Runs command; its status, or None when it ran past limit seconds. It starts a process
    group of its own, which is killed whole at the limit: --html leaves Graphviz's dot behind
    otherwise."""
    proc = subprocess.Popen(command, start_new_session=True, **streams)
    try:
        return proc.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None


def measure(command, data, limit=None):
    """(wall seconds, peak resident MiB, status) of command reading data; None for the peak
    and the status when it ran past limit seconds. GNU time starts it, so that the peak is the
    command's own and not that of this process, which it would inherit from a fork."""
    with tempfile.TemporaryFile() as stdin, tempfile.NamedTemporaryFile("r") as report:
        stdin.write(data)
        stdin.seek(0)
        start = time.monotonic()
        status = bounded(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command, limit,
                         stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - start
        if status is None:
            return wall, None, None
        return wall, int(report.read().split()[-1]) / 1024, status


def drawer_time(command, stdin_path, limit):
    """Wall seconds of command reading the file stdin_path, its output to /dev/null; None when
    it ran past limit seconds (it is killed)."""
    with open(stdin_path, "rb") as stdin:
        start = time.monotonic()
        status = bounded(command, limit, stdin=stdin, stdout=subprocess.DEVNULL)
        took = time.monotonic() - start
        if status not in (0, None):
            raise SystemExit(f"draw.py: {' '.join(command)} ended with status {status}")
        return None if status is None else took


def program_time(program, stdin_path, output_path):
    """Wall seconds of the program reading the file stdin_path and writing into a pipe, which
    this process drains into the file output_path as a reader of the pipe would."""
    with open(stdin_path, "rb") as stdin, open(output_path, "wb") as out:
        start = time.monotonic()
        proc = subprocess.Popen([program], stdin=stdin, stdout=subprocess.PIPE)
        fd = proc.stdout.fileno()
        while chunk := os.read(fd, 1 << 20):
            out.write(chunk)
        proc.wait()
        took = time.monotonic() - start
        proc.stdout.close()
        return took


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


def real_sessions():
    """(name, vertices, pairs, standard input) of the sessions the drawer must keep pace on,
    smallest output first."""
    rng = random.Random(2026)

    def random_pairs(n, per_vertex):
        return [(rng.randrange(n), rng.randrange(n)) for _ in range(round(n * per_vertex))]

    found = []

    def add(name, n, pairs, root=0):
        found.append((name, n, pairs, sessions.session(n, pairs, root, [])))

    for n in (300, 1000, 2000, 3000):
        add(f"{n:,} vertices without pairs", n, [])
    for n, per_vertex in ((300, 0.1), (300, 0.5), (300, 1.5), (1000, 0.1), (1000, 0.5),
                          (1000, 1.5), (3000, 0.1), (3000, 0.5), (3000, 1.5), (10000, 0.1)):
        add(f"random {n:,} x {per_vertex} pairs", n, random_pairs(n, per_vertex))
    add("path of 2,000 vertices", 2000, [(v, v + 1) for v in range(1999)])
    side = 50
    grid = [(r * side + c, r * side + c + 1) for r in range(side) for c in range(side - 1)]
    grid += [(r * side + c, (r + 1) * side + c) for r in range(side - 1) for c in range(side)]
    rng.shuffle(grid)
    add("50x50 grid", side * side, grid)
    # Many pieces: some 1,600 unreached at 10,000 vertices, some 26,000 at 30,000.
    add("random 10,000 x 1.0 pairs", 10000, random_pairs(10000, 1.0))
    add("random 30,000 x 0.134 pairs", 30000, random_pairs(30000, 0.134))
    long_input = sessions.long_lines(random.Random(2026))
    long_pairs = [tuple(map(int, line.split())) for line in long_input.split(b"\n")[1:10001]]
    found.append(("long lines 10,000 (1.29 GB)", 10000, long_pairs, long_input))
    return found


def pace(program, tool, runs, limit, scratch, only=()):
    print(f"{'session':<30} {'pieces':>6} {'MB':>7} {'program s':>9} "
          + " ".join(f"{mode:>7}" for mode, _ in MODES)
          + f" {'html s':>7} {'goal s':>6}  (ratio to the program's time)", flush=True)
    worst = {mode: 0.0 for mode, _ in MODES}
    over_goal = []
    for name, n, pairs, data in real_sessions():
        if only and not any(word in name for word in only):
            continue
        stdin_path = os.path.join(scratch, "session.in")
        output_path = os.path.join(scratch, "session.out")
        with open(stdin_path, "wb") as f:
            f.write(data)
        program_runs = [program_time(program, stdin_path, output_path)]
        # A run past the goal for --html has missed it: it need not go on past that.
        run_limit = max(limit, program_runs[0] / 4)
        size = os.path.getsize(output_path) / 1e6
        mode_runs = {mode: [] for mode, _ in MODES}
        for _ in range(runs):  # interleaved, so that all see the same machine
            if program_runs[-1] <= LONG_RUN and len(program_runs) < runs:
                program_runs.append(program_time(program, stdin_path, output_path))
            for mode, options in MODES:
                # Again while every run was short; a quick run is not taken for over the limit
                # on one stalled run alone.
                done = mode_runs[mode]
                if not done or (done[0] is not None
                                and all(r is None or r <= LONG_RUN for r in done)):
                    done.append(drawer_time(tool + options, output_path, run_limit))
        took = min(program_runs)
        cells = []
        finished = {mode: [r for r in mode_runs[mode] if r is not None] for mode, _ in MODES}
        for mode, _ in MODES:
            if not finished[mode]:
                cells.append(f"{'over':>7}")
                worst[mode] = float("inf") if took >= 1.0 else worst[mode]
            else:
                ratio = min(finished[mode]) / took
                if took >= 1.0:  # below that, the drawer's start-up is most of its time
                    worst[mode] = max(worst[mode], ratio)
                cells.append(f"{ratio:7.3f}")
        html = finished["--html"]
        goal = max(took / 4, 1.0)
        html_cell = f"{min(html):7.2f}" if html else f"{'>' + format(run_limit, '.0f'):>7}"
        if not html or min(html) > goal:
            over_goal.append(name)
        print(f"{name:<30} {pieces(n, pairs):6} {size:7.1f} {took:9.3f} " + " ".join(cells)
              + f" {html_cell} {goal:6.2f}", flush=True)
    print("worst ratio to the program's time, on sessions the program takes a second or more "
          "to write: "
          + ", ".join(f"{mode} {'over the limit' if r == float('inf') else format(r, '.3f')}"
                      for mode, r in worst.items()))
    print(f"over: stopped at the limit of {limit:g} s a run (--limit), or at a quarter of the "
          "program's time where that is more.")
    print("The goal for --html is a quarter of the program's time or one second, where that is "
          "more;")
    print("--html takes longer on: " + (", ".join(over_goal) if over_goal else "none"))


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
    args = parser.parse_args()
    tool = [os.path.abspath(args.tool)]
    with tempfile.TemporaryDirectory() as scratch:
        pace(os.path.abspath(args.program), tool, args.runs, args.limit, scratch, args.only)
    if not args.pace_only:
        large(args.program, tool, not args.no_browser, args.limit)
    return 0


if __name__ == "__main__":
    sys.exit(main())
