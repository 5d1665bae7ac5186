#!/usr/bin/env python3
"""Whole-session benchmark: graph-paths against the cost floor of its own output.

Generates the sessions of the goals' table from the program itself (a 50x50 grid, a path, a
tree of 3,000 with 1,500 pairs more, random graphs of 300 to 30,000 vertices at 0.1 to 1.5
pairs a vertex, and 200,000 queries on 1,000 vertices), runs graph-paths on each with standard
output to a pipe, and beside it a floor program that writes the identical bytes in the same
chunks, one write each (the program's writes are recorded once with strace; without strace,
one write per line). The two run in turn, A B A B ..., and each pair gives a ratio of CPU time
(user + system) and one of wall time; it prints the medians of both programs' times, the min
and median of the ratios, the program's peak memory, and a verdict line for each workload
against the goal of 1.3 times the floor, judged on the median CPU ratio (on a busy machine wall
ratios swing widely). Not a test: it measures and prints.

usage: sessions.py PROGRAM FLOOR [--runs N] [--work-dir DIR] [--only WORDS] [--long]
"""

import argparse
import array
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import paired  # noqa: E402

GOAL = 1.3  # the program's CPU time at most this times the floor's
LONG_RUN = 10.0  # seconds: a workload whose program run takes longer is run only 3 times


def session(n, pairs, root, queries):
    lines = [str(n)]
    lines += [f"{a} {b}" for a, b in pairs]
    lines += ["-1 -1", str(root)]
    lines += [str(q) for q in queries]
    return ("\n".join(lines) + "\n").encode()


def long_lines(rng, n=10000, core=142, pairs=10000):
    """A session of n vertices whose pairs all fall among a few vertices with four-digit ids,
    every pair of them joined: the listing after each pair holds n lines, the core's long and
    growing, so that the same ids are formatted over and over (1.29 GB of output)."""
    ids = rng.sample(range(1000, n), core)
    joined = [(a, b) for i, a in enumerate(ids) for b in ids[i + 1:]]
    rng.shuffle(joined)
    return session(n, joined[:pairs], ids[0], [rng.randrange(n) for _ in range(100)])


def grid(side, rng):
    pairs = [(r * side + c, r * side + c + 1) for r in range(side) for c in range(side - 1)]
    pairs += [(r * side + c, (r + 1) * side + c) for r in range(side - 1) for c in range(side)]
    rng.shuffle(pairs)
    return pairs


def tree_and_more(n, seed):
    """A random tree on n vertices and n / 2 more random pairs, loops and repeats left out: the
    page's bench graphs (t3000 is the one of 3,000 vertices)."""
    rng = random.Random(seed)
    pairs = [(v, rng.randrange(v)) for v in range(1, n)]
    pairs += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 2)]
    return list({frozenset(p): p for p in pairs if p[0] != p[1]}.values())


def table_sessions():
    """(name, vertices, pairs) of the graphs the goals are set on, entered at once and searched
    from 0: the rows the dialog and the drawer are both measured on."""
    rng = random.Random(2026)

    def random_pairs(n, per_vertex):
        return [(rng.randrange(n), rng.randrange(n)) for _ in range(round(n * per_vertex))]

    found = [("grid 50x50", 2500, grid(50, rng)),
             ("path 2,000", 2000, [(v, v + 1) for v in range(1999)]),
             ("t3000", 3000, tree_and_more(3000, 3000))]
    for n, per_vertex in ((300, 1.5), (1000, 1.0), (3000, 1.5), (10000, 0.1), (10000, 1.0),
                          (30000, 0.134)):
        found.append((f"random {n:,} x {per_vertex}", n, random_pairs(n, per_vertex)))
    return found


def workloads(with_long):
    """(name, standard input, whether to record the writes with strace)."""
    rng = random.Random(2026)

    def tree(n):  # every vertex joined to an earlier one: one component, all reached
        return [(rng.randrange(v), v) for v in range(1, n)]

    found = [("typed V=20", session(20, [(rng.randrange(20), rng.randrange(20))
                                         for _ in range(30)], 0, range(20)), True),
             ("search V=300 tree", session(300, tree(300), 0, range(300)), True),
             ("queries 200,000 V=1000",
              session(1000, tree(1000)[:50], 0, [rng.randrange(-5, 1005) for _ in range(200000)]),
              True)]
    for name, n, pairs in table_sessions():
        # strace over a hundred million writes would take most of an hour: the big ones are
        # written one line a write by the floor, which is what the program does with them (the
        # write-pattern test holds it to that), bar the prompts.
        found.append((name, session(n, pairs, 0, []), n * len(pairs) < 1e6))
    if with_long:
        found.append(("long lines V=10000", long_lines(rng), False))
    return found


def record(program, stem, trace):
    """Runs the program once on STEM.in, keeping its output in STEM.out. Returns the sizes of
    its writes to standard output (a writev counted as one), read off strace, or None where
    strace is missing or trace is false."""
    with open(stem + ".in", "rb") as stdin, open(stem + ".out", "wb") as out:
        if not trace or shutil.which("strace") is None:
            subprocess.run([program], stdin=stdin, stdout=out, check=True)
            return None
        log = stem + ".strace"
        subprocess.run(["strace", "-o", log, "-e", "trace=write,writev", "-e", "signal=none",
                        "-s", "0", program], stdin=stdin, stdout=out, check=True)
    sizes = array.array("I")
    with open(log) as f:
        for line in f:
            match = re.match(r"writev?\(1, .*\)\s+=\s+(\d+)$", line)
            if match:
                sizes.append(int(match.group(1)))
    os.remove(log)
    return sizes


def line_count(path):
    count = 0
    with open(path, "rb") as f:
        while block := f.read(1 << 24):
            count += block.count(b"\n")
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("floor")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--work-dir", default=None)
    parser.add_argument("--only", action="append", default=[], metavar="WORDS",
                        help="run only the workloads whose name holds WORDS (may be repeated)")
    parser.add_argument("--long", action="store_true",
                        help="also the long-lines session (1.29 GB, minutes a run)")
    args = parser.parse_args()
    work = args.work_dir or tempfile.mkdtemp(prefix="graph-paths-bench-")
    os.makedirs(work, exist_ok=True)

    print(f"{'workload':<24} {'output':>9} {'writes':>9} | {'cpu ms':>8} {'floor':>8} "
          f"{'ratio min':>9} {'median':>6} | {'wall ms':>8} {'floor':>8} {'ratio min':>9} "
          f"{'median':>6} | {'peak MiB':>8} {'runs':>4}", flush=True)
    verdicts = []
    for name, data, trace in workloads(args.long):
        if args.only and not any(word in name for word in args.only):
            continue
        stem = os.path.join(work, re.sub(r"[^\w]+", "-", name))
        with open(stem + ".in", "wb") as f:
            f.write(data)
        sizes = record(args.program, stem, trace)
        size = os.path.getsize(stem + ".out")
        floor = [args.floor, stem + ".out"]
        if sizes is not None and sum(sizes) == size:
            with open(stem + ".sizes", "wb") as f:
                sizes.tofile(f)
            floor.append(stem + ".sizes")
        elif trace:
            print(f"({name}: no strace record of the writes; the floor writes one line each)")

        first = paired.run([args.program], stem + ".in")
        runs = args.runs if first.wall < LONG_RUN else min(args.runs, 3)
        ra, rb = paired.paired(lambda: paired.run([args.program], stem + ".in"),
                               lambda: paired.run(floor, os.devnull), runs)
        cpu_low, cpu_mid = paired.low_mid(paired.ratios(ra, rb, "cpu"))
        wall_low, wall_mid = paired.low_mid(paired.ratios(ra, rb, "wall"))

        def median(rs, field):
            return statistics.median(getattr(r, field) for r in rs) * 1e3

        writes = len(sizes) if sizes is not None else line_count(stem + ".out")
        print(f"{name:<24} {size / 1e6:>7.2f}MB {writes:>9} | {median(ra, 'cpu'):>8.1f} "
              f"{median(rb, 'cpu'):>8.1f} {cpu_low:>9.2f} {cpu_mid:>6.2f} | "
              f"{median(ra, 'wall'):>8.1f} {median(rb, 'wall'):>8.1f} {wall_low:>9.2f} "
              f"{wall_mid:>6.2f} | {max(r.peak for r in ra):>8.1f} {runs:>4}", flush=True)
        verdicts.append(paired.verdict(f"{name}, CPU time within {GOAL}x the floor", cpu_mid,
                                       GOAL, "x"))
    print("\n".join(verdicts))


if __name__ == "__main__":
    main()
