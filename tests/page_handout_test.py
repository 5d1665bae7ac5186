#!/usr/bin/python3
"""The page's printed handout in a real browser (headless Chromium, driven by Selenium), on the
sessions whose row of support/page.py's SESSIONS names these checks:

- The printed handout: its text, its arrays, with nothing for the distance of a vertex never
  reached; on A4 and Letter its labels' sizes, its panels a page and its legend; a search of
  more than 48 steps printing 48 panels; its pages as pictures left in the output folder with
  the screenshots the README shows.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_handout_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["handout", "handout of the unreached", "handout on paper", "handout of many steps",
          "screenshots"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
