"""The breadth-first search that a session's trace proves: the model the drawings read, the
replay of the trace as a breadth-first search, and the checks of its result against the
fromVertex dump and the adjacency listing.

The reader (reader.py) finds the lines and hands their facts over, each with its line number;
nothing here reads text."""

from array import array
from collections import deque

EMPTY = array("q")


class NoSearch(Exception):
    """The input holds no search that can be drawn; the text says why, and note says it in the
    words of a note that names the session (the text itself, unless told)."""

    def __init__(self, text, note=None):
        super().__init__(text)
        self.note = text if note is None else note


class BrokenTrace(Exception):
    """The first fact of a trace that a breadth-first search cannot give; the text says where
    and why."""

    def refusal(self, root):
        """The NoSearch of the session whose trace from root this broke."""
        return NoSearch(f"the trace of the search from {root} is not that of a breadth-first "
                        f"search: {self}")


class UnknownGraph:
    """Why the graph a search ran over is not known."""

    def __init__(self, why):
        self.why = why


class Search:
    """One completed breadth-first search and the graph it ran over, proven by its own trace.

    n is the number of vertices (the dump's length); from_vertex is the dump (-1 for the root
    and for vertices never reached); order holds the reached vertices in the order they were
    dequeued, the root first, which is also the order they were queued; lists maps every vertex
    with neighbours to its list, in the program's order; discovered[k] is how many vertices had
    been queued after the k-th dequeue (discovered[0] == 1, the root), so that the queue after
    step k is order[k:discovered[k]].

    pairs are the edge pairs that built the graph, in the order they were entered, as (a, b)
    with a < b (both orders draw the same listing): the pair that made each listing of the
    session from the one before, refused pairs left out, so that entering them again builds
    these very lists; None when the listings do not show them all. note is what the reader has
    to say beside the search (a later session it could not draw), or None. questions are the
    questions the session asked after it, each a questions.Question, checked against it.
    """

    def __init__(self, root, n, from_vertex, order, lists, discovered, pairs=None):
        self.root = root
        self.n = n
        self.from_vertex = from_vertex
        self.order = order
        self.lists = lists
        self.discovered = discovered
        self.pairs = pairs
        self.note = None
        self.questions = []

    def distances(self):
        """Distance from the root of every reached vertex, by vertex id."""
        distance = {self.root: 0}
        for v in self.order[1:]:  # a vertex's parent is dequeued before it
            distance[v] = distance[self.from_vertex[v]] + 1
        return distance

    def children(self):
        """Each reached vertex's children in the tree, in the order they were reached."""
        children = {v: [] for v in self.order}
        for v in self.order[1:]:
            children[self.from_vertex[v]].append(v)
        return children

    def unreached(self):
        """The vertices never reached, in increasing order."""
        root, parent = self.root, self.from_vertex
        return (v for v in range(self.n) if parent[v] == -1 and v != root)

    def edges(self):
        """Every edge once, as (u, v) with u < v, in the order of the lists."""
        for u in sorted(self.lists):
            for v in self.lists[u]:
                if u < v:
                    yield u, v


class Replay:
    """A search's trace replayed as a breadth-first search, one fact at a time: the root's
    enqueue, then dequeues, each followed by the list of the vertex taken out. The first fact
    that a breadth-first search over n vertices cannot give raises BrokenTrace; nothing after
    it is to be given."""

    def __init__(self, root, n, line):
        self.root, self.n = root, n
        self.order = []
        self.lists = {}          # vertex -> its list as the trace gives it, when not empty
        self.list_lines = array("q")  # the line of each dequeued vertex's list, in order
        self.parent = {}         # every vertex queued so far -> the vertex it was reached from
        self.queue = deque()
        self.discovered = array("q")
        self.wants_list = False  # a dequeue was taken; its list comes next
        if not 0 <= root < n:
            raise BrokenTrace(f"line {line}: the root {root} is not a vertex")
        self.parent[root] = -1
        self.queue.append(root)
        self.discovered.append(1)

    @staticmethod
    def stray(line, where="the trace of the search"):
        """A line that is no line of the trace breaks it."""
        raise BrokenTrace(f"line {line} breaks into {where}")

    def dequeue(self, vertex, line):
        if self.wants_list:
            self.stray(line)
        elif not self.queue:
            raise BrokenTrace(f"line {line}: the trace dequeues {vertex} from an empty queue")
        elif vertex != self.queue[0]:
            raise BrokenTrace(f"line {line}: the trace dequeues {vertex} where a breadth-first "
                              f"search takes {self.queue[0]}")
        self.order.append(self.queue.popleft())
        self.wants_list = True

    def neighbours(self, vertex, ids, line):
        """The list of vertex, as an array of ids, which must be the list of the vertex just
        dequeued."""
        if not self.wants_list or vertex != self.order[-1]:
            self.stray(line)
        parent, queue, n = self.parent, self.queue, self.n
        for w in ids:
            if w >= n:
                raise BrokenTrace(f"line {line}: {w} in the list of {vertex} is not a vertex")
            if w not in parent:
                parent[w] = vertex
                queue.append(w)
        if ids:
            self.lists[vertex] = ids
        self.list_lines.append(line)
        self.discovered.append(len(parent))
        self.wants_list = False

    def end(self, line):
        """The dump's header: the trace ends here."""
        if self.wants_list:
            self.stray(line)
        if self.queue:
            raise BrokenTrace(f"line {line}: the trace ends while {len(self.queue)} vertices "
                              f"are still queued")

    def list_line(self, v):
        """The line of the trace that gives the list of v, a dequeued vertex."""
        return self.list_lines[self.order.index(v)]

    def finish(self, dump, dump_line, graph, pairs=None):
        """The Search of the trace that ended, checked against its dump (an array of n entries,
        on line dump_line) and against graph: None when no pair was entered, or a Listing of the
        last listing before the search, or an UnknownGraph. Raises NoSearch when they disagree
        or the graph cannot be known."""
        n, parent = self.n, self.parent
        where = f"line {dump_line}: the trace does not agree with the fromVertex dump"
        for v, p in parent.items():
            if dump[v] != p:
                raise NoSearch(f"{where}: the trace reaches {v} from {p}, the dump says {dump[v]}")
        if n - dump.count(-1) != len(parent) - 1:
            raise NoSearch(f"{where}: the dump names vertices that the trace never reaches")
        lists = self.lists
        everything_reached = len(parent) == n
        if isinstance(graph, Listing):
            for v in parent:
                if graph.lists.get(v, EMPTY) != lists.get(v, EMPTY):
                    raise NoSearch(f"line {graph.line_of(v)}: the adjacency listing before the "
                                   f"search disagrees with the trace: the list of {v} differs "
                                   f"from line {self.list_line(v)}")
            for v, ids in graph.lists.items():
                if v not in parent:
                    lists[v] = ids
        elif not everything_reached and (graph is not None or lists):
            why = graph.why if graph is not None else "no adjacency listing stands before the " \
                "search"
            raise NoSearch(f"the graph after the last pair is not known: {why}, and the search "
                           f"did not reach every vertex")

        def line_of(u):
            return self.list_line(u) if u in parent else graph.line_of(u)

        check_undirected(n, lists, line_of)
        if pairs is not None and rebuilt(pairs) != lists:
            pairs = None
        return Search(self.root, n, dump, self.order, lists, self.discovered, pairs)


class Listing:
    """The lists of an adjacency listing whose header stands on the reader's line header_line;
    at gives the input's line number of a reader's line."""

    def __init__(self, header_line, lists, at=int):
        self.header_line, self.lists, self.at = header_line, lists, at

    def line_of(self, v):
        """The line of the input that gives the list of v."""
        return self.at(self.header_line + 1 + v)


def check_undirected(n, lists, line_of):
    """Raises NoSearch unless lists describe an undirected graph on 0..n-1 without loops;
    line_of(u) is the line of the input that gives the list of u."""
    directed = set()
    for u, ws in lists.items():
        for w in ws:
            if w >= n or w == u or u * n + w in directed:
                raise NoSearch(f"line {line_of(u)}: the list of {u} holds {w}, which cannot be")
            directed.add(u * n + w)
    for u, ws in lists.items():
        for w in ws:
            if w * n + u not in directed:
                raise NoSearch(f"line {line_of(u)}: {w} is in the list of {u}, but {u} is not in "
                               f"the list of {w}")


def rebuilt(pairs):
    """The lists that entering pairs builds, as the program builds them: each accepted pair
    adds each end to the end of the other's list."""
    built = {}
    for a, b in pairs:
        built.setdefault(a, array("q")).append(b)
        built.setdefault(b, array("q")).append(a)
    return built
