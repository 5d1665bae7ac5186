#!/usr/bin/python3
"""The page's what-if in a real browser (headless Chromium, driven by Selenium), on the
sessions whose row of support/page.py's SESSIONS names these checks:

- What if, on the cycle: another root chosen and searched, its banner, its steps against
  --steps on the #reproduce text, Back; bad pairs named in the program's own lines, the edges
  added and removed drawn so; the address opening the what-if, and one out of range opening
  the session's search with a note; axe-core's WCAG 2.1 A and AA rules with the section open.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs. Without axe-core
installed (npm ci, as .ci/run does) the rest runs and the test exits 77, skipped.

usage: page_what_if_test.py PROGRAM TOOL OUTPUT_DIR [--axe AXE_MIN_JS] [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["what if"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS, uses_axe=True))
