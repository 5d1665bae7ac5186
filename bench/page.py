#!/usr/bin/python3
"""How fast the --html page paints in Chromium: measured and printed, never asserted.

For random graphs of 30, 300 and 3,000 vertices (a tree with half as many edges again) it
prints the time the tool takes to write the page, and in headless Chromium the time until the
opened page is painted, the time until a step is painted (a key press, then the next two
animation frames: the frame that the step's changes go into and the one after it, so the
paint is done) over many steps, the same for slider jumps, and for sub-steps one neighbour at
a time.

usage: page.py TOOL [--steps N]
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
from support.sessions import program_shaped_output  # noqa: E402
from support.browser import start_browser  # noqa: E402

PAINTED = """
const done = arguments[arguments.length - 1];
const start = performance.now();
%s
requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - start)));
"""
STEP = PAINTED % ("document.dispatchEvent(new KeyboardEvent('keydown', "
                  "{key: 'ArrowRight', bubbles: true}));")
JUMP = PAINTED % ("const slider = document.getElementById('slider');"
                  "slider.value = String(arguments[0]);"
                  "slider.dispatchEvent(new Event('input', {bubbles: true}));")
OPENED = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
"""


def random_graph(n, seed):
    rng = random.Random(seed)
    edges = [(v, rng.randrange(v)) for v in range(1, n)]
    edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 2)]
    return list({frozenset(e): e for e in edges if e[0] != e[1]}.values())


def spread(times):
    times = sorted(times)
    return (f"median {statistics.median(times):6.1f} ms, 90% {times[int(len(times) * 0.9)]:6.1f}"
            f" ms, max {times[-1]:6.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tool")
    parser.add_argument("--steps", type=int, default=60)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp()
    driver = start_browser(os.path.join(scratch, "profile"), width=1280, height=900,
                           eager=False)
    driver.set_script_timeout(120)
    try:
        for n in (30, 300, 3000):
            data = program_shaped_output(n, random_graph(n, n), 0)
            path = os.path.join(scratch, f"page-{n}.html")
            start = time.monotonic()
            with open(path, "wb") as out:
                subprocess.run([args.tool, "--html"], input=data, stdout=out, check=True)
            written = time.monotonic() - start
            opened = []
            for _ in range(3):
                driver.get("about:blank")
                driver.get("file://" + path)
                opened.append(driver.execute_async_script(OPENED))
            last = int(driver.find_element("id", "slider").get_attribute("max"))
            for _ in range(5):  # the first frames after opening are slower, whatever they hold
                driver.execute_async_script(PAINTED % "")
            steps = [driver.execute_async_script(STEP) for _ in range(min(args.steps, last))]
            rng = random.Random(n)
            jumps = [driver.execute_async_script(JUMP, rng.randrange(last + 1))
                     for _ in range(20)]
            driver.get("about:blank")
            driver.get("file://" + path + "#step=1.0&detail=1")
            for _ in range(5):
                driver.execute_async_script(PAINTED % "")
            subs = [driver.execute_async_script(STEP) for _ in range(args.steps)]
            size = os.path.getsize(path) / 1e6
            print(f"{n:>5} vertices ({last} steps): page of {size:.2f} MB written in "
                  f"{written:5.2f} s; opened and painted in {spread(opened)}", flush=True)
            print(f"      a step painted in {spread(steps)} ({len(steps)} steps)")
            print(f"      a slider jump painted in {spread(jumps)} (20 jumps)", flush=True)
            print(f"      a sub-step painted in {spread(subs)} ({len(subs)}, each neighbour)",
                  flush=True)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
