"""The drawings of a search as text: its tree, the whole graph in DOT, and its steps."""

from typing import NamedTuple

TREE_GLYPHS = {"unicode": ("├── ", "└── ", "│   ", "    "),
               "ascii": ("|-- ", "`-- ", "|   ", "    ")}
QUEUE_SHOWN = 10  # a longer list than twice this is shown as its two ends and its length


def _joined(values, chunk=4096):
    """values written as "a, b, c", in pieces of bounded size."""
    batch = []
    first = True
    for v in values:
        batch.append(str(v))
        if len(batch) == chunk:
            yield ("" if first else ", ") + ", ".join(batch)
            batch, first = [], False
    if batch:
        yield ("" if first else ", ") + ", ".join(batch)


def not_reached(search):
    """The closing line of the tree and of the steps, as pieces ending in a line feed, when some
    vertex was never reached; nothing otherwise."""
    pieces = _joined(search.unreached())
    first = next(pieces, None)
    if first is not None:
        yield "not reached: " + first
        yield from pieces
        yield "\n"


def draw_tree(search, glyphs):
    """The search tree in the shape `tree` draws, one line per vertex, as pieces of text.

    Written as it is made: the prefix of the line being written is the only string that grows
    with the depth, so memory stays bounded by the graph whatever the size of the drawing."""
    branch, last_branch, through, past = TREE_GLYPHS[glyphs]
    children = search.children()
    yield f"{search.root}\n"
    prefix = ""  # the prefix of the children of the vertex written last
    # Depth first, iteratively: each entry is a vertex still to write, its depth and whether it
    # is the last of its siblings.
    stack = [(v, 1, False) for v in reversed(children[search.root])]
    if stack:
        stack[0] = (stack[0][0], 1, True)
    while stack:
        v, depth, last = stack.pop()
        above = prefix[:4 * (depth - 1)]
        yield f"{above}{last_branch if last else branch}{v}\n"
        prefix = above + (past if last else through)
        kids = children[v]
        if kids:
            stack.append((kids[-1], depth + 1, True))
            stack.extend((w, depth + 1, False) for w in reversed(kids[:-1]))
    yield from not_reached(search)


def draw_dot(search):
    """The whole graph in DOT, as lines: tree edges bold, from parent to child, the other edges
    dashed; one row per distance from the root; the root marked, the rest of the graph that the
    search never reached in grey."""
    distance = search.distances()
    parent = search.from_vertex
    yield "graph search {\n"
    yield f'    label="breadth-first search from {search.root}";\n'
    yield "    node [shape=circle];\n"
    yield f"    {search.root} [shape=doublecircle, style=filled, fillcolor=gold];\n"
    unreached = list(search.unreached())
    for v in unreached:
        yield f"    {v} [color=grey, fontcolor=grey];\n"
    rows = {}
    for v in search.order:
        rows.setdefault(distance[v], []).append(v)
    for d in sorted(rows):
        yield "    { rank=same; " + " ".join(f"{v};" for v in rows[d]) + " }\n"
    if unreached:
        yield "    { rank=max; " + " ".join(f"{v};" for v in unreached) + " }\n"
    for u, v in search.edges():
        if parent[v] == u or parent[u] == v:
            a, b = (u, v) if parent[v] == u else (v, u)
            yield f"    {a} -- {b} [style=bold];\n"
            continue
        a, b = sorted((u, v), key=lambda x: (distance.get(x, search.n), x))
        colour = "" if a in distance else ", color=grey"
        yield f"    {a} -- {b} [style=dashed, constraint=false{colour}];\n"
    yield "}\n"


def _listed(values):
    return ", ".join(map(str, values))


def _shortened(order, front, back, count):
    """order[front:back] as a step shows it: whole up to twice QUEUE_SHOWN vertices, else its
    two ends and its length, as "(N count)". Only the ends are ever copied."""
    size = back - front
    if size <= 2 * QUEUE_SHOWN:
        return _listed(order[front:back])
    return (f"{_listed(order[front:front + QUEUE_SHOWN])}, ..., "
            f"{_listed(order[back - QUEUE_SHOWN:back])} ({size} {count})")


def queue_text(order, front=0, back=None):
    """The queue order[front:back], front first, as a step shows it."""
    back = len(order) if back is None else back
    if back == front:
        return "queue empty"
    return "queue: " + _shortened(order, front, back, "in the queue")


class Step(NamedTuple):
    """One step of a search: step 0 enqueues the root, step k >= 1 is the k-th dequeue.

    vertex is the vertex enqueued (step 0) or taken out, at distance from the root; the
    vertices first reached at this step are search.order[reached.start:reached.stop] (step 0:
    the root), each at distance + 1 (step 0: 0); queued is how many vertices had been queued
    by the end of the step, so that the queue after it is search.order[number:queued]; line is
    the step as --steps writes it, without its line feed."""
    number: int
    vertex: int
    distance: int
    reached: range
    queued: int
    line: str


def steps(search):
    """The steps of the search, as Step values, one at a time; the one place where a step's
    facts and its line are worked out."""
    order, discovered, root = search.order, search.discovered, search.root
    distance = search.distances()
    yield Step(0, root, 0, range(0, 1), 1, f"step 0: enqueue {root}; queue: {root}")
    for k in range(1, len(order) + 1):
        v = order[k - 1]
        first, queued = discovered[k - 1], discovered[k]
        what = ("reaches " + _shortened(order, first, queued, "reached") if queued > first
                else "reaches nothing new")
        yield Step(k, v, distance[v], range(first, queued), queued,
                   f"step {k}: dequeue {v} (distance {distance[v]}), {what}; "
                   f"{queue_text(order, k, queued)}")


# The words of a sub-step, one neighbour at a time, and of the queue after it: the page fills
# the same templates from its data, so that they are written here only.
DETAIL_WORDS = {
    "take": "step {k}.0: dequeue {v} (distance {d}); {queue}",
    "seen": "step {k}.{j}: look at {w} in the list of {v}: already discovered",
    "found": "step {k}.{j}: look at {w} in the list of {v}: discovered, fromVertex[{w}] = {v}, "
             "distance {d}; {queue}",
}
QUEUE_WORDS = {"empty": "queue empty", "short": "queue: {list}",
               "long": "queue: {front}, ..., {back} ({size} in the queue)"}


class SubStep(NamedTuple):
    """One sub-step of the number-th dequeue: entry 0 takes vertex out of the queue, entry
    j >= 1 looks at looked, the j-th entry of vertex's list in the trace's order (-1 at entry
    0); found says whether that entry is discovered there; the queue after the sub-step is
    search.order[number:queued]; line says what happened, without its line feed."""
    number: int
    entry: int
    vertex: int
    looked: int
    found: bool
    queued: int
    line: str


def substeps(search):
    """Every dequeue of the search split into sub-steps, as SubStep values, one at a time: the
    one place where the facts of each look at a neighbour are worked out."""
    order, discovered = search.order, search.discovered
    distance = search.distances()
    empty = ()
    for k in range(1, len(order) + 1):
        v = order[k - 1]
        queued, last = discovered[k - 1], discovered[k]
        yield SubStep(k, 0, v, -1, False, queued, DETAIL_WORDS["take"].format(
            k=k, v=v, d=distance[v], queue=queue_text(order, k, queued)))
        for j, w in enumerate(search.lists.get(v, empty), 1):
            # the vertices this dequeue discovers are queued in the order of its list
            found = queued < last and order[queued] == w
            if found:
                queued += 1
                line = DETAIL_WORDS["found"].format(k=k, j=j, v=v, w=w, d=distance[w],
                                                    queue=queue_text(order, k, queued))
            else:
                line = DETAIL_WORDS["seen"].format(k=k, j=j, v=v, w=w)
            yield SubStep(k, j, v, w, found, queued, line)


def step_lines(search):
    """One line per step of the search, without line feeds."""
    return (step.line for step in steps(search))


def draw_steps(search):
    for line in step_lines(search):
        yield line + "\n"
    yield from not_reached(search)
