"""The reader of a graph-paths session: the last breadth-first search that completed, proven
by its own trace, with the graph it ran over."""

import re
from array import array
from collections import deque

# Lines of graph-paths's own output, as bytes. A prompt is followed on the same line by what
# the user typed (at a terminal) or by the program's next output (piped), so the lines that can
# stand after a prompt are found at the end of a line; the others stand on their own. Every
# pattern is anchored and bounded, so a line is matched in time linear in its length, and no
# number of more than ten digits is ever converted.
ID = rb"(?:0|[1-9][0-9]{0,9})"
ENTRIES = re.compile(rb"(?:%s, )*" % ID)           # a neighbour list: "1, 5, "
DUMP_ENTRIES = re.compile(rb"(?:-1, |%s, )*" % ID)  # the fromVertex dump: "-1, 0, 1, "
NOTE = b"NOTE: All vertex IDs must be from zero to "
NOTE_REST = re.compile(rb"(-1|%s) \(inclusive\)" % ID)
BUILDING = b"Building Path Object to study vertex # "
BUILDING_REST = re.compile(rb"-?%s" % ID)
LISTING_HEADER = b"Adjacencies: All Vertices and their respective adj lists:"
PAIR_PROMPT = b"Enter 2 vertex IDs (an edge pair)"
ENQUEUE = b"Enqueue "
DEQUEUE = b"Dequeue  "
NEIGHBOURS = b"getAdjVertices() find vertices adjacent to "
REJECTED = b"DepthFirstPaths constructor: "
USING = b" Using Breadth-First-Serach... "
DUMP_HEADER = b"The fromVertex[ ] array data member of the Path instance contains: "
EMPTY = array("q")
PIECE = 1 << 16  # long lists are checked and converted in pieces of about this many bytes



class NoSearch(Exception):
    """The input holds no search that can be drawn; the text says why."""


class Search:
    """One completed breadth-first search and the graph it ran over, proven by its own trace.

    n is the number of vertices (the dump's length); from_vertex is the dump (-1 for the root
    and for vertices never reached); order holds the reached vertices in the order they were
    dequeued, the root first, which is also the order they were queued; lists maps every vertex
    with neighbours to its list, in the program's order; discovered[k] is how many vertices had
    been queued after the k-th dequeue (discovered[0] == 1, the root), so that the queue after
    step k is order[k:discovered[k]].
    """

    def __init__(self, root, n, from_vertex, order, lists, discovered):
        self.root = root
        self.n = n
        self.from_vertex = from_vertex
        self.order = order
        self.lists = lists
        self.discovered = discovered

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


class _Listing:
    """The adjacency listing after one header: the lists of the vertices so far, and where it
    broke if a line was not the next vertex's."""

    def __init__(self):
        self.count = 0      # lines taken
        self.lists = {}     # vertex -> its list, for the vertices with neighbours
        self.broken = None  # the line number of the first line that was not a listing line


class _Trace:
    """A search under way: its trace replayed line by line as a breadth-first search."""

    def __init__(self, root):
        self.root = root
        self.expect = "enqueue"  # then "dequeue" and "list" by turns, then "dump"
        self.order = []
        self.lists = {}          # vertex -> its list as the trace gives it, when not empty
        self.parent = {}         # every vertex queued so far -> the vertex it was reached from
        self.queue = deque()
        self.discovered = array("q")
        self.broken = None       # why the trace is not that of a breadth-first search


def _entries(text, pattern=ENTRIES):
    """The ids of a list written as "A, B, ..., " (the dump's, with DUMP_ENTRIES), as an array,
    and their number; or None, when the list is not well formed, and the number of entries
    from its start that are.
    The text is checked and converted in pieces of bounded size, so that a very long list never
    exists as one object per entry, nor as one long match."""
    if not text:
        return array("q"), 0
    if len(text) <= PIECE and pattern.fullmatch(text):  # the common case, in one step
        values = array("q", map(int, text[:-2].split(b", ")))
        return values, len(values)
    values = array("q")
    pos, end = 0, len(text)
    while pos < end:
        cut = text.find(b", ", min(pos + PIECE, end))
        stop = end if cut < 0 else cut + 2
        piece = text[pos:stop]
        if not pattern.fullmatch(piece):
            return None, len(values) + piece.count(b", ", 0, pattern.match(piece).end())
        values.extend(map(int, piece[:-2].split(b", ")))
        pos = stop
    return values, len(values)


def _after(text, prefix):
    """What follows the last occurrence of prefix in text, or None."""
    at = text.rfind(prefix)
    return None if at < 0 else text[at + len(prefix):]


class _SessionReader:
    """Follows a session's output line by line, keeping only what its last search needs, and
    sizing nothing by a number until the lines that prove it have been read."""

    def __init__(self):
        self.line_number = 0
        self.n = None          # vertex count claimed by the current session's NOTE line
        self.stage = "none"    # how far the current session got: none, count, root, search
        self.listing = None    # the last listing of the current session
        self.prompts = 0       # pair prompts of the current session
        self.trace = None      # a search under way
        self.outcome = None    # the last search that reached its dump: a Search or a NoSearch

    def line(self, text, complete):
        self.line_number += 1
        if self.trace is not None and self.trace.expect == "dump":
            self._dump(text, complete)
            return
        if self.listing is not None and self.listing.count != self.n and \
                self.listing.broken is None and self._listing_line(text, complete):
            return
        if not complete:
            return  # a last line cut short holds nothing whole
        if self.trace is not None and self._trace_line(text):
            return
        rest = _after(text, NOTE) if NOTE in text else None
        if rest is not None and (match := NOTE_REST.fullmatch(rest)):
            self._new_session(int(match.group(1)) + 1)  # at most ten digits: see NOTE_REST
        elif self.n is None:
            return
        elif text.endswith(LISTING_HEADER):
            self.listing = _Listing()
        elif text.startswith(PAIR_PROMPT):
            self.prompts += 1
        elif (rest := _after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
            self.trace = _Trace(int(rest))
            self.stage = "root"

    def _new_session(self, n):
        self.n, self.stage, self.listing, self.prompts, self.trace = n, "count", None, 0, None

    def _listing_line(self, text, complete):
        """Takes the next line of the listing under way; False, marking the listing broken,
        when the line is not the next vertex's list."""
        listing = self.listing
        head = b"%d: " % listing.count
        ids = _entries(text[len(head):])[0] if text.startswith(head) else None
        if not complete or ids is None:
            listing.broken = self.line_number
            return False
        if ids:
            listing.lists[listing.count] = ids
        listing.count += 1
        return True

    def _enqueue(self):
        trace, root = self.trace, self.trace.root
        self.stage = "search"
        trace.expect = "dequeue"
        if not 0 <= root < self.n:
            trace.broken = f"line {self.line_number}: the root {root} is not a vertex"
            return
        trace.parent[root] = -1
        trace.queue.append(root)
        trace.discovered.append(1)

    def _trace_line(self, text):
        """Takes one line of a search under way; False when the line is where a new session
        begins. Any other line that is not the search's next one breaks the trace, which is
        then read on to its dump as a whole."""
        trace = self.trace
        if NOTE in text:
            return False
        if trace.expect == "enqueue":
            if text == ENQUEUE + b"%d" % trace.root:
                self._enqueue()
            elif text.startswith(REJECTED):
                self.trace = None  # the root was refused; the program asks for another
            elif text != USING:
                self.stage, trace.expect = "search", "dequeue"
                trace.broken = f"line {self.line_number} breaks into the start of the search"
            return True
        if text == DUMP_HEADER and (trace.expect == "dequeue" or trace.broken is not None):
            if trace.queue and trace.broken is None:
                trace.broken = (f"line {self.line_number}: the trace ends while "
                                f"{len(trace.queue)} vertices are still queued")
            trace.expect = "dump"
        elif trace.broken is not None:
            pass
        elif trace.expect == "dequeue" and text.startswith(DEQUEUE):
            self._dequeue(text[len(DEQUEUE):])
        elif trace.expect == "list" and text.startswith(NEIGHBOURS):
            self._neighbours(text[len(NEIGHBOURS):])
        else:
            trace.broken = f"line {self.line_number} breaks into the trace of the search"
        return True

    def _dequeue(self, rest):
        trace = self.trace
        if not re.fullmatch(ID, rest):
            trace.broken = f"line {self.line_number} breaks into the trace of the search"
        elif not trace.queue:
            trace.broken = (f"line {self.line_number}: the trace dequeues {int(rest)} from an "
                            f"empty queue")
        elif int(rest) != trace.queue[0]:
            trace.broken = (f"line {self.line_number}: the trace dequeues {int(rest)} where a "
                            f"breadth-first search takes {trace.queue[0]}")
        else:
            trace.order.append(trace.queue.popleft())
            trace.expect = "list"

    def _neighbours(self, rest):
        trace, n = self.trace, self.n
        vertex = trace.order[-1]
        head = b"%d: " % vertex
        ids = _entries(rest[len(head):])[0] if rest.startswith(head) else None
        if ids is None:
            trace.broken = f"line {self.line_number} breaks into the trace of the search"
            return
        if ids:
            trace.lists[vertex] = ids
        for w in ids:
            if w >= n:
                trace.broken = (f"line {self.line_number}: {w} in the list of {vertex} is not "
                                f"a vertex")
                return
            if w not in trace.parent:
                trace.parent[w] = vertex
                trace.queue.append(w)
        trace.discovered.append(len(trace.parent))
        trace.expect = "dequeue"

    def _dump(self, text, complete):
        trace, n = self.trace, self.n
        self.trace = None
        if trace.broken is not None:
            self.outcome = NoSearch(f"the trace of the search from {trace.root} is not that of "
                                    f"a breadth-first search: {trace.broken}")
            return
        where = f"line {self.line_number}: the fromVertex dump"
        if not complete:
            self.outcome = NoSearch(f"{where} is cut short: the input ends inside it")
            return
        dump, count = _entries(text, DUMP_ENTRIES)
        if dump is None:
            self.outcome = NoSearch(f"{where} is broken after {count} entries")
        elif count < n:
            self.outcome = NoSearch(f"{where} is cut short: {count} of {n} entries")
        elif count > n:
            self.outcome = NoSearch(f"{where} has {count} entries for {n} vertices")
        else:
            try:
                self.outcome = _search(trace, n, dump, self.listing, self.prompts)
            except NoSearch as refused:
                self.outcome = refused

    def result(self):
        if self.outcome is not None and not isinstance(self.outcome, Search):
            raise self.outcome
        if self.outcome is not None:
            return self.outcome
        if self.trace is not None and self.trace.broken is not None:
            raise NoSearch(f"the trace of the search from {self.trace.root} is not that of a "
                           f"breadth-first search: {self.trace.broken}")
        if self.stage == "search":
            raise NoSearch(f"no completed search: the input ends in the trace of the search "
                           f"from {self.trace.root}")
        if self.stage == "root":
            raise NoSearch("no completed search: no root was accepted")
        if self.stage == "count":
            raise NoSearch("no completed search: the session ended before its search")
        raise NoSearch("no completed search: the input holds no graph-paths session")


def _search(trace, n, dump, listing, prompts):
    """The Search of a finished trace, checked against its dump and its listing; raises
    NoSearch when they disagree or the graph cannot be known."""
    for v, p in trace.parent.items():
        if dump[v] != p:
            raise NoSearch(f"the trace does not agree with the fromVertex dump: the trace "
                           f"reaches {v} from {p}, the dump says {dump[v]}")
    if n - dump.count(-1) != len(trace.parent) - 1:
        raise NoSearch("the trace does not agree with the fromVertex dump: the dump names "
                       "vertices that the trace never reaches")
    lists = trace.lists
    everything_reached = len(trace.parent) == n
    if listing is not None and listing.count == n and listing.broken is None:
        for v in trace.parent:
            if listing.lists.get(v, EMPTY) != lists.get(v, EMPTY):
                raise NoSearch(f"the adjacency listing before the search disagrees with the "
                               f"trace: the lists of {v} differ")
        for v, ids in listing.lists.items():
            if v not in trace.parent:
                lists[v] = ids
    elif not everything_reached and (listing is not None or prompts > 1 or lists):
        where = f" (broken at line {listing.broken})" if listing and listing.broken else ""
        raise NoSearch(f"the last adjacency listing before the search is not whole{where}, and "
                       f"the vertices the search did not reach are listed nowhere else")
    _check_undirected(n, lists)
    return Search(trace.root, n, dump, trace.order, lists, trace.discovered)


def _check_undirected(n, lists):
    """Raises NoSearch unless lists describe an undirected graph on 0..n-1 without loops."""
    directed = set()
    for u, ws in lists.items():
        for w in ws:
            if w >= n or w == u or u * n + w in directed:
                raise NoSearch(f"the list of {u} holds {w}, which cannot be")
            directed.add(u * n + w)
    for u, ws in lists.items():
        for w in ws:
            if w * n + u not in directed:
                raise NoSearch(f"{w} is in the list of {u}, but {u} is not in the list of {w}")


def parse(stream):
    """The last completed search in a binary stream of graph-paths output; raises NoSearch."""
    reader = _SessionReader()
    for raw in stream:
        complete = raw.endswith(b"\n")
        reader.line((raw[:-1] if complete else raw).rstrip(b"\r"), complete)
    return reader.result()


