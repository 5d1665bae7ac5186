#!/usr/bin/python3
"""The page's practice mode in a real browser (headless Chromium, driven by Selenium), on the
sessions whose row of support/page.py's SESSIONS names these checks:

- Practice mode, by clicks and by keys: every question answered right to the full score, a
  wrong answer of each kind, Show me; in every phase, exactly the phase's buttons shown; at
  375 pixels wide the question and its feedback in the window after every answer; a vertex
  chosen is pressed and painted so, and unchosen is neither.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_practice_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["practice", "practice at 375 px", "practice, wrong answers, by keys",
          "chosen in practice"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
