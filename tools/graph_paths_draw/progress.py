"""The progress of long work, on one line of a terminal: shown once the work has taken about
two seconds, kept up to date from a thread of its own, cleared at the end."""

import os
import threading
import time

DELAY = 2.0  # seconds of work before the line shows


class ProgressLine:
    """Called with the name of each part of the work as it starts. It also stands in for the
    terminal it writes to: whatever else is written there first ends the line, so that a
    message never lands in the middle of it."""

    def __init__(self, stream, prog, delay=DELAY):
        self.stream, self.prog = stream, prog
        self.start = time.monotonic()
        self.delay = delay
        self.stage, self.shown, self.ended = "", 0, False
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._show, daemon=True)
        self.thread.start()

    def __call__(self, stage):
        with self.changed:
            self.stage = stage
            self.changed.notify()

    def end(self):
        """Stops the line and clears it, if it was shown; what follows writes where it began."""
        with self.changed:
            if self.ended:
                return
            self.ended = True
            self.changed.notify()
        self.thread.join()
        if self.shown:
            self._put("\r" + " " * self.shown + "\r")

    def write(self, text):
        self.end()
        return self.stream.write(text)

    def flush(self):
        self.stream.flush()

    def _show(self):
        with self.changed:
            self.changed.wait_for(lambda: self.ended,
                                  self.start + self.delay - time.monotonic())
            while not self.ended:
                seconds = time.monotonic() - self.start
                line = f"{self.prog}: {self.stage}... {seconds:.0f} s"[:self._width()]
                if not self._put("\r" + line + " " * max(self.shown - len(line), 0)):
                    return
                self.shown = max(self.shown, len(line))
                stage = self.stage
                self.changed.wait_for(lambda: self.ended or self.stage != stage,
                                      1.0 - seconds % 1.0)

    def _width(self):
        try:
            columns = os.get_terminal_size(self.stream.fileno()).columns
        except (OSError, ValueError, AttributeError):
            columns = 0
        return columns - 1 if columns > 1 else 79  # a terminal that says no width: 80

    def _put(self, text):
        try:
            self.stream.write(text)
            self.stream.flush()
            return True
        except (OSError, ValueError):
            return False


class NoProgress:
    """Where nothing is shown: standard error is no terminal, or the work is not a page."""

    def __call__(self, stage):
        pass

    def end(self):
        pass
