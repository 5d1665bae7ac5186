"""The progress of long work, on one line of a terminal: shown once the work has taken about
two seconds, kept up to date from a thread of its own, cleared at the end, on every way out: the
work done, a message, an exception, or Ctrl-C, SIGTERM or a hang-up.

The thread waits by select() on a pipe of its own, with a timeout counted from now: a timed wait
on a lock or a condition (an absolute time on the monotonic clock) never ends under a preload
that shifts the clocks, such as faketime's, while select(), poll() and sleep() do."""

import os
import select
import signal
import threading
import time

DELAY = 2.0  # seconds of work before the line shows
ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class ProgressLine:
    """Called with the name of each part of the work as it starts. It also stands in for the
    terminal it writes to: whatever else is written there first ends the line, so that a
    message never lands in the middle of it. Made in the main thread, it clears the line before
    a signal in ENDING_SIGNALS ends the program as it would have without it."""

    def __init__(self, stream, prog, delay=DELAY):
        self.stream, self.prog = stream, prog
        self.start = time.monotonic()
        self.delay = delay
        self.stage, self.shown, self.ended = "", 0, False
        # Held while the line is written or cleared; reentrant, since a signal's handler runs in
        # the main thread, which may hold it at that moment.
        self.lock = threading.RLock()
        self.wake_read, self.wake_write = os.pipe()
        self.handlers = {}
        for number in ENDING_SIGNALS:
            try:
                previous = signal.getsignal(number)
                if previous is not signal.SIG_IGN:
                    signal.signal(number, self._signalled)
                    self.handlers[number] = previous
            except (ValueError, OSError):  # not the main thread: no handler of its own
                break
        try:
            self.stream.flush()  # the line is written past the stream's buffer
        except (OSError, ValueError):
            pass
        self.thread = threading.Thread(target=self._show, daemon=True)
        self.thread.start()

    def __call__(self, stage):
        with self.lock:
            self.stage = stage
        self._wake()

    def end(self):
        """Stops the line and clears it, if it was shown; what follows writes where it began."""
        with self.lock:
            if self.ended and self.thread is None:
                return
            self._clear()
        self._wake()
        self.thread.join()
        self.thread = None
        os.close(self.wake_read)
        os.close(self.wake_write)
        for number, previous in self.handlers.items():
            if signal.getsignal(number) == self._signalled:
                signal.signal(number, previous)
        self.handlers = {}

    def write(self, text):
        self.end()
        return self.stream.write(text)

    def flush(self):
        self.stream.flush()

    def _clear(self):
        """Ends the line and rubs it out, with the lock held. A signal may interrupt it and
        clear again: nothing is left shown either way."""
        self.ended = True
        if self.shown:
            self._put("\r" + " " * self.shown + "\r")
            self.shown = 0

    def _signalled(self, number, frame):
        with self.lock:
            self._clear()
        previous = self.handlers.get(number, signal.SIG_DFL)
        if callable(previous):
            previous(number, frame)
            return
        signal.signal(number, signal.SIG_DFL)
        signal.raise_signal(number)  # ends the program, by the signal, as it would have

    def _wake(self):
        try:
            os.write(self.wake_write, b".")
        except OSError:  # the pipe is full (the thread wakes anyway) or closed (it ended)
            pass

    def _wait(self, seconds):
        """Sleeps seconds at most; a change of stage or the end wakes it early."""
        if select.select([self.wake_read], [], [], max(seconds, 0.0))[0]:
            os.read(self.wake_read, 4096)

    def _show(self):
        while not self.ended and time.monotonic() < self.start + self.delay:
            self._wait(self.start + self.delay - time.monotonic())
        while True:
            with self.lock:
                if self.ended:
                    return
                seconds = time.monotonic() - self.start
                line = f"{self.prog}: {self.stage}... {seconds:.0f} s"[:self._width()]
                if not self._put("\r" + line + " " * max(self.shown - len(line), 0)):
                    return
                self.shown = max(self.shown, len(line))
            self._wait(1.0 - (time.monotonic() - self.start) % 1.0)

    def _width(self):
        try:
            columns = os.get_terminal_size(self.stream.fileno()).columns
        except (OSError, ValueError, AttributeError):
            columns = 0
        return columns - 1 if columns > 1 else 79  # a terminal that says no width: 80

    def _put(self, text):
        """text on the terminal, in one write past the stream's buffer, which a signal's
        handler could not enter while the main thread is in it."""
        try:
            data = text.encode(getattr(self.stream, "encoding", None) or "utf-8", "replace")
            try:
                fd = self.stream.fileno()
            except (AttributeError, OSError, ValueError):
                self.stream.write(text)
                self.stream.flush()
                return True
            while data:
                data = data[os.write(fd, data):]
            return True
        except (OSError, ValueError):
            return False


class NoProgress:
    """Where nothing is shown: standard error is no terminal, or the work is not a page."""

    def __call__(self, stage):
        pass

    def end(self):
        pass
