#!/usr/bin/python3
"""Practice that a teacher grades, in a real browser (headless Chromium, driven by Selenium):
on the cycle and the grid, every kind of question answered by the keyboard alone (a vertex by
Enter on it, the queue and the arrays typed into their fields, Enter to check), with a wrong
answer and Show me on the way; the focus where the next action is after each answer; the
score the page shows from its record; the record typed a name, saved through its data: link
and graded by graph-paths-draw --grade, which must give the very score the page showed; and
axe-core's WCAG 2.1 A and AA rules with the new controls shown.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs; exits 77, skipped,
when axe-core is not installed, having run the rest.

usage: page_grade_test.py PROGRAM TOOL OUTPUT_DIR --axe AXE
"""

import argparse
import os
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

from support import hang  # noqa: E402
from support.browser import start_browser  # noqa: E402
from support.page import axe_at, axe_status, open_at, press, run_axe  # noqa: E402
from support.replay import replay  # noqa: E402
from support.program import what_the_program_did  # noqa: E402
from support.report import report_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
ALL = "&ask=dequeue,discovered,queue,arrays"

STATE = """
const $ = (id) => document.getElementById(id);
return [$('practice-state').dataset.phase, $('feedback').dataset.verdict ?? null,
        $('feedback').textContent, $('score').textContent, $('record-score').textContent,
        document.activeElement ? document.activeElement.id ||
          document.activeElement.getAttribute('data-vertex') : null];
"""


def focus(driver, css):
    driver.execute_script("arguments[0].focus()", driver.find_element(By.CSS_SELECTOR, css))


def vertex(driver, v):
    """Enter on vertex v, as a keyboard reaches it."""
    focus(driver, f'#graph svg [data-vertex="{v}"]')
    press(driver, Keys.ENTER)


def practise(driver, run, n, wrong_at, shown_at):
    """Every step answered by keys, every kind asked: a wrong dequeue first at step wrong_at,
    Show me at step shown_at. The problems seen on the way."""
    problems = []
    for k in range(1, len(run.order) + 1):
        u = run.order[k - 1]
        fresh = run.steps[k].fresh
        queue = run.steps[k].queue
        if k == shown_at:
            focus(driver, "#reveal")
            press(driver, Keys.ENTER)
            phase, *_, at = driver.execute_script(STATE)
            if at != ("score" if phase == "finished" else "forward"):
                problems.append(f"step {k}: after Show me the focus is on {at!r}")
        else:
            if k == wrong_at:
                vertex(driver, next(v for v in range(n) if v != u))
                phase, verdict, *_ = driver.execute_script(STATE)
                if (phase, verdict) != ("ask-dequeue", "wrong"):
                    problems.append(f"step {k}: a wrong dequeue gives {phase} {verdict}")
            vertex(driver, u)
            for v in fresh:
                vertex(driver, v)
            focus(driver, "#check")
            press(driver, Keys.ENTER)
            phase, verdict, text, *_, at = driver.execute_script(STATE)
            if (phase, at) != ("ask-queue", "queue-input"):
                problems.append(f"step {k}: after the discovered vertices, {phase} {text!r}, "
                                f"the focus on {at!r}")
                return problems
            press(driver, ", ".join(map(str, queue)), Keys.ENTER)
            phase, verdict, text, *_, at = driver.execute_script(STATE)
            if (phase, at) != ("ask-arrays", "d-input"):
                problems.append(f"step {k}: after the queue, {phase} {text!r}, the focus on "
                                f"{at!r}")
                return problems
            d = ", ".join(f"{w}={run.distance[w]}" for w in fresh)
            press(driver, d, Keys.TAB, ", ".join(f"{w}={u}" for w in fresh), Keys.ENTER)
            phase, verdict, text, *_, at = driver.execute_script(STATE)
            want = "finished" if k == len(run.order) else "revealed"
            if (phase, verdict) != (want, "right"):
                problems.append(f"step {k}: after the arrays, {phase} {verdict} {text!r}")
                return problems
            if at != ("back" if want == "finished" else "forward"):  # the search over: the toolbar
                problems.append(f"step {k}: after the step's last answer the focus is on "
                                f"{at!r}")
        if k < len(run.order):
            focus(driver, "#forward")
            press(driver, Keys.ENTER)
    return problems


def check_session(driver, args, name, axe, folder, wrong_at, shown_at):
    output = subprocess.run([args.program], stdin=open(os.path.join(PROJECT, "examples", name),
                                                       "rb"),
                            capture_output=True, timeout=hang.bound(60)).stdout
    session = os.path.join(folder, f"{name}.out")
    with open(session, "wb") as f:
        f.write(output)
    made = subprocess.run([args.tool, "--html", session], capture_output=True,
                          timeout=hang.bound(120))
    page = os.path.join(folder, f"{name}.html")
    with open(page, "wb") as f:
        f.write(made.stdout)
    did = what_the_program_did(output)
    run = replay(did.n, did.root, did.adjacency)
    open_at(driver, "file://" + page, "#step=0&practice=1" + ALL)
    problems = practise(driver, run, did.n, wrong_at, shown_at)
    results = [(f"{name}: every kind, by keys", problems)]
    if axe:
        open_at(driver, "file://" + page, "#step=1&practice=1" + ALL)
        vertex(driver, run.order[1])
        focus(driver, "#check")
        press(driver, Keys.ENTER)  # a wrong set of discovered vertices for a wrong answer
        press(driver, Keys.TAB)
        violations = run_axe(driver, axe)
        focus(driver, "#reveal")
        open_at(driver, "file://" + page, "#step=2&practice=1&ask=queue,arrays")
        violations += [f"asking the queue: {v}" for v in run_axe(driver, axe)]
        results.append((f"{name}: axe-core with the new questions and the record",
                        violations))
    open_at(driver, "file://" + page, "#step=0&practice=1" + ALL)
    practise(driver, run, did.n, wrong_at, shown_at)
    focus(driver, "#record-name")
    press(driver, "Ada Lovelace")
    phase, _, _, score, record_score, _ = driver.execute_script(STATE)
    href = driver.find_element(By.ID, "record-save").get_attribute("href")
    text = driver.find_element(By.ID, "record-text").get_property("value")
    prefix = "data:text/plain;charset=utf-8,"
    saved = urllib.parse.unquote(href[len(prefix):]) if href.startswith(prefix) else None
    problems = []
    if saved != text:
        problems.append(f"the link saves {saved!r}, the text to copy is {text!r}")
    if not score.startswith(record_score) or "name Ada Lovelace\n" not in text:
        problems.append(f"the score {score!r}, the record's {record_score!r}, record {text!r}")
    record = os.path.join(folder, f"{name}-record.txt")
    with open(record, "w", encoding="utf-8") as f:
        f.write(saved or "")
    graded = subprocess.run([args.tool, "--grade", session, record], capture_output=True,
                            timeout=hang.bound(60))
    want = f"{record}: Ada Lovelace: {record_score} (this session's record)"
    lines = graded.stdout.decode().splitlines()
    if graded.returncode != 0 or not lines or lines[0] != want:
        problems.append(f"--grade gave {graded.returncode} {lines} {graded.stderr!r}, "
                        f"expected {want!r}")
    results.append((f"{name}: the record saved, graded to the page's score", problems))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("output")
    parser.add_argument("--axe")
    args = parser.parse_args()
    axe = axe_at(args.axe)
    results = []
    with tempfile.TemporaryDirectory() as folder:
        driver = start_browser(os.path.join(folder, "profile"))
        try:
            results += check_session(driver, args, "cycle.txt", axe, folder, 2, 4)
            results += check_session(driver, args, "grid.txt", None, folder, 5, 1)
        finally:
            driver.quit()
    return axe_status(report_cases(results), axe, args.axe)


if __name__ == "__main__":
    sys.exit(main())
