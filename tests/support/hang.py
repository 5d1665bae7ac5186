"""Bounds against a hang, scaled for the builder they run on.

Every timeout in the tests is a guard against a program that never ends, never a measure of
its speed: a slow or busy builder (one CPU, another build beside it, valgrind) may take many
times as long as a developer's machine and must still pass. Each guard is written as the
seconds it takes here, and bound() multiplies it by one factor:

  GRAPH_PATHS_TEST_TIMEOUT_SCALE   the factor itself, a positive number, when it is set;
  otherwise                        1, times 2 when the tests may use only one or two
                                   processors (taskset, a small machine, parallel=1 or 2 in
                                   DEB_BUILD_OPTIONS), so that a two-core builder running
                                   several tests at once still finishes them.
"""

import os
import re

VARIABLE = "GRAPH_PATHS_TEST_TIMEOUT_SCALE"


def _processors():
    try:
        count = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        count = os.cpu_count() or 1
    parallel = re.search(r"(?:^|\s)parallel=(\d+)", os.environ.get("DEB_BUILD_OPTIONS", ""))
    if parallel and int(parallel.group(1)) > 0:
        count = min(count, int(parallel.group(1)))
    return count


def scale():
    """The factor every guard is multiplied by (see the module's introduction)."""
    text = os.environ.get(VARIABLE, "").strip()
    if text:
        try:
            value = float(text)
        except ValueError:
            value = 0.0
        if value > 0:
            return value
        raise SystemExit(f"{VARIABLE}={text!r} is not a positive number")
    return 2.0 if _processors() <= 2 else 1.0


def bound(seconds):
    """seconds, the guard against a hang on a developer's machine, scaled for this builder."""
    return seconds * scale()
