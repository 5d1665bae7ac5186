#!/usr/bin/python3
"""The page's accessibility and policy in a real browser (headless Chromium, driven by
Selenium), on the sessions whose row of support/page.py's SESSIONS names these checks:

- axe-core's WCAG 2.1 A and AA rules (in both modes, and with a queue longer than its strip,
  which shows its two ends and a gap that counts the rest, within the window, and marks its
  front).
- What a keyboard and a screen reader get: the lists panel, the vertices' descriptions, the
  tab stops, the arrow keys on a vertex, Find vertex, the focus ring on every state.
- The policy: exactly default-src 'none' and the two hashes in an http-equiv meta; an injected
  style, script and fetch() refused.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs. Without axe-core
installed (npm ci, as .ci/run does) the rest runs and the test exits 77, skipped.

usage: page_access_test.py PROGRAM TOOL OUTPUT_DIR [--axe AXE_MIN_JS] [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["axe-core", "keyboard and screen reader", "a queue longer than its strip", "policy"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS, uses_axe=True))
