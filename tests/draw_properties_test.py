#!/usr/bin/env python3
"""graph-paths-draw against what graph-paths really did, on randomized sessions.

The session generator of the support package makes the inputs; graph-paths runs each one; from
its output the support package reads the fromVertex dump, the root, the dequeue order and the
last listing on its own, and this test checks the drawings against them: the tree holds every
reached vertex once, under its fromVertex, siblings in reach order, in the right glyphs, and
"not reached:" names exactly the rest; the steps are those of the tests' one replay of the
search (support/replay.py) from the listing and the root, which takes the program's dequeues
and gives its dump; the DOT holds every edge of the listing exactly once, the tree edges bold
from parent to child, and every vertex in a row; where Graphviz is installed, dot -Tsvg
renders it. Every drawing of a completed search has status 0 and nothing on standard error; a
session without a completed search gives status 1, no drawing and one line on standard error,
in every mode. The pairs the reader tells from the listings, entered again, build the same
listing. The examples and the typical session are checked first.
(The timings of large searches are in bench/draw.)

usage: draw_properties_test.py PROGRAM TOOL [--sessions N] [--seed S]
"""

import argparse
import functools
import io
import os
import random
import re
import shutil
import subprocess
import sys

from support import hang
from support.pool import Pool
from support.program import output_of, what_the_program_did
from support.replay import replay
from support.report import report_cases
from support.sessions import blanks_stripped, session
from support.tool import load_tool, run_in_process

TREE_LINE = re.compile(r"((?:│   |    )*)(├── |└── )(\d+)")
MODES = {"tree": [], "dot": ["--dot"], "steps": ["--steps"]}


def check_tree(tree, n, root, from_vertex, order):
    problems = []
    lines = tree.rstrip("\n").split("\n")
    reached = {root} | {v for v in range(n) if from_vertex[v] != -1}
    rest = [v for v in range(n) if v not in reached]
    if rest:
        if lines[-1] != "not reached: " + ", ".join(map(str, rest)):
            problems.append(f"last line {lines[-1]!r}, expected the vertices {rest}")
        lines = lines[:-1]
    if lines[0] != str(root):
        return problems + [f"first line {lines[0]!r} is not the root {root}"]
    position = {v: i for i, v in enumerate(order)}
    path = [(root, True)]  # the ancestors of the next line: (vertex, is it a last child)
    children = {}
    seen = [root]
    for line in lines[1:]:
        match = TREE_LINE.fullmatch(line)
        if match is None:
            return problems + [f"line {line!r} is not a tree line"]
        depth = len(match.group(1)) // 4 + 1
        v, last = int(match.group(3)), match.group(2) == "└── "
        if depth > len(path):
            return problems + [f"line {line!r} is deeper than its parent"]
        for i, segment in enumerate(re.findall(r"....", match.group(1))):
            if segment != ("    " if path[i + 1][1] else "│   "):
                problems.append(f"line {line!r}: level {i + 1} drawn wrong")
        del path[depth:]
        parent = path[-1][0]
        if from_vertex[v] != parent:
            problems.append(f"{v} stands under {parent}, its fromVertex is {from_vertex[v]}")
        children.setdefault(parent, []).append((v, last))
        path.append((v, last))
        seen.append(v)
    if sorted(seen) != sorted(reached):
        problems.append(f"the tree holds {sorted(seen)}, the search reached {sorted(reached)}")
    for parent, kids in children.items():
        ids = [v for v, _ in kids]
        if ids != sorted(ids, key=position.__getitem__):
            problems.append(f"children of {parent} {ids} are not in reach order")
        if [last for _, last in kids] != [False] * (len(kids) - 1) + [True]:
            problems.append(f"children of {parent}: only the last one takes └──")
    return problems


def check_dot(dot, n, from_vertex, adjacency):
    problems = []
    listed = {frozenset((u, v)) for u in range(n) for v in adjacency[u]}
    drawn = [(int(a), int(b), style) for a, b, style in
             re.findall(r"^    (\d+) -- (\d+) \[style=(\w+)", dot, re.M)]
    edges = [frozenset((a, b)) for a, b, _ in drawn]
    if len(edges) != len(set(edges)) or set(edges) != listed:
        problems.append("the DOT does not hold every edge of the listing exactly once")
    for a, b, style in drawn:
        tree_edge = from_vertex[b] == a or from_vertex[a] == b
        if (style == "bold") != tree_edge or (tree_edge and from_vertex[b] != a):
            problems.append(f"edge {a} -- {b} drawn {style}")
    in_rows = {int(v) for row in re.findall(r"\{ rank=\w+; ([^}]*) \}", dot)
               for v in re.findall(r"\d+", row)}
    if in_rows != set(range(n)):
        problems.append("not every vertex stands in a row")
    return problems


STEP = re.compile(r"step (\d+): dequeue (\d+) \(distance (\d+)\), "
                  r"(?:reaches ([\d, .]+?)(?: \((\d+) reached\))?|reaches nothing new); "
                  r"(?:queue: ([\d, .]+?)(?: \((\d+) in the queue\))?|queue empty)")


def shown(vertices):
    """A list as a step shows it, and its length when it is shortened: up to 20 whole, else its
    first ten, "...", its last ten."""
    if len(vertices) <= 20:
        return ", ".join(map(str, vertices)) or None, None
    return ", ".join(map(str, vertices[:10] + ["..."] + vertices[-10:])), str(len(vertices))


def check_steps(steps, n, root, from_vertex, order, adjacency):
    """The steps against the tests' own replay of the search from the listing and the root
    (support/replay.py), which must take the program's dequeues and give its dump: each step
    takes out the next vertex, at its distance, reaches what the replay reaches, in order, and
    leaves exactly the replay's queue."""
    run = replay(n, root, adjacency)
    if (run.order, run.parent) != (order, from_vertex):
        return ["the program's dequeues and dump are not the replay's"]
    lines = steps.rstrip("\n").split("\n")
    if lines[0] != f"step 0: enqueue {root}; queue: {root}":
        return [f"first step {lines[0]!r}"]
    problems = []
    for k, v in enumerate(order, start=1):
        match = STEP.fullmatch(lines[k]) if k < len(lines) else None
        if match is None:
            return problems + [f"step {k}: {lines[k] if k < len(lines) else None!r}"]
        position = run.steps[k]
        want = ((str(k), str(v), str(run.distance[v])) + shown(list(position.fresh))
                + shown(list(position.queue)))
        if match.groups() != want:
            problems.append(f"step {k}: {lines[k]!r}, expected {want}")
    rest = [v for v in range(n) if run.distance[v] is None]
    tail = lines[len(order) + 1:]
    if tail != (["not reached: " + ", ".join(map(str, rest))] if rest else []):
        problems.append(f"after the steps: {tail}")
    return problems


def check_pairs(program, tool, out, did):
    """The pairs the reader tells from the listings, entered again from the start, must build
    the very listing the search ran over, and every pair must be one the program accepted;
    the same pairs from the capture with the blanks at its lines' ends stripped, from every
    line or from every other one."""
    pairs = tool.parse(io.BytesIO(out)).pairs
    if pairs is None:
        return ["the pairs are unknown, yet every listing is whole"]
    for every in (1, 2):
        bent = tool.parse(io.BytesIO(blanks_stripped(out, lambda i: i % every == 0))).pairs
        if bent != pairs:
            return [f"with the blanks at the ends of every {every} lines stripped, the pairs "
                    f"are {bent if bent is None else bent[:20]}, not {pairs[:20]}"]
    again = f"{did.n}\n" + "".join(f"{a} {b}\n" for a, b in pairs) + f"-1 -1\n{did.root}\n"
    redone = what_the_program_did(output_of(program, again.encode()))
    if redone is None or redone.adjacency != did.adjacency:
        return [f"the pairs {pairs[:20]} do not build the listing again"]
    if any(not a < b for a, b in pairs) or len(set(pairs)) != len(pairs):
        return [f"the pairs {pairs[:20]} hold a repeat or a pair out of order"]
    return []


def check_session(program, tool_path, seed, render, index):
    tool = load_tool(tool_path)
    if isinstance(index, str):  # an example session
        with open(index, "rb") as f:
            data = f.read()
    else:
        data = session(random.Random(f"{seed}/{index}"))
    out = output_of(program, data)
    did = what_the_program_did(out)
    runs = {mode: run_in_process(tool, out, *options) for mode, options in MODES.items()}
    problems = []
    for mode, (status, drawing, err) in runs.items():
        if did is None and (status != 1 or drawing or err.count("\n") != 1):
            problems.append(f"{mode}: no search, yet status {status}, output {drawing[:80]!r}, "
                            f"standard error {err!r}")
        elif did is not None and (status != 0 or err):
            problems.append(f"{mode}: status {status}, standard error {err!r}")
    if did is None or problems:
        return index, data, problems, did is not None
    n, root, from_vertex, order, adjacency = did
    problems += check_tree(runs["tree"].out, n, root, from_vertex, order)
    problems += check_dot(runs["dot"].out, n, from_vertex, adjacency)
    problems += check_steps(runs["steps"].out, n, root, from_vertex, order, adjacency)
    problems += check_pairs(program, tool, out, did)
    if render and not problems:
        svg = subprocess.run(["dot", "-Tsvg"], input=runs["dot"].out.encode(),
                             capture_output=True, timeout=hang.bound(60))
        if svg.returncode != 0 or b"<svg" not in svg.stdout:
            problems.append(f"dot -Tsvg failed: {svg.stderr[:300]!r}")
    return index, data, problems, True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--sessions", type=int, default=2000)
    parser.add_argument("--seed", default="graph-paths-draw")
    args = parser.parse_args()
    render = shutil.which("dot") is not None
    if not render:
        print("Graphviz is not installed: the DOT is checked, not rendered")
    check = functools.partial(check_session, args.program, os.path.abspath(args.tool),
                              args.seed, render)
    here = os.path.dirname(os.path.abspath(__file__))
    examples = os.path.join(os.path.dirname(here), "examples")
    sessions = [os.path.join(here, "transcripts", "typical-session.in")] + sorted(
        os.path.join(examples, name) for name in os.listdir(examples) if name.endswith(".txt"))
    results, drawn = [], 0
    with Pool() as pool:
        for index, data, problems, searched in pool.map(check, sessions + list(
                range(args.sessions)), chunksize=20):
            drawn += searched
            if problems:
                problems = [f"input {data[:300]!r}"] + problems[:5]
            results.append((f"session {index} (seed {args.seed!r})", problems))
    print(f"{drawn} of {len(sessions) + args.sessions} sessions completed a search and were drawn")
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
