#!/usr/bin/python3
"""The lesson on the page of graph-paths-draw --html, in a real browser (headless Chromium,
driven by Selenium): the session's questions, the layers, the steps so far and New graph. What
they say is tested without a browser by lesson_core_test.py; here the test checks that the page
paints it and that the controls drive it.

- The questions (#questions): one button a question the session asked, in order, each holding
  the program's own lines for it as the program wrote them; choosing one walks its path back
  from the vertex to the root, one vertex a step, by the Forward button, by the arrow keys and
  by Play, marking the path's vertices and edges and saying the program's line for each; a
  vertex never reached says the program's NO line and marks nothing; Escape leaves the walk. A
  session without questions shows none and says so.
- The layers (&layers=1, and the Layers button): at every step every vertex discovered so far
  stands in the row of its distance, in the order of discovery, the rest under every row; the
  looks, the names and the distance labels are those of the graph's own shape at the same step;
  switching keeps the step, the focus and practice, and the address says it.
- The steps so far (#log): a line a step up to the current one, each the line --steps writes,
  the current one marked and in the panel's view; choosing a line goes to its step; in practice
  only the steps revealed.
- New graph: on the page of an exercise (--html --exercise), New graph opens the next exercise
  (#exercise=SEED+1) drawn at that exercise's places, its #reproduce input the one --exercise
  writes, and its steps those --steps writes for the program's run of it.
- axe-core's WCAG 2.1 A and AA rules with a question walked and the layers shown.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs. Without axe-core
installed (npm ci, as .ci/run does) the rest runs and the test exits 77, skipped.

usage: page_lesson_test.py PROGRAM TOOL OUTPUT_DIR [--axe AXE_MIN_JS]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import hang  # noqa: E402
from support.browser import start_browser  # noqa: E402
from support.page import axe_at, axe_status, run_axe  # noqa: E402
from support.program import what_the_program_did  # noqa: E402
from support.replay import replay  # noqa: E402
from support.report import report_cases  # noqa: E402
from support.tool import load_tool  # noqa: E402

PROMPT = re.compile(rb"Which vertex would you like to test against -?\d+,  between 0 and -?\d+ "
                    rb"\(enter a space, then return\): ")
# The session of the questions: two pieces, asked about a vertex reached, junk, a vertex not
# reached, the root and an id out of range.
QUESTIONS = b"7\n0 1\n1 2\n2 3\n0 3\n3 4\n5 6\n-1 -1\n1\n4\nx\n5\n1\n9\n"
NO_QUESTIONS = b"4\n0 1\n1 2\n2 3\n-1 -1\n0\n"

READ = """(() => {
  const g = [...document.querySelectorAll('#drawing g[data-vertex]')];
  return {
    hash: location.hash,
    states: g.map((e) => e.dataset.state), names: g.map((e) => e.getAttribute('aria-label')),
    distances: g.map((e) => e.querySelector('text.distance').textContent),
    xy: g.map((e) => { const c = e.querySelector('circle.body');
                       return [Number(c.getAttribute('cx')), Number(c.getAttribute('cy'))]; }),
    path: g.filter((e) => e.dataset.path === 'yes').map((e) => Number(e.dataset.vertex)),
    pathEdges: [...document.querySelectorAll('#edges line[data-path=yes]')]
      .map((l) => l.dataset.edge).sort(),
    walk: document.getElementById('walk').textContent,
    log: [...document.querySelectorAll('#log button')].map((b) => b.textContent),
    logCurrent: [...document.querySelectorAll('#log li[data-current=yes] button')]
      .map((b) => b.textContent),
    questions: [...document.querySelectorAll('#questions-list button')].map((b) => b.textContent),
    pressed: [...document.querySelectorAll('#questions-list button')]
      .map((b) => b.getAttribute('aria-pressed')),
    none: !document.getElementById('questions-none').hidden &&
      document.getElementById('questions-none').textContent,
    layers: document.getElementById('layers').getAttribute('aria-pressed'),
    focus: document.activeElement && document.activeElement.closest('g[data-vertex]')
      ? Number(document.activeElement.closest('g[data-vertex]').dataset.vertex) : null,
    phase: document.getElementById('practice-state').dataset.phase,
    errors: window.lessonErrors || [],
  };
})()"""


def page_of(tool, output, scratch, name, *options):
    path = os.path.join(scratch, name + ".html")
    done = subprocess.run([tool, "--html", *options], input=output, capture_output=True,
                          timeout=hang.bound(120))
    if done.returncode != 0:
        raise SystemExit(f"{name}: the drawer says {done.stderr!r}")
    with open(path, "wb") as f:
        f.write(done.stdout)
    return "file://" + path


def open_at(driver, url, fragment=""):
    driver.get("about:blank")
    driver.get(url + fragment)
    return driver.execute_script("return " + READ)


def read(driver):
    return driver.execute_script("return " + READ)


def press(driver, *keys):
    body = driver.find_element(By.TAG_NAME, "body")
    for key in keys:
        body.send_keys(key)


def asked(output):
    """The program's lines after each prompt, as the page shows them: each retry text on a line
    of its own."""
    out = []
    for chunk in PROMPT.split(output)[1:]:
        text = chunk.decode().rstrip("\n")
        if "NO path" in text or "Yes there" in text:
            out.append(text.replace("again: ", "again: \n"))
    return out


def check_questions(driver, url, output):
    problems = []
    did = what_the_program_did(output)
    seen = open_at(driver, url)
    want = asked(output)
    if seen["questions"] != want or seen["none"]:
        problems.append(f"the questions {seen['questions']}, the program's {want}")
    parent, root = did.from_vertex, did.root
    buttons = driver.find_elements(By.CSS_SELECTOR, "#questions-list button")
    # The question about 4: its walk 4, 3, 0, 1, by Forward, the keys and Play.
    path = [4, 3, 0, 1]
    buttons[0].click()
    ways = [lambda: driver.find_element(By.ID, "forward").click(),
            lambda: press(driver, Keys.ARROW_RIGHT), lambda: None]
    for at in range(len(path)):
        seen = read(driver)
        line = f"Vertex {path[at]} is reached most directly from vertex {parent[path[at]]}."
        edges = sorted(f"{min(a, b)}-{max(a, b)}" for a, b in zip(path, path[1:at + 1]))
        if seen["walk"] != line or sorted(seen["path"]) != sorted(path[:at + 1]) or \
                seen["pathEdges"] != edges or seen["pressed"][0] != "true":
            problems.append(f"the walk from 4 at {at}: says {seen['walk']!r}, marks "
                            f"{seen['path']} and {seen['pathEdges']}, expected {line!r}, "
                            f"{path[:at + 1]} and {edges}")
        if at < len(path) - 1:
            ways[at % 2]()
    press(driver, Keys.HOME)
    if read(driver)["path"] != [4]:
        problems.append("Home does not go back to the walk's start")
    press(driver, " ")  # Play, to the root
    driver.implicitly_wait(0)
    deadline = hang.bound(30)
    waited = 0.0
    while read(driver)["walk"] != f"Vertex {root} is reached most directly from vertex -1." \
            and waited < deadline:
        driver.execute_script("return new Promise((r) => setTimeout(r, 200))")
        waited += 0.2
    if sorted(read(driver)["path"]) != sorted(path):
        problems.append(f"Play ends the walk at {read(driver)['path']}")
    # A vertex not reached, and the root itself, and Escape.
    buttons[1].click()
    seen = read(driver)
    if seen["walk"] != f"NO.  There is NO path from {root} to 5." or seen["path"]:
        problems.append(f"the question about 5: {seen['walk']!r}, marks {seen['path']}")
    buttons[2].click()
    seen = read(driver)
    if seen["walk"] != f"Vertex {root} is reached most directly from vertex -1." or \
            seen["path"] != [root]:
        problems.append(f"the question about the root: {seen['walk']!r}, marks {seen['path']}")
    press(driver, Keys.ESCAPE)
    seen = read(driver)
    if seen["walk"] or "true" in seen["pressed"]:
        problems.append(f"Escape leaves {seen['walk']!r}, {seen['pressed']}")
    press(driver, Keys.HOME)
    if "step=0" not in read(driver)["hash"]:
        problems.append("after the walk, Home does not go back to step 0")
    return problems


def check_no_questions(driver, url, words):
    seen = open_at(driver, url)
    if seen["questions"] or seen["none"] != words["questions_none"]:
        return [f"a session without questions shows {seen['questions']}, says {seen['none']!r}"]
    return []


def check_layers(driver, url, output, lines):
    problems = []
    did = what_the_program_did(output)
    run = replay(did.n, did.root, did.adjacency)
    for k, position in enumerate(run.steps):
        own = open_at(driver, url, f"#step={k}")
        seen = open_at(driver, url, f"#step={k}&layers=1")
        for what in ("states", "names", "distances"):
            if own[what] != seen[what]:
                problems.append(f"step {k}: the layers' {what} {seen[what]}, the shape's "
                                f"{own[what]}")
        discovered = [v for v in run.order if position.states[v] not in "ux"]
        rows = {}
        for v in discovered:
            rows.setdefault(run.distance[v], []).append(v)
        ys = [seen["xy"][row[0]][1] for _, row in sorted(rows.items())]
        for d, row in rows.items():
            xs = [seen["xy"][v][0] for v in row]
            if any(seen["xy"][v][1] != seen["xy"][row[0]][1] for v in row) or xs != sorted(xs):
                problems.append(f"step {k}: the row of distance {d} {row} at "
                                f"{[seen['xy'][v] for v in row]}")
        waiting = [v for v in range(did.n) if v not in discovered]
        if ys != sorted(set(ys)) or any(seen["xy"][v][1] <= max(ys) for v in waiting):
            problems.append(f"step {k}: rows at {ys}, the vertices waiting at "
                            f"{[seen['xy'][v] for v in waiting]}")
        if seen["log"] != lines[:k + 1] or seen["logCurrent"] != [lines[k]]:
            problems.append(f"step {k}: the log {seen['log']}, the current {seen['logCurrent']}")
        if problems:
            break
    # The switch keeps the step, the focus and practice; the address says it.
    open_at(driver, url, "#step=2&practice=1")
    driver.find_element(By.CSS_SELECTOR, f'g[data-vertex="{did.root}"]').click()
    before = read(driver)
    driver.execute_script("document.getElementById('layers').click()")
    after = read(driver)
    if after["layers"] != "true" or "layers=1" not in after["hash"] or \
            after["states"] != before["states"] or after["phase"] != before["phase"] or \
            "step=2" not in after["hash"] or after["focus"] != before["focus"]:
        problems.append(f"the switch: {before['hash']} {before['phase']} focus "
                        f"{before['focus']} to {after['hash']} {after['phase']} focus "
                        f"{after['focus']} (pressed {after['layers']})")
    # In practice the log holds only the steps revealed; a line chosen goes to its step.
    if after["log"] != lines[:3]:
        problems.append(f"the log in practice {after['log']}")
    open_at(driver, url, "#step=4")
    driver.find_elements(By.CSS_SELECTOR, "#log button")[1].click()
    seen = read(driver)
    if "step=1" not in seen["hash"] or seen["logCurrent"] != [lines[1]]:
        problems.append(f"choosing the log's line 1 opens {seen['hash']}, current "
                        f"{seen['logCurrent']}")
    if not log_in_view(driver):
        problems.append("the log's current line is not in its view")
    # One neighbour at a time the log outgrows its panel: End keeps its last line in view.
    open_at(driver, url, "#step=0&detail=1")
    press(driver, Keys.END)
    seen = read(driver)
    if not log_in_view(driver) or seen["logCurrent"] != seen["log"][-1:] or len(seen["log"]) < 15:
        problems.append(f"at the last sub-step the log's current line {seen['logCurrent']} is "
                        f"not in its view, or not its last of {len(seen['log'])}")
    return problems


def log_in_view(driver):
    """Whether the log's current line is within its panel's view, once the frames after the
    last change have been painted."""
    driver.execute_async_script("""const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done()));""")
    return driver.execute_script("""
      const li = document.querySelector('#log li[data-current=yes]');
      const scroller = document.getElementById('log-scroll');
      const box = scroller.getBoundingClientRect();
      const r = li.getBoundingClientRect();
      return scroller.scrollHeight > 0 && r.top >= box.top - 1 && r.bottom <= box.bottom + 1;""")


def check_new_graph(driver, url, tool, program):
    """The page of the exercise 7; New graph opens the exercise 8."""
    problems = []
    open_at(driver, url, "#step=0")
    driver.execute_script("document.getElementById('what-if').open = true")
    driver.find_element(By.ID, "new-graph").click()
    driver.execute_script("return new Promise((r) => setTimeout(r, 500))")
    seen = read(driver)
    exercise = tool.generate(8)
    text = tool.input_text(exercise)
    if "exercise=8" not in seen["hash"]:
        problems.append(f"New graph opens {seen['hash']}")
    if seen["xy"] != [[float(x), float(y)] for x, y in exercise.places]:
        problems.append(f"the new graph's places {seen['xy'][:4]}, the exercise's "
                        f"{exercise.places[:4]}")
    shown = driver.execute_script("return document.getElementById('reproduce').value")
    if shown != text:
        problems.append(f"#reproduce {shown!r}, --exercise 8 writes {text!r}")
    output = subprocess.run([program], input=text.encode(), capture_output=True,
                            timeout=hang.bound(60)).stdout
    steps = subprocess.run([tool.launcher, "--steps"], input=output, capture_output=True,
                           timeout=hang.bound(60)).stdout.decode().split("\n")[:-1]
    press(driver, Keys.END)
    seen = read(driver)
    if seen["log"] != steps:
        problems.append(f"the new graph's steps {seen['log'][:3]}, --steps {steps[:3]}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("output")
    parser.add_argument("--axe")
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    axe = axe_at(args.axe)
    tool = load_tool(args.tool)
    from graph_paths_draw import drawings, exercise
    tool.generate, tool.input_text, tool.launcher = exercise.generate, exercise.input_text, \
        args.tool
    words = drawings.WORDS

    def run(data):
        return subprocess.run([args.program], input=data, capture_output=True,
                              timeout=hang.bound(60)).stdout
    questions, plain = run(QUESTIONS), run(NO_QUESTIONS)
    seven = run(exercise.input_text(exercise.generate(7)).encode())
    lines = subprocess.run([args.tool, "--steps"], input=questions, capture_output=True,
                           timeout=hang.bound(60)).stdout.decode().split("\n")
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        urls = {name: page_of(args.tool, output, scratch, name, *options)
                for name, output, options in (("questions", questions, ()),
                                              ("plain", plain, ()),
                                              ("exercise-7", seven, ("--exercise", "7")))}
        driver = start_browser(os.path.join(scratch, "profile"))
        driver.set_script_timeout(hang.bound(120))
        try:
            results.append(("the questions, walked back", check_questions(
                driver, urls["questions"], questions)))
            results.append(("a session without questions", check_no_questions(
                driver, urls["plain"], words)))
            results.append(("the layers and the log, at every step", check_layers(
                driver, urls["questions"], questions, lines)))
            results.append(("New graph", check_new_graph(driver, urls["exercise-7"], tool,
                                                         args.program)))
            if axe:
                open_at(driver, urls["questions"], "#step=3&layers=1")
                driver.find_elements(By.CSS_SELECTOR, "#questions-list button")[0].click()
                found = run_axe(driver, axe)
                results.append(("axe-core with a walk and the layers", [json.dumps(v)[:300]
                                                                        for v in found]))
            driver.save_screenshot(os.path.join(args.output, "lesson.png"))
        finally:
            driver.quit()
    return axe_status(report_cases(results), axe, args.axe)


if __name__ == "__main__":
    sys.exit(main())
