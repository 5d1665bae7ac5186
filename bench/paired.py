"""Paired, interleaved timing of whole processes, for the benches: each run's wall time and its
CPU time (user + system, of the process and of every child it waited for, such as Graphviz
under the drawer), and ratios taken pair by pair, so that a comparison holds while a shared
machine's speed drifts. Measures and prints; never asserts.
"""

import os
import statistics
import subprocess
import tempfile
import time
from dataclasses import dataclass

TIME = "/usr/bin/time"  # GNU time: the peak memory of the command itself, not of this process


@dataclass
class Run:
    wall: float  # seconds
    cpu: float  # seconds, user + system, children included
    user: float
    system: float
    peak: float  # MiB, the largest single process
    status: int | None  # None: stopped at the limit


def run(command, stdin_path, sink=None, limit=None):
    """One run of command reading the file stdin_path, its standard output drained from a pipe
    (as a reader of graph-paths | graph-paths-draw would), into the file sink when given. A run
    past limit seconds is killed, with its process group, and has status None."""
    with open(stdin_path, "rb") as stdin, tempfile.NamedTemporaryFile("r") as report:
        argv = [TIME, "-q", "-o", report.name, "-f", "%M"] + list(command)
        start = time.monotonic()
        proc = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        out = open(sink, "wb") if sink else None
        fd = proc.stdout.fileno()
        stopped = False
        try:
            os.set_blocking(fd, True)
            while chunk := _read(fd, start, limit):
                if out:
                    out.write(chunk)
        except TimeoutError:
            os.killpg(proc.pid, 9)
            stopped = True
        finally:
            if out:
                out.close()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        proc.returncode = status
        proc.stdout.close()
        text = report.read().split()
        peak = int(text[-1]) / 1024 if text and text[-1].isdigit() else 0.0
    return Run(wall, usage.ru_utime + usage.ru_stime, usage.ru_utime, usage.ru_stime, peak,
               None if stopped else os.waitstatus_to_exitcode(status))


def _read(fd, start, limit):
    if limit is not None:
        import select
        left = start + limit - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise TimeoutError
    return os.read(fd, 1 << 20)


def paired(a, b, runs):
    """Runs a() and b() in turn, runs times each (A B A B ...), after one warm-up of each;
    returns the two lists of Runs."""
    a(), b()
    ra, rb = [], []
    for _ in range(runs):
        ra.append(a())
        rb.append(b())
    return ra, rb


def ratios(ra, rb, field):
    """The ratios A/B pair by pair of one figure ("cpu" or "wall"), pairs with a stopped run
    left out."""
    return [getattr(x, field) / getattr(y, field) for x, y in zip(ra, rb)
            if x.status is not None and y.status is not None and getattr(y, field) > 0]


def against_goal(runs, base, share, floor):
    """Each run's CPU time over its own goal, the larger of share of its pair's base run and
    floor seconds; a run stopped at the limit is over it without end (inf)."""
    return [r.cpu / max(p.cpu * share, floor) if r.status is not None else float("inf")
            for r, p in zip(runs, base)]


def low_mid(values):
    """(min, median) of values; (inf, inf) for none."""
    if not values:
        return float("inf"), float("inf")
    return min(values), statistics.median(values)


def verdict(what, value, goal, unit=""):
    """'holds' or 'misses by ...' for a figure that must be at most goal."""
    if value <= goal:
        return f"{what}: holds ({value:.3g}{unit} <= {goal:.3g}{unit})"
    if value == float("inf"):
        return f"{what}: misses (no run finished; goal {goal:.3g}{unit})"
    return (f"{what}: misses by {(value / goal - 1) * 100:.0f}% "
            f"({value:.3g}{unit} > {goal:.3g}{unit})")
