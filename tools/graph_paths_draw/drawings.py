"""The drawings of a search as text: its tree, the whole graph in DOT, and its steps."""

TREE_GLYPHS = {"unicode": ("├── ", "└── ", "│   ", "    "),
               "ascii": ("|-- ", "`-- ", "|   ", "    ")}
QUEUE_SHOWN = 10  # a longer list than twice this is shown as its two ends and its length

# Every phrase that the drawings and the page say about a search, each in one place: --steps
# fills the step lines and the closing line from here, and the page gets the whole table as
# data (with QUEUE_SHOWN as "shown") and fills the rest itself: its captions, queue, states,
# paths, practice questions, verdicts and score, the what-if's notes and banner. The page's
# scripts hold no phrase of their own; its HTML takes the legend, the names of the states and
# the empty queue's words from here (page.py writes them in). {name} stands for a value, as
# str.format and the page fill it.
WORDS = {
    # A step, as --steps writes it and the page's caption shows it.
    "start": "step 0: enqueue {v}; {queue}",
    "step": "step {k}: dequeue {v} (distance {d}), {reaches}; {queue}",
    "reaches": "reaches {list}",
    "reaches_long": "reaches {front}, ..., {back} ({size} reached)",
    "reaches_nothing": "reaches nothing new",
    "queue": "queue: {list}",
    "queue_long": "queue: {front}, ..., {back} ({size} in the queue)",
    "queue_empty": "queue empty",
    "not_reached": "not reached: {list}",
    # One neighbour at a time: the sub-steps K.0 and K.J.
    "take": "step {k}.0: dequeue {v} (distance {d}); {queue}",
    "seen": "step {k}.{j}: look at {w} in the list of {v}: {already}",
    "found": "step {k}.{j}: look at {w} in the list of {v}: discovered, fromVertex[{w}] = {v}, "
             "distance {d}; {queue}",
    "already": "already discovered at step {when} ({where})",
    "where_done": "it is finished",
    "where_current": "it is being taken out",
    "where_queued": "it is in the queue",
    # The states of a vertex, in the legend, in its accessible name and in its path's text.
    "undiscovered": "not discovered yet",
    "queued": "in the queue",
    "current": "being taken out of the queue now",
    "done": "finished",
    "unreached": "never reached",
    "name": "vertex {v}",
    "name_root": ", the root",
    "name_state": ", {state}",
    "name_distance": ", distance {d}",
    "name_new": ", queued at this step",
    "name_looking": ", being looked at",
    "name_path": ", on the path",
    "name_chosen": ", chosen",
    "describe": "its list: {list}",
    "describe_empty": "its list is empty",
    "find_none": "no vertex {text}: the ids are 0 to {last}",
    "find_found": "vertex {v} has the focus: Enter does what a click does",
    "distance_label": "d={d}",
    "path": "path from {root} to {v}: {path} ({count} edges)",
    "path_one": "path from {root} to {v}: {path} (1 edge)",
    "path_unknown": "{v} is not discovered yet at step {label}",
    "path_unreached": "{v} is not reached from {root}",
    "piece": "not reached from {root}",
    "counter": "step {label} of {last}",
    "strip_gap": "\u2026 {hidden} more \u2026",
    # Practice: the questions, the verdicts and their reasons, the score.
    "ask_dequeue": "step {label}: which vertex is taken out of the queue next? Click it.",
    "ask_discovered": "step {k}: which vertices does {v} discover? Choose them, then Check "
                      "(none, if it discovers nothing new).",
    "ask_look": "step {label}: {v} looks at {w}, entry {j} of its list. Is {w} discovered here?",
    "ask_revealed": "Forward asks the next step.",
    "ask_finished": "The search is over.",
    "right_front": "right: {v} is at the front of the queue",
    "wrong_undiscovered": "{v} is not in the queue yet: it has not been discovered",
    "wrong_not_discovered": "{v} is not discovered yet",
    "wrong_finished": "{v} was taken out at step {when} and is finished",
    "wrong_queued": "{v} is in the queue, but {front} is at its front: the queue is first in, "
                    "first out",
    "wrong_current": "{v} is the vertex being taken out: no vertex is in its own list",
    "wrong_unlisted": "{v} is not in the list of {u}",
    "wrong_already": "{v} was {already}",
    "wrong_missed": "you missed {v}: it is in the list of {u} and not discovered yet",
    "right_discovered": "right: step {k} discovers {list}",
    "right_nothing": "right: step {k} discovers nothing new",
    "right_found": "right: {w} is not discovered yet, so {v} discovers it",
    "right_seen": "right: {w} was {already}",
    "wrong_found": "you missed it: {w} is not discovered yet, so {v} discovers it here",
    "wrong_seen": "{w} was {already}",
    "ask_queue": "step {k}: what is the queue after it, front to back? Type or click its "
                 "vertices in turn, then Check (nothing, if it is empty).",
    "ask_arrays": "step {k}: which entries of d and fromVertex does it change? Write each as "
                  "vertex=value, then Check (nothing, if it changes none).",
    "right_queue": "right: the queue after step {k} is {list}",
    "right_queue_empty": "right: the queue is empty after step {k}",
    "wrong_queue_done": "{v} is not in the queue: it was taken out at step {when}",
    "wrong_queue_undiscovered": "{v} is not in the queue: it is not discovered yet at step {k}",
    "wrong_queue_twice": "{v} is in the queue once, at place {place}",
    "wrong_queue_order": "place {place} is {w}, not {v}: {w} was queued before {v}, and the "
                         "queue is first in, first out",
    "wrong_queue_short": "you left out {w}: it is at place {place} of the queue",
    "right_arrays": "right: step {k} sets {list}",
    "right_arrays_none": "right: step {k} changes no entry of d or fromVertex",
    "arrays_d": "d[{w}] = {d}",
    "arrays_from": "fromVertex[{w}] = {u}",
    "wrong_d": "d[{w}] is d[{u}] + 1 = {d}: {w} was discovered from {u}",
    "wrong_from": "fromVertex[{w}] is {u}: {w} was discovered from {u}",
    "wrong_unchanged": "{array}[{v}] does not change at step {k}: {v} was {already}",
    "wrong_unchanged_unlisted": "{array}[{v}] does not change at step {k}: {v} is not in the "
                                "list of {u}",
    "note_vertex": "'{text}' is not a vertex: the ids are 0 to {last}",
    "note_entry": "'{text}' is not an entry: write vertex=value, as 7=3",
    "note_twice": "{array}[{v}] is written twice",
    "shown_step": "shown: {caption}",
    # The score, worked out from the record of the practice alone (record.js, grade.py): the
    # positions asked in each mode, of how many, and where practice was switched off.
    "score": "{covered} of {total}: {right} of {asked} {unit} right at the first try{shown}",
    "score_range": "{from} to {to}",
    "score_shown": ", {shown} shown",
    "score_and": "; ",
    "score_off": "; practice was switched off part way, at {list}",
    "unit_step": "step",
    "unit_steps": "steps",
    "unit_sub": "sub-step",
    "unit_subs": "sub-steps",
    "score_missed": "; not right: ",
    "score_step": "step {label}",
    # The program's answers to a question about a vertex, in its own words: the page's walk
    # back of a question says them, and the reader checks a session's answers by them.
    "answer_yes": "Yes there is a path from {root} to {v}.",
    "answer_from": "Vertex {v} is reached most directly from vertex {parent}.",
    "answer_no": "NO.  There is NO path from {root} to {v}.",
    "answer_bounds": "hasPathTo(): vertex {v}is out of bounds 0, {last}. Abort.",
    # The lesson's panels, and the title of New graph's page.
    "questions_none": "The session asks no questions after its search.",
    "exercise_title": "exercise {seed}: breadth-first search from {root}",
    # The handout.
    "handout_left_out": "{shown} of the {total} steps are shown; left out: steps {ranges}.",
    "handout_arrays": "The arrays after step {last}",
    "handout_per_page": "{per} steps a page, {columns} a row.",
    "handout_per_page_first": "{first} steps on the first page, under the legend, then {per} "
                              "a page, {columns} a row.",
    "handout_one_a_page": "One step a page: the graph is too large for more.",
    "handout_table": "The graph has {n} vertices, more than {bound}: too many to draw at "
                     "every step, so the search tree is printed as it is at the end, each "
                     "vertex under the one it was reached from, with its distance (its depth "
                     "in the tree: the array d; the vertex above it: fromVertex), and the "
                     "steps are a table.",
    "handout_tree": "The search tree",
    "handout_steps": "The steps",
    "handout_columns": "step|vertex|distance|reached|in the queue",
    "cells_list": "{list}",
    "cells_list_long": "{front}, ..., {back} ({size} in all)",
    "cells_none": "nothing new",
    "cells_empty": "empty",
    # The page's controls and panels.
    "play": "\u25B6 Play",
    "pause": "\u275A\u275A Pause",
    "slider_step": "step",
    "slider_sub_step": "sub-step",
    "arrays_rows": "vertex|d|fromVertex",
    # Practice's own controls: the kinds of question, the typed answers, and the record.
    "kinds_legend": "Ask, by steps",
    "kind_dequeue": "the vertex taken out",
    "kind_discovered": "the vertices it discovers",
    "kind_queue": "the queue after the step",
    "kind_arrays": "the entries of d and fromVertex it changes",
    "field_queue": "The queue after the step, front first (ids, or click the vertices)",
    "field_d": "d: the entries that change, as vertex=value",
    "field_from": "fromVertex: the entries that change, as vertex=value",
    "record_title": "Your practice record",
    "record_nothing": "Nothing asked yet.",
    "record_name": "Your name (optional: it goes into the record)",
    "record_text": "The record, to hand in (graph-paths-draw --grade scores it)",
    "record_copy": "Copy",
    "record_save": "Save as practice-record.txt",
    # The legend, beside the drawing and on the handout; {undiscovered} and the other states
    # stand for their names above, {piece} for the label of the box of the unreached.
    "legend_queued": "{queued}, waiting",
    "legend_new": "queued at this step (dotted ring; marked in the queue too)",
    "legend_current": "{current} (thick outline)",
    "legend_done": "{done}: taken out before, its list looked at (dark)",
    "legend_unreached": "{unreached} (once the search is over; dashed outline)",
    "legend_root": "the root (double outline)",
    "legend_tree": "tree edge: how a vertex was first reached (solid)",
    "legend_made": "tree edge made at this step (blue, solid)",
    "legend_listed": "in the list of the vertex taken out (thick, long dashes)",
    "legend_other": "any other edge (thin, grey)",
    "legend_looking": "each neighbour: the entry being looked at (orange ring, over the look "
                      "of its state)",
    "legend_looking_edge": "each neighbour: the edge to it (thickest, dotted)",
    "legend_path": "path from the root to a clicked vertex (widest)",
    "legend_chosen": "practice: a vertex you chose (square)",
    "legend_focus": "the vertex with the keyboard's focus (wide black ring on a white band)",
    "legend_distance": "distance from the root, once discovered",
    "legend_piece": "a part of the graph the search never reaches (once the search is over)",
    # What if: the program's lines, exactly as it prints them (its reading of an input), then
    # the page's own words about a what-if it runs, or does not.
    "whatif_retry": "That's not an integer - please try again: ",
    "whatif_input_ended": "Input ended before the dialog was complete.",
    "whatif_bad_count": "The number of nodes must be a whole number from 0 to 2147483647. Abort.",
    "whatif_edge_out_of_bounds": "AddEdge: edge {va}, {vb}is out of bounds 0, {last}. Abort.",
    "whatif_self_loop": "AddEdge: edge {va}, {vb}is a self-referencing loop. Abort.",
    "whatif_duplicate": "addAdj(): duplicate adjacency {vb} already exists for {va}. Ignorning "
                        "add for {vb}",
    "whatif_root_out_of_bounds": "DepthFirstPaths constructor: vertex {vid}is out of bounds 0, "
                                 "{last}. Abort.",
    "whatif_root_refused": "DepthFirstPaths constructor: root vertex is out of range. Abort.",
    # The page's words.
    "whatif_root_input_ended": "The input ends before a root that the program takes, so it "
                               "stops without a search.",
    "whatif_root_no_vertices": "A graph without vertices has no root, so the program stops "
                               "without a search.",
    "whatif_address_refused": "The address asks for a what-if that this graph cannot have: "
                              "{why}. This is the session's own search.",
    "whatif_address_root": "root {root} is not one of its vertices 0 to {last}",
    "whatif_address_vertex": "vertex {vid} is not one of its vertices 0 to {last}",
    "whatif_address_index": "the session has no pair number {index} (it has {count}, counted "
                            "from 0)",
    "whatif_address_self_loop": "{item} joins a vertex to itself",
    "whatif_address_repeat": "{item} repeats the pair {va} {vb}",
    "whatif_address_item": "'{item}' is not a pair",
    "whatif_count_changed": "The count {n} is not the session's {count}: the page has no place "
                            "in its drawing for other vertices, so it shows no search. The "
                            "input below still makes the program run it.",
    "whatif_same_search": "These pairs and this root are the session's own: this is its search.",
    "whatif_banner": "What if: the search from {root}{changes}, worked out by this page from "
                     "your changes, not taken from the session.",
    "whatif_banner_added": "{count} edge{s} added (marked added)",
    "whatif_banner_removed": "{count} edge{s} removed (drawn faint, marked removed)",
    "whatif_banner_edges": ", with {list}",
    "whatif_banner_order": ", with the pairs in another order",
    "whatif_title": "what if: breadth-first search from {root}",
    "whatif_mark_added": "added",
    "whatif_mark_removed": "removed",
}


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
    before, after = WORDS["not_reached"].split("{list}")
    pieces = _joined(search.unreached())
    first = next(pieces, None)
    if first is not None:
        yield before + first
        yield from pieces
        yield after + "\n"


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


def _shortened(order, front, back, short, long):
    """order[front:back] in the words short, whole, up to twice QUEUE_SHOWN vertices; else in
    the words long, by its two ends and its length. Only the ends are ever copied."""
    size = back - front
    if size <= 2 * QUEUE_SHOWN:
        return WORDS[short].format(list=_listed(order[front:back]))
    return WORDS[long].format(front=_listed(order[front:front + QUEUE_SHOWN]), size=size,
                              back=_listed(order[back - QUEUE_SHOWN:back]))


def queue_text(order, front=0, back=None):
    """The queue order[front:back], front first, as a step shows it."""
    back = len(order) if back is None else back
    if back == front:
        return WORDS["queue_empty"]
    return _shortened(order, front, back, "queue", "queue_long")


def step_lines(search):
    """One line per step of the search, without line feeds: step 0 enqueues the root, step
    k >= 1 is the k-th dequeue; the vertices it reaches are
    search.order[discovered[k - 1]:discovered[k]], the queue after it
    search.order[k:discovered[k]]."""
    order, discovered, root = search.order, search.discovered, search.root
    distance = search.distances()
    yield WORDS["start"].format(v=root, queue=queue_text(order, 0, 1))
    for k in range(1, len(order) + 1):
        v = order[k - 1]
        first, queued = discovered[k - 1], discovered[k]
        reaches = (_shortened(order, first, queued, "reaches", "reaches_long") if queued > first
                   else WORDS["reaches_nothing"])
        yield WORDS["step"].format(k=k, v=v, d=distance[v], reaches=reaches,
                                   queue=queue_text(order, k, queued))


def draw_steps(search):
    for line in step_lines(search):
        yield line + "\n"
    yield from not_reached(search)
