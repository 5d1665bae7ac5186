"""The self-contained page that a browser steps through."""

import base64
import hashlib
import json
import math
import os
import re
import subprocess
import tempfile
from collections import deque

from . import drawings

# The page's sources: its HTML, with @name@ where page.py puts a value, its style, and its
# script, the modules below joined in this order into the one inline script whose hash the
# page's policy names. Each module is a plain script that defines one object (model.js
# graphPathsModel, and so on) and reads the ones before it; Node loads each as a module.
PAGE_HTML, PAGE_STYLE = "steps.html", "steps.css"
PAGE_SCRIPTS = ("model.js", "practice.js", "update.js", "view.js")
NEATO_LIMIT = 400   # a piece of more vertices is laid out by sfdp: neato takes seconds beyond
LABEL_SIZE = 14     # the vertex ids' font size, in the drawing's units (CSS pixels at zoom 1)
GAP = 72            # between the reached piece and the pieces never reached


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
_PHRASES = ("undiscovered", "queued", "current", "done", "unreached", "piece")


def _facts(search):
    """What the page gets from the drawer besides its drawing: the search in its minimal form
    (the vertex count, the root, every vertex's list in the listing's order, the dequeue order
    and the fromVertex dump), from which the page works out everything it shows, and the words
    it says it in (drawings.WORDS, with the bound of the short form of a queue)."""
    empty = ()
    lists = search.lists
    return {"search": {"n": search.n, "root": search.root,
                       "lists": [list(lists.get(v, empty)) for v in range(search.n)],
                       "order": list(search.order), "parent": list(search.from_vertex)},
            "words": dict(drawings.WORDS, shown=drawings.QUEUE_SHOWN)}


def _pieces(n, edges, reached):
    """The vertices never reached, piece by piece (connected parts of the graph), iteratively."""
    neighbours = {}
    for u, v in edges:
        neighbours.setdefault(u, []).append(v)
        neighbours.setdefault(v, []).append(u)
    seen = bytearray(n)
    for v in reached:
        seen[v] = 1
    pieces = []
    for start in range(n):
        if seen[start]:
            continue
        seen[start] = 1
        piece, queue = [], deque([start])
        while queue:
            v = queue.popleft()
            piece.append(v)
            for w in neighbours.get(v, ()):
                if not seen[w]:
                    seen[w] = 1
                    queue.append(w)
        pieces.append(piece)
    return pieces


def _graphviz(dot, engine):
    """The positions that Graphviz's engine gives the vertices of dot, by vertex, in points.
    The DOT goes in as a file: a Graphviz that exits before reading its input must not end
    this process by SIGPIPE."""
    with tempfile.TemporaryFile() as source:
        source.write(dot.encode())
        source.seek(0)
        done = subprocess.run(["dot", f"-K{engine}", "-Tplain"], stdin=source,
                              capture_output=True)
    if done.returncode != 0:
        reason = done.stderr.decode("utf-8", "replace").strip().splitlines()
        raise PageFailed("dot failed: " + (reason[0] if reason else f"status {done.returncode}"))
    positions = {}
    for line in done.stdout.decode("ascii", "replace").splitlines():
        words = line.split()
        if words and words[0] == "node":
            positions[int(words[1][1:])] = (float(words[2]) * 72, float(words[3]) * 72)
    return positions


def _lay_out(vertices, edges, size):
    """Positions of vertices from the edges among them alone, never from the search: neato, or
    sfdp for a large set, seeded, so that the same graph always gets the same picture; parts
    of the set that are not connected are packed side by side. y grows downwards."""
    engine = "neato" if len(vertices) <= NEATO_LIMIT else "sfdp"
    inches = size / 72
    dot = [f"graph layout {{\n  graph [start=1, pack=true, overlap=false];\n"
           f"  node [shape=circle, fixedsize=true, width={inches:.3f}, label=\"\"];\n"]
    dot += [f"  v{v};\n" for v in vertices]
    dot += [f"  v{u} -- v{v};\n" for u, v in edges]
    dot.append("}\n")
    positions = _graphviz("".join(dot), engine)
    top = max(y for _, y in positions.values())
    left = min(x for x, _ in positions.values())
    return {v: (x - left, top - y) for v, (x, y) in positions.items()}


def _box(positions, margin):
    xs = [x for x, _ in positions.values()]
    ys = [y for _, y in positions.values()]
    return min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin


def _label_spots(n, edges, positions, away):
    """Where each vertex's distance label goes: at distance away from its centre, in the middle
    of the widest angle between its edges, so that the label crosses none of them (straight up
    and to the right for a vertex without edges)."""
    angles = [[] for _ in range(n)]
    for u, v in edges:
        (ux, uy), (vx, vy) = positions[u], positions[v]
        angles[u].append(math.atan2(vy - uy, vx - ux))
        angles[v].append(math.atan2(uy - vy, ux - vx))
    spots = []
    for around in angles:
        if not around:
            best = -math.pi / 3
        else:
            around.sort()
            gaps = [(around[(i + 1) % len(around)] - a) % (2 * math.pi) or 2 * math.pi
                    for i, a in enumerate(around)]
            i = max(range(len(gaps)), key=gaps.__getitem__)
            best = around[i] + gaps[i] / 2
        spots.append((away * math.cos(best), away * math.sin(best)))
    return spots


def _svg(search):
    """The drawing, as an <svg> element, and every vertex's position: the reached piece laid
    out by Graphviz, the pieces never reached laid out apart, beside it or under it, in a box
    of their own that the last step labels."""
    radius = max(LABEL_SIZE, 4 + 0.32 * LABEL_SIZE * len(str(max(search.n - 1, 0))))
    margin = radius + 30  # room for the distance label and the marks around the vertex
    edges = list(search.edges())
    reached = set(search.order)
    positions = _lay_out(search.order, [e for e in edges if e[0] in reached], 2 * radius + 20)
    x0, y0, x1, y1 = _box(positions, margin)
    box = ""
    pieces = _pieces(search.n, edges, reached)
    if pieces:
        away = [v for piece in pieces for v in piece]
        placed = _lay_out(away, [e for e in edges if e[0] not in reached], 2 * radius + 20)
        bx0, by0, bx1, by1 = _box(placed, margin)
        below = x1 - x0 > y1 - y0  # the pieces go along the reached piece's shorter side
        dx = x0 - bx0 if below else x1 + GAP - bx0
        dy = y1 + GAP + 28 - by0 if below else y0 + 28 - by0
        positions.update((v, (x + dx, y + dy)) for v, (x, y) in placed.items())
        bx0, by0, bx1, by1 = bx0 + dx, by0 + dy - 28, bx1 + dx, by1 + dy
        box = (f'<g id="not-reached-piece" class="not-reached-piece" data-shown="no">'
               f'<rect x="{bx0:.1f}" y="{by0:.1f}" width="{bx1 - bx0:.1f}" '
               f'height="{by1 - by0:.1f}" rx="8"/>'
               f'<text x="{bx0 + 10:.1f}" y="{by0 + 20:.1f}">'
               f'{drawings.WORDS["piece"].format(root=search.root)}</text>'
               f'</g>')
        x1, y1 = max(x1, bx1), max(y1, by1)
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
    spots = _label_spots(search.n, edges, positions, radius + 16)
    # Around each vertex, from the outside in: the focus ring, the "looked at" ring, the square
    # of a vertex chosen in practice, the ring of a vertex queued at this step, the root's
    # ring; then the vertex, its id, and its distance label away from its edges. The drawing
    # has one tab stop: the page gives tabindex 0 to one vertex at a time.
    for v in range(search.n):
        x, y = positions[v]
        mark = f'<circle class="root-mark" r="{radius + 4:.1f}"/>' if v == search.root else ""
        side = radius + 9
        lx, ly = spots[v]
        out.append(f'<g data-vertex="{v}" transform="translate({x:.1f} {y:.1f})" '
                   f'tabindex="-1" role="button">'
                   f'<circle class="focus-mark" r="{radius + 16:.1f}"/>'
                   f'<circle class="look-mark" r="{radius + 11:.1f}"/>'
                   f'<rect class="chosen-mark" x="{-side:.1f}" y="{-side:.1f}" '
                   f'width="{2 * side:.1f}" height="{2 * side:.1f}" rx="3"/>'
                   f'<circle class="new-mark" r="{radius + 7:.1f}"/>{mark}'
                   f'<circle class="body" r="{r}"/><text class="label">{v}</text>'
                   f'<text class="distance" x="{lx:.1f}" y="{ly:.1f}"></text>'
                   f'</g>')
    out.append("</g></svg>")
    return "".join(out), positions, radius


def _csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def draw_html(search):
    """The self-contained page that steps through the search, as one string; raises
    PageFailed."""
    html, css, script = _page_sources()
    svg, positions, radius = _svg(search)
    data = _facts(search)
    data["xy"] = [round(c, 1) for v in range(search.n) for c in positions[v]]
    data["radius"] = round(radius, 1)
    policy = (f"default-src 'none'; style-src {_csp_hash(css)}; "
              f"script-src {_csp_hash(script)}")
    values = {"policy": policy, "title": f"breadth-first search from {search.root}",
              "style": css, "script": script, "svg": svg,
              "data": json.dumps(data, separators=(",", ":")).replace("<", "\\u003c"),
              **{name: drawings.WORDS[name].format(root=search.root) for name in _PHRASES}}
    return re.sub(r"@(\w+)@", lambda m: values[m.group(1)], html)
