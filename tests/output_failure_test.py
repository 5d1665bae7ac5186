#!/usr/bin/env python3
"""graph-paths when its standard output cannot take what it writes.

A full device: the program stops with status 1 and writes nothing to standard error, wherever
the failure finds it. A pipe closed by its reader: the program ends by SIGPIPE, as usual.

usage: output_failure_test.py PROGRAM TYPICAL_SESSION_INPUT
"""

import signal
import subprocess
import sys

from support import hang
from support.report import report


def main():
    program, typical_path = sys.argv[1], sys.argv[2]
    with open(typical_path, "rb") as f:
        typical = f.read()
    # A long session, so that the failure also meets the program in its loops.
    long_session = b"40\n" + b"1 2 " * 5000 + b"-1 -1\n0\n" + b"1 " * 5000 + b"\n"
    checks = []
    for name, data in [("typical session", typical), ("long session", long_session),
                       ("bad count", b"x\n"), ("no input", b"")]:
        with open("/dev/full", "wb") as full:
            done = subprocess.run([program], input=data, stdout=full, stderr=subprocess.PIPE,
                                  timeout=hang.bound(60))
        checks.append((f"/dev/full, {name}: status {done.returncode}, "
                       f"{len(done.stderr)} bytes on standard error",
                       done.returncode == 1 and not done.stderr))

    reader = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    reader.stdout.close()
    _, err = reader.communicate(long_session, timeout=hang.bound(60))
    checks.append((f"closed pipe: status {reader.returncode}",
                   reader.returncode == -signal.SIGPIPE and not err))

    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
