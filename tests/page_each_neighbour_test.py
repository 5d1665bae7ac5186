#!/usr/bin/python3
"""The page one neighbour at a time in a real browser (headless Chromium, driven by Selenium),
on the sessions whose row of support/page.py's SESSIONS names these checks:

- Each neighbour: every sub-step's looked-at marks, code lines, caption, states and queue; the
  address K.J, clamped; End, Home, Last and First; the switch keeping the step; practice by
  sub-steps, by clicks and by keys, Tab to the answers.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_each_neighbour_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["each neighbour", "practice, each neighbour", "practice, each neighbour, by keys"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
