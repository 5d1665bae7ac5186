#!/usr/bin/env python3
"""Whole-session benchmark: graph-paths against the cost floor of its own output.

Generates prepared sessions, runs graph-paths on each with standard output to a pipe, and runs
beside it a floor program that writes the identical bytes in the same chunks, one write each
(the program's writes are recorded once with strace; without strace, one write per line).
Prints, per workload, the median wall and CPU time of both over several runs, their ratio, and
the program's peak memory.

usage: sessions.py PROGRAM FLOOR MEASURE [--runs N] [--work-dir DIR] [--only WORDS]
"""

import argparse
import array
import os
import random
import re
import shutil
import statistics
import subprocess
import tempfile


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


def workloads():
    """(name, standard input, whether to record the writes with strace, most runs)."""
    rng = random.Random(2026)

    def random_pairs(n, count):
        return [(rng.randrange(n), rng.randrange(n)) for _ in range(count)]

    def tree(n):  # every vertex joined to an earlier one: one component, all reached
        return [(rng.randrange(v), v) for v in range(1, n)]

    return [
        ("typed V=20", session(20, random_pairs(20, 30), 0, range(20)), True, None),
        ("large V=1000", session(1000, random_pairs(1000, 3000), 0,
                                 [rng.randrange(1000) for _ in range(10000)]), True, None),
        ("search V=300 tree", session(300, tree(300), 0, range(300)), True, None),
        ("queries V=1000", session(1000, tree(1000)[:50], 0,
                                   [rng.randrange(-5, 1005) for _ in range(200000)]),
         True, None),
        # A hundred million writes: strace would take most of an hour over them, and each run
        # takes over a minute. Every line but the prompts is one write (the write-pattern test
        # holds the program to that for lines that fit its buffer), so the floor writes one
        # line each, some ten thousand writes more than the program's.
        ("long lines V=10000", long_lines(rng), False, 3),
    ]


def record(program, stem, trace):
    """Runs the program once on STEM.in, keeping its output in STEM.out. Returns the sizes of
    its writes to standard output, read off strace, or None where strace is missing or trace
    is false."""
    with open(stem + ".in", "rb") as stdin, open(stem + ".out", "wb") as out:
        if not trace or shutil.which("strace") is None:
            subprocess.run([program], stdin=stdin, stdout=out, check=True)
            return None
        log = stem + ".strace"
        subprocess.run(["strace", "-o", log, "-e", "trace=write", "-e", "signal=none", "-s", "0",
                        program], stdin=stdin, stdout=out, check=True)
    sizes = array.array("I")
    with open(log) as f:
        for line in f:
            match = re.match(r"write\(1, .*\)\s+=\s+(\d+)$", line)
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


def run(measure, command, stdin_path):
    """Wall seconds, CPU seconds and peak resident KiB of one run, output drained from a pipe."""
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.Popen([measure] + command, stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        fd = proc.stdout.fileno()
        while os.read(fd, 1 << 20):
            pass
        report = proc.stderr.read()
        proc.wait()
    proc.stdout.close()
    proc.stderr.close()
    wall, cpu, peak = report.split()
    return float(wall), float(cpu), int(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("floor")
    parser.add_argument("measure")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--work-dir", default=None)
    parser.add_argument("--only", default=None,
                        help="run only the workloads whose name holds WORDS, such as 'long'")
    args = parser.parse_args()
    work = args.work_dir or tempfile.mkdtemp(prefix="graph-paths-bench-")
    os.makedirs(work, exist_ok=True)

    print(f"{'workload':<18} {'output':>9} {'writes':>9} | {'wall ms':>9} {'floor':>9} "
          f"{'ratio':>6} | {'cpu ms':>9} {'floor':>9} | {'peak MiB':>8}")
    for name, data, trace, most_runs in workloads():
        if args.only is not None and args.only not in name:
            continue
        stem = os.path.join(work, name.split()[0])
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

        program_runs, floor_runs = [], []
        # Interleaved, so that both see the same machine.
        for _ in range(min(args.runs, most_runs or args.runs)):
            program_runs.append(run(args.measure, [args.program], stem + ".in"))
            floor_runs.append(run(args.measure, floor, os.devnull))

        def median(runs, i):
            return statistics.median(r[i] for r in runs)

        wall, floor_wall = median(program_runs, 0), median(floor_runs, 0)
        cpu, floor_cpu = median(program_runs, 1), median(floor_runs, 1)
        peak = max(r[2] for r in program_runs) / 1024
        writes = len(sizes) if sizes is not None else line_count(stem + ".out")
        print(f"{name:<18} {size / 1e6:>7.2f}MB {writes:>9} | "
              f"{wall * 1e3:>9.1f} {floor_wall * 1e3:>9.1f} {wall / floor_wall:>6.2f} | "
              f"{cpu * 1e3:>9.1f} {floor_cpu * 1e3:>9.1f} | {peak:>8.1f}")


if __name__ == "__main__":
    main()
