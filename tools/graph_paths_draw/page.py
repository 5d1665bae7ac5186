"""The self-contained page that a browser steps through."""

import base64
import hashlib
import json
import os
import re
import subprocess

from .drawings import QUEUE_SHOWN, draw_dot

def _page_sources():
    """The page's HTML, style and script, the package's data beside this module."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page")
    sources = []
    for name in ("steps.html", "steps.css", "steps.js"):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            sources.append(f.read())
    return sources


def _svg(search):
    """The graph laid out by Graphviz's dot, as an <svg> element; raises OSError."""
    dot = "".join(draw_dot(search, ids=True))
    done = subprocess.run(["dot", "-Tsvg"], input=dot.encode(), capture_output=True)
    if done.returncode != 0:
        reason = done.stderr.decode("utf-8", "replace").strip().splitlines()
        raise OSError(f"dot failed: {reason[0] if reason else 'status %d' % done.returncode}")
    svg = done.stdout.decode("utf-8")
    svg = svg[svg.index("<svg"):]
    return re.sub(r"<!--.*?-->\n?", "", svg, flags=re.S)


def _csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def draw_html(search, sources=None):
    """The self-contained page that steps through the search, as one string."""
    html, css, script = sources or _page_sources()
    data = {"root": search.root, "n": search.n, "order": search.order,
            "parent": search.from_vertex.tolist(), "shown": QUEUE_SHOWN}
    policy = (f"default-src 'none'; style-src {_csp_hash(css)}; "
              f"script-src {_csp_hash(script)}")
    values = {"policy": policy, "title": f"breadth-first search from {search.root}",
              "style": css, "script": script, "svg": _svg(search),
              "data": json.dumps(data, separators=(",", ":")).replace("<", "\\u003c")}
    return re.sub(r"@(\w+)@", lambda m: values[m.group(1)], html)


