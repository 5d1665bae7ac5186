#!/usr/bin/env python3
"""graph-paths-draw --exercise: the generator's bytes pinned for a few seeds (the same on
every machine and Python); the page's generator (page/exercise.js, under Node) giving the same
text and places as the drawer's for many seeds at every size and density, the bounds included,
and New graph (page/lesson-state.js) reading it as the program does and searching as the
program does;
every exercise tried fed to graph-paths giving a whole session (every pair taken, no text
refused, every vertex reached, the program stopping at the first question's prompt) that
--steps draws and --html --exercise draws at the exercise's own places; the options' usage
errors; and --html --exercise refusing a session of another graph, also one whose vertices have
the exercise's numbers of neighbours.

usage: exercise_test.py PROGRAM TOOL NODE [--seeds N]
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys

from support import hang
from support.expected import words_of
from support.program import what_the_program_did
from support.replay import replay
from support.report import report_cases
from support.tool import load_tool, run_command

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(os.path.dirname(HERE), "tools", "graph_paths_draw", "page")
PINNED = os.path.join(HERE, "exercise", "pinned.tsv")
QUERY_PROMPT = b"\nWhich vertex would you like to test against "
REFUSED = re.compile(rb"That's not an integer|AddEdge: |addAdj|DepthFirstPaths constructor: ")

# Options that are a usage error (status 2), each with the start of its one line.
USAGE = [
    (["--exercise", "x"], "argument --exercise: 'x' is not a seed"),
    (["--exercise", "-1"], "argument --exercise: '-1' is not a seed"),
    (["--exercise", "18446744073709551616"], "argument --exercise: '18446744073709551616'"),
    (["--exercise", "1" * 5000], "argument --exercise: '111"),
    (["--exercise", "1", "--vertices", "1"], "argument --vertices: '1' is not a number of "
                                             "vertices from 2 to 60"),
    (["--exercise", "1", "--vertices", "61"], "argument --vertices: '61'"),
    (["--exercise", "1", "--vertices", "ten"], "argument --vertices: 'ten'"),
    (["--exercise", "1", "--density", "101"], "argument --density: '101' is not a density from "
                                              "0 to 100"),
    (["--exercise", "1", "--density", "-5"], "argument --density: '-5'"),
    (["--vertices", "5"], "--vertices goes with --exercise"),
    (["--density", "5"], "--density goes with --exercise"),
    (["--exercise", "1", "--steps"], "--exercise goes alone or with --html"),
    (["--exercise", "1", "--dot"], "--exercise goes alone or with --html"),
    (["--exercise", "1", "somefile"], "--exercise without --html writes an exercise and reads "
                                      "no FILE"),
]


def cases(count):
    """(seed, vertices, density) to try: the bounds, and count more spread over the seeds."""
    out = [(0, 2, 0), (0, 2, 100), (0, 60, 0), (0, 60, 100), ((1 << 64) - 1, 8, 25),
           ((1 << 64) - 1, 60, 100), (1 << 63, 3, 50)]
    for i in range(count):
        seed = (i * 0x9E3779B97F4A7C15 + i) % (1 << 64) if i % 3 else i
        out.append((seed, 2 + (i * 7) % 59, (i * 13) % 101))
    return out


def pinned_problems(tool, launcher):
    """The pinned digests of tests/exercise/pinned.tsv against the generator, in the process
    and through the command for the first row."""
    problems = []
    with open(PINNED, encoding="utf-8") as rows:
        table = [line.rstrip("\n").split("\t") for line in rows if not line.startswith("#")]
    for first, (seeds, vertices, density, digest) in enumerate(table):
        low, high = map(int, seeds.split("-"))
        text = "".join(tool.input_text(tool.generate(s, int(vertices), int(density)))
                       for s in range(low, high + 1))
        got = hashlib.sha256(text.encode()).hexdigest()
        if got != digest:
            problems.append(f"seeds {seeds}, {vertices} vertices, density {density}: "
                            f"sha256 {got}, pinned {digest}")
        if first == 0:
            done = run_command(launcher, b"", "--exercise", str(low), "--vertices", vertices,
                               "--density", density, timeout=hang.bound(60))
            if done.returncode != 0 or done.stdout.decode() != tool.input_text(
                    tool.generate(low, int(vertices), int(density))):
                problems.append(f"--exercise {low}: status {done.returncode}, {done.stdout[:80]}")
    return problems


def twin_problems(tool, node, tried):
    out_of_bounds = [["0", 1, 25], ["0", 61, 25], ["0", 8, 101], ["0", 8, -1],
                     [str(1 << 64), 8, 25], ["-1", 8, 25]]
    made = subprocess.run([node, os.path.join(HERE, "page", "exercises.js"), PAGE],
                          input=json.dumps({"cases": [[str(s), v, d] for s, v, d in tried] +
                                            out_of_bounds, "words": words_of()}).encode(),
                          capture_output=True, timeout=hang.bound(120))
    if made.returncode != 0:
        return [f"node: status {made.returncode}: {made.stderr.decode()[-500:]}"], {}
    answer = json.loads(made.stdout)
    searches = {tuple(c): m.get("found") for c, m in zip(tried, answer["made"])}
    problems = []
    for page, (seed, vertices, density) in zip(answer["made"], tried):
        exercise = tool.generate(seed, vertices, density)
        want = {"text": tool.input_text(exercise), "places": [list(p) for p in exercise.places],
                "root": exercise.root}
        page.pop("found", None)
        read = page.pop("read", None)
        if read is not None and read != {"text": want["text"], "notes": [], "n": vertices}:
            problems.append(f"seed {seed}: New graph reads {read}")
        if page != want:
            problems.append(f"seed {seed}, {vertices} vertices, density {density}: the page "
                            f"gives {json.dumps(page)[:200]}, the drawer {json.dumps(want)[:200]}")
            if len(problems) > 5:
                break
    refused = answer["made"][len(tried):]
    if refused != [{"error": "RangeError"}] * len(out_of_bounds):
        problems.append(f"the page's generator out of its bounds gives {refused}")
    seeds = answer["seeds"]
    want = ["0", "7", "18446744073709551615", None, None, None, None, None, None]
    if seeds != want:
        problems.append(f"the page's seedOf gives {seeds}, expected {want}")
    return problems, searches


def session_problems(tool, program, launcher, seed, vertices, density):
    """An exercise through the program and back through the drawer."""
    exercise = tool.generate(seed, vertices, density)
    text = tool.input_text(exercise).encode()
    done = subprocess.run([program], input=text, capture_output=True, timeout=hang.bound(60))
    output = done.stdout
    problems = []
    if done.returncode != 0:
        problems.append(f"the program ends with status {done.returncode}")
    if not output.endswith(b"(enter a space, then return): \n") or \
            output.count(QUERY_PROMPT) != 1:
        problems.append(f"the program does not stop at the first question: {output[-120:]!r}")
    if REFUSED.search(output):
        problems.append(f"the program refuses {REFUSED.search(output).group()!r}")
    did = what_the_program_did(output)
    if did is None:
        return problems + ["the program runs no search"], output, None
    run = replay(did.n, did.root, did.adjacency)
    if did.n != vertices or did.root != exercise.root or len(run.order) != vertices:
        problems.append(f"{did.n} vertices, root {did.root}, {len(run.order)} reached")
    if sum(map(len, did.adjacency)) != 2 * len(exercise.pairs):
        problems.append("the graph has not every pair")
    steps = run_command(launcher, output, "--steps", timeout=hang.bound(60))
    if steps.returncode != 0 or steps.stdout.count(b"\n") != vertices + 1:
        problems.append(f"--steps: status {steps.returncode}, {steps.stderr[:200]!r}")
    return problems, output, did


def degrees_kept(pairs):
    """pairs with the ends of two of them swapped, a-b and c-d made a-d and c-b: another graph
    whose every vertex has as many neighbours; None where no two pairs allow it."""
    edges = {frozenset(p) for p in pairs}
    for i, (a, b) in enumerate(pairs):
        for j, (c, d) in enumerate(pairs[:i]):
            if len({a, b, c, d}) == 4 and not edges & {frozenset((a, d)), frozenset((c, b))}:
                out = list(pairs)
                out[i], out[j] = (a, d), (c, b)
                return out
    return None


def page_problems(tool, program, launcher, output, seed, vertices, density):
    """--html --exercise on the exercise's session: the page's places are the exercise's, and
    the page names it; the same option with another seed is refused with status 1, and so is
    the session of a graph whose vertices have the exercise's numbers of neighbours."""
    options = ["--html", "--exercise", str(seed), "--vertices", str(vertices),
               "--density", str(density)]
    # No Graphviz on the way: an exercise's page is drawn at the exercise's places.
    env = dict(os.environ, PATH="/nonexistent")
    page = run_command(launcher, output, *options, timeout=hang.bound(60), env=env)
    problems = []
    if page.returncode != 0:
        return [f"--html --exercise: status {page.returncode}, {page.stderr[:200]!r}"]
    data = json.loads(re.search(rb'<script type="application/json" id="search-data">(.*?)</script>',
                                page.stdout, re.S).group(1))
    places = tool.generate(seed, vertices, density).places
    if data["xy"] != [float(c) for p in places for c in p]:
        problems.append(f"the page's places {data['xy'][:6]}, the exercise's {places[:3]}")
    if data.get("exercise") != {"seed": str(seed), "vertices": vertices, "density": density}:
        problems.append(f"the page names the exercise {data.get('exercise')}")
    # Another exercise: of another count of vertices, and of the same count another graph.
    others = [(seed, vertices + 1 if vertices < 60 else vertices - 1)]
    if tool.rebuilt(tool.generate(seed ^ 1, vertices, density).pairs) != \
            tool.rebuilt(tool.generate(seed, vertices, density).pairs):
        others.append((seed ^ 1, vertices))
    for other_seed, other_vertices in others:
        other = run_command(launcher, output, "--html", "--exercise", str(other_seed),
                            "--vertices", str(other_vertices), "--density", str(density),
                            timeout=hang.bound(60), env=env)
        err = other.stderr.decode()
        if other.returncode != 1 or not re.fullmatch(
                r"graph-paths-draw: the session's graph (has \d+ vertices, the|is not the) "
                rf"exercise of seed {other_seed} \({other_vertices} vertices, density "
                rf"{density}\).*\n", err):
            problems.append(f"the exercise {other_seed} of {other_vertices} vertices: status "
                            f"{other.returncode}, {err!r}")
    made = tool.generate(seed, vertices, density)
    swapped = degrees_kept(made.pairs)
    if swapped is not None:
        text = tool.input_text(made._replace(pairs=swapped)).encode()
        bent = subprocess.run([program], input=text, capture_output=True,
                              timeout=hang.bound(60)).stdout
        other = run_command(launcher, bent, *options, timeout=hang.bound(60), env=env)
        err = other.stderr.decode()
        if other.returncode != 1 or not re.fullmatch(
                rf"graph-paths-draw: the session's graph is not the exercise of seed {seed} "
                rf"\({vertices} vertices, density {density}\): the list of \d+ differs\n", err):
            problems.append(f"two pairs' ends swapped: status {other.returncode}, {err!r}")
    return problems


def usage_problems(launcher):
    results = []
    for options, start in USAGE:
        done = run_command(launcher, b"", *options, timeout=hang.bound(60))
        err = done.stderr.decode(errors="replace")
        problems = []
        said = err.startswith("graph-paths-draw: " + start) and err.count("\n") == 1
        if done.returncode != 2 or done.stdout or not said or "Traceback" in err:
            problems.append(f"status {done.returncode}, standard error {err[:160]!r}")
        results.append((f"usage: {' '.join(o[:20] for o in options)}", problems))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("node")
    parser.add_argument("--seeds", type=int, default=300)
    args = parser.parse_args()
    tool = load_tool(args.tool)
    from graph_paths_draw import exercise
    tool.generate, tool.input_text = exercise.generate, exercise.input_text
    tried = cases(args.seeds)
    twins, found = twin_problems(tool, args.node, tried)
    results = [("the pinned exercises", pinned_problems(tool, args.tool)),
               (f"the page's generator on {len(tried)} exercises", twins)]
    for i, (seed, vertices, density) in enumerate(tried[:7] + tried[7::5]):
        problems, output, did = session_problems(tool, args.program, args.tool, seed, vertices,
                                                 density)
        page = found.get((seed, vertices, density))
        if did is not None and page != {"order": did.order, "parent": did.from_vertex,
                                        "lists": did.adjacency}:
            problems.append(f"New graph's search {json.dumps(page)[:200]}, the program's "
                            f"{did.order}, {did.from_vertex}")
        if i < 10 and not problems:
            problems = page_problems(tool, args.program, args.tool, output, seed, vertices, density)
        results.append((f"seed {seed}, {vertices} vertices, density {density}: a whole session",
                        problems))
    results += usage_problems(args.tool)
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
