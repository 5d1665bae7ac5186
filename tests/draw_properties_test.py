#!/usr/bin/env python3
"""graph-paths-draw against what graph-paths really did, on randomized sessions and on large
searches.

Randomized: the generator of random_sessions.py makes the inputs; graph-paths runs each one;
from its output this test reads the fromVertex dump, the root, the dequeue order and the last
listing on its own, and checks the drawings against them: the tree holds every reached vertex
once, under its fromVertex, siblings in reach order, in the right glyphs, and "not reached:"
names exactly the rest; the steps take out the vertices in the dequeue order, each at one more
than its parent's distance, reaching its children and leaving the FIFO's queue; the DOT holds every edge of the listing exactly once, the tree edges
bold from parent to child, and every vertex in a row; where Graphviz is installed, dot -Tsvg
renders it. A session without a completed search must give status 1 and no drawing.

Large: outputs in graph-paths's shape for a path of 100,000 vertices (DOT, and the text tree
of a 3,000-vertex path, far deeper than Python's recursion limit: the text tree of a path is
quadratic in size, 20 GB for 100,000 vertices), a star of 100,000 vertices (one vertex with
very many children) and a 100,000-vertex random graph (text trees); the times are printed,
never asserted.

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
import time
import types
from collections import deque
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_sessions  # noqa: E402  (the session generator)

LISTING_HEADER = "\nAdjacencies: All Vertices and their respective adj lists:\n"
DUMP = re.compile(r"The fromVertex\[ \] array data member of the Path instance contains: \n"
                  r"((?:-?\d+, )*)\n")
BUILDING = re.compile(r"Building Path Object to study vertex # (-?\d+)\n")
TREE_LINE = re.compile(r"((?:│   |    )*)(├── |└── )(\d+)")


@functools.lru_cache(maxsize=None)  # once in each worker process
def load_tool(path):
    """The drawer's package, from beside its launcher, as one namespace of its modules."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    sys.dont_write_bytecode = True
    from graph_paths_draw import cli, drawings, reader
    names = {}
    for module in (reader, drawings, cli):
        names.update(vars(module))
    return types.SimpleNamespace(**names)


def run_tool(tool, data, *options):
    out, err = io.StringIO(), io.StringIO()
    status = tool.main(list(options), io.BytesIO(data), out, err)
    return status, out.getvalue(), err.getvalue()


def what_the_program_did(text):
    """(n, root, fromVertex, dequeue order, adjacency) of the last search, or None."""
    dumps = list(DUMP.finditer(text))
    if not dumps:
        return None
    dump = dumps[-1]
    from_vertex = [int(v) for v in dump.group(1).split(", ") if v]
    n = len(from_vertex)
    building = [m for m in BUILDING.finditer(text, 0, dump.start())][-1]
    order = [int(v) for v in re.findall(r"^Dequeue  (\d+)$",
                                        text[building.end():dump.start()], re.M)]
    adjacency = [[] for _ in range(n)]
    listing = text.rfind(LISTING_HEADER, 0, building.start())
    if listing >= 0:
        lines = text[listing + len(LISTING_HEADER):].split("\n", n)[:n]
        adjacency = [[int(x) for x in line.split(": ", 1)[1].split(", ") if x]
                     for line in lines]
    return n, int(building.group(1)), from_vertex, order, adjacency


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
                  r"(?:reaches ((?:\d+, )*\d+)|reaches nothing new); "
                  r"(?:queue: ([\d, .]+?)(?: \((\d+) in the queue\))?|queue empty)")


def check_steps(steps, n, root, from_vertex, order):
    """The steps against a FIFO replayed from the dequeue order and the dump alone: each step
    takes out the next vertex of the order, reaches exactly its children in the dump, in order,
    at one more than its distance, and leaves exactly the rest of the FIFO queued."""
    lines = steps.rstrip("\n").split("\n")
    if lines[0] != f"step 0: enqueue {root}; queue: {root}":
        return [f"first step {lines[0]!r}"]
    children = {v: [] for v in order}
    for v in order[1:]:
        children[from_vertex[v]].append(v)
    queue, distance, problems = [root], {root: 0}, []
    for k, v in enumerate(order, start=1):
        match = STEP.fullmatch(lines[k]) if k < len(lines) else None
        if match is None:
            return problems + [f"step {k}: {lines[k] if k < len(lines) else None!r}"]
        queue.pop(0)
        reached = [w for w in children[v] if w not in distance]
        for w in reached:
            distance[w] = distance[v] + 1
        queue += reached
        shown = queue if len(queue) <= 20 else queue[:10] + ["..."] + queue[-10:]
        want = (str(k), str(v), str(distance[v]), ", ".join(map(str, reached)) or None,
                ", ".join(map(str, shown)) or None, str(len(queue)) if len(queue) > 20 else None)
        if match.groups() != want:
            problems.append(f"step {k}: {lines[k]!r}, expected {want}")
    rest = [v for v in range(n) if v not in distance]
    tail = lines[len(order) + 1:]
    if tail != (["not reached: " + ", ".join(map(str, rest))] if rest else []):
        problems.append(f"after the steps: {tail}")
    return problems


def check_session(program, tool_path, seed, render, index):
    tool = load_tool(tool_path)
    rng = random.Random(f"{seed}/{index}")
    data = random_sessions.session(rng)
    out = subprocess.run([program], input=data, capture_output=True, timeout=60).stdout
    did = what_the_program_did(out.decode("latin-1"))
    status, tree, err = run_tool(tool, out)
    if did is None:
        if status != 1 or tree or err.count("\n") != 1:
            return index, data, [f"no search, yet status {status}, output {tree[:80]!r}"], None
        return index, data, [], None
    n, root, from_vertex, order, adjacency = did
    if status != 0 or err:
        return index, data, [f"status {status}, standard error {err!r}"], None
    problems = check_tree(tree, n, root, from_vertex, order)
    status, dot, err = run_tool(tool, out, "--dot")
    problems += check_dot(dot, n, from_vertex, adjacency)
    status, steps, err = run_tool(tool, out, "--steps")
    problems += check_steps(steps, n, root, from_vertex, order)
    if render and not problems:
        svg = subprocess.run(["dot", "-Tsvg"], input=dot.encode(), capture_output=True,
                             timeout=60)
        if svg.returncode != 0 or b"<svg" not in svg.stdout:
            problems.append(f"dot -Tsvg failed: {svg.stderr[:300]!r}")
    return index, data, problems, n


def program_shaped_output(n, edges, root):
    """What graph-paths writes for a graph entered at once and searched from root: the count,
    one listing, the breadth-first trace and the dump."""
    adjacency = [[] for _ in range(n)]
    for a, b in edges:
        adjacency[a].append(b)
        adjacency[b].append(a)
    from_vertex, seen, queue = [-1] * n, [False] * n, deque([root])
    seen[root] = True
    out = [f"NOTE: All vertex IDs must be from zero to {n - 1} (inclusive)\n", LISTING_HEADER]
    out += [f"{v}: " + "".join(f"{w}, " for w in adjacency[v]) + "\n" for v in range(n)]
    out.append(f"Building Path Object to study vertex # {root}\n Using Breadth-First-Serach... \n"
               f"Enqueue {root}\n")
    while queue:
        v = queue.popleft()
        out.append(f"Dequeue  {v}\ngetAdjVertices() find vertices adjacent to {v}: "
                   + "".join(f"{w}, " for w in adjacency[v]) + "\n")
        for w in adjacency[v]:
            if not seen[w]:
                seen[w], from_vertex[w] = True, v
                queue.append(w)
    out.append("The fromVertex[ ] array data member of the Path instance contains: \n")
    out.append("".join(f"{v}, " for v in from_vertex) + "\n")
    return "".join(out).encode()


def check_large(tool_path):
    rng = random.Random("large")
    n = 100_000
    random_edges = [(v, rng.randrange(v)) for v in range(1, n)]
    random_edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n)]
    random_edges = list({frozenset(e): e for e in random_edges if e[0] != e[1]}.values())
    cases = [
        ("path of 100,000 vertices, --dot", program_shaped_output(
            n, [(v, v + 1) for v in range(n - 1)], 0), ["--dot"], n - 1 + 2),
        ("path of 3,000 vertices, text tree", program_shaped_output(
            3000, [(v, v + 1) for v in range(2999)], 0), [], 3000),
        ("star of 100,000 vertices, text tree", program_shaped_output(
            n, [(0, v) for v in range(1, n)], 0), [], n),
        ("random graph of 100,000 vertices, text tree", program_shaped_output(
            n, random_edges, 0), [], n),
    ]
    problems = []
    for what, data, options, least_lines in cases:
        start = time.monotonic()
        done = subprocess.run([tool_path, *options], input=data,
                              capture_output=True, timeout=600)
        took = time.monotonic() - start
        lines = done.stdout.count(b"\n")
        print(f"{what}: {took:.2f} s, {lines} lines, {len(done.stdout)} bytes")
        if done.returncode != 0 or done.stderr or lines < least_lines:
            problems.append(f"{what}: status {done.returncode}, {lines} lines, "
                            f"{done.stderr[-300:]!r}")
    return len(cases), problems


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

    failures = drawn = 0
    check = functools.partial(check_session, args.program, os.path.abspath(args.tool),
                              args.seed, render)
    with ProcessPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = pool.map(check, range(args.sessions), chunksize=20)
        for index, data, problems, n in results:
            drawn += n is not None
            if problems:
                failures += 1
                print(f"session {index} (seed {args.seed!r}): input {data[:300]!r}")
                for problem in problems[:5]:
                    print(f"  {problem}")
    print(f"{drawn} of {args.sessions} sessions completed a search and were drawn")
    large_cases, large = check_large(args.tool)
    for problem in large:
        print(problem)
    total = args.sessions + large_cases
    failures += len(large)
    print(f"{total - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
