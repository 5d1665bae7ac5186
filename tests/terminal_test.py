#!/usr/bin/env python3
"""graph-paths on a real pseudo-terminal, typed at as a person would.

Each answer is typed only once its prompt is on the screen, which shows that every prompt is
flushed before the program waits for input. Ctrl-D at the query prompt ends the session with
status 0; Ctrl-C ends it by the interrupt signal, as at any terminal.

usage: terminal_test.py PROGRAM
"""

import os
import pty
import select
import signal
import sys
import time

from support import hang
from support.report import report_cases

WAIT_SECONDS = hang.bound(10)


class Terminal:
    def __init__(self, program):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execv(program, [program])
            finally:
                os._exit(127)  # the child must never go on running this script
        self.screen = b""
        self.seen = 0

    def wait_for(self, text):
        """Reads the screen until `text` is on it, after the text waited for last."""
        deadline = time.monotonic() + WAIT_SECONDS
        while (found := self.screen.find(text, self.seen)) < 0:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise AssertionError(f"not on the screen after {WAIT_SECONDS} s: {text!r}\n"
                                     f"screen ends: {self.screen[-400:]!r}")
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # the program has ended and the terminal closed
                chunk = b""
            if not chunk:
                raise AssertionError(f"the program ended before writing {text!r}")
            self.screen += chunk
        self.seen = found + len(text)

    def answer(self, prompt, typed):
        self.wait_for(prompt)
        os.write(self.fd, typed)

    def status(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            try:  # keep the terminal drained so the program is never blocked on output
                if select.select([self.fd], [], [], 0.05)[0]:
                    self.screen += os.read(self.fd, 4096)
            except OSError:
                pass
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return status
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the program did not end")


PAIR_PROMPT = b"(separated by a space, then return): "
ROOT_PROMPT = b"(inclusive) would you like to study ? "
QUERY_PROMPT = b" (enter a space, then return): "


def typical_session(program):
    """The typical session up to the second query prompt; returns the terminal."""
    t = Terminal(program)
    t.answer(b"How many nodes do you want in your graph(ex: 6)? ", b"6\n")
    for pair in [b"0 1", b"1 2", b"2 3", b"3 4", b"4 5", b"0 5", b"-1 -1"]:
        t.answer(PAIR_PROMPT, pair + b"\n")
    t.answer(ROOT_PROMPT, b"0\n")
    t.wait_for(b"-1, 0, 1, 2, 5, 0, ")
    t.answer(QUERY_PROMPT, b"4\n")
    t.wait_for(b"Yes there is a path from 0 to 4.")
    t.wait_for(b"Vertex 4 is reached most directly from vertex 5.")
    t.wait_for(QUERY_PROMPT)
    return t


def main():
    program = sys.argv[1]
    results = []
    for name, key, expected in [
        ("Ctrl-D at the query prompt", b"\x04",
         lambda s: os.WIFEXITED(s) and os.WEXITSTATUS(s) == 0),
        ("Ctrl-C at the query prompt", b"\x03",
         lambda s: os.WIFSIGNALED(s) and os.WTERMSIG(s) == signal.SIGINT),
    ]:
        try:
            t = typical_session(program)
            os.write(t.fd, key)
            status = t.status()
            if not expected(status):
                raise AssertionError(f"ended with wait status {status:#x}")
            results.append((name, []))
        except AssertionError as e:
            results.append((name, [str(e)]))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
