"""Exercises: a graph and a root made from a seed alone, written as the input graph-paths reads,
with the places its vertices are drawn at. The page's core (page/exercise.js) makes the same
exercise from the same seed, and the manual describes the generator step by step; nothing
here depends on the machine, the Python or its random module: the numbers come from
splitmix64 and every coordinate is an integer.
"""

from collections import namedtuple

SEED_LAST = (1 << 64) - 1
VERTICES = (2, 60, 8)     # the least, the most and the default number of vertices
DENSITY = (0, 100, 25)    # the least, the most and the default density, in percent
SPACING = 100             # the grid's cell, in the drawing's units
JITTER = 20               # a vertex stands up to this far from its cell's centre, each way
NEAR = 3                  # the extra edges are taken among the NEAR * n shortest pairs left

MASK = SEED_LAST


class Exercise(namedtuple("Exercise", "seed vertices density pairs root places")):
    """The exercise of seed with vertices and density: n vertices, the pairs (a, b) in the
    order the input gives them, the root, and every vertex's place (x, y), integers, y
    downwards."""
    __slots__ = ()

    @property
    def n(self):
        return self.vertices


class _Numbers:
    """splitmix64: each number is the state, advanced by a constant, mixed."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, m):
        """A number from 0 to m - 1: the next number modulo m."""
        return self.next() % m


def _shuffle_first(items, count, numbers):
    """The first count places of items shuffled in place (a partial Fisher-Yates shuffle)."""
    for i in range(count):
        j = i + numbers.below(len(items) - i)
        items[i], items[j] = items[j], items[i]


def generate(seed, vertices=VERTICES[2], density=DENSITY[2]):
    """The Exercise of seed (0 to SEED_LAST), vertices and density (within VERTICES and
    DENSITY)."""
    if not (0 <= seed <= SEED_LAST and VERTICES[0] <= vertices <= VERTICES[1]
            and DENSITY[0] <= density <= DENSITY[1]):
        raise ValueError("an exercise's seed, vertices or density out of its bounds")
    numbers = _Numbers(seed)
    n = vertices
    side = 1
    while side * side < 2 * n:
        side += 1
    # The places: n cells of a side x side grid, shuffled, each vertex near its cell's centre.
    cells = list(range(side * side))
    _shuffle_first(cells, n, numbers)
    places = []
    for v in range(n):
        x = SPACING * (cells[v] % side) + numbers.below(2 * JITTER + 1) - JITTER
        y = SPACING * (cells[v] // side) + numbers.below(2 * JITTER + 1) - JITTER
        places.append((x, y))
    # The edges: the shortest pairs that join the graph into one piece (Kruskal's tree), then
    # extra ones among the shortest of the rest.
    pairs = sorted(((places[u][0] - places[v][0]) ** 2 + (places[u][1] - places[v][1]) ** 2,
                    u, v) for u in range(n) for v in range(u + 1, n))
    piece = list(range(n))

    def top(v):
        while piece[v] != v:
            v = piece[v]
        return v

    taken, rest = [], []
    for _, u, v in pairs:
        a, b = top(u), top(v)
        if a != b:
            piece[max(a, b)] = min(a, b)
            taken.append([u, v])
        else:
            rest.append([u, v])
    candidates = rest[:NEAR * n]
    extra = min(n * density // 100, len(candidates))
    _shuffle_first(candidates, extra, numbers)
    taken += candidates[:extra]
    # The input's order: the pairs shuffled, each turned round or not.
    _shuffle_first(taken, len(taken) - 1 if taken else 0, numbers)
    for pair in taken:
        if numbers.below(2):
            pair.reverse()
    root = numbers.below(n)
    return Exercise(seed, n, density, [tuple(p) for p in taken], root, places)


def input_text(exercise):
    """The exercise as graph-paths reads it: the vertex count, one pair a line, the pair -1 -1
    that ends the pairs, and the root. At the first question's prompt the program meets the
    end of the input and stops."""
    lines = [f"{exercise.n}\n"]
    lines += [f"{a} {b}\n" for a, b in exercise.pairs]
    lines += ["-1 -1\n", f"{exercise.root}\n"]
    return "".join(lines)


def seed_of(text):
    """The seed that text names, or None: decimal digits, 0 to SEED_LAST."""
    if not text.isascii() or not text.isdigit() or len(text) > len(str(SEED_LAST)):
        return None
    seed = int(text)
    return seed if seed <= SEED_LAST else None


def drawn_as(search, exercise):
    """exercise, once search is proven to run over its graph (its vertices and its lists; the
    root may be another); else raises NoSearch, saying how the graphs differ."""
    from .search import NoSearch, rebuilt
    named = (f"the exercise of seed {exercise.seed} ({exercise.vertices} vertices, density "
             f"{exercise.density})")
    if search.n != exercise.n:
        raise NoSearch(f"the session's graph has {search.n} vertices, {named} has "
                       f"{exercise.n}")
    lists = rebuilt(exercise.pairs)
    for v in range(search.n):
        if list(search.lists.get(v, ())) != list(lists.get(v, ())):
            raise NoSearch(f"the session's graph is not {named}: the list of {v} differs")
    return exercise
