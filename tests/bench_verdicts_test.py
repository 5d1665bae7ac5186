#!/usr/bin/env python3
"""The benches' verdict lines and ratios (bench/paired.py), by a table of cases: a figure at
its goal or under it holds, one over it misses by the right share, one with no run finished
misses saying so; the ratios of paired runs leave out every pair with a run stopped at the
limit, and a pair whose second run took no time; each run against its own goal, a run stopped
at the limit missing it.

usage: bench_verdicts_test.py PROJECT
"""

import os
import sys

from support.report import report_cases

# what, value, goal, unit, the line
VERDICTS = [
    ("at the goal", 0.25, 0.25, "", "at the goal: holds (0.25 <= 0.25)"),
    ("under", 0.2, 0.25, "", "under: holds (0.2 <= 0.25)"),
    ("just over", 0.26, 0.25, "", "just over: misses by 4% (0.26 > 0.25)"),
    ("over", 1.5, 1.0, "x goal", "over: misses by 50% (1.5x goal > 1x goal)"),
    ("none finished", float("inf"), 0.25, "", "none finished: misses (no run finished; goal "
     "0.25)"),
]


def main():
    sys.path.insert(0, os.path.join(sys.argv[1], "bench"))
    import paired
    results = []
    for what, value, goal, unit, line in VERDICTS:
        got = paired.verdict(what, value, goal, unit)
        results.append((f"verdict: {what}", [] if got == line else [f"{got!r}, expected {line!r}"]))

    def run(cpu, status=0):
        return paired.Run(wall=cpu, cpu=cpu, user=cpu, system=0.0, peak=1.0, status=status)
    a = [run(1.0), run(3.0, None), run(2.0), run(1.0)]
    b = [run(2.0), run(1.0), run(1.0, None), run(0.0)]
    got = paired.ratios(a, b, "cpu")
    results.append(("ratios: stopped runs and runs of no time left out",
                    [] if got == [0.5] else [f"{got}, expected [0.5]"]))
    # Each run against its own goal, a quarter of its pair's or 1 s: a stopped run misses it.
    got = paired.against_goal([run(1.0), run(0.5), run(0.1, None)], [run(8.0), run(1.0),
                                                                     run(0.1)], 1 / 4, 1.0)
    results.append(("against the goal", [] if got == [0.5, 0.5, float("inf")] else [f"{got}"]))
    got = [paired.low_mid([3.0, 1.0, 2.0]), paired.low_mid([])]
    results.append(("low and median", [] if got == [(1.0, 2.0), (float("inf"), float("inf"))]
                    else [f"{got}"]))
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
