#!/usr/bin/python3
"""Time and peak memory of graph-paths-draw: measured and printed, never asserted. Needs GNU
time (/usr/bin/time, Debian's package time), Graphviz, and for the page Chromium, its driver and
Selenium.

usage: draw.py PROGRAM TOOL [--no-browser]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from draw_properties_test import program_shaped_output  # noqa: E402


def measure(command, data):
    """(wall seconds, peak resident MiB, status) of command reading data. GNU time starts it,
    so that the peak is the command's own and not that of this process, which it would
    inherit from a fork."""
    with tempfile.TemporaryFile() as stdin, tempfile.NamedTemporaryFile("r") as report:
        stdin.write(data)
        stdin.seek(0)
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - start
        return wall, int(report.read().split()[-1]) / 1024, done.returncode


def random_graph(n, seed):
    rng = random.Random(seed)
    edges = [(v, rng.randrange(v)) for v in range(1, n)]
    edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 2)]
    return list({frozenset(e): e for e in edges if e[0] != e[1]}.values())


def row(what, data, command):
    wall, peak, status = measure(command, data)
    print(f"{what:<58} {len(data) / 2**20:9.1f} {wall:8.2f} {peak:9.1f} {status:6}", flush=True)


def page_timings(pages):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update",
                 "--window-size=1200,900", f"--user-data-dir={tempfile.mkdtemp()}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(600)
    try:
        for n, path in pages:
            start = time.monotonic()
            driver.get("file://" + path)
            opened = time.monotonic() - start
            steps, took = driver.execute_script("""
                const last = Math.min(300, Number(document.getElementById('slider').max));
                const start = performance.now();
                for (let k = 0; k < last; k++) {
                  document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}));
                }
                return [last, performance.now() - start];""")
            print(f"page of {n:>5} vertices: opened in {opened:6.2f} s, its first {steps} steps in "
                  f"{took / 1000:6.2f} s ({took / max(steps, 1):.2f} ms a step)", flush=True)
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--no-browser", action="store_true")
    args = parser.parse_args()
    tool = [args.tool]
    print(f"{'input':<58} {'in MiB':>9} {'wall s':>8} {'peak MiB':>9} {'status':>6}")
    n = 20_000
    row("tree of a 20,000-vertex path (800 MB of output)",
        program_shaped_output(n, [(v, v + 1) for v in range(n - 1)], 0), tool)
    session = subprocess.run([args.program], input=b"10000000\n-1 -1\n0\n",
                             capture_output=True).stdout
    row("tree of a 10,000,000-vertex session without edges", session, tool)
    row("a count of a billion vertices, then a root",
        b"NOTE: All vertex IDs must be from zero to 999999999 (inclusive)\n"
        b"Building Path Object to study vertex # 0\n", tool)
    refused = subprocess.run([args.program], input=b"20000\n0 1\n-1 -1\n" + b"20000\n" * 1000
                             + b"0", capture_output=True).stdout
    row("20,000 vertices, a thousand refused roots", refused, tool)
    n = 100_000
    row("--steps, star of 100,000 vertices",
        program_shaped_output(n, [(0, v) for v in range(1, n)], 0), tool + ["--steps"])
    row("--steps, path of 100,000 vertices",
        program_shaped_output(n, [(v, v + 1) for v in range(n - 1)], 0), tool + ["--steps"])
    pages = []
    scratch = tempfile.mkdtemp()
    for n in (30, 300, 3000):
        data = program_shaped_output(n, random_graph(n, n), 0)
        row(f"--html, random graph of {n} vertices (with dot)", data, tool + ["--html"])
        path = os.path.join(scratch, f"page-{n}.html")
        with open(path, "wb") as out:
            subprocess.run(tool + ["--html"], input=data, stdout=out, check=True)
        pages.append((n, path))
    if not args.no_browser:
        page_timings(pages)


if __name__ == "__main__":
    main()
