"""What a program writes to the pseudo-terminal it runs on."""

import os
import select
import time


def read_all(fd, seconds=60):
    """Everything read from the terminal's side fd until the program closes it (the read fails
    or ends) or seconds pass."""
    screen, deadline = b"", time.monotonic() + seconds
    while time.monotonic() < deadline:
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
