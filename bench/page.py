#!/usr/bin/python3
"""How fast the --html page paints in Chromium: measured and printed, never asserted.

On real sessions made by graph-paths (random connected graphs of 30, 300 and 3,000 vertices: a
tree with half as many pairs again), in one run of headless Chromium, it prints the time the
tool takes to write each page, and the times until the page is painted: opened (from the
start of the navigation), and after a step of each kind, a slider jump, Home and End, each
timed from the event to the second animation frame after it (the frame the change goes into
and the one after it, so that its paint is done), as medians and 90th percentiles. The steps:
watching (the right arrow), one neighbour at a time, and in practice a right answer (the
vertex taken out, a vertex chosen, Check) and Show me. Print is the time Chromium takes to
print the page to PDF, the handout included. Then each figure at 3,000 vertices as a ratio to
the same at 30.

usage: page.py PROGRAM TOOL [--steps N]
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
import sessions  # noqa: E402  the program's own benchmark: its session()
from support.browser import start_browser  # noqa: E402
from support.program import output_of, what_the_program_did  # noqa: E402

SIZES = (30, 300, 3000)
PAINTED = """
const done = arguments[arguments.length - 1];
const start = performance.now();
%s
requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - start)));
"""
KEY = PAINTED % ("document.dispatchEvent(new KeyboardEvent('keydown', "
                 "{key: arguments[0], bubbles: true}));")
JUMP = PAINTED % ("const slider = document.getElementById('slider');"
                  "slider.value = String(arguments[0]);"
                  "slider.dispatchEvent(new Event('input', {bubbles: true}));")
CLICK_VERTEX = PAINTED % ("document.querySelector(`#drawing g[data-vertex=\"${arguments[0]}\"]`)"
                          ".dispatchEvent(new MouseEvent('click', {bubbles: true}));")
CLICK = PAINTED % "document.getElementById(arguments[0]).click();"
OPENED = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
"""
PHASE = "return document.getElementById('practice-state').dataset.phase;"


def random_pairs(n, seed):
    """A random tree on n vertices and n / 2 more random pairs, loops and repeats left out."""
    rng = random.Random(seed)
    pairs = [(v, rng.randrange(v)) for v in range(1, n)]
    pairs += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 2)]
    return list({frozenset(p): p for p in pairs if p[0] != p[1]}.values())


def median(times):
    return statistics.median(times)


def spread(times):
    times = sorted(times)
    return f"{median(times):7.1f} {times[int(len(times) * 0.9)]:7.1f} {len(times):5}"


class Page:
    """One page in the browser, opened afresh at an address."""

    def __init__(self, driver, path):
        self.driver, self.path = driver, path

    def open(self, fragment=""):
        self.driver.get("about:blank")
        self.driver.get("file://" + self.path + fragment)
        opened = self.driver.execute_async_script(OPENED)
        for _ in range(5):  # the first frames after opening are slower, whatever they hold
            self.driver.execute_async_script(PAINTED % "")
        return opened

    def run(self, script, *args):
        return self.driver.execute_async_script(script, *args)


def practise(page, did, steps):
    """A right answer at every other step, Show me at the others, from step 0 on: the times of
    the answers (the vertex taken out, each vertex chosen, Check) and of Show me."""
    found = {}
    for w in did.order:
        found.setdefault(did.from_vertex[w], []).append(w)
    page.open("#step=0&practice=1")
    answers, shown = [], []
    for k in range(min(steps, len(did.order))):
        if page.driver.execute_script(PHASE) == "revealed":
            page.run(KEY, "ArrowRight")
        v = did.order[k]
        if k % 2:
            shown.append(page.run(CLICK, "reveal"))
            continue
        answers.append(page.run(CLICK_VERTEX, v))
        if page.driver.execute_script(PHASE) == "ask-discovered":
            answers += [page.run(CLICK_VERTEX, w) for w in found.get(v, [])]
            answers.append(page.run(CLICK, "check"))
    return answers, shown


def printed(driver):
    """Seconds Chromium takes to print the open page to PDF, or None when the tab fails."""
    start = time.monotonic()
    try:
        driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
    except Exception as error:  # the tab crashed or timed out: said, not fatal
        print(f"      (printing failed: {str(error).splitlines()[0]})", flush=True)
        return None
    return time.monotonic() - start


def measure(driver, program, tool, scratch, n, steps):
    # The program lists every vertex after each pair: 200 MB of output at 3,000 vertices.
    output = output_of(program, sessions.session(n, random_pairs(n, n), 0, []), timeout=900)
    did = what_the_program_did(output)
    path = os.path.join(scratch, f"page-{n}.html")
    start = time.monotonic()
    with open(path, "wb") as out:
        subprocess.run([tool, "--html"], input=output, stdout=out, check=True)
    written = time.monotonic() - start
    page = Page(driver, path)
    times = {"open": [page.open() for _ in range(3)]}
    last = len(did.order)
    times["step"] = [page.run(KEY, "ArrowRight") for _ in range(min(steps, last))]
    rng = random.Random(n)
    times["jump"] = [page.run(JUMP, rng.randrange(last + 1)) for _ in range(20)]
    times["home/end"] = [page.run(KEY, key) for _ in range(5) for key in ("End", "Home")]
    page.open("#step=1.0&detail=1")
    times["sub-step"] = [page.run(KEY, "ArrowRight") for _ in range(steps)]
    times["practice"], times["show me"] = practise(page, did, steps)
    page.open()
    seconds = printed(driver)
    times["print"] = [] if seconds is None else [seconds * 1000]
    size = os.path.getsize(path) / 1e6
    print(f"{n:>5} vertices ({last} steps): page of {size:.2f} MB written in {written:5.2f} s",
          flush=True)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--steps", type=int, default=30)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp()
    driver = start_browser(os.path.join(scratch, "profile"), width=1280, height=900,
                           eager=False)
    driver.set_script_timeout(180)
    figures = {}
    try:
        for n in SIZES:
            figures[n] = measure(driver, os.path.abspath(args.program), os.path.abspath(args.tool),
                                 scratch, n, args.steps)
    finally:
        driver.quit()
    what = ["open", "step", "sub-step", "practice", "show me", "jump", "home/end", "print"]
    print(f"{'painted, ms':<12}" + "".join(f" | {n:>5}: median     90%     n" for n in SIZES)
          + f" | {SIZES[-1]}/{SIZES[0]}")
    for name in what:
        cells = [spread(figures[n][name]) if figures[n][name] else f"{'failed':>21}"
                 for n in SIZES]
        ends = [figures[n][name] for n in (SIZES[0], SIZES[-1])]
        ratio = f"{median(ends[1]) / median(ends[0]):6.1f}" if all(ends) else "     -"
        print(f"{name:<12}" + "".join(f" | {cell:>28}" for cell in cells) + f" | {ratio}")


if __name__ == "__main__":
    main()
