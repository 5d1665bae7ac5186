#!/usr/bin/python3
"""The page's steps in a real browser (headless Chromium, driven by Selenium), on the sessions
whose row of support/page.py's SESSIONS names these checks:

- Every step, on the sample, every example and randomized sessions, reached forwards by the
  keyboard and backwards by the Back button: every vertex's state, distance, new mark, path
  mark and accessible name; every edge's tree and list marks; the queue strip; the caption,
  the closing line, the counter, the slider's value text, the address and the arrays (at the
  last step the fromVertex row is the program's dump). Larger graphs are sampled by address.
  No resource requested, no error on the console.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_steps_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["steps"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
