#!/usr/bin/python3
"""The page of a graph of 3,000 vertices in a real browser (headless Chromium, driven by
Selenium), on the sessions whose row of support/page.py's SESSIONS names these checks:

- A graph of 3,000 vertices: its print (the search tree as an outline and a table of the
  steps, no drawing), and its painting: opened at a step, at End and at Home every vertex and
  edge in the step's looks once the frames after have painted those out of view; its lists
  panel a run of rows around the current one, marked and in view.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_large_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["print beyond the handout's bound", "a large graph"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
