"""What a program writes to the pseudo-terminal it runs on."""

import os
import select
import time

from . import hang


def read_all(fd, seconds=None):
    """Everything read from the terminal's side fd until the program closes it (the read fails
    or ends) or seconds pass (a guard against a hang: by default a minute, scaled)."""
    return read_until(fd, None, seconds)


def read_until(fd, wanted, seconds=None):
    """What is read from the terminal's side fd until it holds wanted (None: until the program
    closes it), the program closes it, or seconds pass (by default a minute, scaled)."""
    seconds = hang.bound(60) if seconds is None else seconds
    screen, deadline = b"", time.monotonic() + seconds
    while time.monotonic() < deadline and (wanted is None or wanted not in screen):
        if not select.select([fd], [], [], 1)[0]:
            continue
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            break
        if not chunk:
            break
        screen += chunk
    return screen
