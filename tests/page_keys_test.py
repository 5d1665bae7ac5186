#!/usr/bin/python3
"""The page's clicks and keys in a real browser (headless Chromium, driven by Selenium), on the
sessions whose row of support/page.py's SESSIONS names these checks:

- Clicks and keys: paths only once known; every key with and without a modifier; Space and
  Enter on a focused button; focus kept when a button becomes disabled; vertices reached by
  Tab; play, pause and the speed; the slider's ends; the address at and past its bounds;
  the zoom's keys, + with Shift too, and with Ctrl or Alt left to the browser.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_keys_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["clicks", "keys", "play and address"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
