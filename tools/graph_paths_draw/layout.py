"""Where the page draws every vertex: the piece of the graph the search reached, laid out by
Graphviz from its edges alone, and the pieces it never reached, laid out apart and packed in
rows in a box of their own along the reached piece's shorter side.

The pieces never reached are drawn by the drawer itself where their shape needs no Graphviz (a
vertex alone, a path, a cycle, a small tree); only the others go to Graphviz, all in one run,
each as a graph of its own, with a bounded effort. Graphviz runs with a time limit, and ends
when the drawer ends, for whatever reason."""

import errno
import math
import os
import selectors
import shutil
import signal
import subprocess
import threading
import time
from collections import deque
from typing import NamedTuple, Optional, Sequence, Tuple

NEATO_LIMIT = 400   # a piece of more vertices is laid out by sfdp: neato takes seconds beyond
LABEL_SIZE = 14     # the vertex ids' font size, in the drawing's units (CSS pixels at zoom 1)
GAP = 72            # between the reached piece and the box of the pieces never reached
LABEL_ROOM = 28     # at the top of that box, for its label
LABEL_CHAR = 8      # the width the label's characters take at most, at its 14 px
OUTLINE = 2         # around that box, for the half of its outline drawn outside it, rounded up
TREE_LIMIT = 60     # a tree of at most this many vertices is drawn in layers by the drawer
CYCLE_LIMIT = 40    # a cycle of at most this many vertices is drawn as a regular polygon
DEFAULT_TIMEOUT = 120.0  # seconds, for all of Graphviz's work on one page
# The most of Graphviz's plain output read: a layout writes a line of under a hundred bytes a
# vertex and an edge, and a few lines more.
OUTPUT_EACH = 256   # bytes, for each vertex and each edge of the graphs given
OUTPUT_BASE = 1 << 16
ERRORS_KEPT = 1 << 16  # bytes of what Graphviz writes on its standard error, for its message
# sfdp's overlap removal, bounded: its default (1000 attempts) takes seconds on some thousands
# of vertices and is the larger part of sfdp's time.
SFDP = "quadtree=fast, overlap=prism10"
NEATO_UNREACHED = "maxiter=100"  # the pieces never reached need no finer layout than this

Box = Tuple[float, float, float, float]


class LayoutFailed(Exception):
    """The graph cannot be laid out: Graphviz cannot be run, fails, says nothing that can be
    read, or takes longer than its time limit. The text says which, in words for the user."""


class Layout(NamedTuple):
    """Every vertex's position by id, in CSS pixels, y downwards; the vertices' radius; the
    whole drawing's box (x0, y0, x1, y1); the box of the pieces never reached, or None; and
    the reached piece's box, with the room around its vertices for their labels and marks (the
    page opens on it)."""
    positions: Sequence[Tuple[float, float]]
    radius: float
    view: Box
    not_reached: Optional[Box]
    reached: Box


def _quiet(stage):
    pass


def vertex_radius(n):
    """Large enough for the longest id at LABEL_SIZE."""
    return max(LABEL_SIZE, 4 + 0.32 * LABEL_SIZE * len(str(max(n - 1, 0))))


def lay_out(search, timeout=DEFAULT_TIMEOUT, progress=_quiet):
    """The layout of the search's graph; progress is told each part as it starts. Raises
    LayoutFailed."""
    radius = vertex_radius(search.n)
    size = 2 * radius + 20  # the room Graphviz gives each vertex
    deadline = time.monotonic() + timeout
    graphviz = _Graphviz(deadline, timeout)
    reached = search.order
    if len(reached) > NEATO_LIMIT and _shape(reached, search.lists) == "path":
        # A long path: folded in rows as the pieces never reached are, where Graphviz would
        # take a second to untangle the coil it makes of it.
        positions = _measured(_path(reached, search.lists, *_spacing(size)))[0]
    elif len(reached) > 1:
        progress(f"laying out the {len(reached):,} vertices reached")
        where = set(reached)
        engine = _engine(len(reached), reached=True)
        dot = _dot("reached", reached, [e for e in search.edges() if e[0] in where], size,
                   engine)
        positions = _flipped(graphviz.run(dot, f"the {len(reached):,} vertices reached",
                                          reached, engine), reached)
        if len(reached) > NEATO_LIMIT:
            _spread(positions, size)
        positions = _measured(positions)[0]
    else:
        positions = {reached[0]: (0.0, 0.0)}
    pieces = _pieces(search, set(reached))
    if pieces:
        count = sum(len(p) for p in pieces)
        progress(f"laying out the {count:,} vertices not reached, {len(pieces):,} pieces")
        drawn = _unreached(search, pieces, size, graphviz)
    else:
        drawn = []
    return arrange(positions, drawn, radius, search.n, search.root)


def _pieces(search, reached):
    """The vertices never reached, piece by piece (connected parts of the graph), iteratively."""
    lists = search.lists
    seen = bytearray(search.n)
    for v in reached:
        seen[v] = 1
    pieces = []
    for start in range(search.n):
        if seen[start]:
            continue
        seen[start] = 1
        piece, queue = [], deque([start])
        while queue:
            v = queue.popleft()
            piece.append(v)
            for w in lists.get(v, ()):
                if not seen[w]:
                    seen[w] = 1
                    queue.append(w)
        pieces.append(piece)
    return pieces


# The pieces never reached, each laid out on its own: a list of (positions, width, height),
# the positions by vertex, y downwards, from (0, 0) to (width, height) for the vertices'
# centres.

def _spacing(size):
    """The drawer's own spacing for vertices of the given room: between neighbours in a row or
    in a layer of a tree, and between the layers of a tree and the rows of a folded path."""
    return size * 1.3, size * 1.6


def _shape(piece, lists):
    """What a piece (a connected part of the graph) is, by its vertices' degrees: "alone",
    "path", "tree" or "cycle", or None for any other."""
    k = len(piece)
    degrees = [len(lists.get(v, ())) for v in piece]
    edges = sum(degrees) // 2
    if k == 1:
        return "alone"
    if edges == k - 1:
        return "path" if max(degrees) <= 2 else "tree"
    return "cycle" if edges == k and max(degrees) == 2 else None


def _unreached(search, pieces, size, graphviz):
    lists = search.lists
    step, layer = _spacing(size)
    drawn, by_graphviz = [None] * len(pieces), []
    for i, piece in enumerate(pieces):
        shape = _shape(piece, lists)
        if shape == "alone":
            drawn[i] = {piece[0]: (0.0, 0.0)}
        elif shape == "path":
            drawn[i] = _path(piece, lists, step, layer)
        elif shape == "tree" and len(piece) <= TREE_LIMIT:
            drawn[i] = _tree(piece, lists, step, layer)
        elif shape == "cycle" and len(piece) <= CYCLE_LIMIT:
            drawn[i] = _cycle(piece, lists, step)
        else:
            by_graphviz.append(i)
    if by_graphviz:
        graphs, vertices = [], []
        for i in by_graphviz:  # a piece holds every neighbour of its vertices
            graphs.append(_dot(f"piece{i}", pieces[i],
                               [(u, v) for u in pieces[i] for v in lists.get(u, ()) if u < v],
                               size, _engine(len(pieces[i]), reached=False)))
            vertices += pieces[i]
        found = graphviz.run("".join(graphs), f"{len(by_graphviz):,} pieces not reached "
                                              f"({len(vertices):,} vertices)", vertices,
                             _engine(len(pieces[by_graphviz[0]]), reached=False))
        for i in by_graphviz:
            drawn[i] = _flipped(found, pieces[i])
            if len(pieces[i]) > NEATO_LIMIT:
                _spread(drawn[i], size)
    return [_measured(positions) for positions in drawn]


def _spread(positions, size, rounds=12):
    """Pushes apart, in place, the vertices that sfdp's bounded overlap removal leaves closer
    than most of the room Graphviz gives them, a few rounds over a grid of cells: a small
    move of a few vertices, where Graphviz's full removal would take seconds."""
    apart = 0.85 * size
    for _ in range(rounds):
        cells = {}
        for v, (x, y) in positions.items():
            cells.setdefault((int(x // apart), int(y // apart)), []).append(v)
        moved = False
        for (cx, cy), here in cells.items():
            near = [w for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                    for w in cells.get((cx + dx, cy + dy), ())]
            for v in here:
                x, y = positions[v]
                for w in near:
                    if w <= v:
                        continue
                    wx, wy = positions[w]
                    d = math.hypot(wx - x, wy - y)
                    if d >= apart:
                        continue
                    if d == 0:  # one on the other: apart along a direction of their own
                        ux, uy, d = math.cos(v + w), math.sin(v + w), 0.0
                    else:
                        ux, uy = (wx - x) / d, (wy - y) / d
                    push = (apart - d) / 2 + 0.5
                    x, y = x - ux * push, y - uy * push
                    positions[w] = (wx + ux * push, wy + uy * push)
                    moved = True
                positions[v] = (x, y)
        if not moved:
            return


def _measured(positions):
    """positions moved to start at (0, 0), with their width and height."""
    left = min(x for x, _ in positions.values())
    top = min(y for _, y in positions.values())
    moved = {v: (x - left, y - top) for v, (x, y) in positions.items()}
    return (moved, max(x for x, _ in moved.values()), max(y for _, y in moved.values()))


def _walk(start, lists):
    """The vertices of a path or a cycle in their order along it, from start."""
    out, previous, v = [start], None, start
    while True:
        following = [w for w in lists.get(v, ()) if w != previous]
        if not following or following[0] == start:
            return out
        previous, v = v, following[0]
        out.append(v)


def _path(piece, lists, step, layer):
    """A path, in one row, or folded into rows (each the other way) when it is long, so that
    neighbours stay side by side."""
    end = next(v for v in piece if len(lists.get(v, ())) <= 1)
    order = _walk(end, lists)
    across = len(order) if len(order) <= 10 else math.ceil(math.sqrt(2 * len(order)))
    positions = {}
    for i, v in enumerate(order):
        row, place = divmod(i, across)
        column = place if row % 2 == 0 else across - 1 - place
        positions[v] = (column * step, row * layer)
    return positions


def _cycle(piece, lists, step):
    """A cycle, as a regular polygon of sides step."""
    order = _walk(piece[0], lists)
    k = len(order)
    circle = step / (2 * math.sin(math.pi / k))
    return {v: (circle * math.cos(2 * math.pi * i / k - math.pi / 2),
                circle * math.sin(2 * math.pi * i / k - math.pi / 2))
            for i, v in enumerate(order)}


def _tree(piece, lists, step, layer):
    """A small tree in layers, hung from its centre (the middle of a longest path), so that
    it is as shallow as it can be; the leaves side by side, each parent over the middle of
    its children."""
    def farthest(start):
        parent, queue, last = {start: None}, deque([start]), start
        while queue:
            last = v = queue.popleft()
            for w in lists.get(v, ()):
                if w not in parent:
                    parent[w] = v
                    queue.append(w)
        return last, parent

    end, _ = farthest(piece[0])
    other, parent = farthest(end)
    longest = [other]
    while parent[longest[-1]] is not None:
        longest.append(parent[longest[-1]])
    centre = longest[len(longest) // 2]
    _, parent = farthest(centre)
    children = {v: [] for v in piece}
    order = [centre]  # breadth first from the centre: every parent before its children
    for v in order:
        for w in lists.get(v, ()):
            if parent[w] == v:
                children[v].append(w)
                order.append(w)
    depth = {centre: 0}
    for v in order[1:]:
        depth[v] = depth[parent[v]] + 1
    x, leaves = {}, 0
    stack = [(centre, False)]
    while stack:  # depth first, the leaves in order, each parent after its children
        v, done = stack.pop()
        if not children[v]:
            x[v], leaves = leaves * step, leaves + 1
        elif done:
            x[v] = (x[children[v][0]] + x[children[v][-1]]) / 2
        else:
            stack.append((v, True))
            stack += [(w, False) for w in reversed(children[v])]
    return {v: (x[v], depth[v] * layer) for v in piece}


# The whole drawing.

def arrange(reached, pieces, radius, n, root):
    """The reached piece's positions and the pieces never reached, each from _unreached, put
    together: the pieces packed in rows by size, in a box that goes along the reached piece's
    shorter side, GAP away from it."""
    margin = radius + 30  # room for the distance label and the marks around a vertex
    positions = [None] * n
    for v, xy in reached.items():
        positions[v] = xy
    x0, y0, x1, y1 = _box(reached.values(), margin)
    if not pieces:
        return Layout(positions, radius, (x0, y0, x1, y1), None, (x0, y0, x1, y1))
    size = 2 * radius + 20
    step, layer = _spacing(size)
    pieces = sorted(pieces, key=lambda p: (-len(p[0]), -p[2], -p[1]))
    area = sum((w + step) * (h + layer) for _, w, h in pieces)
    widest = max(w for _, w, _ in pieces)
    below = x1 - x0 > y1 - y0  # a wide reached piece has the pieces under it
    if below:
        across = max(x1 - x0 - 2 * margin, math.sqrt(area), widest)
    else:
        across = max(area / max(y1 - y0 - 2 * margin, math.sqrt(area)), widest)
    x, y, row, right = 0.0, 0.0, 0.0, 0.0
    placed = []
    for piece, w, h in pieces:  # rows left to right, top to bottom
        if x > 0 and x + w > across:
            x, y, row = 0.0, y + row + layer, 0.0
        placed.append((piece, x, y))
        right, row = max(right, x + w), max(row, h)
        x += w + step
    bx0, by0 = -margin, -margin - LABEL_ROOM
    bx1, by1 = right + margin, y + row + margin
    bx1 = max(bx1, bx0 + 20 + LABEL_CHAR * len(f"not reached from {root}"))
    if below:
        dx, dy = x0 - bx0, y1 + GAP - by0
    else:
        dx, dy = x1 + GAP - bx0, y0 - by0
    for piece, px, py in placed:
        for v, (x, y) in piece.items():
            positions[v] = (x + px + dx, y + py + dy)
    box = (bx0 + dx, by0 + dy, bx1 + dx, by1 + dy)
    view = (min(x0, box[0] - OUTLINE), min(y0, box[1] - OUTLINE), max(x1, box[2] + OUTLINE),
            max(y1, box[3] + OUTLINE))
    return Layout(positions, radius, view, box, (x0, y0, x1, y1))


def _box(points, margin):
    points = list(points)
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin


# Graphviz.

def _engine(count, reached):
    if count <= NEATO_LIMIT:
        return "neato" if reached else f"neato, {NEATO_UNREACHED}"
    return f"sfdp, {SFDP}"


def _dot(name, vertices, edges, size, engine):
    """One graph in DOT: vertices of the given size, laid out by engine (its settings after
    the common ones, which they override), seeded, so that the same graph always gets the
    same picture."""
    inches = size / 72
    dot = [f"graph {name} {{\n  graph [start=1, pack=true, overlap=false, layout={engine}];\n"
           f"  node [shape=circle, fixedsize=true, width={inches:.3f}, label=\"\"];\n"]
    dot += [f"  v{v};\n" for v in vertices]
    dot += [f"  v{u} -- v{v};\n" for u, v in edges]
    dot.append("}\n")
    return "".join(dot)


def _flipped(found, vertices):
    """The positions Graphviz gave the vertices, in CSS pixels, y downwards."""
    positions = {}
    for v in vertices:
        x, y = found[v]
        positions[v] = (x * 72, -y * 72)
    return positions


def dot_problem():
    """Why Graphviz's dot cannot be run for --html, or None when it is on the PATH."""
    if shutil.which("dot") is not None:
        return None
    for folder in os.environ.get("PATH", os.defpath).split(os.pathsep):
        candidate = os.path.join(folder or ".", "dot")
        if os.path.isfile(candidate):
            return f"cannot run Graphviz's dot, {candidate}: it is not executable"
    return "--html needs Graphviz's dot on the PATH (the Debian package graphviz)"


def _parent_death_signal():
    """What the child calls, before Graphviz starts, to be ended by SIGKILL when the drawer
    ends, however it ends: Linux's prctl(PR_SET_PDEATHSIG); None where it cannot be had. Found
    here, in the drawer, since the child must not import."""
    try:
        import ctypes
        prctl = ctypes.CDLL(None, use_errno=True).prctl
    except (ImportError, OSError, AttributeError):
        return None
    return lambda: prctl(1, signal.SIGKILL)


class _Graphviz:
    """Runs dot within the time left before deadline, one run at a time."""

    def __init__(self, deadline, timeout):
        self.deadline, self.timeout = deadline, timeout

    def run(self, dot, what, vertices, engine):
        """The positions dot -Tplain gives the nodes v<id> of the graphs in dot, in inches,
        y upwards, by id; what names the graphs for the user. Graphviz is named the engine of
        the first graph as well (-K), which a graph's own setting overrides: a Graphviz
        without it says so first."""
        path = shutil.which("dot") or "dot"
        parent, end_with_parent = os.getpid(), _parent_death_signal()

        def prepare():
            if end_with_parent is not None:
                end_with_parent()
            if os.getppid() != parent:  # the drawer ended before that could be set
                os._exit(1)

        # The DOT goes in by a pipe, and a Graphviz that exits before reading it all must not
        # end the drawer by SIGPIPE: the signal is ignored while Graphviz runs.
        pipe = _ignored(signal.SIGPIPE)
        try:
            try:
                process = subprocess.Popen([path, "-K" + engine.split(",")[0], "-Tplain"],
                                           stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           preexec_fn=prepare)
            except OSError as error:
                raise LayoutFailed(_cannot_run(path, error)) from None
            edges = dot.count(" -- ")
            limit = OUTPUT_BASE + OUTPUT_EACH * (len(vertices) + edges)
            try:
                done = _exchange(process, dot.encode(), limit, self.deadline)
                if done is None:
                    raise LayoutFailed(
                        f"Graphviz did not lay out {what} within the time limit, "
                        f"--layout-timeout {self.timeout:g} s; it was stopped")
                if len(done[0]) > limit:
                    raise LayoutFailed(
                        f"dot's output is not a layout: it runs past {limit:,} bytes, the most "
                        f"read for {len(vertices) + edges:,} vertices and edges; it was "
                        f"stopped")
                out, err = done
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
        finally:
            _restored(signal.SIGPIPE, pipe)
        if process.returncode != 0:
            reason = err.decode("utf-8", "replace").strip().splitlines()
            status = (f"killed by signal {-process.returncode}" if process.returncode < 0
                      else f"status {process.returncode}")
            raise LayoutFailed("dot failed: " + (reason[0] if reason else status))
        return _read_plain(out, vertices)


def _exchange(process, data, limit, deadline):
    """Gives data to the standard input of process and reads its output and its errors until
    it ends: (output, errors), or None when the time runs out before deadline. Reading stops
    once the output passes limit bytes, with limit + 1 of them; of the errors, only the first
    ERRORS_KEPT bytes are kept."""
    def feed():
        try:
            process.stdin.write(data)
            process.stdin.close()
        except OSError:  # Graphviz ended, or was stopped, before reading it all
            pass

    # The writer is waited for before returning, with Graphviz ended: a write still under way
    # once the caller restores SIGPIPE would end the drawer by it.
    writer = threading.Thread(target=feed, daemon=True)
    writer.start()
    try:
        return _collect(process, limit, deadline)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        writer.join()


def _collect(process, limit, deadline):
    """_exchange's reading: process's output and errors until it ends, as _exchange says."""
    out, err = bytearray(), bytearray()
    with selectors.DefaultSelector() as streams:
        streams.register(process.stdout, selectors.EVENT_READ, out)
        streams.register(process.stderr, selectors.EVENT_READ, err)
        while streams.get_map():
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            for key, _ in streams.select(left):
                piece = os.read(key.fd, 1 << 16)
                if not piece:
                    streams.unregister(key.fileobj)
                elif key.data is out:
                    out += piece
                    if len(out) > limit:
                        return bytes(out[:limit + 1]), bytes(err)
                elif len(err) < ERRORS_KEPT:
                    err += piece[:ERRORS_KEPT - len(err)]
    try:
        process.wait(timeout=max(deadline - time.monotonic(), 0.001))
    except subprocess.TimeoutExpired:
        return None
    return bytes(out), bytes(err)


def _ignored(number):
    if threading.current_thread() is not threading.main_thread():
        return None
    return signal.signal(number, signal.SIG_IGN)


def _restored(number, handler):
    if handler is not None:
        signal.signal(number, handler)


def _cannot_run(path, error):
    reason = error.strerror or str(error)
    if error.errno == errno.ENOENT and os.path.exists(path):
        reason += " (the interpreter its first line names is missing)"
    return f"cannot run Graphviz's dot, {path}: {reason}"


def _read_plain(out, vertices):
    """The nodes' positions from dot's plain output; raises LayoutFailed when it is no layout
    of the vertices."""
    found = {}
    for number, line in enumerate(out.decode("ascii", "replace").splitlines(), 1):
        words = line.split()
        if not words or words[0] != "node":
            continue
        try:
            if len(words) < 4 or not words[1].startswith("v"):
                raise ValueError
            v, x, y = int(words[1][1:]), float(words[2]), float(words[3])
            if not (math.isfinite(x) and math.isfinite(y)):
                raise ValueError
        except ValueError:
            raise LayoutFailed(f"dot's output is not a layout: line {number} "
                               f"is {line[:60]!r}") from None
        found[v] = (x, y)
    missing = sum(v not in found for v in vertices)
    if missing:
        raise LayoutFailed("dot's output is not a layout: " + (
            "it is empty" if not out.strip() else
            f"it leaves out {missing:,} of the {len(vertices):,} vertices"))
    return found
