"""The self-contained page that a browser steps through."""

import base64
import hashlib
import json
import os
import re

from . import drawings, layout

PAGE_SOURCES = ("steps.html", "steps.css", "steps.js")


class PageFailed(Exception):
    """The page cannot be made: Graphviz failed, or the page's sources are missing. The text
    says which, in words for the user."""


def _page_sources():
    """The page's HTML, style and script, the package's data beside this module."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page")
    sources = []
    for name in PAGE_SOURCES:
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                sources.append(f.read())
        except OSError as error:
            raise PageFailed(f"cannot read the page's source {name} in {folder}: "
                             f"{error.strerror}") from None
    return sources


def _facts(search):
    """What the page shows, all worked out by the drawings: every step's --steps line and the
    closing line, the dequeue order, how many vertices were queued after each step, every
    vertex's parent (the dump) and distance (-1 for the vertices never reached)."""
    distance = search.distances()
    return {"root": search.root, "n": search.n, "order": list(search.order),
            "discovered": list(search.discovered), "parent": list(search.from_vertex),
            "distance": [distance.get(v, -1) for v in range(search.n)],
            "lines": list(drawings.step_lines(search)),
            "notReached": "".join(drawings.not_reached(search)).rstrip("\n"),
            "shown": drawings.QUEUE_SHOWN, **_detail(search)}


def _detail(search):
    """The sub-steps, compactly: every dequeued vertex's list in the trace's order, one after
    the other (entries); ends[k], where the lists of the first k dequeues end in entries;
    found, a "1" for each entry that is discovered where it is looked at, else "0"; and the
    templates that the page fills to say each sub-step and its queue."""
    entries, ends, found = [], [0], []
    for sub in drawings.substeps(search):
        if sub.entry == 0:
            if sub.number > 1:
                ends.append(len(entries))
            continue
        entries.append(sub.looked)
        found.append("1" if sub.found else "0")
    ends.append(len(entries))
    return {"entries": entries, "ends": ends, "found": "".join(found),
            "words": dict(drawings.DETAIL_WORDS, **{"queue-" + name: words for name, words
                                                    in drawings.QUEUE_WORDS.items()})}


def _svg(search, timeout=layout.DEFAULT_TIMEOUT, progress=None):
    """The drawing, as an <svg> element, and every vertex's position: the reached piece laid
    out by Graphviz, the pieces never reached laid out apart, beside it or under it, in a box
    of their own that the last step labels (the layout is layout.py's)."""
    try:
        geometry = layout.lay_out(search, timeout, progress or (lambda stage: None))
    except layout.LayoutFailed as failure:
        raise PageFailed(str(failure)) from None
    positions, radius = geometry.positions, geometry.radius
    x0, y0, x1, y1 = geometry.view
    edges = search.edges()
    box = ""
    if geometry.not_reached is not None:
        bx0, by0, bx1, by1 = geometry.not_reached
        box = (f'<g id="not-reached-piece" class="not-reached-piece" data-shown="no">'
               f'<rect x="{bx0:.1f}" y="{by0:.1f}" width="{bx1 - bx0:.1f}" '
               f'height="{by1 - by0:.1f}" rx="8"/>'
               f'<text x="{bx0 + 10:.1f}" y="{by0 + 20:.1f}">not reached from {search.root}</text>'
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
    distance = search.distances()  # written once, shown from the vertex's discovery on
    for v in range(search.n):
        x, y = positions[v]
        mark = f'<circle class="root-mark" r="{radius + 4:.1f}"/>' if v == search.root else ""
        out.append(f'<g data-vertex="{v}" transform="translate({x:.1f} {y:.1f})" tabindex="0" '
                   f'role="button"><circle class="new-mark" r="{radius + 7:.1f}"/>{mark}'
                   f'<circle class="body" r="{r}"/><text class="label">{v}</text>'
                   f'<text class="distance" x="{radius * 0.75:.1f}" y="{-radius - 9:.1f}">'
                   f'{f"d={distance[v]}" if v in distance else ""}</text>'
                   f'</g>')
    out.append("</g></svg>")
    return "".join(out), positions, radius


def _csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def draw_html(search, sources=None, timeout=layout.DEFAULT_TIMEOUT, progress=None):
    """The self-contained page that steps through the search, as one string; raises
    PageFailed. Graphviz has timeout seconds for its work; progress is told each part of it
    as it starts."""
    html, css, script = sources or _page_sources()
    svg, positions, radius = _svg(search, timeout, progress)
    if progress is not None:
        progress("writing the page")
    data = _facts(search)
    data["xy"] = [round(c, 1) for v in range(search.n) for c in positions[v]]
    data["radius"] = round(radius, 1)
    policy = (f"default-src 'none'; style-src {_csp_hash(css)}; "
              f"script-src {_csp_hash(script)}")
    values = {"policy": policy, "title": f"breadth-first search from {search.root}",
              "style": css, "script": script, "svg": svg, "root": str(search.root),
              "data": json.dumps(data, separators=(",", ":")).replace("<", "\\u003c")}
    return re.sub(r"@(\w+)@", lambda m: values[m.group(1)], html)
