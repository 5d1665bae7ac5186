"""The self-contained page that a browser steps through."""

import base64
import bisect
import hashlib
import json
import math
import os
import re
from collections import deque

from . import drawings, layout

# The page's sources: its HTML, with @name@ where page.py puts a value, its style, and its
# script, the modules below joined in this order into the one inline script whose hash the
# page's policy names. Each module is a plain script that defines one object (model.js
# graphPathsModel, and so on) and reads the ones before it. The core, which Node loads as
# modules: model.js (the search), address.js (the address), keys.js (the keys), record.js (the
# practice record), practice.js, whatif.js and whatif-state.js (the what-if), exercise.js (New
# graph's exercises), lesson.js and lesson-state.js (the questions, the layers and the steps so
# far), update.js (the state), handout-layout.js (the handout's layout). The DOM layer: the
# painters panel.js (the lists and the arrays), strip.js (the queue), drawing.js, zoom.js,
# handout.js, whatif-view.js, record-view.js (the practice record) and lesson-view.js, and
# view.js, which renders the state with them and dispatches the page's events.
PAGE_HTML, PAGE_STYLE = "steps.html", "steps.css"
PAGE_SCRIPTS = ("model.js", "address.js", "keys.js", "record.js", "practice.js", "whatif.js",
                "whatif-state.js", "exercise.js", "lesson.js", "lesson-state.js", "update.js",
                "handout-layout.js", "panel.js", "strip.js", "drawing.js", "zoom.js", "handout.js",
                "whatif-view.js", "record-view.js", "lesson-view.js", "view.js")


class PageFailed(Exception):
    """The page cannot be made: Graphviz failed, or a page source is missing or broken. The
    text says which, in words for the user."""


def _page_sources():
    """The page's HTML, style and script, from the package's data beside this module."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page")
    texts = {}
    for name in (PAGE_HTML, PAGE_STYLE) + PAGE_SCRIPTS:
        where = f"the page's source {name} in {folder}"
        try:
            with open(os.path.join(folder, name), "rb") as f:
                texts[name] = f.read().decode("utf-8")
        except OSError as error:
            raise PageFailed(f"cannot read {where}: {error.strerror}") from None
        except UnicodeDecodeError as error:
            raise PageFailed(f"{where} is not UTF-8 (byte {error.start + 1})") from None
        if not texts[name].strip():
            raise PageFailed(f"{where} is empty")
    unknown = sorted(set(re.findall(r"@(\w+)@", texts[PAGE_HTML])) - set(_PARTS + _PHRASES))
    if unknown:
        raise PageFailed(f"the page's source {PAGE_HTML} in {folder} holds the unknown "
                         f"@{unknown[0]}@")
    return (texts[PAGE_HTML], texts[PAGE_STYLE],
            "\n".join(texts[name] for name in PAGE_SCRIPTS))


# What steps.html may name as @name@: the page's parts, and phrases of drawings.WORDS.
_PARTS = ("policy", "title", "style", "script", "svg", "data")
_STATES = ("undiscovered", "queued", "current", "done", "unreached")
_PHRASES = _STATES + ("piece", "queue_empty", "distance_sample", "questions_none") + tuple(
    name for name in drawings.WORDS if name.startswith(("legend_", "kind", "field_", "record_")))


def _phrases(root):
    """The phrases steps.html names, as the page shows them for a search from root: a legend's
    line names the states in their words, and its sample of a distance label is d=2."""
    values = dict({name: drawings.WORDS[name] for name in _STATES}, root=root,
                  piece=drawings.WORDS["piece"].format(root=root))
    phrases = {name: drawings.WORDS[name].format(**values) for name in _PHRASES
               if name != "distance_sample"}
    phrases["distance_sample"] = drawings.WORDS["distance_label"].format(d=2)
    return phrases


def _facts(search):
    """What the page gets from the drawer besides its drawing: the search in its minimal form
    (the vertex count, the root, every vertex's list in the listing's order, the dequeue order
    and the fromVertex dump), from which the page works out everything it shows, the words
    it says it in (drawings.WORDS, with the bound of the short form of a queue), the pairs for
    its what-if, and the session's questions (each the line of its prompt, the vertex asked
    about and the things typed before it that were no integer), whose answers the page says
    again in the program's words."""
    empty = ()
    lists = search.lists
    return {"search": {"n": search.n, "root": search.root,
                       "lists": [list(lists.get(v, empty)) for v in range(search.n)],
                       "order": list(search.order), "parent": list(search.from_vertex)},
            "words": dict(drawings.WORDS, shown=drawings.QUEUE_SHOWN),
            "whatIf": {"pairs": _pairs(search)},
            "questions": [{"line": q.line, "v": q.vertex, "retries": q.retries}
                          for q in getattr(search, "questions", ())]}


def _pairs(search):
    """The pairs of the session's graph in the order they were added, for the page's what-if,
    which rebuilds the program's input from them."""
    pairs = getattr(search, "pairs", None)
    if pairs is not None:
        return [list(pair) for pair in pairs]
    # Where the listings cannot tell the order (one of them broken or missing), an order that
    # gives every list the last listing's order: each pair taken once it heads both its lists.
    lists = search.lists
    head = dict.fromkeys(lists, 0)
    ready = deque((u, ws[0]) for u, ws in sorted(lists.items()) if ws and u < ws[0] and
                  lists[ws[0]][0] == u)
    pairs = []
    while ready:
        u, w = ready.popleft()
        pairs.append([u, w])
        for v in (u, w):
            head[v] += 1
            if head[v] < len(lists[v]):
                x = lists[v][head[v]]
                if lists[x][head[x]] == v:
                    ready.append((min(v, x), max(v, x)))
    return pairs


# A distance label's size in the drawing's units, at its 12 px: half its height, and the width
# of one of its characters at most.
LABEL_HALF_HEIGHT = 8.0
LABEL_CHAR_WIDTH = 8.5


def _label_spots(n, edges, positions, away, radius=0.0, texts=None):
    """Where each vertex's distance label goes: at distance away from its centre (or 1.4 times
    that), in a gap between its edges so that the label crosses none of them, clear of the
    other vertices' discs (of radius) and of the labels placed before it; where no spot is
    clear of all, the one that meets the fewest, the nearer and the wider gaps first (straight
    up and to the right for a vertex without edges, where that is clear). texts gives each
    label's text, for its width."""
    angles = [[] for _ in range(n)]
    for u, v in edges:
        (ux, uy), (vx, vy) = positions[u], positions[v]
        angles[u].append(math.atan2(vy - uy, vx - ux))
        angles[v].append(math.atan2(uy - vy, ux - vx))
    cell = 2 * (away + radius) + 4 * LABEL_CHAR_WIDTH
    discs, placed = {}, {}
    for v in range(n):
        x, y = positions[v]
        discs.setdefault((int(x // cell), int(y // cell)), []).append(v)
    widest = 0.0  # the widest label's half width so far

    def near(grid, x, y, reach):
        """What grid holds in the cells within reach of (x, y)."""
        rings = int(reach // cell) + 1
        i, j = int(x // cell), int(y // cell)
        for di in range(-rings, rings + 1):
            for dj in range(-rings, rings + 1):
                yield from grid.get((i + di, j + dj), ())

    spots = []
    disc_r = radius + 2
    for v, around in enumerate(angles):
        x, y = positions[v]
        half = LABEL_CHAR_WIDTH * len(texts[v] if texts else "d=00") / 2
        if not around:
            candidates = [-math.pi / 3 + k * math.pi / 6 for k in range(12)]
        else:
            around.sort()
            gaps = [(around[(i + 1) % len(around)] - a) % (2 * math.pi) or 2 * math.pi
                    for i, a in enumerate(around)]
            candidates = []
            for i in sorted(range(len(gaps)), key=lambda i: -gaps[i])[:GAPS_TRIED]:
                candidates += [around[i] + gaps[i] * t for t in (0.5, 0.3, 0.7, 0.15, 0.85)]
        # What a label of this vertex can meet at all, looked up once: the discs and the
        # labels placed that are within reach of any of its spots.
        far_most = away * 1.4
        corner = math.hypot(half, LABEL_HALF_HEIGHT)  # from a label's centre to its corners
        reach = far_most + disc_r + corner + 1
        others = []
        for u in near(discs, x, y, reach):
            ux, uy = positions[u]
            if u != v and (ux - x) ** 2 + (uy - y) ** 2 < reach * reach:
                others.append((ux, uy))
        reach = far_most + max(half + widest, 2 * LABEL_HALF_HEIGHT) + 1
        boxes = [b for b in near(placed, x, y, reach)
                 if abs((b[0] + b[2]) / 2 - x) < reach and abs((b[1] + b[3]) / 2 - y) < reach]
        r2 = disc_r * disc_r
        best = None
        for a, far in [(a, far) for far in (away, far_most) for a in candidates]:
            cx, cy = x + far * math.cos(a), y + far * math.sin(a)
            left, top = cx - half, cy - LABEL_HALF_HEIGHT
            right, bottom = cx + half, cy + LABEL_HALF_HEIGHT
            box = (left, top, right, bottom)
            cost = 0
            for b in _toward(around, a, corner, far):
                if _crosses(box, x, y, b, far + half + LABEL_HALF_HEIGHT):
                    cost += 2
            for ux, uy in others:
                dx = ux - (left if ux < left else right if ux > right else ux)
                dy = uy - (top if uy < top else bottom if uy > bottom else uy)
                if dx * dx + dy * dy < r2:
                    cost += 4
            for other in boxes:
                if left < other[2] and other[0] < right and top < other[3] and other[1] < bottom:
                    cost += 4
            if best is None or cost < best[0]:
                best = (cost, box, cx - x, cy - y)
                if cost == 0:
                    break
        _, box, dx, dy = best
        widest = max(widest, half)
        placed.setdefault((int((box[0] + box[2]) / 2 // cell),
                           int((box[1] + box[3]) / 2 // cell)), []).append(box)
        spots.append((dx, dy))
    return spots


GAPS_TRIED = 12  # a vertex of more edges tries its widest gaps only


def _toward(around, a, corner, far):
    """The angles of the sorted list around that a label at angle a, distance far, whose box
    lies within corner of its centre, may cross: those within the angle the box subtends, or
    all when the box may hold the vertex's centre."""
    if len(around) <= 8 or corner >= far:
        return around
    spread = math.asin(corner / far) + 1e-9
    a = math.remainder(a, 2 * math.pi)
    found = []
    for shift in (-2 * math.pi, 0.0, 2 * math.pi):  # the list's angles lie in [-pi, pi]
        low = bisect.bisect_left(around, a - spread + shift)
        high = bisect.bisect_right(around, a + spread + shift)
        found += around[low:high]
    return found


def _crosses(box, x, y, angle, length):
    """Whether the segment from (x, y) at angle, length long, passes through box."""
    dx, dy = math.cos(angle) * length, math.sin(angle) * length
    t0, t1 = 0.0, 1.0
    for p, q in ((-dx, x - box[0]), (dx, box[2] - x), (-dy, y - box[1]), (dy, box[3] - y)):
        if p == 0:
            if q < 0:
                return False
        else:
            t = q / p
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
    return t0 < t1


def _geometry(search, timeout, progress, exercise):
    """Every vertex's position: an exercise's own places, all reached whatever the root; else
    the reached piece laid out by Graphviz, the pieces never reached laid out apart, beside it
    or under it, in a box of their own that the last step labels (the layout is layout.py's)."""
    if exercise is not None:
        places = {v: (float(x), float(y)) for v, (x, y) in enumerate(exercise.places)}
        return layout.arrange(places, [], layout.vertex_radius(search.n), search.n, search.root)
    try:
        return layout.lay_out(search, timeout, progress or (lambda stage: None))
    except layout.LayoutFailed as failure:
        raise PageFailed(str(failure)) from None


def _svg(search, timeout, progress, exercise=None):
    """The drawing, as an <svg> element, and every vertex's position (see _geometry)."""
    geometry = _geometry(search, timeout, progress, exercise)
    positions, radius = geometry.positions, geometry.radius
    x0, y0, x1, y1 = geometry.view
    edges = list(search.edges())
    box = ""
    if geometry.not_reached is not None:
        bx0, by0, bx1, by1 = geometry.not_reached
        box = (f'<g id="not-reached-piece" class="not-reached-piece" data-shown="no">'
               f'<rect x="{bx0:.1f}" y="{by0:.1f}" width="{bx1 - bx0:.1f}" '
               f'height="{by1 - by0:.1f}" rx="8"/>'
               f'<text x="{bx0 + 10:.1f}" y="{by0 + 20:.1f}">'
               f'{drawings.WORDS["piece"].format(root=search.root)}</text>'
               f'</g>')
    width, height = x1 - x0, y1 - y0
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" id="drawing" viewBox="{x0:.1f} {y0:.1f} '
           f'{width:.1f} {height:.1f}" width="{width:.0f}" height="{height:.0f}" '
           f'role="group" aria-label="the graph, {search.n} vertices">', box, '<g id="edges">']
    for u, v in edges:
        (ux, uy), (vx, vy) = positions[u], positions[v]
        out.append(f'<line data-edge="{u}-{v}" x1="{ux:.1f}" y1="{uy:.1f}" x2="{vx:.1f}" '
                   f'y2="{vy:.1f}"/>')
    out.append('</g><g id="vertices">')
    r = f"{radius:.1f}"
    distance = search.distances()
    label = drawings.WORDS["distance_label"]
    spots = _label_spots(search.n, edges, positions, radius + 16, radius,
                         [label.format(d=distance.get(v, 0)) for v in range(search.n)])
    # Each vertex: the root's ring on the root, the vertex, its id, and its distance label away
    # from its edges and the other labels. The marks a vertex has only now and then (the focus
    # ring, "looked at", chosen in practice, queued at this step) the page makes on the
    # vertices that have them: thousands of hidden elements cost every repaint of the drawing.
    # Every part stands at its own coordinates, not in a translated group: a transform a vertex
    # makes thousands of pieces for the browser to put together at every repaint.
    # The drawing has one tab stop: the page gives tabindex 0 to one vertex at a time.
    for v in range(search.n):
        x, y = positions[v]
        at = f'cx="{x:.1f}" cy="{y:.1f}"'
        mark = f'<circle class="root-mark" {at} r="{radius + 4:.1f}"/>' if v == search.root else ""
        lx, ly = spots[v]
        out.append(f'<g data-vertex="{v}" tabindex="-1" role="button">{mark}'
                   f'<circle class="body" {at} r="{r}"/>'
                   f'<text class="label" x="{x:.1f}" y="{y:.1f}">{v}</text>'
                   f'<text class="distance" x="{x + lx:.1f}" y="{y + ly:.1f}"></text>'
                   f'</g>')
    out.append("</g></svg>")
    return "".join(out), geometry


def _csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def draw_html(search, timeout=layout.DEFAULT_TIMEOUT, progress=None, exercise=None):
    """The self-contained page that steps through the search, as one string; raises
    PageFailed. Graphviz has timeout seconds for its work; progress is told each part of it
    as it starts. An exercise (exercise.Exercise) whose graph the search runs over gives the
    places, and the page names it."""
    html, css, script = _page_sources()
    svg, geometry = _svg(search, timeout, progress, exercise)
    positions, radius = geometry.positions, geometry.radius
    if progress is not None:
        progress("writing the page")
    data = _facts(search)
    data["xy"] = [round(c, 1) for v in range(search.n) for c in positions[v]]
    data["radius"] = round(radius, 1)
    data["reached"] = [round(c, 1) for c in geometry.reached]
    if exercise is not None:
        data["exercise"] = {"seed": str(exercise.seed), "vertices": exercise.vertices,
                            "density": exercise.density}
    policy = (f"default-src 'none'; style-src {_csp_hash(css)}; "
              f"script-src {_csp_hash(script)}")
    values = {"policy": policy, "title": f"breadth-first search from {search.root}",
              "style": css, "script": script, "svg": svg,
              "data": json.dumps(data, separators=(",", ":")).replace("<", "\\u003c"),
              **_phrases(search.root)}
    return re.sub(r"@(\w+)@", lambda m: values[m.group(1)], html)
