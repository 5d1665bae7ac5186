#!/usr/bin/env python3
"""The documentation: every relative link of the project's Markdown files (the README, the
changelog, those of doc/, examples/ and tests/) leads to a file or folder that exists, its
anchor aside; and tests/README.md names, in code quotes, every test and every label that
tests/CMakeLists.txt defines.

usage: docs_test.py SOURCE_DIR
"""

import os
import re
import sys

from support.report import report_cases

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", re.M)
CODE = re.compile(r"^```.*?^```|`[^`\n]*`", re.M | re.S)


def markdown_files(source):
    found = []
    for folder, folders, files in os.walk(source):
        folders[:] = sorted(f for f in folders if f not in ("build", ".git", "node_modules"))
        found += [os.path.join(folder, name) for name in sorted(files) if name.endswith(".md")]
    return found


def links(text):
    """The targets of text's links and link references, code blocks and code spans left out."""
    text = CODE.sub("", text)
    text = "\n".join(line for line in text.split("\n") if not line.startswith("    "))
    return LINK.findall(text) + REFERENCE.findall(text)


def link_problems(path):
    with open(path, encoding="utf-8") as f:
        targets = links(f.read())
    problems = []
    for target in targets:
        if re.match(r"[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("#"):
            continue  # a URL, or an anchor of the same file
        where = os.path.normpath(os.path.join(os.path.dirname(path), target.split("#")[0]))
        if not os.path.exists(where):
            problems.append(f"{target}: no such file ({where})")
    return problems


def defined_tests(source):
    """The tests and labels tests/CMakeLists.txt defines (a transcript's row as NAME)."""
    with open(os.path.join(source, "tests", "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    tests = set(re.findall(r"add_test\(NAME ([\w/-]+)\s", text))
    kinds = set(re.findall(r"add_transcript\((\w+) ", text))
    tests |= {f"{kind}/NAME" for kind in kinds}
    labels = set(re.findall(r"\bLABELS (\w+)", text)) | kinds
    return tests, labels


def main():
    source = sys.argv[1]
    results = []
    for path in markdown_files(source):
        results.append((f"every relative link of {os.path.relpath(path, source)} leads "
                        "somewhere", link_problems(path)))
    tests, labels = defined_tests(source)
    with open(os.path.join(source, "tests", "README.md"), encoding="utf-8") as f:
        named = set(re.findall(r"`([^`\s]+)`", f.read()))
    results.append((f"tests/README.md names every test: {sorted(tests)}",
                    [f"{name} is not named" for name in sorted(tests - named)]))
    results.append((f"and every label: {sorted(labels)}",
                    [f"{label} is not named" for label in sorted(labels - named)]))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
