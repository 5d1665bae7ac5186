#!/usr/bin/env python3
"""The page's core (tools/graph_paths_draw/page/*.js) under Node, without a browser, against
the tests' own replay of each search (support/replay.py).

On the sample, every example, a few generated shapes and randomized sessions run through the
program, it checks every step and every sub-step one neighbour at a time: its name, every
vertex's state, the caption (at a step, the line --steps writes), the queue's words and the
strip, the lines of the pseudo-code marked and the closing line, shown only once the last
list has been looked at to its end; every distance. It checks that the core refuses a search
that does not follow its lists; that the pseudo-code reads as pinned here; and practice, by the
table tests/page/practice-cases.tsv (verdicts and whole reasons, the score, what each phase
shows) and by a walk through every randomized search answered right, in both modes, checking
at every answer which controls show and what the drawing shows. The data that --html writes
into the page is, on the sample, the examples and the shapes, what the core was given.

usage: page_core_test.py PROGRAM TOOL NODE [--sessions N] [--seed S]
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
from support.program import output_of, what_the_program_did
from support.expected import code_lines, queue_words, strip, sub_caption, words_of
from support.replay import replay
from support.report import report_cases
from support.sessions import program_shaped_output, session
from support.tool import load_tool, run_command, run_in_process

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
PAGE = os.path.join(PROJECT, "tools", "graph_paths_draw", "page")
CASES = os.path.join(HERE, "page", "practice-cases.tsv")

# The pseudo-code beside the drawing, line by line: its data-line and its text.
CODE = [("start", "mark root; d[root] = 0; enqueue root"),
        ("while", "while the queue is not empty:"),
        ("dequeue", "  v = take the front of the queue"),
        ("for", "  for each w in the list of v, in order:"),
        ("check", "    if w is not marked:"),
        ("mark", "      mark w; fromVertex[w] = v"),
        ("enqueue", "      d[w] = d[v] + 1; enqueue w")]
# The practice buttons each phase shows.
CONTROLS = {"off": [], "revealed": [], "finished": [], "ask-dequeue": ["reveal"],
            "ask-discovered": ["check", "reveal"], "ask-look": ["yes", "no", "reveal"],
            "ask-queue": ["check", "reveal", "queue"], "ask-arrays": ["check", "reveal", "arrays"]}


def compare_views(name, seen, run, lists, steps_lines, closing, words):
    """The core's views of one search against the replay; a few problems at most."""
    problems = []
    for k, cells in enumerate(seen["cells"]):
        step, vertex, d, reached, queue = cells
        # The row says the line's parts: its lists' counts as "(N in all)", none as
        # "empty".
        want = (f"step 0: enqueue {vertex}; queue: {queue}" if k == 0 else
                f"step {step}: dequeue {vertex} (distance {d}), reaches {reached}; "
                f"queue: {queue}")
        line = re.sub(r"\((\d+) (reached|in the queue)\)", r"(\1 in all)",
                      steps_lines[k].replace("queue empty", "queue: empty"))
        if want != line:
            problems.append(f"the handout's row {cells}, for the line {steps_lines[k]!r}")
            break
    distance = [-1 if d is None else d for d in run.distance]
    if seen["distance"] != distance:
        problems.append(f"distances {seen['distance']}, expected {distance}")
    for mode, positions in (("watching", run.steps), ("detail", run.substeps)):
        got = seen[mode]
        if len(got) != len(positions):
            problems.append(f"{mode}: {len(got)} positions, expected {len(positions)}")
            continue
        for view, position in zip(got, positions):
            caption = (steps_lines[position.k] if mode == "watching" or position.k == 0
                       else sub_caption(position, run, words))
            # No row once the whole last step is shown: no vertex is being taken out.
            marks = {"row": -1 if position.current is None or (position.over and
                                                               position.j is None)
                     else position.current,
                     "entry": position.j - 1 if position.j else -1}
            want = {"label": position.name, "states": position.states, "caption": caption,
                    "lists": marks,
                    "queue": queue_words(position.queue, words), "strip": strip(position, words),
                    "code": code_lines(position, lists), "over": position.over,
                    "closing": closing if position.over else ""}
            for key, value in want.items():
                if view[key] != value:
                    problems.append(f"{mode} {position.name}: {key} {view[key]!r}, expected "
                                    f"{value!r}")
            if len(problems) > 5:
                return problems
    return problems


def inputs(program, sessions, seed):
    """(name, program output) of every session: the sample, the examples, generated shapes
    and randomized sessions that complete a search."""
    yield "typical-session", output_of(program, open(os.path.join(
        HERE, "transcripts", "typical-session.in"), "rb").read())
    examples = os.path.join(PROJECT, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            yield name, output_of(program, open(os.path.join(examples, name), "rb").read())
    yield "star of 25 leaves", program_shaped_output(26, [(0, v) for v in range(1, 26)], 0)
    yield "a root without neighbours", program_shaped_output(3, [(1, 2)], 0)
    yield "a path from its middle", program_shaped_output(7, [(v, v + 1) for v in range(6)], 3)
    rng = random.Random(seed)
    found = 0
    while found < sessions:
        out = output_of(program, session(rng))
        if what_the_program_did(out) is not None:
            found += 1
            yield f"random session {found} (seed {seed!r})", out


def message(token):
    """A message of the practice table's shorthand."""
    kind, _, value = token.partition(":")
    if kind == "vertex":
        return {"type": "vertex", "v": int(value)}
    if kind == "answer":
        return {"type": "answer", "yes": value == "yes"}
    if kind == "key":
        return {"type": "key", "key": " " if value == "space" else value}
    if kind == "type":
        field, _, text = value.partition(":")
        return {"type": "typed", "field": field, "text": text.replace(",", ", ")}
    if kind == "kinds":
        return {"type": "kinds", "kinds": value.split(",")}
    if kind == "name":
        return {"type": "name", "text": value.replace("_", " ")}
    return {"type": kind}


def table_cases():
    with open(CASES, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            name, where, hash_, messages, phase, verdict, reason, score, more = fields
            want = {"phase": phase, "feedback": None if verdict == "-" else
                    {"verdict": verdict, "text": reason}, "score": None if score == "-" else score}
            for check in ([] if more == "-" else more.split(" | ")):
                key, _, value = check.partition("=")
                want[key] = value
            yield name, where, hash_, [] if messages == "-" else messages.split(), want


def flat(snapshot, key):
    """A snapshot's field as the table writes it."""
    value = snapshot[key]
    if key in ("controls", "disabled"):
        return " ".join(name for name, on in value.items() if on)
    if key == "chosen":
        return " ".join(map(str, value))
    if key == "playing":
        return str(value).lower()
    return value


def walk(search_index, run, detail):
    """Every question of a search answered right, from step 0: the messages, and after each
    the position the drawing must show (its replay Position)."""
    messages, shows = [], []
    positions = run.substeps if detail else run.steps
    for position in positions[1:]:
        if detail and position.j != 0:
            messages.append({"type": "answer", "yes": position.found})
            shows.append(position)
        else:
            messages.append({"type": "vertex", "v": position.current})
            if detail:
                shows.append(position)
            else:
                shows.append(run.substeps[[p.name for p in run.substeps].index(
                    f"{position.k}.0")])
                for v in position.fresh:
                    messages.append({"type": "vertex", "v": v})
                    shows.append(shows[-1])
                messages.append({"type": "check"})
                shows.append(position)
        messages.append({"type": "forward"})
        shows.append(position)
    return {"session": search_index, "address": "#step=0&practice=1" + (
        "&detail=1" if detail else ""), "messages": messages[:-1]}, shows[:-1]


def check_walk(snapshots, shows, total, detail):
    problems = []
    for i, (snapshot, position) in enumerate(zip(snapshots[1:], shows)):
        if snapshot["shown"] != position.name or snapshot["states"] != position.states:
            problems.append(f"answer {i + 1}: shows {snapshot['shown']} {snapshot['states']}, "
                            f"expected {position.name} {position.states}")
        if flat(snapshot, "controls").split() != CONTROLS[snapshot["phase"]]:
            problems.append(f"answer {i + 1}: phase {snapshot['phase']} shows "
                            f"{flat(snapshot, 'controls')!r}")
        if snapshot["feedback"] is not None and snapshot["feedback"]["verdict"] != "right":
            problems.append(f"answer {i + 1}: {snapshot['feedback']}")
        if problems:
            return problems
    unit = ("sub-step" if detail else "step") + ("" if total == 1 else "s")
    first, last = ("1.0", shows[-1].name) if detail else ("1", str(total))
    covered = f"{unit} {first}" if total == 1 else f"{unit} {first} to {last}"
    want = f"{covered} of {total}: {total} of {total} {unit} right at the first try"
    if snapshots[-1]["score"] != want or snapshots[-1]["phase"] != "finished":
        problems.append(f"at the end: {snapshots[-1]['phase']}, score "
                        f"{snapshots[-1]['score']!r}, expected {want!r}")
    return problems


def page_data_problems(tool, output, facts):
    """The data in the page that --html writes is what the core was given here, the what-if's
    pairs with it."""
    made = run_command(tool, output, "--html")
    found = re.search(rb'<script type="application/json" id="search-data">(.*?)</script>',
                      made.stdout, re.S)
    if made.returncode != 0 or found is None:
        return [f"--html gave {made.returncode}: {made.stderr[-300:]!r}"]
    data = json.loads(found.group(1))
    if {key: data.get(key) for key in facts} != facts:
        return ["the page's data is not the search's facts and words"]
    return []


def check_code_text():
    """The pseudo-code of the page reads as pinned, each line its own data-line, in the
    order of the core's names."""
    html = open(os.path.join(PAGE, "steps.html"), encoding="utf-8").read()
    lines = re.findall(r'<li data-line="(\w+)"><code>([^<]*)</code></li>', html)
    return [] if lines == CODE else [f"the code reads {lines}"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("node")
    parser.add_argument("--sessions", type=int, default=150)
    parser.add_argument("--seed", default="page-core")
    args = parser.parse_args()
    tool = load_tool(args.tool)
    from graph_paths_draw import page
    words = words_of()
    names, expected, node_sessions = [], [], []
    for name, output in inputs(args.program, args.sessions, args.seed):
        did = what_the_program_did(output)
        run = replay(did.n, did.root, did.adjacency)
        search = tool.parse(io.BytesIO(output))
        facts = page._facts(search)
        lines = run_in_process(tool, output, "--steps").out.split("\n")[:-1]
        closing = lines[len(run.order) + 1] if len(lines) > len(run.order) + 1 else ""
        names.append(name)
        expected.append((run, did, facts, lines, closing, output))
        node_sessions.append({"search": facts["search"], "words": facts["words"]})
    index = {name: i for i, name in enumerate(names)}
    # Searches that do not follow their lists: refused, with the reason.
    cycle = expected[index["cycle.txt"]][2]["search"]
    broken = [("the order taken out of turn", dict(cycle, order=[0, 5, 1, 2, 4, 3]),
               "the search from 0 does not follow its lists: 0 discovers 1"),
              ("a parent that is not the discoverer", dict(cycle, parent=[-1, 0, 1, 2, 3, 0]),
               "the search from 0 does not follow its lists: 5 discovers 4"),
              ("a vertex taken out twice", dict(cycle, order=[0, 1, 5, 2, 4, 3, 0]),
               "the search from 0 does not follow its lists: 0 is taken out of an empty queue")]
    for _, search, _ in broken:
        node_sessions.append({"search": search, "words": words})
    cases = list(table_cases())
    runs = [{"session": index[where], "address": hash_, "messages": [message(m) for m in ms]}
            for _, where, hash_, ms, _ in cases]
    walks = []
    for i, (run, *_rest) in enumerate(expected):
        if i % 3 == 0 or names[i].endswith(".txt"):
            for detail in (False, True):
                data, shows = walk(i, run, detail)
                runs.append(data)
                walks.append((i, detail, shows, len(data["messages"])))
    done = subprocess.run([args.node, os.path.join(HERE, "page", "core.js"), PAGE],
                          input=json.dumps({"sessions": node_sessions, "runs": runs}).encode(),
                          capture_output=True, timeout=hang.bound(600))
    if done.returncode != 0:
        print(f"FAILED: node exited {done.returncode}: {done.stderr.decode()[-2000:]}")
        return 1
    seen = json.loads(done.stdout)
    results = [("the pseudo-code's text", check_code_text())]
    for i, name in enumerate(names):
        run, did, facts, lines, closing, output = expected[i]
        problems = []
        if (run.order, run.parent) != (did.order, did.from_vertex):
            problems.append("the program's dequeues and dump are not the replay's")
        if facts["search"]["lists"] != did.adjacency:
            problems.append("the page's lists are not the listing's")
        problems += seen["sessions"][i].get("error", "") and [seen["sessions"][i]["error"]] or \
            compare_views(name, seen["sessions"][i], run, did.adjacency, lines, closing, words)
        if not name.startswith("random session"):
            problems += page_data_problems(args.tool, output, facts)
        results.append((f"{name}: every step and sub-step", problems))
    for j, (what, _, reason) in enumerate(broken):
        got = seen["sessions"][len(names) + j].get("error")
        results.append((f"refused: {what}", [] if got == reason else [f"got {got!r}"]))
    for (name, where, hash_, _, want), snapshots in zip(cases, seen["runs"]):
        last = snapshots[-1]
        problems = [f"{key}: {flat(last, key)!r}, expected {value!r}"
                    for key, value in want.items() if flat(last, key) != value]
        if flat(last, "controls").split() != CONTROLS[last["phase"]]:
            problems.append(f"phase {last['phase']} shows {flat(last, 'controls')!r}")
        if last["roundTrip"] != "same":
            problems.append(f"the record read back from its text: {last['roundTrip']}")
        results.append((f"practice, {name} ({where} {hash_})", problems))
    for (i, detail, shows, _), snapshots in zip(walks, seen["runs"][len(cases):]):
        run = expected[i][0]
        total = len(run.substeps if detail else run.steps) - 1
        results.append((f"{names[i]}: practice {'each neighbour' if detail else 'by steps'}, "
                        "every answer right", check_walk(snapshots, shows, total, detail)))
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
