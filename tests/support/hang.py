"""Bounds against a hang, scaled for the builder they run on.

Every timeout in the tests is a guard against a program that never ends, never a measure of
its speed: a slow or busy builder (one CPU, another build beside it, valgrind) may take many
times as long as a developer's machine and must still pass. Each guard is written as the
seconds it takes here, and bound() multiplies it by one factor:

  GRAPH_PATHS_TEST_TIMEOUT_SCALE   the factor itself, a positive number, when it is set;
  otherwise                        1, times 2 when the tests may use only one or two
                                   processors (taskset, a small machine) or the build asks
                                   for one or two jobs (DEB_BUILD_OPTIONS' parallel=N, else
                                   CTEST_PARALLEL_LEVEL, else make's -jN: the tests that
                                   check thousands of cases then take that many processes),
                                   times the jobs for each processor when the build asks for
                                   more jobs than there are processors (a build pinned to one
                                   processor with parallel=15).

tests/CMakeLists.txt runs this file when configuring (`hang.py --thousandths` prints the factor
in thousandths) and scales CTest's own TIMEOUT of every test by the same factor.
"""

import os
import re
import sys

VARIABLE = "GRAPH_PATHS_TEST_TIMEOUT_SCALE"


def _processors():
    try:
        return len(os.sched_getaffinity(0)) or 1
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def asked_jobs():
    """The jobs the build runs at once, where it says, else None."""
    for name, pattern in [("DEB_BUILD_OPTIONS", r"(?:^|\s)parallel=(\d+)"),
                          ("CTEST_PARALLEL_LEVEL", r"^\s*(\d+)\s*$"),
                          ("MAKEFLAGS", r"(?:^|\s)-j\s*(\d+)")]:
        found = re.search(pattern, os.environ.get(name, ""))
        if found and int(found.group(1)) > 0:
            return int(found.group(1))
    return None


def scale():
    """The factor every guard is multiplied by (see the module's introduction)."""
    text = os.environ.get(VARIABLE, "").strip()
    if text:
        try:
            value = float(text)
        except ValueError:
            value = 0.0
        if 0 < value < float("inf"):
            return value
        raise SystemExit(f"{VARIABLE}={text!r} is not a positive number")
    processors, jobs = _processors(), asked_jobs()
    factor = 2.0 if min(processors, jobs or processors) <= 2 else 1.0
    if jobs is not None and jobs > processors:
        factor *= jobs / processors
    return factor


def bound(seconds):
    """seconds, the guard against a hang on a developer's machine, scaled for this builder."""
    return seconds * scale()


if __name__ == "__main__":
    if sys.argv[1:] != ["--thousandths"]:
        sys.exit("usage: hang.py --thousandths")
    print(max(round(scale() * 1000), 1))
