#!/usr/bin/python3
"""The page's layout and looks in a real browser (headless Chromium, driven by Selenium), on
the sessions whose row of support/page.py's SESSIONS names these checks:

- The layout: reading the vertices by rows does not give the dequeue order; the grid's
  neighbours stay next to each other; the pieces never reached lie apart, labelled only at the
  last step; the labels are readable at opening, and no distance label lies on another
  vertex's disc or label; a small reached piece opens filling the drawing's box, its root well
  inside it, and the box of the pieces never reached is never cut off.
- The current vertex in view at every step at 375 to 1920 pixels wide, nothing wider
  than the window, no control alone on a line, and no line of the code wrapped from 1280 on.
- The looks as the browser computes them: each state's fill and outline equal its legend
  swatch's, contrast, and every pair of looks told apart by more than hue.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_layout_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import page  # noqa: E402

CHECKS = ["layout", "layout of a grid", "layout of pieces", "opening view",
          "distance labels apart", "widths", "widths, sampled", "looks",
          "looks with the unreached"]

if __name__ == "__main__":
    sys.exit(page.main(__doc__, CHECKS))
