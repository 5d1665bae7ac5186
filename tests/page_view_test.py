#!/usr/bin/python3
"""The page's view in a real browser (headless Chromium, driven by Selenium): where the focus
goes, what is scrolled into view and what is painted, on a few small fixtures. The page's logic
is page_core_test.py's; the rest of the page's run in a browser is the other page_*_test.py's.

- The lists panel follows the row it marks, and the entry looked at, at every step and every
  sub-step, at two window sizes, on a star (one long row), a random graph and a windowed one.
- The queue strip: as many of a long queue as fit, and a gap that counts those left out.
- The marks a screen reader tells: aria-current on the marked row, the entry looked at and
  the arrays' current column; the verdict of practice in a live region and the focus on the
  next action after Check, Yes, No and Show me; Find vertex moving the focus even to the
  vertex that holds the drawing's tab stop; the what-if's section inside a landmark, and its
  banner no wider than the window; the focus ring clear of its vertex's distance label.
- The first view at 1280 x 900: the root in view, the arrays above the fold, and at the end
  the box of the pieces never reached whole, opened there or moved there.
- The handout: a star's 43 steps several a page with ids of 8 pt, and a tree of 3,000
  vertices in a few tens of pages, as an outline of the tree and a table of the steps.

Runs with Debian's /usr/bin/python3, to which python3-selenium belongs; exits 77, skipped,
without Chromium.

usage: page_view_test.py PROGRAM TOOL [--only WHAT]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from support import hang  # noqa: E402
from support.sessions import program_shaped_output  # noqa: E402

SKIPPED = 77
PROJECT = os.path.dirname(HERE)


def star(leaves):
    return program_shaped_output(leaves + 1, [(0, v) for v in range(1, leaves + 1)], 0)


def tree(n, seed):
    rng = random.Random(seed)
    return program_shaped_output(n, [(v, rng.randrange(v)) for v in range(1, n)], 0)


def random_graph(n, seed):
    rng = random.Random(seed)
    edges = [(v, rng.randrange(v)) for v in range(1, n)]
    edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n // 4)]
    return program_shaped_output(n, list({frozenset(e): e for e in edges
                                          if e[0] != e[1]}.values()), 0)


# Steps the page through every position of its mode, from step 0, by its Forward button, and
# after each (two frames later, once painted) says where the marked row and the entry looked
# at stand against the lists panel: the problems, a few at most.
FOLLOW = """
const done = arguments[arguments.length - 1];
const frame = () => new Promise((ok) => requestAnimationFrame(() => ok()));
(async () => {
  const panel = document.getElementById("lists");
  const forward = document.getElementById("forward");
  const problems = [];
  // In view: whole, or for a row wider than the panel, its start.
  const inside = (el) => {
    const p = panel.getBoundingClientRect();
    const r = el.getBoundingClientRect();
    const right = Math.min(r.right, r.left + panel.clientWidth);
    return r.top >= p.top - 0.5 && r.bottom <= p.bottom + 0.5 && r.left >= p.left - 0.5 &&
           right <= p.right + 0.5;
  };
  for (let guard = 0; guard < 5000; guard++) {
    await frame(); await frame(); await frame();
    const at = document.getElementById("counter").textContent;
    const row = document.querySelector("#lists-rows > li[data-current]");
    const entry = document.querySelector("#lists-rows [data-looking]");
    if (row && !inside(entry || row)) {
      problems.push(`${at}: the ${entry ? "entry looked at" : "row"} ` +
                    `${row.dataset.vertex} is out of the panel's view`);
    }
    if (row && row.getAttribute("aria-current") !== "true") {
      problems.push(`${at}: the marked row has no aria-current`);
    }
    if (entry && entry.getAttribute("aria-current") !== "true") {
      problems.push(`${at}: the entry looked at has no aria-current`);
    }
    const columns = [...document.querySelectorAll("#arrays [data-current]")];
    if (columns.some((cell) => cell.getAttribute("aria-current") !== "true")) {
      problems.push(`${at}: the arrays' current column has no aria-current`);
    }
    if (problems.length > 4 || forward.disabled) break;
    forward.click();
  }
  const last = document.querySelector("#lists-rows > li[data-current]");
  if (last && !location.hash.includes("detail")) {
    problems.push(`at the last step the row ${last.dataset.vertex} is still marked`);
  }
  return problems;
})().then(done, (error) => done([String(error)]));
"""


def check_lists_follow(driver, page, sizes=((1280, 900), (375, 740))):
    problems = []
    for width, height in sizes:
        driver.set_window_size(width, height)
        for hash_ in ("#step=0", "#step=0&detail=1"):
            open_at(driver, page, hash_)
            problems += [f"{width}x{height} {hash_}: {p}"
                         for p in driver.execute_async_script(FOLLOW)]
    driver.set_window_size(1280, 900)
    return problems


def open_at(driver, page, fragment):
    driver.get("about:blank")
    driver.get(f"file://{page}{fragment}")
    driver.execute_script("return document.readyState")


def focused(driver):
    return driver.execute_script(
        "const a = document.activeElement; return a && a !== document.body ? "
        "(a.id || a.getAttribute('data-vertex') && `vertex ${a.dataset.vertex}`) : 'body'")


def check_practice_focus(driver, page):
    """After each answer that ends a question the focus is on the next action, and the
    verdict is in a live region."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    problems = []
    live = driver.execute_script(
        "const f = document.getElementById('feedback'); return [f.getAttribute('aria-live'),"
        " f.getAttribute('role')]")
    if live[0] not in ("polite", "assertive") and live[1] not in ("status", "alert"):
        problems.append(f"#feedback is no live region: {live}")
    cases = [
        # address, the button answered by the keyboard, the focus after it
        ("#step=0&practice=1", "reveal", "forward"),
        ("#step=1&practice=1", "reveal", "forward"),
        ("#step=0&detail=1&practice=1", "reveal", "forward"),
    ]
    for hash_, button, after in cases:
        open_at(driver, page, hash_)
        driver.find_element(By.ID, button).send_keys(Keys.ENTER)
        if focused(driver) != after:
            problems.append(f"{hash_}: after {button} the focus is on {focused(driver)}, not "
                            f"{after}")
    # A right dequeue, then Check with the right vertices: Check hides, Forward asks the next.
    open_at(driver, page, "#step=0&practice=1")
    driver.execute_script("""
      const g = document.querySelector('g[data-vertex="0"]');
      g.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      for (const v of JSON.parse(document.getElementById('search-data').textContent)
                          .search.lists[0]) {
        document.querySelector(`g[data-vertex="${v}"]`)
          .dispatchEvent(new MouseEvent('click', { bubbles: true }));
      }""")
    driver.find_element(By.ID, "check").send_keys(Keys.ENTER)
    if focused(driver) != "forward":
        problems.append(f"after a right Check the focus is on {focused(driver)}, not forward")
    # Forward then asks the next question: its first control takes the focus.
    driver.find_element(By.ID, "forward").send_keys(Keys.ENTER)
    if focused(driver) in ("body", None):
        problems.append("after Forward asks the next question the focus is lost")
    return problems


def check_find(driver, page):
    """Find vertex moves the focus to the vertex found, even to the one that holds the
    drawing's tab stop; an id that is no vertex leaves it in the box."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    problems = []
    for typed, want in (("0", "vertex 0"), ("3", "vertex 3"), ("999", "find-vertex")):
        open_at(driver, page, "#step=0")
        box = driver.find_element(By.ID, "find-vertex")
        box.click()
        box.send_keys(typed, Keys.ENTER)
        if focused(driver) != want:
            problems.append(f"Find vertex {typed}: the focus is on {focused(driver)}, not {want}")
    return problems


def check_strip(driver, page):
    """The queue strip shows as many of a long queue as fit, without a scrollbar, and its gap
    counts those it leaves out; a queue that fits is shown whole."""
    problems = []
    for width in (1280, 880, 375):
        driver.set_window_size(width, 900)
        for hash_ in ("#step=1", "#step=3", "#step=38"):
            open_at(driver, page, hash_)
            seen = driver.execute_script("""
              const strip = document.getElementById("queue-strip");
              const queue = document.getElementById("queue");
              const style = getComputedStyle(strip);
              const room = strip.clientWidth - parseFloat(style.paddingLeft) -
                           parseFloat(style.paddingRight);
              const shown = queue.querySelectorAll("li[data-vertex]");
              const gap = queue.querySelector(".gap");
              const gapWidth = gap ? gap.getBoundingClientRect().width : 0;
              return { room, used: queue.scrollWidth, shown: shown.length,
                       gap: gap ? gap.textContent : null,
                       each: (queue.scrollWidth - gapWidth) / shown.length };
            """)
            queued = 41 - int(hash_.split("=")[1])
            where = f"{width} px {hash_}"
            if seen["used"] > seen["room"] + 0.5:
                problems.append(f"{where}: the strip overflows: {seen['used']} px in "
                                f"{seen['room']}")
            if seen["gap"] is None:
                if seen["shown"] != queued:
                    problems.append(f"{where}: {seen['shown']} of {queued} shown, no gap")
                continue
            hidden = queued - seen["shown"]
            if str(hidden) not in seen["gap"].split():
                problems.append(f"{where}: the gap says {seen['gap']!r}, {hidden} are left out")
            if seen["room"] - seen["used"] > 2 * seen["each"] + 20:
                problems.append(f"{where}: {seen['shown']} shown, room for more: "
                                f"{seen['used']} px of {seen['room']}")
    driver.set_window_size(1280, 900)
    return problems


def check_what_if_frame(driver, page):
    """While a what-if is shown, at 1280 px: nothing wider than the window, its banner
    included, and every part of the what-if's section inside a landmark."""
    driver.set_window_size(1280, 900)
    open_at(driver, page, "#root=3&step=2")
    seen = driver.execute_script("""
      const landmark = "main, header, footer, nav, aside, section[aria-label], " +
                       "section[aria-labelledby], [role=region][aria-label]";
      const outside = [...document.querySelectorAll("#what-if *")]
        .filter((el) => !el.closest(landmark)).length;
      const banner = document.getElementById("what-if-banner").getBoundingClientRect();
      return { outside, wide: document.documentElement.scrollWidth,
               window: document.documentElement.clientWidth, banner: banner.right,
               shown: !document.getElementById("what-if-banner").hidden };
    """)
    problems = []
    if not seen["shown"]:
        problems.append("no what-if shown")
    if seen["outside"]:
        problems.append(f"{seen['outside']} elements of the what-if lie outside every landmark")
    if seen["wide"] > seen["window"] or seen["banner"] > seen["window"]:
        problems.append(f"the page is {seen['wide']} px wide, its banner ends at "
                        f"{seen['banner']}, in a window of {seen['window']}")
    return problems


def check_focus_ring(driver, page):
    """On every vertex that takes the focus, its distance label lies clear of its focus ring."""
    open_at(driver, page, "#step=11")
    clashes = driver.execute_script("""
      const out = [];
      for (const g of document.querySelectorAll("#drawing g[data-vertex]")) {
        g.focus();
        const ring = g.querySelector(".focus-mark");
        const label = g.querySelector("text.distance");
        if (!ring || !label || label.textContent === "") continue;
        const cx = Number(ring.getAttribute("cx")), cy = Number(ring.getAttribute("cy"));
        const outer = Number(ring.getAttribute("r")) +
                      parseFloat(getComputedStyle(ring).strokeWidth) / 2;
        const b = label.getBBox();
        const dx = Math.max(b.x - cx, 0, cx - (b.x + b.width));
        const dy = Math.max(b.y - cy, 0, cy - (b.y + b.height));
        if (Math.hypot(dx, dy) < outer) out.push(g.dataset.vertex);
      }
      return out;""")
    return [f"the focus ring crosses the distance label of {v}" for v in clashes]


def check_first_view(driver, page, end_whole):
    """At 1280 x 900 the page opens with the root in the drawing's view and the arrays above
    the fold; once the search is over (opened at its end, or moved there by End) the box of
    the pieces never reached shows whole, its label too."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    driver.set_window_size(1280, 900)
    problems = []
    seen_js = """
      const graph = document.getElementById("graph").getBoundingClientRect();
      const inside = (el) => { if (!el) return true; const r = el.getBoundingClientRect();
        return r.width > 0 && r.left >= graph.left - 1 && r.right <= graph.right + 1 &&
               r.top >= graph.top - 1 && r.bottom <= graph.bottom + 1; };
      const data = JSON.parse(document.getElementById("search-data").textContent);
      const root = document.querySelector(`g[data-vertex="${data.search.root}"] .body`);
      const piece = document.querySelector("#not-reached-piece[data-shown=yes]");
      const arrays = document.getElementById("arrays-title").getBoundingClientRect();
      return { root: inside(root), piece: piece ? inside(piece) : null,
               arrays: arrays.bottom <= innerHeight };"""
    for how in ("opened at #step=0", "opened at the end", "moved to the end"):
        open_at(driver, page, "#step=0" if how != "opened at the end" else "#step=999")
        if how == "moved to the end":
            driver.find_element(By.ID, "last").send_keys(Keys.ENTER)
        seen = driver.execute_script(seen_js)
        if not seen["root"]:
            problems.append(f"{how}: the root is out of the drawing's view")
        if not seen["arrays"]:
            problems.append(f"{how}: the arrays are below the fold")
        if how != "opened at #step=0" and end_whole and seen["piece"] is not True:
            problems.append(f"{how}: the box of the unreached is not whole in view: "
                            f"{seen['piece']}")
    return problems


def pages_printed(driver, paper):
    """The page printed on A4 or Letter, as the count of its PDF's pages."""
    import base64
    import re
    from selenium.webdriver.common.print_page_options import PrintOptions
    options = PrintOptions()
    options.page_width, options.page_height = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}[paper]
    options.margin_top = options.margin_bottom = options.margin_left = options.margin_right = 1.2
    pdf = base64.b64decode(driver.print_page(options))
    return len(re.findall(rb"/Type\s*/Page(?!s)", pdf))


# The ids as printed on the handout's panels: their size in points, the least of them.
PRINTED_IDS = """
window.dispatchEvent(new Event("beforeprint"));
const svgs = [...document.querySelectorAll("#handout figure svg")];
let least = Infinity;
for (const svg of svgs.slice(0, 3)) { // the handout prints only: its sizes as set for paper
  const scale = parseFloat(svg.style.width) / svg.viewBox.baseVal.width;
  const size = parseFloat(svg.style.getPropertyValue("--label-size"));
  least = Math.min(least, size * scale * 72 / 96);
}
return { panels: svgs.length, least,
         outline: document.querySelectorAll("#handout .outline li").length,
         rows: document.querySelectorAll("#handout .handout-steps tbody tr").length };
"""


def check_handout(driver, page, most_pages, vertices):
    """The handout on A4 and Letter: at most most_pages pages; a small graph's panels with ids
    of 8 pt or more, a large graph's tree whole in its outline and every step in its table."""
    problems = []
    open_at(driver, page, "#step=0")
    for paper in ("A4", "Letter"):
        count = pages_printed(driver, paper)
        if count > most_pages:
            problems.append(f"{paper}: {count} pages, more than {most_pages}")
    seen = driver.execute_script(PRINTED_IDS)
    if seen["panels"] and seen["least"] < 7.95:
        problems.append(f"ids of {seen['least']:.1f} pt on the handout")
    if not seen["panels"] and (seen["outline"] != vertices or seen["rows"] < vertices):
        problems.append(f"the outline has {seen['outline']} of {vertices} vertices, the table "
                        f"{seen['rows']} rows")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--only", help="run only the checks whose name holds this")
    args = parser.parse_args()
    if not (shutil.which("chromium") or os.path.exists("/usr/bin/chromium")):
        print("SKIPPED: no Chromium")
        return SKIPPED
    from support.browser import start_browser

    def example(name):
        with open(os.path.join(PROJECT, "examples", name), "rb") as f:
            return subprocess.run([args.program], input=f.read(), capture_output=True,
                                  timeout=hang.bound(60)).stdout
    fixtures = {
        "star of 40 leaves": star(40),
        "random graph of 54": random_graph(54, 54),
        "random graph of 450": random_graph(450, 450),
        "tree of 3000": tree(3000, 3000),
        "two pieces": example("two-pieces.txt"),
        "an isolated root": program_shaped_output(5, [(1, 2), (2, 3), (3, 4)], 0),
        "grid": example("grid.txt"),
    }
    checks = [
        ("star of 40 leaves", "lists follow", check_lists_follow),
        ("random graph of 54", "lists follow", check_lists_follow),
        ("random graph of 450", "lists follow",
         lambda d, p: check_lists_follow(d, p, sizes=((1280, 900),))),
        ("star of 40 leaves", "queue strip", check_strip),
        ("grid", "practice focus", check_practice_focus),
        ("grid", "find vertex", check_find),
        ("grid", "what if in its frame", check_what_if_frame),
        ("grid", "focus ring", check_focus_ring),
        ("grid", "first view", lambda d, p: check_first_view(d, p, False)),
        ("two pieces", "first view", lambda d, p: check_first_view(d, p, True)),
        ("an isolated root", "first view", lambda d, p: check_first_view(d, p, True)),
        ("star of 40 leaves", "handout", lambda d, p: check_handout(d, p, 12, 41)),
        ("tree of 3000", "handout", lambda d, p: check_handout(d, p, 40, 3000)),
    ]
    checks = [c for c in checks if not args.only or args.only in c[1]]
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        pages = {}
        for name, output in fixtures.items():
            made = subprocess.run([args.tool, "--html"], input=output, capture_output=True,
                                  timeout=hang.bound(120))
            if made.returncode != 0:
                print(f"FAILED: {name}: --html gave {made.returncode}: {made.stderr!r}")
                return 1
            pages[name] = os.path.join(scratch, f"{len(pages)}.html")
            with open(pages[name], "wb") as f:
                f.write(made.stdout)
        driver = start_browser(os.path.join(scratch, "profile"), 1280, 900)
        driver.set_script_timeout(hang.bound(120))
        try:
            for fixture, what, check in checks:
                problems = check(driver, pages[fixture])
                failures += bool(problems)
                print(("FAILED: " if problems else "passed: ") + f"{fixture}: {what}",
                      flush=True)
                for problem in problems[:8]:
                    print("  " + problem)
        finally:
            driver.quit()
    print(f"{len(checks) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
