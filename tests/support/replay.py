"""The tests' one breadth-first search: a FIFO replayed from the adjacency lists and the root
alone, with what it holds at every step and, one neighbour at a time, at every look at a
list's entry. The tests check the program's trace and dump, the drawer's steps and the page
against it; it shares no code with the drawer or the page."""

from collections import deque
from typing import NamedTuple

# A vertex's state at a position, one letter each: not discovered yet, in the queue, being
# taken out, finished, never reached (once the search is over).
LETTERS = {"undiscovered": "u", "queued": "q", "current": "c", "done": "d", "unreached": "x"}


class Position(NamedTuple):
    """The search at one position: step K (j None), or one neighbour at a time K.J (K.0 takes
    the vertex out, K.J looks at the J-th entry of its list)."""
    name: str          # "K" or "K.J"
    k: int             # dequeues begun
    j: object          # the entry looked at, 0 at K.0, None for the whole step
    current: object    # the vertex taken out, None at step 0
    w: object          # the entry looked at, None for none
    found: bool        # w is discovered there
    fresh: tuple       # the vertices queued at this step (by this dequeue, so far)
    queue: tuple       # the queue after the position, front first
    states: str        # every vertex's state, a letter of LETTERS each
    over: bool         # the last list has been looked at to its end


class Replay(NamedTuple):
    order: list        # the vertices in the order they were dequeued
    parent: list       # the vertex each was first reached from, -1 for the root and unreached
    distance: list     # the distance from the root, None for the vertices never reached
    discovered_at: list  # the step that queued each vertex (0 for the root), None if never
    steps: list        # a Position per step, 0 to len(order)
    substeps: list     # a Position per sub-step, step 0 first


def replay(n, root, lists):
    """The search from root over lists (every vertex's list, in the order the search takes
    it)."""
    parent, distance, discovered_at = [-1] * n, [None] * n, [None] * n
    distance[root], discovered_at[root] = 0, 0
    queue, order, done = deque([root]), [], set()
    steps, substeps = [], []

    def states(current, over):
        out = []
        waiting = set(queue)
        for v in range(n):
            if distance[v] is None:
                out.append("unreached" if over else "undiscovered")
            elif over or v in done:
                out.append("done")
            elif v == current:
                out.append("current")
            else:
                out.append("queued" if v in waiting else "done")
        return "".join(LETTERS[s] for s in out)

    start = Position("0", 0, None, None, None, False, (root,), (root,), states(None, False),
                     False)
    steps.append(start)
    substeps.append(start)
    k = 0
    while queue:
        v = queue.popleft()
        order.append(v)
        k += 1
        fresh = []
        last = not queue and all(distance[w] is not None for w in lists[v])
        substeps.append(Position(f"{k}.0", k, 0, v, None, False, (), tuple(queue),
                                 states(v, last and not lists[v]), last and not lists[v]))
        for j, w in enumerate(lists[v], 1):
            found = distance[w] is None
            if found:
                parent[w], distance[w], discovered_at[w] = v, distance[v] + 1, k
                queue.append(w)
                fresh.append(w)
            over = last and j == len(lists[v])
            substeps.append(Position(f"{k}.{j}", k, j, v, w, found, tuple(fresh), tuple(queue),
                                     states(v, over), over))
        over = not queue
        steps.append(Position(str(k), k, None, v, None, False, tuple(fresh), tuple(queue),
                              states(v, over), over))
        done.add(v)
    return Replay(order, parent, distance, discovered_at, steps, substeps)
