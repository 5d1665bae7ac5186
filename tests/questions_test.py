#!/usr/bin/env python3
"""The questions a session asks after its search, as graph-paths-draw reads them and hands them
to the page, against the tests' own reading of what was typed and their own replay of the
search (support/replay.py).

A table of sessions: questions answered yes and no, the root itself, a vertex never reached,
ids out of range on both sides, junk and numbers cut short between them, several on one line,
none at all, and the input ending at a prompt or inside a retry; each piped and, where each
line holds one thing typed, as a terminal shows it (what was typed echoed after its prompt).
For each, the questions the drawer reads (the line of each prompt, the vertex, the things typed
before it that were no integer) must be the ones the input asks, the program's answers must be
the replay's, and the page's data must hold them. Then the same sessions with one answer line
changed, dropped or moved: the drawer must refuse each with status 1, naming that line.

usage: questions_test.py PROGRAM TOOL
"""

import argparse
import io
import json
import re
import sys

from support import hang
from support.program import output_of, what_the_program_did
from support.replay import replay
from support.report import report_cases
from support.tool import load_tool, run_command

PROMPT = re.compile(rb"Which vertex would you like to test against -?\d+,  between 0 and -?\d+ "
                    rb"\(enter a space, then return\): ")
RETRY = b"That's not an integer - please try again: "
INT_MIN, INT_MAX = -(1 << 31), (1 << 31) - 1

# name, vertex count, pairs, root, what is typed after the root (lines of it).
GRAPH = (6, [(0, 1), (1, 2), (2, 3), (0, 3), (4, 5)], 1)
CASES = [
    ("yes, no, the root, out of range", *GRAPH, ["2", "4", "1", "0", "6", "-1", "2147483647"]),
    ("junk between", *GRAPH, ["x", "3", "abc", "def", "5", "#", "1"]),
    ("numbers cut short", *GRAPH, ["3x", "1.5", "99999999999", "0"]),
    ("several on one line", *GRAPH, ["0 2 3 x 4", "5 1"]),
    ("no questions", *GRAPH, []),
    ("input ending at a prompt", *GRAPH, ["3", "0"]),
    ("input ending inside a retry", *GRAPH, ["3", "x"]),
    ("input ending after junk, without a line feed", *GRAPH, ["3", "x"], ),
    ("one vertex", 1, [], 0, ["0", "1", "-2147483648"]),
    ("a root without neighbours", 3, [(1, 2)], 0, ["1", "2", "0"]),
]
EOF_WITHOUT_LINE_FEED = {"input ending after junk, without a line feed"}

# An answer bent, in the session "yes, no, the root, out of range": the text replaced (the
# first time it stands after the dump, by new, or dropped when new is empty) and the refusal,
# with {line} for the line of the text changed, {before} and {next} for the lines around it.
BENT = [
    ("reached from another vertex", b"Vertex 2 is reached most directly from vertex 1.",
     b"Vertex 2 is reached most directly from vertex 3.",
     "line {line}: the answer disagrees with the search: it says 2 is reached from 3, the dump "
     "says 1"),
    ("the root reached from itself", b"Vertex 1 is reached most directly from vertex -1.",
     b"Vertex 1 is reached most directly from vertex 1.",
     "line {line}: the answer disagrees with the search: it says 1 is reached from 1, the dump "
     "says -1"),
    ("a path to a vertex never reached", b"NO.  There is NO path from 1 to 4.",
     b"Yes there is a path from 1 to 4.",
     "line {line}: the answer disagrees with the search: it says there is a path to 4, which "
     "the search never reaches"),
    ("no path to a vertex reached", b"Yes there is a path from 1 to 0.",
     b"NO.  There is NO path from 1 to 0.",
     "line {line}: the answer disagrees with the search: it says there is no path to 0, which "
     "the search reaches"),
    ("another root", b"Yes there is a path from 1 to 2.", b"Yes there is a path from 3 to 2.",
     "line {line}: the answer disagrees with the search: it names the root 3, the search's is 1"),
    ("out of range without its bounds message",
     b"hasPathTo(): vertex 6is out of bounds 0, 5. Abort.\n", b"",
     "line {line}: the answer disagrees with the search: 6 is out of bounds 0, 5, and no line "
     "says so"),
    ("a bounds message naming another id", b"hasPathTo(): vertex 6is out of bounds",
     b"hasPathTo(): vertex 7is out of bounds",
     "line {next}: the answer disagrees with the search: line {line} names 7 out of bounds 0, 5"),
    ("a bounds message naming another bound", b"6is out of bounds 0, 5", b"6is out of bounds 0, 6",
     "line {next}: the answer disagrees with the search: line {line} names 6 out of bounds 0, 6"),
    ("no path to the root", b"Yes there is a path from 1 to 1.\nVertex 1 is reached most directly "
     b"from vertex -1.", b"NO.  There is NO path from 1 to 1.",
     "line {line}: the answer disagrees with the search: it says there is no path to 1, which "
     "the search reaches"),
    ("where another vertex is reached from", b"Vertex 2 is reached most directly from vertex 1.",
     b"Vertex 0 is reached most directly from vertex 1.",
     "line {line}: the answer disagrees with the search: it says where 0 is reached from, after "
     "the answer for 2"),
    ("a yes without where it is reached from",
     b"Vertex 2 is reached most directly from vertex 1.\n", b"",
     "line {before}: the answer disagrees with the search: the answer for 2 does not say which "
     "vertex it is reached from"),
    ("a prompt with another root", b"test against 1,  between 0 and 5",
     b"test against 2,  between 0 and 5",
     "line {line}: the answer disagrees with the search: the question's prompt names the root "
     "2 and the ids 0 to 5, the search's are 1 and 0 to 5"),
]


def typed_questions(text):
    """The questions the program's integer prompt reads from text, by the rules of its reading:
    blanks and line feeds skipped, a sign and digits read up to the first other character, a
    failed read (no digit, beyond int) throwing away the rest of its line; each (vertex,
    failed reads before it). A failed read the input ends inside asks nothing."""
    out, pos, retries = [], 0, 0
    while True:
        while pos < len(text) and text[pos] in " \t\n\v\f\r":
            pos += 1
        if pos == len(text):
            return out
        match = re.compile(r"[-+]?\d+").match(text, pos)
        if match and INT_MIN <= int(match.group()) <= INT_MAX:
            out.append((int(match.group()), retries))
            retries, pos = 0, match.end()
            continue
        end = text.find("\n", pos)
        if end < 0:
            return out
        retries, pos = retries + 1, end + 1


def as_a_terminal(output, typed):
    """output as a terminal shows the session: each line typed echoed where it was read, for
    typed lines of one thing each."""
    chunks = PROMPT.split(output)
    shown, lines = [chunks[0]], iter(typed)
    for prompt, chunk in zip(PROMPT.findall(output), chunks[1:]):
        shown.append(prompt)
        line = next(lines, None)
        while line is not None and chunk.startswith(RETRY):
            shown.append(line.encode() + b"\n" + RETRY)
            chunk, line = chunk[len(RETRY):], next(lines, None)
        shown.append(b"" if line is None else line.encode() + b"\n")
        shown.append(chunk)
    return b"".join(shown)


def line_of(output, at):
    return output.count(b"\n", 0, at) + 1


def session_problems(tool, launcher, output, typed, n, root, piped=True):
    """The drawer's questions of one session against what was typed and, piped, the program's
    answers against the replay."""
    did = what_the_program_did(output)
    run = replay(did.n, did.root, did.adjacency)
    problems = []
    asked = typed_questions("".join(line + "\n" for line in typed))
    search = tool.parse(io.BytesIO(output))
    got = [(q.vertex, q.retries) for q in search.questions]
    prompts = [line_of(output, m.start()) for m in PROMPT.finditer(output)]
    if got != asked[:len(got)] or len(got) != min(len(asked), len(prompts)):
        problems.append(f"the drawer reads {got}, the input asks {asked}")
    lines = [q.line for q in search.questions]
    if lines != prompts[:len(lines)]:
        problems.append(f"the questions' lines {lines}, the prompts' {prompts}")
    # The program's answers are the replay's.
    for (v, _), chunk in zip(asked if piped else [], PROMPT.split(output)[1:]):
        chunk = chunk.replace(RETRY, b"")
        if 0 <= v < n and run.distance[v] is not None:
            want = (f"Yes there is a path from {root} to {v}.\nVertex {v} is reached most "
                    f"directly from vertex {run.parent[v]}.\n")
        else:
            bounds = "" if 0 <= v < n else f"hasPathTo(): vertex {v}is out of bounds 0, {n - 1}. " \
                                           f"Abort.\n"
            want = f"{bounds}NO.  There is NO path from {root} to {v}.\n"
        if not chunk.startswith(want.encode()):
            problems.append(f"the program answers {v} with {chunk[:120]!r}, the replay {want!r}")
    page = run_command(launcher, output, "--html", timeout=hang.bound(120))
    data = re.search(rb'<script type="application/json" id="search-data">(.*?)</script>',
                     page.stdout, re.S)
    questions = json.loads(data.group(1))["questions"] if data else None
    if questions != [{"line": q.line, "v": q.vertex, "retries": q.retries}
                     for q in search.questions]:
        problems.append(f"the page's questions {questions}")
    return problems


def bent_problems(tool, output, old, new, refusal):
    dump = output.index(b"The fromVertex[ ] array")
    at = output.index(old, dump)
    bent = output[:at] + (new or b"") + output[at + len(old):]
    line = line_of(output, at)
    want = refusal.format(line=line, before=line - 1, next=line + 1)
    done = tool.main([], io.BytesIO(bent), io.StringIO(), err := io.StringIO())
    if done != 1 or err.getvalue() != f"graph-paths-draw: {want}\n":
        return [f"status {done}, {err.getvalue()!r}, expected {want!r}"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    args = parser.parse_args()
    tool = load_tool(args.tool)
    results, outputs = [], {}
    for name, n, pairs, root, typed in CASES:
        text = f"{n}\n" + "".join(f"{a} {b}\n" for a, b in pairs) + f"-1 -1\n{root}\n" + \
            "".join(line + "\n" for line in typed)
        if name in EOF_WITHOUT_LINE_FEED:
            text = text[:-1]
        output = output_of(args.program, text.encode(), timeout=hang.bound(60))
        outputs[name] = output
        results.append((f"{name}, piped", session_problems(tool, args.tool, output, typed, n,
                                                           root)))
        if all(len(line.split()) == 1 for line in typed):
            results.append((f"{name}, at a terminal", session_problems(
                tool, args.tool, as_a_terminal(output, typed), typed, n, root, piped=False)))
    for name, old, new, refusal in BENT:
        results.append((f"refused: {name}", bent_problems(
            tool, outputs[CASES[0][0]], old, new, refusal)))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
