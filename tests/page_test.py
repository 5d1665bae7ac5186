#!/usr/bin/python3
"""The page of graph-paths-draw --html in a real browser (headless Chromium, driven by Selenium).

For the sample session, every example and randomized sessions: graph-paths runs the session,
the tool writes the page, and Chromium opens it from the file. The test works the search out on
its own from the program's output (the listing, the root, a FIFO replayed from them, checked
against the program's dequeues and dump) and, at every step, reached by the keyboard forwards
and by the buttons backwards, reads the page's hooks back: every vertex's state, distance and
path mark, every edge's tree mark, the queue strip, the caption, the counter and the address.
It also opens pages at #step=K, clicks a reached vertex, the root, an unreached vertex and the
background, and checks that the page requested nothing and logged no error. On the cycle
example it also plays and pauses with Space, clicks the ends of the slider, checks that nothing is animated when reduced motion
is asked for (the browser is started so), and leaves screenshots of the first, a middle and the
last step in the output folder.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs.

usage: page_test.py PROGRAM TOOL OUTPUT_DIR [--sessions N] [--seed S]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from collections import deque
from concurrent.futures import ThreadPoolExecutor

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import random_sessions  # noqa: E402  (the session generator)
from draw_properties_test import what_the_program_did  # noqa: E402

PROJECT = os.path.dirname(HERE)
SHOWN = 10

READ_PAGE = """
const svg = document.querySelector('#graph svg');
const vertices = {};
for (const g of svg.querySelectorAll('[data-vertex]')) {
  vertices[g.dataset.vertex] = [g.dataset.state, g.dataset.distance ?? null,
                                g.dataset.path ?? null];
}
const edges = {};
for (const g of svg.querySelectorAll('[data-edge]')) edges[g.dataset.edge] = g.dataset.tree;
return {vertices, edges,
        queue: [...document.querySelectorAll('#queue > *')].map(e => e.dataset.vertex),
        caption: document.getElementById('caption').textContent,
        counter: document.getElementById('counter').textContent,
        path: document.getElementById('path').textContent,
        hash: location.hash};
"""


def session_of(output):
    """(n, root, adjacency, order, from_vertex) of the last search in graph-paths's output,
    worked out from the listing and the root alone, and checked against the program's own
    dequeues and dump."""
    n, root, from_vertex, dequeued, adjacency = what_the_program_did(output.decode("latin-1"))
    parent, queue, order = {root: -1}, deque([root]), []
    while queue:
        v = queue.popleft()
        order.append(v)
        for w in adjacency[v]:
            if w not in parent:
                parent[w] = v
                queue.append(w)
    assert dequeued == order, "the program's dequeues are not a FIFO's"
    assert all(from_vertex[v] == parent.get(v, -1) for v in range(n)), "dump"
    return n, root, adjacency, order, from_vertex


def expected_steps(n, root, adjacency, order, from_vertex):
    """What the page must show at each step, from a FIFO of our own."""
    distance = {root: 0}
    queue, done, steps = deque([root]), [], []
    edges = {f"{min(u, v)}-{max(u, v)}" for u in range(n) for v in adjacency[u]}

    def snapshot(k, current, reached):
        vertices = {}
        for v in range(n):
            if v == current:
                state = "current"
            elif v in done:
                state = "done"
            elif v in queue:
                state = "queued"
            else:
                state = "unreached" if k == len(order) else "undiscovered"
            d = distance.get(v) if state != "undiscovered" and state != "unreached" else None
            vertices[str(v)] = [state, None if d is None else str(d)]
        tree = {}
        for e in edges:
            u, v = map(int, e.split("-"))
            child = v if from_vertex[v] == u else u if from_vertex[u] == v else None
            tree[e] = "yes" if child is not None and child in distance else "no"
        q = list(queue)
        if not q:
            qtext = "queue empty"
        elif len(q) <= 2 * SHOWN:
            qtext = "queue: " + ", ".join(map(str, q))
        else:
            qtext = ("queue: " + ", ".join(map(str, q[:SHOWN])) + ", ..., "
                     + ", ".join(map(str, q[-SHOWN:])) + f" ({len(q)} in the queue)")
        if k == 0:
            caption = f"step 0: enqueue {root}; queue: {root}"
        else:
            what = "reaches " + ", ".join(map(str, reached)) if reached else "reaches nothing new"
            caption = f"step {k}: dequeue {current} (distance {distance[current]}), {what}; {qtext}"
        return {"vertices": vertices, "edges": tree, "queue": [str(v) for v in q],
                "caption": caption, "counter": f"step {k} of {len(order)}", "hash": f"#step={k}"}

    steps.append(snapshot(0, None, []))
    previous = None
    for k in range(1, len(order) + 1):
        if previous is not None:
            done.append(previous)
        v = queue.popleft()
        reached = []
        for w in adjacency[v]:
            if w not in distance:
                distance[w] = distance[v] + 1
                queue.append(w)
                reached.append(w)
        steps.append(snapshot(k, v, reached))
        previous = v
    return steps


def path_text(root, from_vertex, v):
    if v != root and from_vertex[v] == -1:
        return f"{v} is not reached from {root}", set()
    path = [v]
    while path[-1] != root:
        path.append(from_vertex[path[-1]])
    path.reverse()
    count = len(path) - 1
    return (f"path from {root} to {v}: {', '.join(map(str, path))} "
            f"({count} edge{'' if count == 1 else 's'})"), {str(x) for x in path}


class Page:
    def __init__(self, driver):
        self.driver = driver

    def read(self):
        return self.driver.execute_script(READ_PAGE)

    def compare(self, want, where):
        got = self.read()
        problems = []
        for key in ("queue", "caption", "counter", "hash"):
            if got[key] != want[key]:
                problems.append(f"{where}: {key} {got[key]!r}, expected {want[key]!r}")
        if set(got["vertices"]) != set(want["vertices"]):
            problems.append(f"{where}: the vertices drawn are {sorted(got['vertices'])}")
        for v, (state, distance) in want["vertices"].items():
            if got["vertices"].get(v, [None, None])[:2] != [state, distance]:
                problems.append(f"{where}: vertex {v} is {got['vertices'].get(v)}, expected "
                                f"{[state, distance]}")
        if got["edges"] != want["edges"]:
            wrong = {e for e in set(got["edges"]) | set(want["edges"])
                     if got["edges"].get(e) != want["edges"].get(e)}
            problems.append(f"{where}: edges {sorted(wrong)[:5]} marked wrong")
        return problems


def check_play_and_motion(driver, url, press):
    """Space plays and pauses; a click at either end of the slider goes to that end; with
    reduced motion asked for (the browser is started so), nothing is animated."""
    problems = []
    driver.get("about:blank")
    driver.get(f"{url}#step=0")
    press(Keys.SPACE)
    step = lambda: driver.execute_script("return location.hash")  # noqa: E731
    deadline = time.monotonic() + 10
    while step() == "#step=0" and time.monotonic() < deadline:
        time.sleep(0.1)
    if step() == "#step=0" or "Pause" not in driver.find_element(By.ID, "play").text:
        problems.append("Space does not play")
    press(Keys.SPACE)
    paused_at = step()
    time.sleep(2)
    if step() != paused_at or "Play" not in driver.find_element(By.ID, "play").text:
        problems.append("Space does not pause")
    slider = driver.find_element(By.ID, "slider")
    for offset, want in ((slider.size["width"] // 2 - 1, "last"), (-slider.size["width"] // 2 + 1,
                                                                   "#step=0")):
        ActionChains(driver).move_to_element_with_offset(slider, offset, 0).click().perform()
        last = f"#step={slider.get_attribute('max')}"
        if step() != (last if want == "last" else want):
            problems.append(f"a click at the slider's end gives {step()}, not {want}")
    durations = driver.execute_script(
        "return [...document.querySelectorAll('#graph g.node ellipse, #graph g.edge path')]"
        ".map(e => getComputedStyle(e).transitionDuration)")
    if any(d != "0s" for d in durations):
        problems.append(f"transitions under reduced motion: {set(durations)}")
    return problems


def check_page(driver, url, steps, root, order, from_vertex, screenshots=None):
    page = Page(driver)
    problems = []
    last = len(steps) - 1
    driver.get(url)
    def press(key):
        ActionChains(driver).send_keys(key).perform()

    problems += page.compare(steps[0], "opened")
    for k in range(1, last + 1):  # forwards by the keyboard
        press(Keys.ARROW_RIGHT)
        problems += page.compare(steps[k], f"→ to step {k}")
        if problems:
            return problems
    press(Keys.ARROW_RIGHT)  # stays at the last step
    problems += page.compare(steps[last], "→ past the last step")
    back = driver.find_element(By.ID, "back")
    for k in range(last - 1, -1, -1):  # backwards by the button
        back.click()
        problems += page.compare(steps[k], f"Back to step {k}")
        if problems:
            return problems
    press(Keys.END)
    problems += page.compare(steps[last], "End")
    press(Keys.HOME)
    problems += page.compare(steps[0], "Home")
    driver.find_element(By.ID, "last").click()
    problems += page.compare(steps[last], "Last button")
    driver.find_element(By.ID, "first").click()
    driver.find_element(By.ID, "forward").click()
    problems += page.compare(steps[min(1, last)], "First, then Forward buttons")

    middle = last // 2
    driver.get("about:blank")
    driver.get(f"{url}#step={middle}")
    problems += page.compare(steps[middle], f"opened at #step={middle}")
    if screenshots:
        problems += check_play_and_motion(driver, url, press)
        for k, name in ((0, "first"), (middle, "middle"), (last, "last")):
            driver.get("about:blank")
            driver.get(f"{url}#step={k}")
            driver.save_screenshot(os.path.join(screenshots, f"steps-{name}.png"))

    n = len(from_vertex)
    unreached = [v for v in range(n) if v != root and from_vertex[v] == -1]
    targets = [root] + ([order[-1]] if len(order) > 1 else []) + unreached[:1]
    for v in targets:
        driver.find_element(By.CSS_SELECTOR, f'#graph svg [data-vertex="{v}"]').click()
        text, on_path = path_text(root, from_vertex, v)
        got = page.read()
        marked = {u for u, (_, _, mark) in got["vertices"].items() if mark == "yes"}
        if got["path"] != text or marked != on_path:
            problems.append(f"click on {v}: path {got['path']!r} marking {sorted(marked)}, "
                            f"expected {text!r} marking {sorted(on_path)}")
    corner = driver.execute_script(
        "window.scrollTo(0, 0); document.getElementById('graph').scrollTo(0, 0);"
        "const r = document.querySelector('#graph svg').getBoundingClientRect();"
        "return [Math.ceil(r.left) + 2, Math.ceil(r.top) + 2];")
    background = ActionBuilder(driver)
    background.pointer_action.move_to_location(*corner).click()
    background.perform()
    if page.read()["path"] != "":
        problems.append("a click on the background leaves the path shown")
    driver.find_element(By.CSS_SELECTOR, f'#graph svg [data-vertex="{root}"]').click()
    press(Keys.ESCAPE)
    if page.read()["path"] != "":
        problems.append("Escape leaves the path shown")

    requested = driver.execute_script("return performance.getEntriesByType('resource').length")
    if requested:
        problems.append(f"the page requested {requested} resources")
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    if errors:
        problems.append(f"console errors: {errors[:3]}")
    return problems


def start_browser(profile):
    options = webdriver.ChromeOptions()
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--force-prefers-reduced-motion", "--window-size=1200,900", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    # The page's script runs before DOMContentLoaded; waiting for more after every key and
    # click (the "normal" strategy) makes each action several times slower.
    options.page_load_strategy = "eager"
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(executable_path=driver_path), options=options)


def inputs(sessions, seed):
    """(name, standard input) of every session to open: the sample, the examples, and
    randomized sessions that complete a search on a small graph."""
    yield "typical-session", open(os.path.join(HERE, "transcripts", "typical-session.in"),
                                  "rb").read()
    examples = os.path.join(PROJECT, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            yield name, open(os.path.join(examples, name), "rb").read()
    rng = random.Random(seed)
    found = 0
    while found < sessions:
        data = random_sessions.session(rng)
        yield f"random session {found} (seed {seed!r})", data
        found += 1


def prepare(program, tool, scratch, index, name, data):
    """(name, page file, expected steps, root, order, dump) of one session, None when it
    completes no search or is too large to step through here, or a failure text."""
    out = subprocess.run([program], input=data, capture_output=True, timeout=60).stdout
    if b"contains: \n" not in out or out.count(b"Dequeue") > 30:
        return None
    made = subprocess.run([tool, "--html"], input=out, capture_output=True,
                          timeout=120)
    if made.returncode != 0:
        return f"{name}: --html gave {made.returncode}: {made.stderr!r}"
    page_file = os.path.join(scratch, f"search-{index}.html")
    with open(page_file, "wb") as f:
        f.write(made.stdout)
    n, root, adjacency, order, from_vertex = session_of(out)
    return name, data, page_file, expected_steps(n, root, adjacency, order, from_vertex), \
        root, order, from_vertex


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("output")
    parser.add_argument("--sessions", type=int, default=50)
    parser.add_argument("--seed", default="page")
    parser.add_argument("--browsers", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        pages = []
        for index, (name, data) in enumerate(inputs(args.sessions * 4, args.seed)):
            if len(pages) >= args.sessions + 6:
                break
            prepared = prepare(args.program, args.tool, scratch, index, name, data)
            if isinstance(prepared, str):
                failures += 1
                print("FAILED: " + prepared)
            elif prepared is not None:
                pages.append(prepared)
        # Each browser takes the next page as it is free; an action in a page takes a large
        # part of a second, so several browsers share the pages.
        local = threading.local()
        drivers = []

        def check(page):
            if not hasattr(local, "driver"):
                local.driver = start_browser(tempfile.mkdtemp(dir=scratch))
                drivers.append(local.driver)
            name, data, page_file, steps, root, order, from_vertex = page
            shots = args.output if name == "cycle.txt" else None
            return name, data, check_page(local.driver, "file://" + page_file, steps, root,
                                          order, from_vertex, shots)

        try:
            with ThreadPoolExecutor(max_workers=args.browsers) as pool:
                for name, data, problems in pool.map(check, pages):
                    failures += bool(problems)
                    print(("FAILED: " if problems else "passed: ") + name)
                    for problem in problems[:8]:
                        print("  " + problem)
                    if problems:
                        print(f"  input {data[:300]!r}")
        finally:
            for driver in drivers:
                driver.quit()
    print(f"{len(pages) - failures} passed, {failures} failed")
    return 1 if failures or len(pages) < args.sessions else 0


if __name__ == "__main__":
    sys.exit(main())
