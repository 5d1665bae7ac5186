"""The page of graph-paths-draw --html in a real browser (headless Chromium, driven by Selenium):
what only a browser shows, shared by the page's browser tests (tests/page_*_test.py), each of
which runs the checks of one concern on the sessions whose row of SESSIONS names them. The
page's logic itself, every view, caption and verdict, is tested without a browser by
page_core_test.py; here the tests check that the page paints it.

The tests replay every search on their own (replay.py, checked against the program's dequeues
and dump) and read the page back through its hooks; the captions and the closing line are
compared with --steps output, and the words and bounds the page says things in are the
drawer's own table (drawings.WORDS, the data the page is given). What one session holds in the
test is worked out a step at a time when a check asks for it, and each session is dropped once
its checks have run, so that a graph of thousands of vertices costs little memory.

A test runs as: TEST PROGRAM TOOL OUTPUT_DIR [--axe AXE_MIN_JS] [--sessions N] [--seed S];
each check prints a line as it starts and as it ends, with its time.
"""

import argparse
import base64
import hashlib
import os
import random
import re
import subprocess
import tempfile
import time
from functools import lru_cache

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from . import hang
from .browser import BrowserUnavailable, print_pdf, start_browser
from .expected import code_lines, sub_caption, words_of
from .program import what_the_program_did
from .replay import LETTERS, replay
from .sessions import program_shaped_output, session, shaped_random_edges

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROJECT = os.path.dirname(HERE)
WORDS = words_of()
STATE_WORDS = {state: WORDS[state] for state in LETTERS}
STATES = {letter: state for state, letter in LETTERS.items()}
SKIPPED = 77


def counter_of(label, last):
    """The step counter and the slider's value text at step (or sub-step) label."""
    return WORDS["counter"].format(label=label, last=last)


# The marks of the lists panel: the rows marked current, and the entries marked looked at, each
# as [its row's vertex, its index in the row].
READ_LISTS = """(() => {
  const rows = [...document.querySelectorAll('#lists-rows > li[data-current="yes"]')];
  const looking = [...document.querySelectorAll('#lists-rows [data-looking="yes"]')].map((e) =>
    [Number(e.parentElement.dataset.vertex), [...e.parentElement.children].indexOf(e)]);
  return {current: rows.map((r) => Number(r.dataset.vertex)), looking};
})()"""

READ_PAGE = """
const svg = document.querySelector('#graph svg');
const vertices = {};
for (const g of svg.querySelectorAll('[data-vertex]')) {
  vertices[g.dataset.vertex] = [g.dataset.state, g.dataset.distance ?? null,
                                g.dataset.path ?? null, g.dataset.new ?? null,
                                g.getAttribute('aria-label')];
}
const edges = {};
for (const e of svg.querySelectorAll('[data-edge]')) {
  edges[e.dataset.edge] = [e.dataset.tree, e.dataset.current ?? null, e.dataset.path ?? null,
                           e.dataset.new ?? null];
}
const cell = (c) => getComputedStyle(c.firstElementChild).visibility === 'visible'
  ? c.textContent : '';
const row = (name) => [...document.querySelectorAll(`#arrays td[data-row="${name}"]`)]
  .map((c) => [c.dataset.vertex, cell(c), c.dataset.current ?? null]);
const text = (id) => document.getElementById(id).textContent;
return {vertices, edges,
        queue: [...document.querySelectorAll('#queue > *')].map(e => e.dataset.vertex ?? 'gap'),
        queueGap: document.querySelector('#queue > .gap')?.textContent ?? null,
        queueNew: [...document.querySelectorAll('#queue > [data-new="yes"]')]
          .map(e => e.dataset.vertex),
        queueEmpty: getComputedStyle(document.getElementById('queue-empty')).display !== 'none',
        caption: text('caption'), notReached: text('not-reached'), counter: text('counter'),
        path: text('path'), hash: location.hash,
        valuetext: document.getElementById('slider').getAttribute('aria-valuetext'),
        d: row('d'), fromVertex: row('fromVertex'), lists: READ_LISTS};
""".replace("READ_LISTS", READ_LISTS)


class Positions:
    """A sequence of what the page shows at each of positions, made by make when asked for,
    the last few kept."""

    def __init__(self, positions, make):
        self.positions = positions
        self.made = lru_cache(maxsize=8)(lambda i: make(positions[i]))

    def __len__(self):
        return len(self.positions)

    def __getitem__(self, i):
        if isinstance(i, slice):
            return [self[j] for j in range(*i.indices(len(self)))]
        if i < 0:
            i += len(self)
        if not 0 <= i < len(self):
            raise IndexError(i)
        return self.made(i)

    def __iter__(self):
        return (self[i] for i in range(len(self)))


class Search:
    """One session's search as the test replays it (support/replay.py), and what its page must
    show."""

    def __init__(self, name, data, output, steps_text, page_file):
        self.name, self.data, self.page_file = name, data, page_file
        self.url = "file://" + page_file
        did = what_the_program_did(output)
        self.n, self.root, self.adjacency = did.n, did.root, did.adjacency
        self.run = replay(self.n, self.root, self.adjacency)
        assert (self.run.order, self.run.parent) == (did.order, did.from_vertex), \
            "the program's dequeues and dump are not a FIFO's"
        self.order, self.from_vertex = self.run.order, self.run.parent
        self.dump = re.findall(rb"contains: \r?\n(.*?)\r?\n", output)[-1].decode()
        self.last = len(self.order)
        lines = steps_text.split("\n")
        self.lines, self.closing = lines[:self.last + 1], lines[self.last + 1]
        self.edges = sorted({(min(u, v), max(u, v)) for u in range(self.n)
                             for v in self.adjacency[u]})
        self.unreached = [v for v in range(self.n)
                          if v != self.root and self.from_vertex[v] == -1]
        self.lists = [self.adjacency[v] for v in self.order]
        # What the page shows at every step, and one neighbour at a time at every sub-step:
        # each worked out when a check asks for it (a graph of thousands of vertices has
        # thousands of steps, each of them thousands of looks).
        self.steps = Positions(self.run.steps, self.snapshot)
        self.substeps = Positions(self.run.substeps[1:], self.substep)

    def substep(self, p):
        """A sub-step: its name, the entry looked at, its code lines, its caption, every
        vertex's state and the queue."""
        return (p.name, p.w, code_lines(p, self.adjacency), sub_caption(p, self.run, WORDS),
                {str(v): STATES[c] for v, c in enumerate(p.states)}, list(p.queue))

    def snapshot(self, position):
        """What the page shows at a step of the watching mode."""
        k, current = position.k, position.current
        if position.over:
            current = None
        distance = {v: d for v, d in enumerate(self.run.distance)
                    if d is not None and (self.run.discovered_at[v] <= k)}
        fresh = set(position.fresh)
        vertices = {str(v): [STATES[position.states[v]],
                             str(distance[v]) if v in distance else None, None,
                             "yes" if v in fresh else None] for v in range(self.n)}
        edges = {}
        for u, v in self.edges:
            child = v if self.from_vertex[v] == u else u if self.from_vertex[u] == v else None
            edges[f"{u}-{v}"] = ["yes" if child is not None and child in distance else "no",
                                 "yes" if current in (u, v) else None, None,
                                 "yes" if child in fresh and k > 0 else None]
        queue = list(position.queue)
        shown = [str(v) for v in queue]
        d_row = [[str(v), str(distance[v]) if v in distance else "",
                  "yes" if v == current else None] for v in range(self.n)]
        from_row = [[str(v), str(self.from_vertex[v]) if v in distance or position.over
                     else "", "yes" if v == current else None] for v in range(self.n)]
        return {"vertices": vertices, "edges": edges, "queue": shown, "fresh": fresh,
                "queueEmpty": not queue, "caption": self.lines[k],
                "notReached": self.closing if position.over else "",
                "counter": counter_of(k, self.last), "hash": f"#step={k}&speed=1",
                "valuetext": counter_of(k, self.last), "d": d_row, "fromVertex": from_row,
                "lists": {"current": [] if k == 0 or position.over else [position.current],
                          "looking": []}}


def strip_problems(got, queue, fresh, where):
    """The queue strip shows as many of the queue as it has room for: the whole queue, or as
    many vertices at each end, with the gap between them counting those left out; the vertices
    queued at this step among them are marked new. queue is the whole queue, as ids."""
    shown = got["queue"]
    if "gap" in shown:
        at = shown.index("gap")
        head, tail = shown[:at], shown[at + 1:]
        hidden = len(queue) - len(head) - len(tail)
        gap = WORDS["strip_gap"].format(hidden=hidden)
        right = (head and tail and hidden > 0 and head == queue[:len(head)] and
                 tail == queue[-len(tail):] and got.get("queueGap", gap) == gap)
    else:
        right = shown == queue
    problems = [] if right else [f"{where}: queue {str(shown)[:200]} "
                                 f"(gap {got.get('queueGap')!r}), the queue is {queue[:40]}"]
    if "queueNew" in got:
        new = [v for v in shown if v != "gap" and int(v) in fresh]
        if got["queueNew"] != new:
            problems.append(f"{where}: queueNew {got['queueNew']}, expected {new}")
    return problems


def compare(driver, want, where):
    got = driver.execute_script(READ_PAGE)
    problems = []
    problems += strip_problems(got, want["queue"], want["fresh"], where)
    for key in ("queueEmpty", "caption", "notReached", "counter", "hash",
                "valuetext", "d", "fromVertex", "edges", "lists"):
        if got[key] != want[key]:
            if isinstance(want[key], dict):
                wrong = sorted(e for e in set(got[key]) | set(want[key])
                               if got[key].get(e) != want[key].get(e))
                problems.append(f"{where}: {key} {wrong[:4]} are "
                                f"{[got[key].get(e) for e in wrong[:4]]}, expected "
                                f"{[want[key].get(e) for e in wrong[:4]]}")
            else:
                problems.append(f"{where}: {key} {str(got[key])[:200]}, expected "
                                f"{str(want[key])[:200]}")
    if set(got["vertices"]) != set(want["vertices"]):
        problems.append(f"{where}: the vertices drawn are {sorted(got['vertices'])}")
    for v, (state, distance, path, new) in want["vertices"].items():
        seen = got["vertices"].get(v, [None] * 5)
        if seen[:3] != [state, distance, path] or seen[3] != new:
            problems.append(f"{where}: vertex {v} is {seen[:4]}, expected "
                            f"{[state, distance, path, new]}")
        name = seen[4] or ""
        if not (name.startswith(f"vertex {v},") and STATE_WORDS[state] in name
                and (f"distance {distance}" in name) == (distance is not None)):
            problems.append(f"{where}: vertex {v} is named {name!r}")
    return problems[:6]


def press(driver, *keys):
    ActionChains(driver).send_keys(*keys).perform()


def open_at(driver, url, fragment=""):
    driver.get("about:blank")
    driver.get(url + fragment)


def check_every_step(driver, search):
    """Every step by the keyboard forwards, by the Back button backwards, and the ends."""
    problems = []
    steps, last = search.steps, search.last
    open_at(driver, search.url)
    problems += compare(driver, steps[0], "opened")
    for k in range(1, last + 1):
        press(driver, Keys.ARROW_RIGHT)
        problems += compare(driver, steps[k], f"→ to step {k}")
        if problems:
            return problems
    press(driver, Keys.ARROW_RIGHT)
    problems += compare(driver, steps[last], "→ past the last step")
    if " ".join(cell for _, cell, _ in steps[last]["fromVertex"]) + " " != \
            search.dump.replace(",", ""):
        problems.append("the fromVertex row at the last step is not the dump")
    back = driver.find_element(By.ID, "back")
    for k in range(last - 1, -1, -1):
        back.click()
        problems += compare(driver, steps[k], f"Back to step {k}")
        if problems:
            return problems
    press(driver, Keys.END)
    problems += compare(driver, steps[last], "End")
    press(driver, Keys.HOME)
    problems += compare(driver, steps[0], "Home")
    driver.find_element(By.ID, "last").click()
    problems += compare(driver, steps[last], "Last button")
    driver.find_element(By.ID, "first").click()
    driver.find_element(By.ID, "forward").click()
    problems += compare(driver, steps[1], "First, then Forward buttons")
    return problems + check_clean(driver)


def check_sampled_steps(driver, search):
    """A large search, sampled: steps opened by the address, and moves by keys between."""
    problems = []
    last = search.last
    for k in sorted({0, 1, 2, last // 3, last // 2, last - 1, last}):
        open_at(driver, search.url, f"#step={k}")
        problems += compare(driver, search.steps[k], f"opened at #step={k}")
        if 0 < k < last:
            press(driver, Keys.ARROW_RIGHT)
            problems += compare(driver, search.steps[k + 1], f"→ from step {k}")
    return problems + check_clean(driver)


def check_clean(driver):
    problems = []
    requested = driver.execute_script("return performance.getEntriesByType('resource').length")
    if requested:
        problems.append(f"the page requested {requested} resources")
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    if errors:
        problems.append(f"console errors: {errors[:3]}")
    return problems


def path_text(search, v, k):
    """What a click on v at step k says, and the vertices it marks."""
    known = search.steps[k]["vertices"][str(v)][1] is not None
    if not known:
        if k == search.last:
            return f"{v} is not reached from {search.root}", set()
        return f"{v} is not discovered yet at step {k}", set()
    path = [v]
    while path[-1] != search.root:
        path.append(search.from_vertex[path[-1]])
    path.reverse()
    count = len(path) - 1
    return (f"path from {search.root} to {v}: {', '.join(map(str, path))} "
            f"({count} edge{'' if count == 1 else 's'})"), {str(x) for x in path}


def check_clicks(driver, search):
    """A click shows only what is known at the step: a path from the vertex's discovery on;
    before it, that it is not discovered yet, marking nothing; not reached only at the end.
    Tab reaches the vertices and Enter on one does what a click does."""
    problems = []
    far = search.order[-1]
    cases = [(0, far), (0, search.root), (search.last, far), (search.last, search.root)]
    discovery = next(k for k, s in enumerate(search.steps) if s["vertices"][str(far)][1])
    cases += [(discovery - 1, far), (discovery, far)] if discovery > 0 else []
    for v in search.unreached[:1]:
        cases += [(search.last - 1, v), (search.last, v)]
    for k, v in cases:
        open_at(driver, search.url, f"#step={k}")
        click_vertex(driver, v)
        text, on_path = path_text(search, v, k)
        got = driver.execute_script(READ_PAGE)
        marked = {u for u, seen in got["vertices"].items() if seen[2] == "yes"}
        edges = {e for e, seen in got["edges"].items() if seen[2] == "yes"}
        want_edges = {f"{min(u, search.from_vertex[u])}-{max(u, search.from_vertex[u])}"
                      for u in map(int, on_path) if u != search.root}
        if got["path"] != text or marked != on_path or edges != want_edges:
            problems.append(f"click on {v} at step {k}: {got['path']!r} marking "
                            f"{sorted(marked)} and {sorted(edges)}, expected {text!r}")
    corner = driver.execute_script(
        "document.getElementById('graph').scrollTo(0, 0);"
        "const r = document.querySelector('#graph svg').getBoundingClientRect();"
        "return [Math.ceil(r.left) + 2, Math.ceil(r.top) + 2];")
    background = ActionBuilder(driver)
    background.pointer_action.move_to_location(*corner).click()
    background.perform()
    if driver.execute_script(READ_PAGE)["path"] != "":
        problems.append("a click on the background leaves the path shown")
    click_vertex(driver, search.root)
    press(driver, Keys.ESCAPE)
    if driver.execute_script(READ_PAGE)["path"] != "":
        problems.append("Escape leaves the path shown")
    driver.execute_script("document.getElementById('find-vertex').focus()")
    press(driver, Keys.TAB)
    focused = driver.execute_script("return document.activeElement.dataset.vertex ?? null")
    if focused is None:
        problems.append("Tab from Find vertex does not reach a vertex")
    else:
        press(driver, Keys.ENTER)
        text, _ = path_text(search, int(focused), search.last)
        if driver.execute_script(READ_PAGE)["path"] != text:
            problems.append(f"Enter on vertex {focused} does not show its path")
    return problems


def state_of(driver):
    return driver.execute_script(
        "return [location.hash, document.getElementById('path').textContent,"
        " document.getElementById('play').textContent, document.activeElement.id || "
        " document.activeElement.tagName]")


def check_keys(driver, search):
    """Every key with and without each modifier; Space and Enter on focused buttons; the
    focus kept when a button becomes disabled; the zoom's keys."""
    problems = []
    middle = max(1, search.last // 2)
    speed = "&speed=1"
    plain = {Keys.ARROW_RIGHT: f"#step={middle + 1}", Keys.ARROW_LEFT: f"#step={middle - 1}",
             Keys.HOME: "#step=0", Keys.END: f"#step={search.last}"}
    for key, want in plain.items():
        for modifier in (Keys.CONTROL, Keys.SHIFT, Keys.ALT, None):
            open_at(driver, search.url, f"#step={middle}")
            if modifier is None:
                press(driver, key)
            else:
                ActionChains(driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
            got = state_of(driver)[0]
            expected = want + speed if modifier is None else f"#step={middle}{speed}"
            if got != expected:
                problems.append(f"{key!r} with {modifier!r}: {got}, expected {expected}")
    for modifier in (Keys.CONTROL, Keys.SHIFT, Keys.ALT):
        open_at(driver, search.url, f"#step={middle}")
        click_vertex(driver, search.root)
        for key in (Keys.ESCAPE, Keys.SPACE):
            ActionChains(driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
        hash_, path, play, _ = state_of(driver)
        if path == "" or "Play" not in play or hash_ != f"#step={middle}{speed}":
            problems.append(f"Escape or Space with {modifier!r} acted: {hash_} {play!r}")
    open_at(driver, search.url, f"#step={middle}")
    driver.execute_script("document.getElementById('forward').focus()")
    press(driver, Keys.SPACE)
    time.sleep(1.5)
    hash_, _, play, _ = state_of(driver)
    if hash_ != f"#step={middle + 1}{speed}" or "Play" not in play:
        problems.append(f"Space on a focused Forward gives {hash_}, {play!r}")
    driver.execute_script("document.getElementById('back').focus()")
    press(driver, Keys.ENTER)
    if state_of(driver)[0] != f"#step={middle}{speed}":
        problems.append("Enter on a focused Back does not go one step back")
    driver.execute_script("document.getElementById('forward').focus()")
    for _ in range(search.last - middle):
        press(driver, Keys.ENTER)
    hash_, _, _, focused = state_of(driver)
    if hash_ != f"#step={search.last}{speed}" or focused != "back":
        problems.append(f"Enter on Forward to the end: {hash_}, focus on {focused}")
    driver.execute_script("document.getElementById('first').focus()")
    press(driver, Keys.SPACE)
    if state_of(driver)[3] != "forward":
        problems.append("the focus leaves the toolbar when First becomes disabled")
    return problems + check_zoom_keys(driver, search)


def check_zoom_keys(driver, search):
    """The zoom's keys: + and = zoom in and - out by a quarter, + with Shift too (it is Shift
    and = on many keyboards), 0 fits; with Ctrl or Alt they are the browser's, and no zoom key
    steps the search."""
    problems = []
    width = "return Number(document.getElementById('drawing').getAttribute('width'))"
    cases = (("+", None, 1.25), ("+", Keys.SHIFT, 1.25), ("=", None, 1.25), ("-", None, 0.8),
             ("+", Keys.CONTROL, 1), ("-", Keys.ALT, 1))
    for key, modifier, factor in cases:
        open_at(driver, search.url, "#step=1")
        press(driver, "0", "-", "-")  # fitted, then out twice: neither bound is near
        before = driver.execute_script(width)
        if modifier is None:
            press(driver, key)
        else:
            ActionChains(driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
        after = driver.execute_script(width)
        if not before or abs(after / before - factor) > 0.01 or \
                state_of(driver)[0] != "#step=1&speed=1":
            problems.append(f"{key!r} with {modifier!r} changes the drawing's width from "
                            f"{before} to {after} (expected {factor} times) at "
                            f"{state_of(driver)[0]}")
    return problems


def check_play_and_address(driver, search):
    """Space plays and pauses at the speed of the address; the speed is kept in the address;
    the slider's ends; the step in the address at and past its bounds."""
    problems = []
    last = search.last
    for fragment, want in ((f"#step={last + 93}", f"#step={last}&speed=1"),
                           (f"#step={last}", f"#step={last}&speed=1"),
                           (f"#step={last - 1}", f"#step={last - 1}&speed=1"),
                           ("#step=0", "#step=0&speed=1"), ("#step=-1", "#step=0&speed=1"),
                           ("#step=two", "#step=0&speed=1"), ("#speed=7", "#step=0&speed=1"),
                           ("#step=1&speed=3", "#step=1&speed=3"),
                           ("#step=1&speed=0.25", "#step=1&speed=0.25")):
        open_at(driver, search.url, fragment)
        got = state_of(driver)[0]
        counter = driver.find_element(By.ID, "counter").text
        k = int(want.split("&")[0].split("=")[1])
        if got != want or counter != counter_of(k, last):
            problems.append(f"opened at {fragment}: {got}, {counter!r}; expected {want}")
    open_at(driver, search.url, "#step=0&speed=0.25")
    if driver.find_element(By.ID, "speed").get_attribute("value") != "0.25":
        problems.append("the speed in the address is not the speed control's")
    press(driver, Keys.SPACE)
    time.sleep(1.2)
    hash_, _, play, _ = state_of(driver)
    reached = int(hash_.split("&")[0].split("=")[1])
    if reached < min(3, last) or "Pause" not in play:
        problems.append(f"at 0.25 s a step, play reached {hash_} in 1.2 s")
    press(driver, Keys.SPACE)
    paused_at = state_of(driver)[0]
    time.sleep(0.8)
    if state_of(driver)[0] != paused_at or "Play" not in state_of(driver)[2]:
        problems.append("Space does not pause")
    select = driver.find_element(By.ID, "speed")
    select.find_element(By.CSS_SELECTOR, 'option[value="2"]').click()
    if not state_of(driver)[0].endswith("&speed=2"):
        problems.append(f"a speed chosen is not in the address: {state_of(driver)[0]}")
    slider = driver.find_element(By.ID, "slider")
    half = slider.size["width"] // 2
    for offset, want in ((half - 1, last), (-half + 1, 0)):
        ActionChains(driver).move_to_element_with_offset(slider, offset, 0).click().perform()
        if not state_of(driver)[0].startswith(f"#step={want}&"):
            problems.append(f"a click at the slider's end gives {state_of(driver)[0]}")
    durations = driver.execute_script(
        "return [...document.querySelectorAll('#graph .body, #graph line')]"
        ".map(e => getComputedStyle(e).transitionDuration)")
    if any(d != "0s" for d in durations):
        problems.append(f"transitions under reduced motion: {set(durations)}")
    return problems


POSITIONS = """
const at = {};
for (const g of document.querySelectorAll('#graph svg g[data-vertex]')) {
  const r = g.querySelector('.body').getBoundingClientRect();
  at[g.dataset.vertex] = [r.left + r.width / 2, r.top + r.height / 2, r.width / 2];
}
return at;
"""


def reading_order(at, vertices):
    """The vertices read as a book: by rows (centres within a radius of each other), top to
    bottom, each left to right."""
    rows, out = [], []
    for v in sorted(vertices, key=lambda v: at[str(v)][1]):
        if rows and at[str(v)][1] - at[str(rows[-1][0])][1] <= at[str(v)][2]:
            rows[-1].append(v)
        else:
            rows.append([v])
    for row in rows:
        out += sorted(row, key=lambda v: at[str(v)][0])
    return out


def check_layout(driver, search, grid=False, order=True):
    """The layout tells nothing of the search: read by rows it is not the dequeue order; the
    grid's neighbours are nearer each other than any other two vertices; the pieces never
    reached lie apart from the reached one, and are labelled only at the last step."""
    problems = []
    open_at(driver, search.url, "#step=0")
    driver.find_element(By.ID, "fit").click()
    at = driver.execute_script(POSITIONS)
    read = reading_order(at, search.order)
    same = sum(a == b for a, b in zip(read, search.order))
    if order and (read == search.order or (search.n >= 50 and same >= len(read) / 2)):
        problems.append(f"read by rows, the drawing gives the dequeue order ({same} of "
                        f"{len(read)} places)")
    if grid:
        def near(u, v):
            return ((at[str(u)][0] - at[str(v)][0]) ** 2
                    + (at[str(u)][1] - at[str(v)][1]) ** 2) ** 0.5
        longest = max(near(u, v) for u, v in search.edges)
        edges = set(search.edges)
        closest = min(near(u, v) for u in range(search.n) for v in range(u + 1, search.n)
                      if (u, v) not in edges)
        if longest >= closest:
            problems.append(f"the grid's longest edge {longest:.0f} px is not shorter than "
                            f"the closest two vertices that are not neighbours ({closest:.0f})")
    if search.unreached:
        def box(vertices):
            xs = [at[str(v)][0] for v in vertices]
            ys = [at[str(v)][1] for v in vertices]
            r = at[str(search.root)][2]
            return min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r
        a, b = box(search.order), box(search.unreached)
        if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
            problems.append(f"the unreached pieces {b} overlap the reached piece {a}")
        label = ("return [...document.querySelectorAll('#graph text')].filter(t => "
                 "t.getBoundingClientRect().width > 0).map(t => t.textContent)")
        want = f"not reached from {search.root}"
        for k, shown in ((search.last - 1, False), (search.last, True)):
            open_at(driver, search.url, f"#step={k}")
            if (want in driver.execute_script(label)) != shown:
                problems.append(f"the label {want!r} is {'not ' if shown else ''}shown at "
                                f"step {k}")
    open_at(driver, search.url, "#step=0")
    small = driver.execute_script(
        "return Math.min(...[...document.querySelectorAll('#graph text.label')]"
        ".map(t => t.getBoundingClientRect().height))")
    if small < 12:
        problems.append(f"at opening the smallest label is {small:.1f} px tall")
    return problems


OPENING = """
const box = document.getElementById('graph'), b = box.getBoundingClientRect();
const inner = [b.left + box.clientLeft, b.top + box.clientTop];
inner.push(inner[0] + box.clientWidth, inner[1] + box.clientHeight);
const rect = (e) => { const r = e.getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom]; };
const discs = arguments[0].map((v) => rect(document.querySelector(
  `#graph svg [data-vertex="${v}"] .body`)));
const label = rect(document.querySelector(
  `#graph svg [data-vertex="${arguments[0][0]}"] text.distance`));
return {inner, discs, label};"""

# The not-reached box at Fit: its outline (stroke included) and its label inside the drawing's
# viewBox, and the drawing inside the box that shows it.
PIECE_BOX = """
const svg = document.getElementById('drawing'), vb = svg.viewBox.baseVal;
const piece = document.getElementById('not-reached-piece');
const rect = piece.querySelector('rect'), b = rect.getBBox();
const half = Number.parseFloat(getComputedStyle(rect).strokeWidth) / 2;
const t = piece.querySelector('text').getBBox();
const graph = document.getElementById('graph'), g = graph.getBoundingClientRect();
const s = svg.getBoundingClientRect();
return {outline: [b.x - half, b.y - half, b.x + b.width + half, b.y + b.height + half],
        view: [vb.x, vb.y, vb.x + vb.width, vb.y + vb.height],
        label: [t.x, t.y, t.x + t.width, t.y + t.height], rect: [b.x, b.y, b.x + b.width,
        b.y + b.height], fit: [s.right - g.left - graph.clientLeft - graph.clientWidth,
        s.bottom - g.top - graph.clientTop - graph.clientHeight]};"""


def within(a, b, slack=0.5):
    """Whether the box a (left, top, right, bottom) lies inside the box b."""
    return (a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[2] <= b[2] + slack
            and a[3] <= b[3] + slack)


def check_opening(driver, search):
    """A small reached piece beside the pieces never reached opens filling the drawing's box at
    1200 and 375 pixels wide: every reached vertex and the root's distance label inside it,
    the piece across two fifths of its width or height at least, and the root's centre a
    sixth of the box's smaller side at least from every edge, not squeezed into a corner. At
    the last step and Fit, the not-reached box, its outline and its label lie inside the
    drawing's viewBox, and the drawing inside the box that shows it."""
    problems = []
    try:
        for width, height in ((1200, 900), (375, 800)):
            driver.set_window_size(width, height)
            open_at(driver, search.url, "#step=0")
            got = driver.execute_script(OPENING, [search.root] + search.order[1:])
            inner, discs = got["inner"], got["discs"]
            out = [v for v, disc in zip(search.order, discs) if not within(disc, inner)]
            if out or not within(got["label"], inner):
                problems.append(f"{width} px: the reached vertices {out} or the root's label "
                                f"{got['label']} lie outside the drawing's box {inner}")
            span = [max(d[i + 2] for d in discs) - min(d[i] for d in discs) for i in (0, 1)]
            sides = [inner[2] - inner[0], inner[3] - inner[1]]
            if max(span[0] / sides[0], span[1] / sides[1]) < 0.4:
                problems.append(f"{width} px: the reached piece spans {span} of the box's "
                                f"{sides}")
            root = discs[0]
            centre = [(root[0] + root[2]) / 2, (root[1] + root[3]) / 2]
            edge = min(centre[0] - inner[0], inner[2] - centre[0], centre[1] - inner[1],
                       inner[3] - centre[1])
            if edge < min(sides) / 6:
                problems.append(f"{width} px: the root's centre is {edge:.0f} px from an edge "
                                f"of the {sides} box")
        driver.set_window_size(1200, 900)
        open_at(driver, search.url, f"#step={search.last}")
        driver.find_element(By.ID, "fit").click()
        got = driver.execute_script(PIECE_BOX)
        if not within(got["outline"], got["view"]) or not within(got["label"], got["rect"]) \
                or max(got["fit"]) > 1:
            problems.append(f"the not-reached box {got['outline']} or its label "
                            f"{got['label']} is cut off by the drawing's viewBox {got['view']}, "
                            f"or the drawing at Fit passes the box by {got['fit']} px")
    finally:
        driver.set_window_size(1200, 900)
    return problems


LABEL_BOXES = """
const rect = (e) => { const r = e.getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom]; };
const out = [];
for (const g of document.querySelectorAll('#graph svg g[data-vertex]')) {
  const label = g.querySelector('text.distance');
  out.push([rect(g.querySelector('.body')),
            getComputedStyle(label).visibility === 'visible' ? rect(label) : null]);
}
return out;"""


def check_labels(driver, search):
    """At the last step, where every distance known is shown, no distance label overlaps
    another vertex's disc or another distance label."""
    open_at(driver, search.url, f"#step={search.last}")
    driver.find_element(By.ID, "fit").click()
    boxes = driver.execute_script(LABEL_BOXES)

    def meet(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

    def on_disc(label, disc):  # the disc's box holds the circle, the box's nearest point to it
        cx, cy, r = (disc[0] + disc[2]) / 2, (disc[1] + disc[3]) / 2, (disc[2] - disc[0]) / 2
        x, y = min(max(cx, label[0]), label[2]), min(max(cy, label[1]), label[3])
        return (x - cx) ** 2 + (y - cy) ** 2 < r * r
    problems = []
    for v, (_, label) in enumerate(boxes):
        if label is None:
            continue
        for u, (disc, other) in enumerate(boxes):
            if u != v and (on_disc(label, disc) or (other and u > v and meet(label, other))):
                problems.append(f"the distance label of {v} overlaps "
                                f"{'the disc' if on_disc(label, disc) else 'the label'} of {u}")
    return problems


def check_widths(driver, search, sampled=False):
    """At 375, 800, 1280 and 1920 pixels wide, the current vertex is inside the visible part of the
    drawing at every step (or at sampled steps), nothing is wider than the window, and no
    control stands alone on a line; from 1280 pixels on no line of the code wraps."""
    problems = []
    inside = """
      const k = Number(location.hash.match(/step=(\\d+)/)[1]);
      const v = arguments[0][k];
      const g = document.querySelector(`#graph svg [data-vertex="${v}"] .body`);
      const r = g.getBoundingClientRect(), box = document.getElementById('graph')
        .getBoundingClientRect();
      const seen = r.left >= Math.max(box.left, 0) - 1 && r.top >= Math.max(box.top, 0) - 1 &&
        r.right <= Math.min(box.right, innerWidth) + 1 &&
        r.bottom <= Math.min(box.bottom, innerHeight) + 1;
      // The controls of each bar, counted by line: a line is where their middles lie.
      const rows = [...document.querySelectorAll('[role=toolbar], #more-controls')].map(
        (bar) => { const lines = {}; for (const c of bar.children) {
          const r = c.getBoundingClientRect();
          const line = Math.round((r.top + r.height / 2) / 12);
          if (r.width) lines[line] = (lines[line] || 0) + 1; } return Object.values(lines); });
      const wrapped = [...document.querySelectorAll('#code code')].filter(
        (code) => code.getClientRects().length > 1).map((code) => code.parentNode.dataset.line);
      return [seen, document.documentElement.scrollWidth, innerWidth, rows, wrapped];"""
    currents = [search.root] + search.order
    try:
        for width in (375, 800, 1280, 1920):
            driver.set_window_size(width, 800)
            open_at(driver, search.url, "#step=0")
            steps = range(search.last + 1)
            if sampled:
                steps = sorted({0, 1, search.last // 4, search.last // 2, search.last})
            for k in steps:
                if sampled or k == 0:
                    open_at(driver, search.url, f"#step={k}")
                else:
                    press(driver, Keys.ARROW_RIGHT)
                seen, scroll_width, inner, rows, wrapped = driver.execute_script(inside, currents)
                if wrapped and width >= 1280:
                    problems.append(f"{width} px: the code's lines {wrapped} wrap")
                    break
                if not seen:
                    problems.append(f"{width} px: the current vertex at step {k} is out of view")
                    break
                if scroll_width > inner or any(1 in row for row in rows if len(row) > 1):
                    problems.append(f"{width} px: the page is {scroll_width} px wide, or a "
                                    f"control is alone on a line ({rows})")
                    break
    finally:
        driver.set_window_size(1200, 900)
    return problems


LOOKS = """
const look = (e) => { const s = getComputedStyle(e);
  return [s.fill, s.stroke, s.strokeWidth, s.strokeDasharray, s.visibility]; };
const text = (e) => e ? getComputedStyle(e).fill : null;
const states = {};
for (const g of document.querySelectorAll('#graph svg g[data-vertex]:not([data-path])')) {
  if (!states[g.dataset.state]) states[g.dataset.state] = [look(g.querySelector('.body')),
    text(g.querySelector('text.label'))];
}
const legend = {};
for (const g of document.querySelectorAll('#legend svg g[data-look]')) {
  if (!g.querySelector('.ring')) legend[g.dataset.look] = look(g.querySelector('.body'));
}
const kind = (e) => e.dataset.path ? 'path' : e.dataset.new ? 'made' : e.dataset.current ? 'listed'
  : e.dataset.tree === 'yes' ? 'tree' : 'other';
const edges = {}, edgeLegend = {};
for (const e of document.querySelectorAll('#graph svg line[data-edge]')) edges[kind(e)] = look(e);
for (const e of document.querySelectorAll('#legend line')) edgeLegend[e.dataset.look] = look(e);
const fresh = document.querySelector('#graph svg g[data-new="yes"] .new-mark');
const marks = {fresh: fresh && look(fresh),
               freshLegend: look(document.querySelector('#legend .ring[data-look="new"]')),
               root: look(document.querySelector('#graph svg .root-mark')),
               rootLegend: look(document.querySelector('#legend .ring[data-look="root"]')),
               distance: text(document.querySelector('#graph svg text.distance'))};
return {states, legend, edges, edgeLegend, marks};
"""


def luminance(colour):
    """The relative luminance of a CSS rgb() colour, as WCAG defines it."""
    r, g, b = (int(x) / 255 for x in re.findall(r"\d+", colour)[:3])
    lin = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in (r, g, b)]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def check_looks(driver, search, steps, states):
    """Every look as the browser computes it: a vertex in each state, an edge of each kind and
    the marks are painted as their legend entries; text has 4.5:1 against what is under it
    and graphics 3:1 against the white drawing; any two states or edge kinds differ in more
    than hue: in lightness (1.5:1 at least), outline width or dash."""
    problems = []
    white = "rgb(255, 255, 255)"
    seen_states, seen_edges = {}, {}
    for k in steps:
        open_at(driver, search.url, f"#step={k}")
        if k == steps[-1]:
            driver.find_element(By.CSS_SELECTOR,
                                f'#graph svg [data-vertex="{search.order[-1]}"] .body').click()
        looks = driver.execute_script(LOOKS)
        for state, (body, label) in looks["states"].items():
            seen_states[state] = body
            if body != looks["legend"].get(state):
                problems.append(f"step {k}: a {state} vertex is painted {body}, its legend "
                                f"swatch {looks['legend'].get(state)}")
            if contrast(label, body[0]) < 4.5:
                problems.append(f"{state}: label {label} on {body[0]} is "
                                f"{contrast(label, body[0]):.2f}:1")
            if max(contrast(body[1], white), contrast(body[0], white)) < 3:
                problems.append(f"{state}: vertex {body[:2]} has less than 3:1 on white")
        for kind, line in looks["edges"].items():
            seen_edges[kind] = line
            if line != looks["edgeLegend"].get(kind):
                problems.append(f"step {k}: a {kind} edge is painted {line}, its legend line "
                                f"{looks['edgeLegend'].get(kind)}")
            if contrast(line[1], white) < 3:
                problems.append(f"{kind} edges {line[1]}: {contrast(line[1], white):.2f}:1")
        marks = looks["marks"]
        if marks["fresh"] and marks["fresh"] != marks["freshLegend"]:
            problems.append(f"the mark of a vertex queued at this step {marks['fresh']} is not "
                            f"its legend's {marks['freshLegend']}")
        if marks["root"] != marks["rootLegend"]:
            problems.append("the root's mark is not its legend's")
        if contrast(marks["distance"], white) < 4.5:
            problems.append(f"distance labels {marks['distance']} on white")
    for name, seen in (("states", seen_states), ("edge kinds", seen_edges)):
        items = sorted(seen.items())
        for i, (a, la) in enumerate(items):
            for b, lb in items[i + 1:]:
                if la[0] == lb[0] and la[1] == lb[1]:
                    problems.append(f"{name} {a} and {b} are painted alike: {la} {lb}")
                if contrast(la[0], lb[0]) < 1.5 and la[2:4] == lb[2:4] and \
                        contrast(la[1], lb[1]) < 1.5:
                    problems.append(f"{name} {a} and {b} differ by hue alone: {la} {lb}")
    if set(seen_states) != states or set(seen_edges) != {"tree", "made", "listed", "other",
                                                         "path"}:
        problems.append(f"looks seen: {sorted(seen_states)} {sorted(seen_edges)}")
    return problems


def check_policy(driver, search):
    """The page as written carries exactly the policy, in an http-equiv meta, with the hashes of
    its style and script; in the browser an injected style, script and fetch() are refused."""
    problems = []
    page = open(search.page_file, encoding="utf-8").read()

    def digest(text):
        return base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()
    style = re.search(r"<style>(.*?)</style>", page, re.S).group(1)
    script = re.findall(r"<script>(.*?)</script>", page, re.S)[-1]
    policy = (f"default-src 'none'; style-src 'sha256-{digest(style)}'; "
              f"script-src 'sha256-{digest(script)}'")
    metas = re.findall(r"<meta [^>]*Content-Security-Policy[^>]*>", page)
    if metas != [f'<meta http-equiv="Content-Security-Policy" content="{policy}">']:
        problems.append(f"the policy is {metas}, expected {policy}")
    if "<noscript>" not in page or "graph-paths-draw --steps" not in page:
        problems.append("no noscript note naming --steps")
    open_at(driver, search.url)
    refused = driver.execute_async_script("""
      const done = arguments[arguments.length - 1];
      const seen = [];
      document.addEventListener('securitypolicyviolation', (e) => seen.push(e.effectiveDirective));
      const style = document.createElement('style');
      style.textContent = '#caption { color: rgb(1, 2, 3) }';
      document.head.append(style);
      const script = document.createElement('script');
      script.textContent = 'window.injected = true';
      document.head.append(script);
      fetch(location.href).then(() => 'fetched', () => 'refused').then((fetched) =>
        setTimeout(() => done([seen.sort(), getComputedStyle(
          document.getElementById('caption')).color, window.injected === true, fetched]), 100));
    """)
    seen, colour, injected, fetched = refused
    if colour == "rgb(1, 2, 3)" or injected or fetched != "refused" or \
            not {"script-src-elem", "style-src-elem"} <= set(seen):
        problems.append(f"injected content not refused: {refused}")
    driver.get_log("browser")  # the refusals, reported on the console, are not the page's
    return problems


def check_axe(driver, search, axe):
    """axe-core's WCAG 2.1 A and AA rules at the first, a middle and the last step, a path
    shown, and in practice mode after a wrong answer."""
    problems = []
    source = open(axe, encoding="utf-8").read()
    middle = search.substeps[len(search.substeps) // 2][0]
    for k, practice in ((0, ""), (search.last // 2, ""), (search.last, ""), (0, "&practice=1"),
                        (middle, "&detail=1"), ("1.0", "&detail=1&practice=1")):
        open_at(driver, search.url, f"#step={k}{practice}")
        driver.find_element(By.CSS_SELECTOR,
                            f'#graph svg [data-vertex="{search.order[-1]}"] .body').click()
        problems += [f"step {k}: {v}" for v in run_axe(driver, axe, source)]
    return problems


HANDOUT_ARRAYS = """
return [...document.querySelectorAll('#handout .handout-arrays tr')].map(
  (tr) => [...tr.children].map((cell) => cell.textContent));
"""


def run_axe(driver, axe, source=None):
    """axe-core's WCAG 2.1 A and AA violations on the page as it stands."""
    driver.execute_script(source or open(axe, encoding="utf-8").read())
    return driver.execute_async_script("""
      const done = arguments[arguments.length - 1];
      axe.run(document, {runOnly: {type: 'tag',
                                   values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})
        .then((r) => done(r.violations.map((v) => `${v.id}: ${v.nodes.length} (` +
                                                  `${v.nodes[0].target})`)),
              (e) => done([`axe failed: ${e}`]));""")


def check_handout(driver, search, output):
    """The printed page is the handout: a panel per step with its line (the last with the
    closing line), none of the controls' labels, and the arrays after the last step: d empty
    for a vertex never reached, fromVertex the dump. Its pages are left as pictures in the
    output folder."""
    problems = []
    open_at(driver, search.url)
    stem = "handout-" + search.name.removesuffix(".txt")
    pdf = os.path.join(output, stem + ".pdf")
    with open(pdf, "wb") as f:
        f.write(print_pdf(driver))
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, check=True).stdout
    flat = " ".join(text.decode().split())
    for line in search.lines + ([search.closing] if search.closing else []):
        if " ".join(line.split()) not in flat:
            problems.append(f"the handout lacks {line!r}")
    for label in ("First", "Forward", "Play", "Print handout", "Fit", "Speed", "Back"):
        if re.search(rf"\b{label}\b", flat):
            problems.append(f"the handout shows the control {label!r}")
    panels = driver.execute_script("return document.querySelectorAll('#handout .panel').length")
    if panels != search.last + 1:
        problems.append(f"the handout has {panels} panels for {search.last + 1} steps")
    want = []
    for start in range(0, search.n, 16):
        ids = range(start, min(search.n, start + 16))
        want += [["vertex"] + [str(v) for v in ids],
                 ["d"] + ["" if search.run.distance[v] is None else str(search.run.distance[v])
                          for v in ids],
                 ["fromVertex"] + [str(search.from_vertex[v]) for v in ids]]
    arrays = driver.execute_script(HANDOUT_ARRAYS)
    if arrays != want:
        problems.append(f"the handout's arrays are {arrays}, expected {want}")
    for old in os.listdir(output):
        if old.startswith(stem + "-") and old.endswith(".png"):
            os.remove(os.path.join(output, old))
    subprocess.run(["pdftoppm", "-png", "-r", "60", pdf, os.path.join(output, stem)],
                   check=True)
    return problems


def check_many_steps(driver, search):
    """A search of more than 48 steps prints 48 panels: the first, the last and evenly
    spaced ones, and says which steps were left out."""
    open_at(driver, search.url)
    driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
    shown, note = driver.execute_script(
        "return [[...document.querySelectorAll('#handout figcaption')].map(f => "
        "f.textContent.split(':')[0]), document.querySelector('#handout .left-out')"
        "?.textContent ?? '']")
    problems = []
    if len(shown) != 48 or shown[0] != "step 0" or shown[-1] != f"step {search.last}":
        problems.append(f"the handout of {search.last + 1} steps shows {len(shown)}: "
                        f"{shown[:3]} ... {shown[-2:]}")
    if "left out: steps 1" not in note and "left out: steps 2" not in note:
        problems.append(f"the handout does not say which steps it left out: {note!r}")
    return problems


PRACTICE = """
const el = (id) => document.getElementById(id);
return [el('practice-state').dataset.phase, el('feedback').dataset.verdict ?? null,
        el('feedback').textContent, el('score').textContent, location.hash,
        [...document.querySelectorAll('#graph svg [data-chosen="yes"]')].map(
          (g) => g.dataset.vertex),
        ['check', 'yes', 'no', 'reveal'].filter((id) => el(id).getClientRects().length > 0)];
"""
# The practice buttons each phase shows.
CONTROLS = {"revealed": [], "finished": [], "ask-dequeue": ["reveal"],
            "ask-discovered": ["check", "reveal"], "ask-look": ["yes", "no", "reveal"]}


def practice_of(driver, problems):
    """The practice panel: its phase, the feedback's verdict and text, the score, the address,
    the vertices chosen; a problem is added when the buttons shown are not the phase's."""
    *seen, shown = driver.execute_script(PRACTICE)
    if shown != CONTROLS.get(seen[0]):
        problems.append(f"in the phase {seen[0]} the buttons {shown} show")
    return seen


def click_vertex(driver, v, keyboard=False):
    vertex = driver.find_element(By.CSS_SELECTOR, f'#graph svg [data-vertex="{v}"]')
    if not keyboard:  # the disc itself: the group's box holds its hidden labels too
        vertex = vertex.find_element(By.CSS_SELECTOR, ".body")
    if keyboard:
        driver.execute_script("arguments[0].focus()", vertex)
        press(driver, Keys.ENTER)
    else:
        vertex.click()


def press_button(driver, name, keyboard=False):
    if keyboard:
        driver.execute_script(f"document.getElementById('{name}').focus()")
        press(driver, Keys.ENTER)
    else:
        driver.find_element(By.ID, name).click()


def check_practice(driver, search, keyboard=False, wrong=False):
    """Practice mode, with the test's own replay as the key: every question answered right
    goes through every step to the full score; with wrong, a wrong answer of each kind the
    search allows gets its verdict and its reason and reveals nothing, Show me reveals a step
    and the score counts it; #step=K&practice=1 opens at K asking."""
    problems = []
    order, steps, last = search.order, search.steps, search.last
    open_at(driver, search.url, "#step=0&practice=1")
    expected_wrong = []  # the kinds of wrong answer tried so far
    wrong_steps = set()  # the steps not answered right at the first try
    for k in range(last):
        phase, *_ = practice_of(driver, problems)
        if phase != "ask-dequeue":
            problems.append(f"step {k}: phase {phase}, expected ask-dequeue")
            return problems
        current = order[k]
        fresh = [int(v) for v, seen in steps[k + 1]["vertices"].items() if seen[3] == "yes"]
        tries = []
        if wrong:
            queued = [int(v) for v in steps[k]["queue"] if v != "gap" and int(v) != current]
            undiscovered = [v for v in range(search.n)
                            if steps[k]["vertices"][str(v)][0] in ("undiscovered", "unreached")]
            finished = order[:k]
            for name, pool, reason in (
                    ("queued", queued, f"is in the queue, but {current} is at its front: the "
                                       f"queue is first in, first out"),
                    ("undiscovered", undiscovered, "is not in the queue yet: it has not been "
                                                   "discovered"),
                    ("finished", finished, "was taken out at step")):
                if pool and name not in expected_wrong:
                    expected_wrong.append(name)
                    tries.append((pool[0], f"{pool[0]} {reason}"))
        for v, reason in tries:
            wrong_steps.add(k + 1)
            click_vertex(driver, v, keyboard)
            phase, verdict, text, _, hash_, _ = practice_of(driver, problems)
            if (phase, verdict) != ("ask-dequeue", "wrong") or not text.startswith(reason) \
                    or not hash_.startswith(f"#step={k}&"):
                problems.append(f"step {k + 1}: taking out {v} gave {phase} {verdict} {text!r}")
        click_vertex(driver, current, keyboard)
        phase, verdict, *_ = practice_of(driver, problems)
        if (phase, verdict) != ("ask-discovered", "right"):
            problems.append(f"step {k + 1}: taking out {current} gave {phase} {verdict}")
            return problems
        if wrong and k == 1:  # the search's second step: Show me, counted as not right
            press_button(driver, "reveal", keyboard)
            wrong_steps.add(k + 1)
        else:
            if wrong:
                others = [v for v in range(search.n) if v not in fresh and v != current]
                extra = next((v for v in others if v in search.adjacency[current]), None)
                far = next((v for v in others if v not in search.adjacency[current]), None)
                picks = [(v, f"{v} was already discovered at step" if v == extra else
                          f"{v} is not in the list of {current}") for v in (extra, far)
                         if v is not None][:1 if expected_wrong.count("list") else 2]
                for v, reason in picks:
                    wrong_steps.add(k + 1)
                    click_vertex(driver, v, keyboard)
                    press_button(driver, "check", keyboard)
                    phase, verdict, text, *_ = practice_of(driver, problems)
                    if (phase, verdict) != ("ask-discovered", "wrong") or reason not in text:
                        problems.append(f"step {k + 1}: choosing {v}: {phase} {verdict} "
                                        f"{text!r}, expected {reason!r}")
                    click_vertex(driver, v, keyboard)
                    expected_wrong.append("list")
                if fresh and "missed" not in expected_wrong:
                    wrong_steps.add(k + 1)
                    press_button(driver, "check", keyboard)
                    text = practice_of(driver, problems)[2]
                    if f"you missed {fresh[0]}: it is in the list of {current}" not in text:
                        problems.append(f"step {k + 1}: checking nothing says {text!r}")
                    expected_wrong.append("missed")
            for v in fresh:
                click_vertex(driver, v, keyboard)
            chosen = practice_of(driver, problems)[5]
            if sorted(map(int, chosen)) != sorted(fresh):
                problems.append(f"step {k + 1}: chosen {chosen}, expected {fresh}")
            press_button(driver, "check", keyboard)
        phase, verdict, _, _, hash_, chosen = practice_of(driver, problems)
        want = "finished" if k + 1 == last else "revealed"
        if phase != want or hash_ != f"#step={k + 1}&speed=1&practice=1" or chosen:
            problems.append(f"step {k + 1}: after checking, {phase} at {hash_}")
            return problems
        problems += compare(driver, dict(steps[k + 1], hash=hash_), f"practice step {k + 1}")
        if k + 1 < last:
            press(driver, Keys.ARROW_RIGHT)
    score = practice_of(driver, problems)[3]
    unit = "step" if last == 1 else "steps"
    covered = f"{unit} 1" if last == 1 else f"{unit} 1 to {last}"
    shown = ", 1 shown" if wrong and last > 1 else ""  # Show me at the second step
    want = (f"{covered} of {last}: {last - len(wrong_steps)} of {last} {unit} right at the "
            f"first try{shown}")
    if wrong_steps:
        want += "; not right: " + ", ".join(f"step {m}" for m in sorted(wrong_steps))
    if score != want:
        problems.append(f"the score is {score!r}, expected {want!r}")
    for k in (0, last // 2):
        open_at(driver, search.url, f"#step={k}&practice=1")
        phase, *_, hash_, _ = practice_of(driver, problems)
        counter = driver.find_element(By.ID, "counter").text
        if phase != "ask-dequeue" or counter != counter_of(k, last):
            problems.append(f"#step={k}&practice=1 opens {phase} at {counter!r}")
    return problems + check_clean(driver)


IN_VIEW = """
return ['question', 'feedback'].filter((id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return !(r.height > 0 && r.top >= 0 && r.bottom <= innerHeight); });"""


def check_practice_narrow(driver, search):
    """At 375 pixels wide, where the drawing stands above the practice panel, the question and
    the feedback are in the window after every answer, wrong and right, by clicks: a vertex not
    at the queue's front, the front, a check with nothing chosen, the right choice; the focus
    stays where the answer left it."""
    problems = []
    try:
        driver.set_window_size(375, 800)
        open_at(driver, search.url, "#step=0&practice=1")
        for k in range(min(3, search.last)):
            current = search.order[k]
            fresh = [int(v) for v, seen in search.steps[k + 1]["vertices"].items()
                     if seen[3] == "yes"]
            other = next(v for v in range(search.n) if v != current)
            answers = [(f"taking out {other}", lambda: click_vertex(driver, other)),
                       (f"taking out {current}", lambda: click_vertex(driver, current))]
            if fresh:
                answers.append(("checking nothing", lambda: press_button(driver, "check")))
            answers.append(("checking the right choice", lambda: (
                [click_vertex(driver, v) for v in fresh], press_button(driver, "check"))))
            for what, act in answers:
                driver.execute_script("scrollTo(0, 0)")  # the drawing's top, as a reader
                act()
                out = driver.execute_script(IN_VIEW)
                if out:
                    problems.append(f"step {k + 1}: after {what}, {out} out of the window")
                if what == "checking nothing" and focused(driver) != "check":
                    problems.append(f"step {k + 1}: after {what} the focus is on "
                                    f"{focused(driver)}")
            if k + 1 < search.last:
                press(driver, Keys.ARROW_RIGHT)
    finally:
        driver.set_window_size(1200, 900)
    return problems


READ_DETAIL = """
const svg = document.querySelector('#graph svg');
const looking = [...svg.querySelectorAll('[data-looking="yes"]')].map(
  (e) => e.dataset.vertex ?? e.dataset.edge);
const states = {};
for (const g of svg.querySelectorAll('[data-vertex]')) states[g.dataset.vertex] = g.dataset.state;
const code = [...document.querySelectorAll('#code [data-current="yes"]')].map(
  (e) => e.dataset.line);
return {looking: looking.sort(), code, states, hash: location.hash,
        caption: document.getElementById('caption').textContent,
        counter: document.getElementById('counter').textContent,
        queue: [...document.querySelectorAll('#queue > *')].map(e => e.dataset.vertex ?? 'gap'),
        queueGap: document.querySelector('#queue > .gap')?.textContent ?? null,
        slider: [document.getElementById('slider').value,
                 document.getElementById('slider').max], lists: READ_LISTS};
""".replace("READ_LISTS", READ_LISTS)


def detail_want(search, i):
    """What the page shows at position i one neighbour at a time (0 is step 0)."""
    if i == 0:
        step = search.steps[0]
        return {"looking": [], "code": ["start"], "caption": step["caption"],
                "states": {v: seen[0] for v, seen in step["vertices"].items()},
                "counter": counter_of(0, search.last), "queue": step["queue"],
                "hash": "#step=0&speed=1&detail=1", "lists": {"current": [], "looking": []}}
    name, w, line, caption, states, queue = search.substeps[i - 1]
    current = search.order[int(name.split(".")[0]) - 1]
    looking = [] if w is None else sorted([str(w), f"{min(w, current)}-{max(w, current)}"])
    shown = [str(v) for v in queue]
    j = int(name.split(".")[1])
    return {"looking": looking, "code": line, "caption": caption, "states": states,
            "counter": counter_of(name, search.last), "queue": shown,
            "hash": f"#step={name}&speed=1&detail=1",
            "lists": {"current": [current], "looking": [[current, j - 1]] if j else []}}


def compare_detail(driver, search, i, where, practice=False):
    got = driver.execute_script(READ_DETAIL)
    want = detail_want(search, i)
    want["hash"] += "&practice=1" if practice else ""
    problems = [f"{where}: {key} is {str(got[key])[:160]}, expected {str(want[key])[:160]}"
                for key in ("looking", "code", "caption", "counter", "hash", "lists")
                if got[key] != want[key]]
    problems += strip_problems(got, want["queue"], (), where)
    wrong = sorted(v for v in want["states"] if got["states"].get(v) != want["states"][v])
    if wrong:
        problems.append(f"{where}: vertices {wrong[:4]} are "
                        f"{[got['states'].get(v) for v in wrong[:4]]}, expected "
                        f"{[want['states'][v] for v in wrong[:4]]}")
    if got["slider"] != [str(i), str(len(search.substeps))]:
        problems.append(f"{where}: the slider is at {got['slider']}, expected {i} of "
                        f"{len(search.substeps)}")
    return problems


def check_each_neighbour(driver, search):
    """One neighbour at a time: as many sub-steps as dequeues and entries of the dequeued
    vertices' lists, each looking at the right entry of the right list, with its caption,
    its code line, the vertices' states and the queue; forwards by the keyboard (sampled by
    address in a large search), backwards by Back; #step=K.J opens there, clamped; End, Home,
    Last and First go to the last sub-step and to step 0; the switch keeps the step."""
    problems = []
    count = search.last + sum(len(ws) for ws in search.lists)
    if len(search.substeps) != count:
        return [f"the replay has {len(search.substeps)} sub-steps for {count}"]
    if count <= 120:
        open_at(driver, search.url, "#step=0&detail=1")
        problems += compare_detail(driver, search, 0, "opened at #step=0&detail=1")
        for i in range(1, count + 1):
            press(driver, Keys.ARROW_RIGHT)
            problems += compare_detail(driver, search, i, f"→ to {search.substeps[i - 1][0]}")
            if problems:
                return problems
        back = driver.find_element(By.ID, "back")
        for i in range(count - 1, max(-1, count - 12), -1):
            back.click()
            problems += compare_detail(driver, search, i, f"Back to position {i}")
    else:
        for i in sorted({1, 2, 3, count // 3, count // 2, count - 1, count}):
            name = search.substeps[i - 1][0]
            open_at(driver, search.url, f"#step={name}")
            problems += compare_detail(driver, search, i, f"opened at #step={name}")
            if i < count:
                press(driver, Keys.ARROW_RIGHT)
                problems += compare_detail(driver, search, i + 1, f"→ from {name}")
    names = [p.name for p in search.run.substeps[1:]]
    sizes = [0] + [len(ws) for ws in search.lists]
    k = min(2, search.last)
    ends = {f"{k}.{sizes[k] + 5}": f"{k}.{sizes[k]}", f"{search.last + 9}.0": f"{search.last}.0",
            "0.3": "0", f"{k}": f"{k}.{sizes[k]}", "-1.2": "0"}
    for fragment, want in ends.items():
        open_at(driver, search.url, f"#step={fragment}&detail=1")
        i = 0 if want == "0" else names.index(want) + 1
        problems += compare_detail(driver, search, i, f"opened at #step={fragment}&detail=1")
    for where, act, i in (("End", lambda: press(driver, Keys.END), count),
                          ("Home", lambda: press(driver, Keys.HOME), 0),
                          ("Last", lambda: driver.find_element(By.ID, "last").click(), count),
                          ("First", lambda: driver.find_element(By.ID, "first").click(), 0)):
        open_at(driver, search.url, f"#step={names[count // 2]}&detail=1")
        act()
        problems += compare_detail(driver, search, i, f"{where} one neighbour at a time")
    open_at(driver, search.url, f"#step={k}")
    driver.find_element(By.ID, "detail").click()
    problems += compare_detail(driver, search, names.index(f"{k}.{sizes[k]}") + 1,
                               f"each neighbour switched on at step {k}")
    if sizes[k]:
        press(driver, Keys.ARROW_LEFT)  # into the middle of step k
    driver.find_element(By.ID, "detail").click()
    if driver.execute_script("return location.hash") != f"#step={k}&speed=1":
        problems.append(f"each neighbour switched off at {k}.{max(0, sizes[k] - 1)}: "
                        f"{driver.execute_script('return location.hash')}")
    return problems + check_clean(driver)


def check_practice_each_neighbour(driver, search, keyboard=False):
    """Practice one neighbour at a time: which vertex each K.0 takes out, and at each K.J
    whether the entry is discovered there; a wrong answer of each kind (a yes for an entry
    already discovered, a no for one that is not, a vertex not at the queue's front) is told
    why and reveals nothing; every right answer goes on to the score, which counts them."""
    problems = []
    open_at(driver, search.url, "#step=0&detail=1&practice=1")
    wrong_steps, tried = [], set()
    for i, (name, w, line, caption, states, queue) in enumerate(search.substeps, 1):
        before = f"#step={search.substeps[i - 2][0]}" if i > 1 else "#step=0"
        phase, verdict, text, _, hash_, _ = practice_of(driver, problems)
        want_phase = "ask-dequeue" if w is None else "ask-look"
        if phase != want_phase or not hash_.startswith(before + "&"):
            return problems + [f"before {name}: {phase} at {hash_}, expected {want_phase}"]
        k = int(name.split(".")[0])
        current = search.order[k - 1]
        if w is None:
            front = [int(v) for v in search.substeps[i - 2][5]] if i > 1 else [search.root]
            behind = front[1:2]
            if behind and "queue" not in tried:
                tried.add("queue")
                wrong_steps.append(name)
                click_vertex(driver, behind[0], keyboard)
                phase, verdict, text, *_ = practice_of(driver, problems)
                want = (f"{behind[0]} is in the queue, but {current} is at its front: the "
                        f"queue is first in, first out")
                if (phase, verdict, text) != ("ask-dequeue", "wrong", want):
                    problems.append(f"{name}: taking out {behind[0]}: {phase} {verdict} {text!r}")
            click_vertex(driver, current, keyboard)
        else:
            discovered = "mark" in line
            kind = "missed" if discovered else "seen"
            if keyboard and "tab" not in tried:  # the answers are the next stops of Tab
                tried.add("tab")
                driver.execute_script("document.getElementById('practice').focus()")
                stops = []
                for _ in range(3):
                    press(driver, Keys.TAB)
                    stops.append(driver.execute_script("return document.activeElement.id"))
                if stops != ["yes", "no", "reveal"]:
                    problems.append(f"{name}: Tab from Practise reaches {stops}")
            if kind not in tried:
                tried.add(kind)
                wrong_steps.append(name)
                press_button(driver, "no" if discovered else "yes", keyboard)
                phase, verdict, text, _, hash_, _ = practice_of(driver, problems)
                want = (f"you missed it: {w} is not discovered yet, so {current} discovers it "
                        f"here" if discovered else f"{w} was already discovered at step ")
                if (phase, verdict) != ("ask-look", "wrong") or not text.startswith(want) or \
                        not hash_.startswith(before + "&"):
                    problems.append(f"{name}: the wrong answer gave {phase} {verdict} {text!r} "
                                    f"at {hash_}")
            press_button(driver, "yes" if discovered else "no", keyboard)
        phase, verdict, _, score, hash_, _ = practice_of(driver, problems)
        want_phase = "finished" if i == len(search.substeps) else "revealed"
        if (phase, verdict) != (want_phase, "right") or \
                hash_ != f"#step={name}&speed=1&detail=1&practice=1":
            return problems + [f"{name}: answered right, {phase} {verdict} at {hash_}"]
        problems += compare_detail(driver, search, i, f"practice at {name}", practice=True) \
            if i % 7 == 0 else []
        if i < len(search.substeps):
            press(driver, Keys.ARROW_RIGHT)
    total = len(search.substeps)
    unit = "sub-step" if total == 1 else "sub-steps"
    covered = f"{unit} 1.0" if total == 1 else f"{unit} 1.0 to {search.substeps[-1][0]}"
    want = (f"{covered} of {total}: {total - len(wrong_steps)} of {total} {unit} right at the "
            "first try")
    if wrong_steps:
        want += "; not right: " + ", ".join(f"step {m}" for m in sorted(
            wrong_steps, key=lambda m: tuple(map(int, m.split(".")))))
    if score != want:
        problems.append(f"the score is {score!r}, expected {want!r}")
    return problems + check_clean(driver)


# The checks of each session besides its steps (every one, or sampled in a large search), by
# the name of its check in CHECKS below.
SESSIONS = [
    ("typical-session", ["each neighbour", "practice", "practice, each neighbour", "axe-core"]),
    ("cycle.txt", ["each neighbour", "clicks", "practice, wrong answers, by keys",
                   "practice, each neighbour, by keys", "keys", "play and address", "policy",
                   "what if", "keyboard and screen reader", "chosen in practice"]),
    ("grid.txt", ["each neighbour", "layout of a grid", "widths", "practice",
                  "practice at 375 px", "practice, wrong answers, by keys", "looks", "handout",
                  "handout on paper", "distance labels apart", "screenshots"]),
    ("messages.txt", ["each neighbour", "handout of the unreached", "opening view"]),
    ("tree.txt", ["each neighbour", "practice"]),
    ("two-pieces.txt", ["each neighbour", "layout of pieces", "opening view", "clicks",
                        "practice", "practice, each neighbour", "looks with the unreached",
                        "axe-core",
                        "handout of the unreached", "keyboard and screen reader",
                        "handout on paper"]),
    ("random session", ["each neighbour", "practice"]),
    ("path of 30", ["widths"]),
    ("a small piece beside a large one", ["opening view", "layout of pieces"]),
    ("star of 20 leaves", []),
    ("star of 21 leaves", []),
    ("star of 40 leaves", ["a queue longer than its strip"]),
    ("random graph of 60", ["layout", "distance labels apart", "clicks",
                            "handout of many steps"]),
    ("random graph of 300", ["layout", "distance labels apart", "widths, sampled",
                             "each neighbour"]),
    # the page at scale: its print, beyond the handout's bound, and its painting (no steps)
    ("tree of 3000", ["print beyond the handout's bound", "a large graph"]),
]


WHAT_IF = """
const el = (id) => document.getElementById(id);
return [el('what-if-banner').hidden, el('what-if-says').textContent, el('caption').textContent,
        el('counter').textContent, location.hash, el('what-if-input').value,
        el('reproduce').value, [...el('what-if-notes').children].map((li) => li.textContent),
        [...document.querySelectorAll('#graph svg line[data-added]')].map((l) => l.dataset.edge),
        [...document.querySelectorAll('#graph svg line[data-removed]')]
          .map((l) => l.dataset.edge).sort(),
        decodeURIComponent(el('reproduce-save').getAttribute('href').split(',')[1] ?? ''),
        el('what-if-root').value, document.querySelector('#graph svg .root-mark')
          .closest('[data-vertex]').dataset.vertex];
"""
# What the program prints to refuse something, as the page's notes name it.
REFUSAL = re.compile(r"That's not an integer - please try again: |(?:AddEdge: edge |addAdj|"
                     r"DepthFirstPaths constructor: |The number of nodes must be |"
                     r"Input ended before )[^\n]*")


def program_on(program, tool, text):
    """The program's refusals on text and the --steps lines of the search it runs."""
    output = subprocess.run([program], input=text.encode(), capture_output=True,
                            timeout=hang.bound(60)).stdout
    end = output.find(b"\nWhich vertex would you like to test against ")
    refusals = REFUSAL.findall(output[:end if end >= 0 else len(output)].decode("latin-1"))
    steps = subprocess.run([tool, "--steps"], input=output, capture_output=True,
                           timeout=hang.bound(60))
    return refusals, steps.stdout.decode().rstrip("\n").split("\n")


def listing_rows(search):
    """Every vertex's line of the program's last listing, in id order."""
    return [f"{v}: " + "".join(f"{w}, " for w in search.adjacency[v]) for v in range(search.n)]


READ_ACCESS = """
const vertices = [...document.querySelectorAll('#graph svg g[data-vertex]')];
return {rows: [...document.querySelectorAll('#lists-rows > li')].map(
          (li) => [li.dataset.vertex, li.textContent]),
        descriptions: vertices.map((g) => g.getAttribute('aria-description')),
        stops: vertices.filter((g) => g.tabIndex === 0).map((g) => g.dataset.vertex)};
"""


def ax_description(driver, v):
    """The accessible description Chromium computes for vertex v."""
    node = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})
    found = driver.execute_cdp_cmd("DOM.querySelector", {
        "nodeId": node["root"]["nodeId"], "selector": f'#graph svg [data-vertex="{v}"]'})
    tree = driver.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                  {"nodeId": found["nodeId"], "fetchRelatives": False})
    for ax in tree["nodes"]:
        if ax.get("description"):
            return ax["description"]["value"]
    return None


def focused(driver):
    return driver.execute_script(
        "const e = document.activeElement; return e.dataset.vertex !== undefined ? "
        "'vertex ' + e.dataset.vertex : e.id || e.tagName")


def check_access(driver, search):
    """What a keyboard and a screen reader get: the lists panel is the listing, a row per
    vertex in id order; every vertex's accessible description names its list; Tab reaches
    the step controls before the drawing, which is one tab stop; on a vertex, the arrow keys
    down and up go to the next and the previous id and the same keys with Shift do nothing;
    #find-vertex focuses the vertex named, and Enter on it does what a click does; the focus
    ring shows on a vertex of every state, outside every other mark, 3:1 against the white
    around it and the look of the vertex inside it."""
    problems = []
    open_at(driver, search.url, "#step=1")
    got = driver.execute_script(READ_ACCESS)
    want = [[str(v), row] for v, row in enumerate(listing_rows(search))]
    if got["rows"] != want:
        problems.append(f"the lists panel is {got['rows'][:4]}, expected {want[:4]}")
    for v, description in enumerate(got["descriptions"]):
        listed = search.adjacency[v]
        expected = f"its list: {', '.join(map(str, listed))}" if listed else "its list is empty"
        if description != expected:
            problems.append(f"vertex {v} is described as {description!r}, expected {expected!r}")
            break
    computed = ax_description(driver, search.root)
    if computed != got["descriptions"][search.root]:
        problems.append(f"Chromium describes the root as {computed!r}")
    if got["stops"] != [str(search.root)]:
        problems.append(f"the drawing's tab stops are {got['stops']}")
    order = []
    for _ in range(40):
        press(driver, Keys.TAB)
        order.append(focused(driver))
    controls = ["first", "back", "play", "forward", "last"]
    first_vertex = next((i for i, f in enumerate(order) if f.startswith("vertex")), None)
    seen = [f for f in order if f in controls]
    if first_vertex is None or any(c not in order[:first_vertex] for c in controls):
        problems.append(f"Tab reaches {order[:12]}: not the step controls first")
    if len({f for f in order if f.startswith("vertex")}) != 1 or not seen:
        problems.append(f"the drawing is not one tab stop: {order}")
    for key, shift, want in ((Keys.ARROW_DOWN, False, 1), (Keys.ARROW_DOWN, True, 0),
                             (Keys.ARROW_UP, True, 0), (Keys.ARROW_UP, False, -1)):
        open_at(driver, search.url, "#step=1")
        middle = search.n // 2
        driver.execute_script("arguments[0].focus()", driver.find_element(
            By.CSS_SELECTOR, f'#graph svg [data-vertex="{middle}"]'))
        if shift:
            ActionChains(driver).key_down(Keys.SHIFT).send_keys(key).key_up(Keys.SHIFT).perform()
        else:
            press(driver, key)
        now = focused(driver)
        if now != f"vertex {middle + want}" or (want and driver.execute_script(READ_ACCESS)[
                "stops"] != [str(middle + want)]):
            problems.append(f"{'Shift+' if shift else ''}{key!r} on vertex {middle} moves the "
                            f"focus to {now}, expected vertex {middle + want}")
        if state_of(driver)[0] != "#step=1&speed=1":
            problems.append(f"{'Shift+' if shift else ''}{key!r} on a vertex steps the search")
    open_at(driver, search.url, "#step=1")
    finder = driver.find_element(By.ID, "find-vertex")
    for typed, want in (("99", None), (f"{search.n - 1}", search.n - 1)):
        finder.clear()
        finder.send_keys(typed, Keys.ENTER)
        result = driver.find_element(By.ID, "find-result").text
        if want is None and (focused(driver) != "find-vertex" or typed not in result):
            problems.append(f"Find vertex {typed}: focus on {focused(driver)}, {result!r}")
        if want is not None and focused(driver) != f"vertex {want}":
            problems.append(f"Find vertex {typed} focuses {focused(driver)}")
    press(driver, Keys.ENTER)
    if state_of(driver)[1] != path_text(search, search.n - 1, 1)[0]:
        problems.append(f"Enter on a found vertex shows {state_of(driver)[1]!r}")
    # The ring on a vertex of every state, focused by the keyboard (Down from the id before):
    # its two colours, the line and the band inside it, 3:1 apart, and one of them 3:1 against
    # each colour of the vertex's look and against the white around the drawing.
    seen = {}
    for k in (1, search.last):
        states = search.steps[k]["vertices"]
        for state in sorted(set(s[0] for s in states.values()) - set(seen)):
            v = next(int(v) for v, s in states.items() if s[0] == state)
            open_at(driver, search.url, f"#step={k}")
            driver.execute_script("arguments[0].focus()", driver.find_element(
                By.CSS_SELECTOR, f'#graph svg [data-vertex="{v - 1 if v else 1}"]'))
            press(driver, Keys.ARROW_DOWN if v else Keys.ARROW_UP)
            seen[state] = driver.execute_script(RING)
    white = "rgb(255, 255, 255)"
    for state, (shown, line, band, body, outside) in seen.items():
        fine = shown == "visible" and outside > 0 and band.startswith("rgb(") and \
            contrast(line, band) >= 3 and all(max(contrast(line, c), contrast(band, c)) >= 3
                                              for c in body + [white])
        if not fine:
            problems.append(f"the focus ring on a vertex {state} is {[shown, line, band]}: not "
                            f"shown, not outside the other marks ({outside:.1f} px) or under "
                            f"3:1 against its look {body} or white")
    return problems + check_clean(driver)


# The focus ring of the focused vertex: whether it shows, its line and the band inside it, the
# colours of the vertex's disc, and how far the ring lies outside every other mark.
RING = """
const g = document.activeElement, s = (e) => getComputedStyle(e);
const outer = (e) => e.getBoundingClientRect().width + Number.parseFloat(s(e).strokeWidth);
const others = [...g.querySelectorAll('circle:not(.focus-mark), rect')].map(outer);
const mark = g.querySelector('.focus-mark'), body = s(g.querySelector('.body'));
return [s(mark).visibility, s(mark).stroke, s(mark).fill, [body.fill, body.stroke],
        mark.getBoundingClientRect().width - Number.parseFloat(s(mark).strokeWidth) -
        Math.max(...others)];"""


def check_chosen(driver, search):
    """Practice: a vertex chosen as discovered is aria-pressed and painted with the chosen
    look of the legend; choosing it again takes both away."""
    problems = []
    open_at(driver, search.url, "#step=0&practice=1")
    click_vertex(driver, search.order[0])
    v = search.adjacency[search.order[0]][0]
    read = ("const g = document.querySelector(`#graph svg [data-vertex=\"${arguments[0]}\"]`);"
            "const m = getComputedStyle(g.querySelector('.chosen-mark'));"
            "const l = getComputedStyle(document.querySelector('#legend .ring[data-look=chosen]'));"
            "return [g.getAttribute('aria-pressed'), m.visibility, m.stroke === l.stroke && "
            "m.strokeWidth === l.strokeWidth, g.getAttribute('aria-label')]")
    for times, want in ((1, ["true", "visible", True]), (2, [None, "hidden", True])):
        click_vertex(driver, v)
        got = driver.execute_script(read, v)
        if got[:3] != want or (", chosen" in got[3]) != (times == 1):
            problems.append(f"vertex {v} chosen {times} times: {got}, expected {want}")
    return problems


def check_strip(driver, search, axe):
    """A queue longer than its strip: the strip shows its two ends, as many as it has room for,
    with the gap between them counting those left out, and so stays within itself and the
    window (nothing to scroll); it is a tab stop, its front (the first item, the queue's front)
    is the one marked, and axe-core finds nothing at 1280 and 375 pixels wide."""
    problems = []
    queue = [str(v) for v in search.run.steps[1].queue]
    try:
        for width in (1280, 375):
            driver.set_window_size(width, 800)
            open_at(driver, search.url, "#step=1")
            got = driver.execute_script("""
              const strip = document.getElementById('queue-strip');
              const items = [...document.querySelectorAll('#queue > li')];
              const bold = items.filter((li) => getComputedStyle(li).fontWeight === '700');
              return {overflows: strip.scrollWidth > strip.clientWidth ||
                        strip.getBoundingClientRect().right > document.documentElement.clientWidth,
                      tab: strip.tabIndex, bold: bold.map((li) => items.indexOf(li)),
                      front: items[0].dataset.vertex,
                      queue: items.map((li) => li.dataset.vertex ?? 'gap'),
                      queueGap: document.querySelector('#queue > .gap')?.textContent ?? null};""")
            if got["overflows"] or got["tab"] != 0:
                problems.append(f"{width} px: the strip overflows {got['overflows']}, "
                                f"tabindex {got['tab']}")
            if "gap" not in got["queue"]:
                problems.append(f"{width} px: the strip shows the whole queue of {len(queue)}")
            problems += strip_problems(got, queue, (), f"{width} px")
            if got["bold"] != [0] or got["front"] != queue[0]:
                problems.append(f"{width} px: the strip marks items {got['bold']}, its first is "
                                f"{got['front']}: not the queue's front {queue[0]}")
            if axe:
                problems += [f"{width} px: {v}" for v in run_axe(driver, axe)]
    finally:
        driver.set_window_size(1200, 900)
    return problems


PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}
WORD_BOX = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" '
                      r'yMax="([\d.]+)">([^<]*)</word>')


def printed(driver, output, name, paper):
    pdf = os.path.join(output, f"handout-{name}-{paper}.pdf")
    with open(pdf, "wb") as f:
        f.write(print_pdf(driver, *PAPERS[paper]))
    return pdf


def check_paper(driver, search, output, name):
    """The handout on A4 and on Letter: vertex ids print at 8 pt at least and distance labels
    at 7 pt (poppler's word boxes, whose height is 1.164 times the size of the fonts the page
    prints in); the heading says how many panels a page; every panel's caption is its step's
    line, and the last one's the closing line too; the arrays print on the last panels' page
    when they fit; the legend holds only looks that print."""
    problems = []
    open_at(driver, search.url)
    for paper in PAPERS:
        pdf = printed(driver, output, name, paper)
        boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                               check=True).stdout.decode()
        sizes = {"id": [], "distance": []}
        for _, y0, y1, word in WORD_BOX.findall(boxes):
            kind = "distance" if re.fullmatch(r"d=\d+", word) else \
                "id" if re.fullmatch(r"\d+", word) else None
            if kind:
                sizes[kind].append((float(y1) - float(y0)) / 1.164)
        for kind, least in (("id", 8), ("distance", 7)):
            if not sizes[kind] or min(sizes[kind]) < least - 0.05:
                problems.append(f"{paper}: {kind} labels print at "
                                f"{min(sizes[kind], default=0):.1f} pt")
        pages = [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), pdf, "-"],
                                capture_output=True, check=True).stdout.decode()
                 for p in range(1, int(re.search(r"Pages:\s+(\d+)", subprocess.run(
                     ["pdfinfo", pdf], capture_output=True, check=True).stdout.decode())
                     .group(1)) + 1)]
        last_line = " ".join(search.lines[-1].split()[:3])
        last_page = next(i for i, text in enumerate(pages) if last_line in " ".join(
            text.split()))
        arrays = next(i for i, text in enumerate(pages) if "The arrays after step" in text)
        if arrays != last_page:
            problems.append(f"{paper}: the arrays print on page {arrays + 1}, the last panel "
                            f"on page {last_page + 1}")
    got = driver.execute_script("""
      const h = document.getElementById('handout');
      return [h.querySelector('.per-page').textContent,
              [...h.querySelectorAll('.panel figcaption')].map((f) => f.textContent),
              [...h.querySelectorAll('.legend > li')].map((li) => li.textContent),
              [...h.querySelectorAll('.panels')].map((p) => p.children.length)]""")
    per_page, captions, legend, sheets = got
    want = [line + (f"; {search.closing}" if k == search.last and search.closing else "")
            for k, line in enumerate(search.lines)]
    if captions != want:
        wrong = [k for k in range(max(len(want), len(captions)))
                 if captions[k:k + 1] != want[k:k + 1]]
        first = slice(wrong[0], wrong[0] + 1)
        problems.append(f"the panels' captions differ at steps {wrong[:4]}: "
                        f"{captions[first]}, expected {want[first]}")

    # Every page holds as many panels as the heading says but the last, which holds no more,
    # and the first, where the legend leaves room for fewer, which the heading then names.
    def pattern(name):
        return re.escape(WORDS[name].split("{columns}")[0]).replace(
            r"\{first\}", r"(?P<first>\d+)").replace(r"\{per\}", r"(?P<per>\d+)")
    said = (re.match(pattern("handout_per_page"), per_page) or
            re.match(pattern("handout_per_page_first"), per_page))
    if said is not None:
        per = int(said["per"])
        first = int(said["first"]) if "first" in said.groupdict() else per
        right = (sheets[0] == first <= per and all(c == per for c in sheets[1:-1]) and
                 sheets[-1] <= per)
    else:
        right = per_page.startswith(WORDS["handout_one_a_page"]) and max(sheets) == 1
    if not right:
        problems.append(f"the heading says {per_page!r}; the pages hold {sheets}")
    for look in ("being looked at", "path from the root", "chose", "focus"):
        if any(look in entry for entry in legend):
            problems.append(f"the printed legend shows {look!r}, which never prints")
    if any("never reach" in entry for entry in legend) != bool(search.unreached):
        problems.append(f"the printed legend's unreached looks: {legend}")
    return problems


def check_print_large(driver, search, output):
    """A graph beyond the handout's bound prints no drawing but the search tree as an outline,
    every reached vertex once with its distance, the root first and each vertex after the
    one it was reached from, and a table of the steps, one row a step with the --steps line's
    parts; the print finishes."""
    problems = []
    open_at(driver, search.url)
    pdf = printed(driver, output, "large", "A4")
    rows = driver.execute_script(
        "return [[...document.querySelectorAll('#handout .handout-steps tbody tr')].map("
        "(tr) => [...tr.cells].map((c) => c.textContent)), "
        "document.querySelectorAll('#handout figure svg').length, "
        "[...document.querySelectorAll('#handout .outline li')].map("
        "(li) => [li.dataset.vertex, li.textContent])]")
    table, drawings, outline = rows
    if len(table) != search.last + 1 or drawings != 0:
        problems.append(f"the large handout has {len(table)} rows and {drawings} drawings")
    distance, parent = search.run.distance, search.from_vertex
    want = {str(v): f"{v} " + WORDS["distance_label"].format(d=distance[v]) for v in search.order}
    listed = [v for v, _ in outline]
    root = str(search.root)
    if sorted(listed) != sorted(want) or outline[:1] != [[root, want[root]]]:
        problems.append(f"the outline lists {len(listed)} vertices, {len(set(listed))} of them "
                        f"once, first {outline[:1]}; the search reaches {len(want)} from "
                        f"{search.root}")
    last_at = {}  # the vertex listed last at each distance
    for v, text in outline:
        if text != want.get(v):
            problems.append(f"the outline's line {text!r} for vertex {v}, expected {want.get(v)!r}")
            break
        d = distance[int(v)]
        if d and last_at.get(d - 1) != parent[int(v)]:
            problems.append(f"the outline lists vertex {v} under {last_at.get(d - 1)}, not under "
                            f"the vertex it was reached from, {parent[int(v)]}")
            break
        last_at[d] = int(v)
    for k in (0, 1, search.last):
        step, vertex, distance, _, _ = table[k]
        line = search.lines[k]
        if not line.startswith(f"step {step}: ") or (k and f"dequeue {vertex} (distance "
                                                     f"{distance})" not in line):
            problems.append(f"row {k} {table[k]} is not the line {line!r}")
    if os.path.getsize(pdf) == 0:
        problems.append("the large handout printed nothing")
    return problems


READ_DRAWN = """
const vertices = {}, edges = {};
for (const g of document.querySelectorAll('#graph svg g[data-vertex]'))
  vertices[g.dataset.vertex] = [g.dataset.state ?? null, g.dataset.distance ?? null];
for (const e of document.querySelectorAll('#graph svg line[data-edge]'))
  edges[e.dataset.edge] = e.dataset.tree ?? null;
const panel = document.getElementById('lists'), p = panel.getBoundingClientRect();
const rows = [...document.querySelectorAll('#lists-rows > li')];
const current = rows.filter((li) => li.dataset.current === 'yes').map((li) => {
  const r = li.getBoundingClientRect();
  return [Number(li.dataset.vertex), r.top >= p.top && r.bottom <= p.bottom]; });
return {vertices, edges, rows: rows.map((li) => [Number(li.dataset.vertex), li.textContent]),
        current};"""
FRAMES = """
const done = arguments[arguments.length - 1];
let left = arguments[0];
const next = () => (left-- > 0 ? requestAnimationFrame(next) : done());
next();"""


def check_large(driver, search):
    """A graph of thousands of vertices, whose page paints a change of many vertices in the
    drawing's view first and the rest in the frames after: opened at a step, then at End and
    at Home, every vertex and edge ends in the looks of the step. Its lists panel holds a run
    of rows, each the listing's line, around the current vertex's, which is marked and in the
    panel's view; the rows scrolled to are made."""
    problems = []
    listing = listing_rows(search)
    open_at(driver, search.url, f"#step={search.last // 2}")
    for where, key, k in (("opened", None, search.last // 2), ("End", Keys.END, search.last),
                          ("Home", Keys.HOME, 0)):
        if key is not None:
            press(driver, key)
        driver.execute_async_script(FRAMES, 40)
        got, want = driver.execute_script(READ_DRAWN), search.steps[k]
        wrong = [v for v, looks in want["vertices"].items() if got["vertices"][v] != looks[:2]]
        if wrong:
            problems.append(f"{where}: vertices {wrong[:4]} are "
                            f"{[got['vertices'][v] for v in wrong[:4]]}, expected "
                            f"{[want['vertices'][v][:2] for v in wrong[:4]]}")
        wrong = [e for e, looks in want["edges"].items() if got["edges"][e] != looks[0]]
        if wrong:
            problems.append(f"{where}: edges {wrong[:4]} are not drawn as the step's")
        ids = [v for v, _ in got["rows"]]
        if not ids or len(ids) >= search.n or ids != list(range(ids[0], ids[0] + len(ids))):
            problems.append(f"{where}: the lists panel holds the rows {ids[:3]}..{ids[-3:]}")
        if any(text != listing[v] for v, text in got["rows"]):
            problems.append(f"{where}: a row of the lists panel is not the listing's line")
        if [v for v, _ in got["current"]] != want["lists"]["current"] or \
                not all(inside for _, inside in got["current"]):
            problems.append(f"{where}: the lists panel marks {got['current']}, expected "
                            f"{want['lists']['current']} in its view")
    driver.execute_script("const p = document.getElementById('lists'); "
                          "p.scrollTop = p.scrollHeight;")
    driver.execute_async_script(FRAMES, 3)
    rows = driver.execute_script(READ_DRAWN)["rows"]
    if not rows or rows[-1] != [search.n - 1, listing[-1]]:
        problems.append(f"scrolled to its end, the lists panel ends with {rows[-1:]}")
    return problems


def check_what_if(driver, search, program, tool, axe, output):
    """The what-if on the cycle: root 3 chosen and searched, stepped through against the
    program on the page's #reproduce text, Back; the section's keys are the text's; bad pairs
    and an added edge; the address both ways; axe-core with the section open."""
    problems = []
    session_text = "6\n0 1\n1 2\n2 3\n3 4\n4 5\n0 5\n-1 -1\n0\n"
    banner = ("What if: the search from 3, worked out by this page from your changes, not "
              "taken from the session.")
    open_at(driver, search.url)
    driver.find_element(By.CSS_SELECTOR, "#what-if summary").click()
    got = driver.execute_script(WHAT_IF)
    if got[0] is not True or got[5] != session_text or got[6] != session_text:
        problems.append(f"the session's what-if: {got}")
    driver.find_element(By.CSS_SELECTOR, '#what-if-root option[value="3"]').click()
    text = driver.execute_script(WHAT_IF)[5]
    if text != session_text.replace("-1 -1\n0\n", "-1 -1\n3\n"):
        problems.append(f"root 3 chosen, the text is {text!r}")
    driver.find_element(By.ID, "what-if-run").click()
    got = driver.execute_script(WHAT_IF)
    refusals, lines = program_on(program, tool, got[6])
    if got[:2] != [False, banner] or not got[4].startswith("#root=3&step=0") or refusals or \
            got[12] != "3":
        problems.append(f"after Search: {got[:5]}, the program refuses {refusals}")
    if got[10] != got[6]:
        problems.append(f"the save link holds {got[10]!r}, not #reproduce's text")
    with tempfile.TemporaryDirectory() as saved:  # the policy lets the data: link save it
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow",
                                                               "downloadPath": saved})
        driver.find_element(By.ID, "reproduce-save").click()
        file = os.path.join(saved, "what-if.txt")
        until = time.monotonic() + hang.bound(5)
        while not os.path.exists(file) and time.monotonic() < until:
            time.sleep(0.05)
        text = open(file, encoding="utf-8").read() if os.path.exists(file) else None
        if text != got[6]:
            problems.append(f"Save as what-if.txt saved {text!r}")
    textarea = driver.find_element(By.ID, "what-if-input")
    textarea.click()
    press(driver, Keys.ARROW_RIGHT, Keys.END)
    if driver.execute_script(WHAT_IF)[3] != counter_of(0, 6):
        problems.append("keys in the what-if's text step the search")
    for k in range(len(lines) - 1):
        got = driver.execute_script(WHAT_IF)
        if got[2] != lines[k] or got[3] != counter_of(k, 6):
            problems.append(f"what-if step {k}: {got[2]!r} ({got[3]}), the program: {lines[k]!r}")
        driver.find_element(By.ID, "forward").click()
    open_at(driver, search.url, "#root=3&step=2")
    got = driver.execute_script(WHAT_IF)
    if got[:3] != [False, banner, lines[2]] or got[11] != "3":
        problems.append(f"#root=3&step=2 opens {got[:4]}, root {got[11]}")
    driver.find_element(By.ID, "what-if-back").click()
    got = driver.execute_script(WHAT_IF)
    if got[0] is not True or got[2] != search.lines[0] or got[4] != "#step=0&speed=1" or \
            got[5] != session_text or got[12] != "0":
        problems.append(f"after Back: {got[:6]}")
    open_at(driver, search.url, "#root=9&step=2")
    got = driver.execute_script(WHAT_IF)
    note = ("The address asks for a what-if that this graph cannot have: root 9 is not one of "
            "its vertices 0 to 5. This is the session's own search.")
    if got[0] is not True or got[7] != [note] or got[2] != search.lines[2]:
        problems.append(f"#root=9 opens {got[:8]}")
    bad = "6\n0 1\nx\n0 9\n1 1\n1 2\n2 1\n0 3\n-1 -1\n0\n"
    textarea = driver.find_element(By.ID, "what-if-input")
    textarea.clear()
    textarea.send_keys(bad)
    driver.find_element(By.ID, "what-if-run").click()
    got = driver.execute_script(WHAT_IF)
    refusals, lines = program_on(program, tool, bad)
    if got[7] != refusals or len(refusals) != 5:
        problems.append(f"the notes {got[7]}, the program: {refusals}")
    if got[8:10] != [["0-3"], ["0-5", "2-3", "3-4", "4-5"]] or got[2] != lines[0]:
        problems.append(f"edges added {got[8]} and removed {got[9]}; caption {got[2]!r}")
    marks = driver.execute_script("return [...document.querySelectorAll('#graph .edge-mark')]"
                                  ".map((t) => t.textContent).sort()")
    if marks != ["added"] + ["removed"] * 4:
        problems.append(f"the edges' marks: {marks}")
    if "1 edge added" not in got[1] or "4 edges removed" not in got[1]:
        problems.append(f"the banner: {got[1]!r}")
    driver.save_screenshot(os.path.join(output, "what-if-edges.png"))
    if axe:
        problems += [f"the what-if open: {v}" for v in run_axe(driver, axe)]
    return problems


def inputs(sessions, seed):
    """(name, its row of SESSIONS, program output or None, standard input) of every session to
    open: the sample, the examples, randomized sessions, and generated ones for the layout and
    the sizes."""
    rows = dict(SESSIONS)
    yield "typical-session", rows["typical-session"], None, open(os.path.join(
        HERE, "transcripts", "typical-session.in"), "rb").read()
    examples = os.path.join(PROJECT, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            yield name, rows[name], None, open(os.path.join(examples, name), "rb").read()
    rng = random.Random(seed)
    for found in range(sessions):
        yield f"random session {found} (seed {seed!r})", rows["random session"], None, \
            session(rng)
    yield "path of 30", rows["path of 30"], program_shaped_output(
        30, [(v, v + 1) for v in range(29)], 0), b""
    # the root's piece, a path of 3, beside a connected piece of 40 never reached
    name = "a small piece beside a large one"
    yield name, rows[name], program_shaped_output(
        43, [(0, 1), (1, 2)] + [(a + 3, b + 3) for a, b in shaped_random_edges(40, 7, 20)],
        0), b""
    for leaves in (20, 21, 40):  # the strip shortens a queue of 21 on; 40 overflow it
        name = f"star of {leaves} leaves"
        yield name, rows[name], program_shaped_output(
            leaves + 1, [(0, v) for v in range(1, leaves + 1)], 0), b""
    for n in (60, 300):
        edges = [(v, rng.randrange(v)) for v in range(1, n)]
        edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 4)]
        edges = list({frozenset(e): e for e in edges if e[0] != e[1]}.values())
        name = f"random graph of {n}"
        yield name, rows[name], program_shaped_output(n, edges, 0), b""
    yield "tree of 3000", rows["tree of 3000"], program_shaped_output(
        3000, [(v, rng.randrange(v)) for v in range(1, 3000)], 0), b""


def prepare(program, tool, scratch, index, name, checks, output, data):
    """The Search of one session, None when it completes no search, or a failure text."""
    if output is None:
        output = subprocess.run([program], input=data, capture_output=True,
                                timeout=hang.bound(60)).stdout
    if b"contains: \n" not in output:
        return None
    made = subprocess.run([tool, "--html"], input=output, capture_output=True,
                          timeout=hang.bound(120))
    steps = subprocess.run([tool, "--steps"], input=output, capture_output=True,
                           timeout=hang.bound(60))
    if made.returncode != 0 or steps.returncode != 0:
        return f"{name}: --html gave {made.returncode}: {made.stderr!r}, --steps {steps.stderr!r}"
    page_file = os.path.join(scratch, f"search-{index}.html")
    with open(page_file, "wb") as f:
        f.write(made.stdout)
    search = Search(name, data or output[:300], output, steps.stdout.decode(), page_file)
    search.checks = checks
    return search


def wanted(checks, concern):
    """Of the checks of a session's row of SESSIONS, and of its steps (every session has them
    but the one whose print is beyond the handout's bound), those of the concern, in order."""
    every = ([] if "print beyond the handout's bound" in checks else ["steps"]) + checks
    return [name for name in every if name in concern]


def checks_of(search, axe, output, program=None, tool=None):
    """The checks a session gets, by search.checks (of wanted()), each with its function."""
    checks = {
        "layout": check_layout,
        "layout of a grid": lambda d, s: check_layout(d, s, grid=True),
        "layout of pieces": lambda d, s: check_layout(d, s, order=False),
        "widths": check_widths,
        "opening view": check_opening,
        "distance labels apart": check_labels,
        "widths, sampled": lambda d, s: check_widths(d, s, sampled=True),
        "handout of many steps": check_many_steps,
        "clicks": check_clicks,
        "practice": check_practice,
        "practice at 375 px": check_practice_narrow,
        "practice, wrong answers, by keys": lambda d, s: check_practice(d, s, keyboard=True,
                                                                        wrong=True),
        "each neighbour": check_each_neighbour,
        "practice, each neighbour": check_practice_each_neighbour,
        "practice, each neighbour, by keys": lambda d, s: check_practice_each_neighbour(
            d, s, keyboard=True),
        "keys": check_keys,
        "play and address": check_play_and_address,
        "policy": check_policy,
        "what if": lambda d, s: check_what_if(d, s, program, tool, axe, output),
        "looks": lambda d, s: check_looks(d, s, [3, s.last], set(STATE_WORDS) - {"unreached"}),
        "looks with the unreached": lambda d, s: check_looks(d, s, [1, 2, s.last],
                                                             set(STATE_WORDS)),
        "handout": lambda d, s: check_handout(d, s, output),
        "handout of the unreached": lambda d, s: check_handout(d, s, output),
        "axe-core": lambda d, s: check_axe(d, s, axe),
        "screenshots": lambda d, s: screenshots(d, s, output),
        "keyboard and screen reader": check_access,
        "chosen in practice": check_chosen,
        "a queue longer than its strip": lambda d, s: check_strip(d, s, axe),
        "handout on paper": lambda d, s: check_paper(d, s, output, s.name.split(".")[0]),
        "print beyond the handout's bound": lambda d, s: check_print_large(d, s, output),
        "a large graph": check_large,
    }
    checks["steps"] = check_sampled_steps if search.last > 40 else check_every_step
    for name in search.checks:
        if name != "axe-core" or axe:
            yield name, checks[name]


def screenshots(driver, search, output):
    """The pictures of the page that the README shows, left in the output folder."""
    for k, name in ((0, "first"), (search.last // 2, "middle"), (search.last, "last")):
        open_at(driver, search.url, f"#step={k}")
        driver.save_screenshot(os.path.join(output, f"steps-{name}.png"))
    open_at(driver, search.url, "#step=3&practice=1")  # a wrong answer: not the queue's front
    click_vertex(driver, search.order[4])
    driver.save_screenshot(os.path.join(output, "practice-wrong.png"))
    seen = next(i for i, sub in enumerate(search.substeps)
                if i >= 4 and sub[2] == ["for", "check"])
    open_at(driver, search.url, f"#step={search.substeps[seen - 1][0]}&detail=1&practice=1")
    driver.find_element(By.ID, "yes").click()  # a yes for an entry already discovered
    driver.save_screenshot(os.path.join(output, "each-neighbour-wrong.png"))
    open_at(driver, search.url, f"#root={search.order[-1]}&step=4")  # a search from a corner
    driver.save_screenshot(os.path.join(output, "what-if.png"))
    return []


def run_checks(driver, search, args, axe, profiles):
    """Every check of search, each announced as it starts and as it ends; the browser, new
    if one failed, and the number of checks failed and passed."""
    failures = passed = 0
    for what, check in checks_of(search, axe, args.output, args.program, args.tool):
        print(f"start: {search.name}: {what}", flush=True)
        start = time.monotonic()
        problems = None
        for attempt in range(2):
            try:
                problems = check(driver, search)
                break
            except WebDriverException as error:
                # A tab that crashed (seen on a loaded machine) is tried once more in a new
                # browser; a page that crashes it crashes it again.
                problems = [f"the browser failed twice: {error.msg}"]
                print(f"the browser failed: {error.msg}", flush=True)
                driver.quit()
                driver = start_browser(tempfile.mkdtemp(dir=profiles))
        failures += bool(problems)
        passed += not problems
        print(("FAILED: " if problems else "passed: ") + f"{search.name}: {what} "
              f"({time.monotonic() - start:.1f} s)", flush=True)
        for problem in problems[:8]:
            print("  " + problem)
        if problems:
            print(f"  input {search.data[:300]!r}")
    return driver, failures, passed


def axe_at(given):
    """axe-core's axe.min.js at the path given to --axe, or None where it is not there."""
    return given if given and os.path.isfile(given) else None


def axe_status(status, axe, given):
    """A browser test's exit status: status, but SKIPPED where every check passed and those of
    axe-core (axe, from axe_at(given)) could not run."""
    if status == 0 and axe is None:
        print(f"SKIPPED: axe-core is not installed at {given}; run npm ci as .ci/run does")
        return SKIPPED
    return status


def main(doc, concern, uses_axe=False):
    """A browser test: the checks named in concern (the names of SESSIONS' rows, "steps" for
    the steps), on every session whose row has one of them, in one browser. doc is the test's
    own introduction, its first paragraph its --help. With uses_axe, the test takes --axe and
    exits 77, skipped, when axe-core is not there, having run the rest."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("output")
    if uses_axe:
        parser.add_argument("--axe", help="axe-core's axe.min.js")
    parser.add_argument("--sessions", type=int, default=12)
    parser.add_argument("--seed", default="page")
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    given = getattr(args, "axe", None)
    axe = axe_at(given)
    unknown = set(concern) - {name for _, row in SESSIONS for name in row} - {"steps"}
    assert not unknown, f"no session has the checks {sorted(unknown)}"
    failures = passed = searches = 0
    random_rows = wanted(dict(SESSIONS)["random session"], concern)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            driver = start_browser(os.path.join(scratch, "profile"))
        except BrowserUnavailable as error:
            print(f"FAILED: the browser cannot start: {error}", flush=True)
            return 1
        try:
            for index, (name, row, output, data) in enumerate(inputs(args.sessions,
                                                                     args.seed)):
                checks = wanted(row, concern)
                if not checks:
                    continue
                prepared = prepare(args.program, args.tool, scratch, index, name, checks,
                                   output, data)
                if isinstance(prepared, str):
                    failures += 1
                    print("FAILED: " + prepared, flush=True)
                elif prepared is not None:
                    searches += 1
                    driver, failed, ok = run_checks(driver, prepared, args, axe, scratch)
                    failures, passed = failures + failed, passed + ok
                    os.remove(prepared.page_file)
                    del prepared  # a session's pages and steps are not kept past its checks
        finally:
            driver.quit()
    print(f"{passed} passed, {failures} failed")
    if failures or (random_rows and searches < args.sessions):
        return 1
    return axe_status(0, axe, given) if uses_axe else 0
