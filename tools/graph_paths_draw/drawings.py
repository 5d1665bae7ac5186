"""The drawings of a search as text: its tree, the whole graph in DOT, and its steps."""

TREE_GLYPHS = {"unicode": ("├── ", "└── ", "│   ", "    "),
               "ascii": ("|-- ", "`-- ", "|   ", "    ")}
QUEUE_SHOWN = 10  # a longer queue than twice this is shown as its two ends and its length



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


def _not_reached(search):
    """The closing line of the tree and of the steps, when some vertex was never reached."""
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
    yield from _not_reached(search)


def draw_dot(search, ids=False):
    """The whole graph in DOT, as lines: tree edges bold, from parent to child, the other edges
    dashed; one row per distance from the root; the root marked, the rest of the graph that the
    search never reached in grey. With ids, every vertex and edge carries an id for the page."""
    distance = search.distances()
    parent = search.from_vertex
    vid = (lambda v: f', id="v{v}"') if ids else (lambda v: "")
    yield "graph search {\n"
    yield f'    label="breadth-first search from {search.root}";\n'
    yield "    node [shape=circle];\n"
    yield f"    {search.root} [shape=doublecircle, style=filled, fillcolor=gold{vid(search.root)}];\n"
    unreached = list(search.unreached())
    for v in unreached:
        yield f"    {v} [color=grey, fontcolor=grey{vid(v)}];\n"
    if ids:
        for v in search.order[1:]:
            yield f'    {v} [id="v{v}"];\n'
    rows = {}
    for v in search.order:
        rows.setdefault(distance[v], []).append(v)
    for d in sorted(rows):
        yield "    { rank=same; " + " ".join(f"{v};" for v in rows[d]) + " }\n"
    if unreached:
        yield "    { rank=max; " + " ".join(f"{v};" for v in unreached) + " }\n"
    for u, v in search.edges():
        eid = f', id="e{min(u, v)}-{max(u, v)}"' if ids else ""
        if parent[v] == u or parent[u] == v:
            a, b = (u, v) if parent[v] == u else (v, u)
            yield f"    {a} -- {b} [style=bold{eid}];\n"
            continue
        a, b = sorted((u, v), key=lambda x: (distance.get(x, search.n), x))
        colour = "" if a in distance else ", color=grey"
        yield f"    {a} -- {b} [style=dashed, constraint=false{colour}{eid}];\n"
    yield "}\n"


def _listed(values):
    return ", ".join(map(str, values))


def queue_text(order, front=0, back=None):
    """The queue order[front:back], front first, as a step shows it: whole up to twice
    QUEUE_SHOWN vertices, else its two ends and its length. Only the ends are ever copied."""
    back = len(order) if back is None else back
    size = back - front
    if size == 0:
        return "queue empty"
    if size <= 2 * QUEUE_SHOWN:
        return "queue: " + _listed(order[front:back])
    return (f"queue: {_listed(order[front:front + QUEUE_SHOWN])}, ..., "
            f"{_listed(order[back - QUEUE_SHOWN:back])} ({size} in the queue)")


def step_lines(search):
    """One line per step of the search: step 0 the root's enqueue, step K the K-th dequeue,
    each with the vertices it reached and the queue after it."""
    order, discovered = search.order, search.discovered
    distance = search.distances()
    yield f"step 0: enqueue {search.root}; queue: {search.root}"
    for k in range(1, len(order) + 1):
        v = order[k - 1]
        reached = order[discovered[k - 1]:discovered[k]]
        what = "reaches " + _listed(reached) if reached else "reaches nothing new"
        yield (f"step {k}: dequeue {v} (distance {distance[v]}), {what}; "
               f"{queue_text(order, k, discovered[k])}")


def draw_steps(search):
    for line in step_lines(search):
        yield line + "\n"
    yield from _not_reached(search)


