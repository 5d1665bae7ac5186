#!/usr/bin/python3
"""How fast the --html page paints in Chromium: measured and printed, never asserted.

On sessions made by graph-paths (random connected graphs of 30, 300 and 3,000 vertices: a tree
with half as many pairs again; at 10,000 the same graph entered at once, in what the program
writes for it, since its own session would be some 2 GB), in one run of headless Chromium, it
prints the time the tool takes to write each page, and for each action two figures: the wall
time until the page is painted, from the event to the second animation frame after it (the
frame the change goes into and the one after it), and the main thread's CPU time (Chromium's
own TaskDuration) from the event until the work it leaves for later frames is done (forty frames
on, less what forty idle frames cost), each as a median and 90th percentile. The actions: the
opening (from the start of the navigation; its CPU is all the page's main thread did by then),
a step of each kind (watching, the right arrow; one neighbour at a time; in practice a right
answer, that is the vertex taken out, a vertex chosen, Check; and Show me), a slider jump,
Home and End, and a what-if Search from another root. Print is the time Chromium takes to print
the page to PDF, the handout included. Then the JS heap and DOM nodes of each page, each figure
at 3,000 vertices as a ratio to the same at 30, and a verdict line for each goal.

usage: page.py PROGRAM TOOL [--steps N] [--sizes 30,300,3000,10000] [--no-print]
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
import paired  # noqa: E402  the verdict lines
import sessions  # noqa: E402  the program's own benchmark: its session()
from support.browser import start_browser  # noqa: E402
from support.program import output_of, what_the_program_did  # noqa: E402
from support.sessions import program_shaped_output  # noqa: E402

SIZES = (30, 300, 3000, 10000)
SETTLE = """
const done = arguments[arguments.length - 1];
let left = 40;
const frame = () => (--left > 0 ? requestAnimationFrame(frame) : done(0));
requestAnimationFrame(frame);
"""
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
CHOOSE_ROOT = """
const chooser = document.getElementById('what-if-root');
document.getElementById('what-if').open = true;
chooser.value = String(arguments[0]);
chooser.dispatchEvent(new Event('change', {bubbles: true}));
"""
SEARCH = PAINTED % "document.getElementById('what-if-run').click();"
BACK = "document.getElementById('what-if-back').click();"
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
        self.cpu_times, self.idle = [], 0.0

    def open(self, fragment=""):
        self.driver.get("about:blank")
        self.driver.get("file://" + self.path + fragment)
        self.driver.execute_cdp_cmd("Performance.enable", {})
        opened = self.driver.execute_async_script(OPENED)
        self.opened_cpu = self.cpu() * 1000
        for _ in range(5):  # the first frames after opening are slower, whatever they hold
            self.driver.execute_async_script(PAINTED % "")
        self.idle = min(self.idle_cost() for _ in range(3))
        return opened

    def metrics(self):
        got = self.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
        return {m["name"]: m["value"] for m in got}

    def cpu(self):
        """Seconds the page's main thread has spent on tasks so far."""
        return self.metrics()["TaskDuration"]

    def run(self, script, *args):
        """The painted time of one action, in ms; its main-thread CPU time, from the event to
        forty frames on, less that of forty idle frames, goes into self.cpu_times."""
        before = self.cpu()
        painted = self.driver.execute_async_script(script, *args)
        self.driver.execute_async_script(SETTLE)
        self.cpu_times.append(max(0.0, (self.cpu() - before) * 1000 - self.idle))
        return painted

    def idle_cost(self):
        before = self.cpu()
        self.driver.execute_async_script(PAINTED % "")
        self.driver.execute_async_script(SETTLE)
        return (self.cpu() - before) * 1000


def practise(page, did, steps, answers, shown):
    """A right answer at every other step, Show me at the others, from step 0 on: the times of
    the answers (the vertex taken out, each vertex chosen, Check) into answers and of Show me
    into shown; page.answer_at holds the indexes of the answers' runs among all its runs."""
    found = {}
    for w in did.order:
        found.setdefault(did.from_vertex[w], []).append(w)
    page.open("#step=0&practice=1")
    page.answer_at = set()
    page.cpu_times = []

    def answer(*args):
        page.answer_at.add(len(page.cpu_times))
        answers.append(page.run(*args))

    for k in range(min(steps, len(did.order))):
        if page.driver.execute_script(PHASE) == "revealed":
            page.driver.execute_async_script(KEY, "ArrowRight")
        v = did.order[k]
        if k % 2:
            shown.append(page.run(CLICK, "reveal"))
            continue
        answer(CLICK_VERTEX, v)
        if page.driver.execute_script(PHASE) == "ask-discovered":
            for w in found.get(v, []):
                answer(CLICK_VERTEX, w)
            answer(CLICK, "check")
    return answers


def printed(driver):
    """Seconds Chromium takes to print the open page to PDF, or None when the tab fails."""
    start = time.monotonic()
    try:
        driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
    except Exception as error:  # the tab crashed or timed out: said, not fatal
        print(f"      (printing failed: {str(error).splitlines()[0]})", flush=True)
        return None
    return time.monotonic() - start


def timed(page, times, name, action):
    """Runs action(), which returns the painted times of its page.run calls; keeps those and
    the main-thread CPU time of each under name."""
    page.cpu_times = []
    got = action()
    times[name] = (got, page.cpu_times)


def measure(driver, program, tool, scratch, n, steps, print_it):
    pairs = random_pairs(n, n)
    if n > 3000:
        output = program_shaped_output(n, pairs, 0)
    else:  # the program lists every vertex after each pair: 200 MB of output at 3,000
        output = output_of(program, sessions.session(n, pairs, 0, []), timeout=900)
    did = what_the_program_did(output)
    path = os.path.join(scratch, f"page-{n}.html")
    start = time.monotonic()
    with open(path, "wb") as out:
        subprocess.run([tool, "--html"], input=output, stdout=out, check=True)
    written = time.monotonic() - start
    page = Page(driver, path)
    times = {}
    opened = []
    for _ in range(3):
        opened.append(page.open())
        opened_cpu = times.setdefault("open", ([], []))[1]
        opened_cpu.append(page.opened_cpu)
    times["open"] = (opened, times["open"][1])
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})  # the pages opened before, gone
    heap = page.metrics()
    last = len(did.order)
    timed(page, times, "step", lambda: [page.run(KEY, "ArrowRight")
                                        for _ in range(min(steps, last))])
    rng = random.Random(n)
    timed(page, times, "jump", lambda: [page.run(JUMP, rng.randrange(last + 1))
                                        for _ in range(10)])
    timed(page, times, "home/end", lambda: [page.run(KEY, key) for _ in range(4)
                                            for key in ("End", "Home")])
    page.open("#step=1.0&detail=1")
    timed(page, times, "sub-step", lambda: [page.run(KEY, "ArrowRight") for _ in range(steps)])
    answers, shown = [], []
    timed(page, times, "practice", lambda: practise(page, did, steps, answers, shown))
    # practise() ran both kinds: split its CPU times the way it split the painted ones.
    both = times["practice"][1]
    times["practice"] = (answers, [both[i] for i in range(len(both)) if i in page.answer_at])
    times["show me"] = (shown, [both[i] for i in range(len(both)) if i not in page.answer_at])
    page.open()
    searches = []

    def search():
        for root in rng.sample(range(1, n), 5):
            driver.execute_script(CHOOSE_ROOT, root)
            searches.append(page.run(SEARCH))
            driver.execute_script(BACK)
            driver.execute_async_script(SETTLE)
        return searches

    timed(page, times, "what-if", search)
    seconds = printed(driver) if print_it else None
    times["print"] = ([] if seconds is None else [seconds * 1000], [])
    size = os.path.getsize(path) / 1e6
    print(f"{n:>5} vertices ({last} steps): page of {size:.2f} MB written in {written:5.2f} s; "
          f"JS heap {heap['JSHeapUsedSize'] / 2**20:.1f} MiB, {heap['Nodes']:.0f} DOM nodes "
          f"({heap['Nodes'] / n:.1f} a vertex)", flush=True)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--steps", type=int, default=30)
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)))
    parser.add_argument("--no-print", action="store_true", help="leave printing out")
    args = parser.parse_args()
    sizes = [int(n) for n in args.sizes.split(",")]
    scratch = tempfile.mkdtemp()
    driver = start_browser(os.path.join(scratch, "profile"), width=1280, height=900,
                           eager=False)
    driver.set_script_timeout(300)
    figures = {}
    try:
        for n in sizes:
            figures[n] = measure(driver, os.path.abspath(args.program), os.path.abspath(args.tool),
                                 scratch, n, args.steps, not args.no_print)
    finally:
        driver.quit()
    what = ["open", "step", "sub-step", "practice", "show me", "jump", "home/end", "what-if",
            "print"]
    for kind, index in (("painted, ms", 0), ("CPU, ms", 1)):
        print(f"{kind:<12}" + "".join(f" | {n:>5}: median     90%     n" for n in sizes)
              + f" | {sizes[-1]}/{sizes[0]}")
        for name in what:
            cells = [spread(figures[n][name][index]) if figures[n][name][index]
                     else f"{'-':>21}" for n in sizes]
            ends = [figures[n][name][index] for n in (sizes[0], sizes[-1])]
            ratio = f"{median(ends[1]) / median(ends[0]):6.1f}" if all(ends) else "     -"
            print(f"{name:<12}" + "".join(f" | {cell:>28}" for cell in cells) + f" | {ratio}")
    print("\n".join(verdicts(figures)))


def verdicts(figures):
    """A line for each goal at 3,000 vertices (and the what-if's at 10,000), on the medians
    of the main thread's CPU time; the opening on its painted time."""
    lines = []

    def cpu(n, name):
        return median(figures[n][name][1]) if figures.get(n) and figures[n][name][1] else None

    def check(what, value, goal, unit=" ms"):
        if value is not None:
            lines.append(paired.verdict(what, value, goal, unit))

    small = cpu(30, "step")
    for name in ("step", "sub-step", "practice", "show me"):
        check(f"{name} at 3,000: < 100 ms main-thread CPU", cpu(3000, name), 100)
        if small and cpu(3000, name) is not None:
            check(f"{name} at 3,000: <= 4x a step at 30", cpu(3000, name) / small, 4, "x")
    for name in ("jump", "home/end"):
        check(f"{name} at 3,000: <= 250 ms main-thread CPU to the end of its work",
              cpu(3000, name), 250)
    if figures.get(3000):
        check("open at 3,000: < 1.5 s painted", median(figures[3000]["open"][0]) / 1000, 1.5,
              " s")
    check("what-if Search at 3,000: < 300 ms main-thread CPU", cpu(3000, "what-if"), 300)
    check("what-if Search at 10,000: < 1 s main-thread CPU", cpu(10000, "what-if"), 1000)
    return lines


if __name__ == "__main__":
    main()
