#!/usr/bin/env python3
"""The lesson's views of a search (tools/graph_paths_draw/page/lesson.js) under Node, against
the tests' own replay (support/replay.py) and the program's own answers.

On the examples and randomized sessions, each followed by a question about every vertex, an id
below and above the range and junk: at every step and every sub-step one neighbour at a time,
the layers (every vertex discovered so far in the row of its distance, a row in the order of
discovery, nothing else in a row, the rest waiting by id) and their places (row d at d rooms
down, a row left to right in its order, the waiting vertices in rows as wide as the widest one
but at least 8, under a gap of a row, no two vertices at one place); the steps so far (one line
a position, the line of a step the one --steps writes, of a sub-step its caption); and, for
every id, the walk back of its question: its answer lines the program's own, the walk from the
vertex through fromVertex to the root with the program's line for each vertex on it, the edges
marked at each entry, nothing for a vertex never reached or out of range; and the page's state
of each question (its lines, with the retry text of each thing typed that was no integer, the
program's own, and its walk as the drawing shows it at each entry); and the page's state
(update.js) through the lesson's messages: every question walked by Forward, Back, First, Last,
Play and its timer to its end and left by Escape, the buttons disabled at its ends, a line of
the log leaving the walk for its step, the layers' switch and the address, and a question
waiting in practice until the search is over.

usage: lesson_core_test.py PROGRAM TOOL NODE [--sessions N] [--seed S]
"""

import argparse
import io
import json
import os
import random
import re
import subprocess
import sys

from support import hang
from support.expected import sub_caption, words_of
from support.program import output_of, what_the_program_did
from support.replay import replay
from support.report import report_cases
from support.tool import load_tool, run_in_process

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
PAGE = os.path.join(PROJECT, "tools", "graph_paths_draw", "page")
ROOM = 60
PROMPT = re.compile(rb"\nWhich vertex would you like to test against -?\d+,  between 0 and "
                    rb"-?\d+ \(enter a space, then return\): ")
RETRY = b"That's not an integer - please try again: "
ASKED = re.compile(rb"(?:Yes there is a path from|NO\.  There is NO path from) -?\d+ to (-?\d+)\.")


def questions(n, rng):
    """Every id from -1 to n, shuffled, with junk between some."""
    ids = list(range(-1, n + 1))
    rng.shuffle(ids)
    return "".join(f"{v}\n" if rng.random() < 0.9 else f"x\n{v}\n" for v in ids).encode()


def inputs(program, count, seed):
    """(name, the program's output) of the examples and of randomized sessions, each asked
    about every id."""
    rng = random.Random(seed)
    examples = os.path.join(PROJECT, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            text = open(os.path.join(examples, name), "rb").read()
            n = int(text.split()[0])
            yield name, output_of(program, text + b"\n" + questions(n, rng))
    for i in range(count):
        n = rng.choice([1, 2, 3, rng.randint(1, 12), rng.randint(1, 30)])
        pairs = [(rng.randrange(n), rng.randrange(n)) for _ in range(rng.randint(0, 2 * n))]
        text = f"{n}\n" + "".join(f"{a} {b}\n" for a, b in pairs) + f"-1 -1\n{rng.randrange(n)}\n"
        yield f"random session {i + 1}", output_of(program, text.encode() + questions(n, rng))


def answers(output):
    """The program's answer lines to each id it was asked about, by id, and every question as
    the program wrote it after its prompt: (vertex, retries, the text up to the blank line)."""
    out, asked = {}, []
    for chunk in PROMPT.split(output)[1:]:
        retries = chunk.count(RETRY)
        whole = chunk.decode()[:-1]
        chunk = chunk.replace(RETRY, b"")
        found = ASKED.search(chunk)
        if found:
            out[int(found.group(1))] = chunk.decode().split("\n")[:-1]
            asked.append((int(found.group(1)), retries, whole))
    return out, asked


def question_problems(n, root, parent, asked, seen):
    """lesson-state.js's questions: each one's lines the program's, and its walk entry by
    entry: the vertex, its line, the edges marked and the vertices passed."""
    problems = []
    for (v, retries, whole), got in zip(asked, seen):
        lines = got["lines"]
        if "".join(lines[:retries]) + "\n".join(lines[retries:]) != whole:
            problems.append(f"the question about {v}: lines {lines}, the program's {whole!r}")
        path = []
        if 0 <= v < n and (v == root or parent[v] != -1):
            path = [v]
            while path[-1] != root:
                path.append(parent[path[-1]])
        want = []
        for at in [0] + list(range(max(1, len(path)))) + [max(0, len(path) - 1)]:
            if not path:
                want.append({"v": None, "text": lines[-1], "edges": [], "path": []})
                continue
            want.append({"v": path[at], "text": f"Vertex {path[at]} is reached most directly "
                                                f"from vertex {parent[path[at]]}.",
                         "edges": [sorted(p) for p in zip(path, path[1:])][:at],
                         "path": path[:at + 1]})
        if got["shown"] != want:
            problems.append(f"the walk of the question about {v}: {got['shown']}, expected {want}")
        if len(problems) > 3:
            break
    return problems


def layer_problems(run, mode, positions, seen):
    problems = []
    for position, got in zip(positions, seen):
        discovered = [v for v in run.order if position.states[v] not in "ux"]
        rows = []
        for v in discovered:
            d = run.distance[v]
            rows += [[] for _ in range(d + 1 - len(rows))]
            rows[d].append(v)
        waiting = [v for v, s in enumerate(position.states) if s in "ux"]
        if got["layers"] != {"rows": rows, "waiting": waiting}:
            problems.append(f"{mode} {position.name}: layers {got['layers']}, expected rows "
                            f"{rows} and waiting {waiting}")
        places = got["places"]
        if len(places) != len(position.states) or None in places:
            problems.append(f"{mode} {position.name}: places {places[:8]} for "
                            f"{len(position.states)} vertices")
            break
        for d, row in enumerate(rows):
            xs = [places[v][0] for v in row]
            if any(places[v][1] != d * ROOM for v in row) or xs != sorted(set(xs)):
                problems.append(f"{mode} {position.name}: row {d} {row} at "
                                f"{[places[v] for v in row]}")
        # The waiting vertices in rows under a gap of one row, as wide as the widest layer
        # but at least 8.
        width = max([8] + [len(row) for row in rows])
        if [places[v][1] for v in waiting] != [(len(rows) + 1 + i // width) * ROOM
                                               for i in range(len(waiting))]:
            problems.append(f"{mode} {position.name}: the vertices waiting at "
                            f"{[places[v] for v in waiting][:10]}, not in rows of {width} "
                            f"under a gap below the layers")
        if len({tuple(p) for p in places}) != len(places):
            problems.append(f"{mode} {position.name}: two vertices at one place")
        if problems:
            break
    return problems


def log_problems(run, mode, positions, seen, lines, words):
    problems = []
    for p, (position, got) in enumerate(zip(positions, seen)):
        text = lines[position.k] if mode == "watching" or position.k == 0 else \
            sub_caption(position, run, words)
        want = {"p": p, "label": position.name, "text": text}
        if got["line"] != want or got["logSize"] != p + 1:
            problems.append(f"{mode}: the log's line {p} {got['line']} (of {got['logSize']}), "
                            f"expected {want}")
            break
    if seen[-1]["logSize"] != len(positions):
        problems.append(f"{mode}: the log past the end holds {seen[-1]['logSize']} lines")
    return problems


def walk_problems(n, root, parent, told, walks):
    problems = []
    for v, got in zip(range(-1, n + 1), walks):
        if got["answer"] != told.get(v):
            problems.append(f"the answer for {v}: {got['answer']}, the program's {told.get(v)}")
        path = []
        if 0 <= v < n and (v == root or parent[v] != -1):
            path = [v]
            while path[-1] != root:
                path.append(parent[path[-1]])
        want = [{"v": u, "from": parent[u], "text": told[u][1]} for u in path]
        if got["walk"] != want:
            problems.append(f"the walk back from {v}: {got['walk']}, expected {want}")
        edges = [[sorted(pair) for pair in zip(path, path[1:])][:i] for i in range(len(path))]
        if got["edges"] != edges:
            problems.append(f"the edges of the walk from {v}: {got['edges']}, expected {edges}")
        if len(problems) > 3:
            break
    return problems


def run_problems(n, root, parent, last, asked, runs):
    """The page's state through lesson.js's script of messages, against the walks' lengths."""
    def ends(v):
        if not (0 <= v < n and (v == root or parent[v] != -1)):
            return 0
        count, u = 0, v
        while u != root:
            u, count = parent[u], count + 1
        return count

    want = [{"chosen": None, "step": 1, "at": 0}]
    for index, (v, _, _) in enumerate(asked):
        end = ends(v)
        walk = [min(i, end) for i in range(1, n + 2)]
        ats = [0] + walk + [max(0, end - 1), 0, end, end if end == 0 else 0] + \
            [min(i, end) for i in range(1, n + 3)]
        want += [{"chosen": index, "step": last, "at": at} for at in ats]
        want.append({"chosen": None, "step": last, "at": 0})
    want += [{"chosen": 0, "step": last, "at": 0}, {"chosen": None, "step": 1, "at": 0}]
    got = [{key: snap[key] for key in ("chosen", "step", "at")} for snap in runs[:len(want)]]
    problems = [] if got == want else [f"the walk's states {got}, expected {want}"]
    layers, off, on, practising, refused = runs[len(want):]
    if not layers["layers"] or "layers=1" not in layers["address"] or off["layers"] or \
            not on["layers"] or off["step"] != min(2, last):
        problems.append(f"the layers through the switch and the address: {layers}, {off}, {on}")
    # Practice asks at step 2 unless the search is over there: a question waits until it is.
    if (refused["chosen"] is None) != (min(2, last) < last) or not practising["practice"]:
        problems.append(f"a question chosen in practice at step {refused['step']} of {last}: "
                        f"{refused}")
    for snap in runs:
        if snap["chosen"] is not None:
            at, end = snap["at"], ends(asked[snap["chosen"]][0])
            off = snap["disabled"]
            if (off["first"], off["back"], off["forward"], off["last"], off["play"]) != \
                    (at == 0, at == 0, at == end, at == end, False):
                problems.append(f"the buttons at {at} of {end}: {off}")
                break
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("node")
    parser.add_argument("--sessions", type=int, default=120)
    parser.add_argument("--seed", default="lesson-core")
    args = parser.parse_args()
    tool = load_tool(args.tool)
    from graph_paths_draw import page
    words = words_of()
    cases, sent = [], []
    for name, output in inputs(args.program, args.sessions, args.seed):
        did = what_the_program_did(output)
        if did is None:
            continue
        run = replay(did.n, did.root, did.adjacency)
        facts = page._facts(tool.parse(io.BytesIO(output)))
        lines = run_in_process(tool, output, "--steps").out.split("\n")
        told, asked = answers(output)
        cases.append((name, did, run, lines, told, asked))
        sent.append({"search": facts["search"], "words": facts["words"], "room": ROOM,
                     "questions": [{"line": i, "v": v, "retries": r}
                                   for i, (v, r, _) in enumerate(asked)]})
    done = subprocess.run([args.node, os.path.join(HERE, "page", "lesson.js"), PAGE],
                          input=json.dumps(sent).encode(), capture_output=True,
                          timeout=hang.bound(300))
    if done.returncode != 0:
        print(f"FAILED: node exited {done.returncode}: {done.stderr.decode()[-2000:]}")
        return 1
    results = []
    for (name, did, run, lines, told, asked), seen in zip(cases, json.loads(done.stdout)):
        if "error" in seen:
            results.append((name, [seen["error"]]))
            continue
        problems = []
        for mode, positions in (("watching", run.steps), ("detail", run.substeps)):
            problems += layer_problems(run, mode, positions, seen[mode])
            problems += log_problems(run, mode, positions, seen[mode], lines, words)
        if not all(v in told for v in range(-1, did.n + 1)):
            problems.append(f"the program answered only {sorted(told)}")
        problems += walk_problems(did.n, did.root, did.from_vertex, told, seen["walks"])
        problems += question_problems(did.n, did.root, did.from_vertex, asked,
                                      seen["questions"])
        if asked:
            problems += run_problems(did.n, did.root, did.from_vertex, len(run.order), asked,
                                     seen["runs"])
        results.append((f"{name}: the layers, the log and the walks back", problems))
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
