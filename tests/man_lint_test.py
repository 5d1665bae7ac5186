#!/usr/bin/env python3
"""The manual pages: `mandoc -T lint -W all` (style included) reports nothing but the notes
below, each inherent to the pages; every page is plain ASCII, so it reads the same in any
locale, and renders without a character mandoc cannot show.

usage: man_lint_test.py MANDOC PAGE...
"""

import re
import subprocess
import sys

from support.report import report

# The notes that stay, and why.
INHERENT = [
    # The program's messages are quoted exactly, and some end in a comma or a full stop that
    # stands against the next piece of the message, as the program writes them.
    (r"STYLE: no blank before trailing delimiter: Li ", "the program's own spacing"),
    # The pages name the package and its version, as pages outside an operating system do.
    (r"STYLE: operating system explicitly specified: Os graph-paths", "the package's version"),
    # mandoc looks the other pages up in the installed manual, not beside these pages.
    (r"STYLE: referenced manual not found: Xr ", "the pages are not installed here"),
    (r"outdated mandoc.db lacks \S+ entry", "the machine's manual database"),
]


def main():
    mandoc, pages = sys.argv[1], sys.argv[2:]
    checks = []
    done = subprocess.run([mandoc, "-T", "lint", "-W", "all", *pages], capture_output=True,
                          text=True)
    notes = (done.stdout + done.stderr).splitlines()
    left = [note for note in notes if not any(re.search(p, note) for p, _ in INHERENT)]
    for note in left:
        print(note)
    for pattern, reason in INHERENT:
        seen = [note for note in notes if re.search(pattern, note)]
        if seen:
            print(f"{len(seen)} notes left as they are ({reason}), such as: {seen[0]}")
    checks.append(("mandoc -T lint -W all: no note but the inherent ones", not left))
    for page in pages:
        with open(page, "rb") as f:
            text = f.read()
        checks.append((f"{page} is plain ASCII", all(b < 128 for b in text)))
        shown = subprocess.run([mandoc, "-T", "ascii", page], capture_output=True).stdout
        checks.append((f"{page} renders without <?>", b"<?>" not in shown and shown))
    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
