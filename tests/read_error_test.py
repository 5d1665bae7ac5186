#!/usr/bin/env python3
"""graph-paths when reading standard input fails part way through a session.

A preloaded library (fail_read.cpp) serves the first K bytes of a prepared session and then
fails every read with EIO. For every K from 0 to the session's length the program must end at
once with status 1, nothing on standard error, the read-error message as its last line, and
before it nothing but what the same session cut short at K bytes also writes.

usage: read_error_test.py PROGRAM FAIL_READ_LIBRARY SESSION.in...
"""

import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from support import hang
from support.preload import preload_environment
from support.report import report_cases
from support.texts import READ_ERROR as MESSAGE

TIMEOUT_SECONDS = hang.bound(10)


def run(program, stdin_path, env=None):
    with open(stdin_path, "rb") as stdin:
        return subprocess.run([program], stdin=stdin, capture_output=True, env=env,
                              timeout=TIMEOUT_SECONDS)


def check(program, library, name, data, k, workdir):
    """What is wrong with the run that fails after k bytes of data, or None."""
    whole = os.path.join(workdir, f"{name}.in")
    cut = os.path.join(workdir, f"{name}-{k}.in")
    with open(cut, "wb") as f:
        f.write(data[:k])
    env = preload_environment(library, GRAPH_PATHS_READ_BYTES=str(k))
    try:
        failed = run(program, whole, env)
        reference = run(program, cut)
    except subprocess.TimeoutExpired:
        return f"K={k}: still running after {TIMEOUT_SECONDS} s"
    finally:
        os.remove(cut)
    out = failed.stdout
    if failed.returncode != 1:
        return f"K={k}: exit status {failed.returncode}"
    if failed.stderr:
        return f"K={k}: standard error: {failed.stderr[:500]!r}"
    if not out.endswith(MESSAGE):
        return f"K={k}: output does not end in the message: {out[-200:]!r}"
    if not reference.stdout.startswith(out[: -len(MESSAGE)]):
        return f"K={k}: output before the message is not what the cut session writes"
    return None


def main():
    program, library, sessions = sys.argv[1], sys.argv[2], sys.argv[3:]
    results = []
    with tempfile.TemporaryDirectory() as workdir, ThreadPoolExecutor(os.cpu_count()) as pool:
        for path in sessions:
            name = os.path.splitext(os.path.basename(path))[0]
            with open(path, "rb") as f:
                data = f.read()
            with open(os.path.join(workdir, f"{name}.in"), "wb") as f:
                f.write(data)
            problems = [p for p in pool.map(
                lambda k: check(program, library, name, data, k, workdir),
                range(len(data) + 1)) if p]
            results.append((f"{name}: {len(data) + 1} cut points, {len(problems)} failed",
                            problems[:10]))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
