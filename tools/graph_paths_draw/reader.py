"""The reader of a graph-paths session: the last breadth-first search that completed, proven
by its own trace, with the graph it ran over.

The input is read in large blocks. Only a few kinds of line can change what is drawn (a
session's start, a listing's header, a pair prompt, a root being built, and the search's trace
and dump); they are found with bytes.find, and the lines between them are counted, never split.
A listing is kept as its bytes and read only if no later listing replaces it."""

import enum
import re
from array import array
from collections import deque

# Lines of graph-paths's own output, as bytes. A prompt is followed on the same line by what
# the user typed (at a terminal) or by the program's next output (piped), so the lines that can
# stand after a prompt are found at the end of a line; the others stand on their own. Every
# pattern is anchored and bounded, so a line is matched in time linear in its length, and no
# number of more than ten digits is ever converted.
ID = re.compile(rb"0|[1-9][0-9]{0,9}")
ENTRIES = re.compile(rb"(?:(?:0|[1-9][0-9]{0,9}), )*")       # a neighbour list: "1, 5, "
DUMP_ENTRIES = re.compile(rb"(?:-1, |(?:0|[1-9][0-9]{0,9}), )*")  # the dump: "-1, 0, 1, "
NOTE = b"NOTE: All vertex IDs must be from zero to "
NOTE_REST = re.compile(rb"(-1|0|[1-9][0-9]{0,9}) \(inclusive\)")
BUILDING = b"Building Path Object to study vertex # "
BUILDING_REST = re.compile(rb"-?(?:0|[1-9][0-9]{0,9})")
LISTING_HEADER = b"Adjacencies: All Vertices and their respective adj lists:"
PAIR_PROMPT = b"Enter 2 vertex IDs (an edge pair)"
ENQUEUE = b"Enqueue "
DEQUEUE = b"Dequeue  "
NEIGHBOURS = b"getAdjVertices() find vertices adjacent to "
REJECTED = b"DepthFirstPaths constructor: "
USING = b" Using Breadth-First-Serach... "
DUMP_HEADER = b"The fromVertex[ ] array data member of the Path instance contains: "
EMPTY = array("q")
PIECE = 1 << 16   # long lists are checked and converted in pieces of about this many bytes
BLOCK = 1 << 23   # the input is read in blocks of at least this many bytes


class Stage(enum.Enum):
    """How far the current session got."""
    NONE = enum.auto()    # no session yet
    COUNT = enum.auto()   # its vertex count was accepted
    ROOT = enum.auto()    # a root is being built
    SEARCH = enum.auto()  # its search began


class Expect(enum.Enum):
    """The next line of a search's trace."""
    ENQUEUE = enum.auto()  # the root's enqueue, after the lines that start the search
    DEQUEUE = enum.auto()  # a dequeue, or the dump's header once the queue is empty
    LIST = enum.auto()     # the list of the vertex just dequeued
    DUMP = enum.auto()     # the dump itself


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
    """The adjacency listing under one header: its header's line number, the line of the pair
    prompt it answers (None before any), and either its n lines as bytes, read when asked, or
    the line where it broke."""

    def __init__(self, header_line, prompt_line):
        self.header_line = header_line
        self.prompt_line = prompt_line
        self.text = b""     # its lines, each with its line feed, when they can be whole
        self.broken = None  # the line number of the first line that is not the next vertex's
        self.lists = None   # vertex -> its list, for the vertices with neighbours, once read

    def read(self, n):
        """Reads the kept lines, the first n of them; marks the listing broken at the first
        line that is not the next vertex's list. Returns the lists, or None when broken."""
        if self.lists is not None or self.broken is not None:
            return self.lists
        lists, text, pos = {}, self.text, 0
        self.text = b""
        for vertex in range(n):
            end = text.find(b"\n", pos)
            if end < 0:
                self.broken = self.header_line + 1 + vertex
                return None
            line = text[pos:end].rstrip(b"\r")
            head = b"%d: " % vertex
            ids = _entries(line[len(head):])[0] if line.startswith(head) else None
            if ids is None:
                self.broken = self.header_line + 1 + vertex
                return None
            if ids:
                lists[vertex] = ids
            pos = end + 1
        self.lists = lists
        return lists


class _Trace:
    """A search under way: its trace replayed line by line as a breadth-first search."""

    def __init__(self, root):
        self.root = root
        self.expect = Expect.ENQUEUE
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


class _Markers:
    """Where the next line of each kind that matters may stand in a block: each marker is
    looked for again only once the reader has passed it, so that a block is searched in time
    linear in its length."""

    TEXTS = (NOTE, LISTING_HEADER, b"\n" + PAIR_PROMPT, BUILDING, DUMP_HEADER)
    SESSION, HEADER, PROMPT, ROOT, DUMP = range(len(TEXTS))

    def __init__(self, block, end):
        self.block, self.end = block, end
        self.found = [-1] * len(self.TEXTS)  # the next of each at or after the reader, or end

    def next(self, pos, kinds):
        """The position of the first marker of the given kinds at or after pos, or end. A pair
        prompt's position is that of its line's start."""
        best = self.end
        for k in kinds:
            at = self.found[k]
            if at < pos:
                if k == self.PROMPT:
                    if pos == 0 and self.block.startswith(PAIR_PROMPT):
                        at = 0
                    else:
                        at = self.block.find(self.TEXTS[k], max(pos - 1, 0), self.end) + 1
                        at = self.end if at == 0 else at
                else:
                    at = self.block.find(self.TEXTS[k], pos, self.end)
                    at = self.end if at < 0 else at
                self.found[k] = at
            best = min(best, at)
        return best


OUTSIDE = (_Markers.SESSION, _Markers.HEADER, _Markers.PROMPT, _Markers.ROOT)
BEFORE_SESSION = (_Markers.SESSION,)
IN_BROKEN_TRACE = (_Markers.SESSION, _Markers.DUMP)


class _SessionReader:
    """Follows a session's output, keeping only what its last search needs, and sizing nothing
    by a number until the lines that prove it have been read."""

    def __init__(self):
        self.line_number = 0     # whole lines before the reader's position
        self.n = None            # vertex count claimed by the current session's NOTE line
        self.stage = Stage.NONE
        self.listing = None      # the last listing of the current session
        self.prompt_line = None  # the line of the last pair prompt
        self.prompts_after = 0   # pair prompts since the last listing's header
        self.first_after = None  # the line of the first of them
        self.trace = None        # a search under way
        self.outcome = None      # the last search that reached its dump: a Search or NoSearch

    def read(self, stream):
        block, pos, size = b"", 0, BLOCK
        while True:
            more = stream.read(size)
            eof = not more
            block = block[pos:] + more
            end = len(block) if eof else block.rfind(b"\n") + 1
            pos = self.take(block, end, eof)
            if eof:
                return
            # What waits for more input is read again with twice as much, so that a listing or
            # a line of any length costs time linear in its length.
            size = max(BLOCK, 2 * (len(block) - pos))

    def take(self, block, end, eof):
        """Takes the whole lines of block[:end], and at eof a last line without a line feed;
        returns where it stopped: a line start whose line, or listing, waits for more."""
        markers, pos = _Markers(block, end), 0
        while pos < end:
            trace = self.trace
            if trace is not None and (trace.broken is None or trace.expect is Expect.DUMP):
                line_end = block.find(b"\n", pos, end)
                complete = line_end >= 0
                if not complete and not eof:
                    return pos
                line_end = line_end if complete else end
                self.line_number += 1
                line = block[pos:line_end].rstrip(b"\r")
                pos = line_end + 1
                if not self._trace_line(line, complete):
                    self._session_line(line)
                continue
            kinds = OUTSIDE if trace is None and self.n is not None else \
                BEFORE_SESSION if trace is None else IN_BROKEN_TRACE
            at = markers.next(pos, kinds)
            if at >= end:
                self.line_number += block.count(b"\n", pos, end)
                return end
            cut = block.rfind(b"\n", pos, at)
            start = pos if cut < 0 else cut + 1
            line_end = block.find(b"\n", at, end)
            if line_end < 0:
                return end  # a last line cut short holds nothing whole
            self.line_number += block.count(b"\n", pos, start) + 1
            pos = line_end + 1
            line = block[start:line_end].rstrip(b"\r")
            if trace is not None:
                if not self._trace_line(line, True):
                    self._session_line(line)
            else:
                pos = self._plain_line(line, block, pos, eof, markers)
                if pos is None:
                    self.line_number -= 1
                    return start
        return pos

    def _session_line(self, text):
        """A line holding the start of a session, which starts one if it is whole."""
        rest = _after(text, NOTE)
        if rest is not None and (match := NOTE_REST.fullmatch(rest)):
            self._new_session(int(match.group(1)) + 1)  # at most ten digits: see NOTE_REST
            return True
        return False

    def _plain_line(self, text, block, pos, eof, markers):
        """A whole line outside a trace; block[pos:] follows it. Returns where the reader goes
        on, None when the line is a listing's header whose lines are still to come."""
        if NOTE in text and self._session_line(text):
            pass
        elif self.n is None:
            pass
        elif text.endswith(LISTING_HEADER):
            return self._listing(block, pos, eof, markers)
        elif text.startswith(PAIR_PROMPT):
            self.prompts_after += 1
            if self.prompts_after == 1:
                self.first_after = self.line_number
            self.prompt_line = self.line_number
        elif (rest := _after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
            self.trace = _Trace(int(rest))
            self.stage = Stage.ROOT
        return pos

    def _new_session(self, n):
        self.n, self.stage, self.listing, self.trace = n, Stage.COUNT, None, None
        self.prompt_line, self.prompts_after, self.first_after = None, 0, None

    def _listing(self, block, pos, eof, markers):
        """Keeps the listing whose header ends just before block[pos:]: its n lines as bytes
        when they are there and can be whole, else where it broke. Returns where the reader
        goes on: past the lines kept, or at pos; None when the lines are not all there yet.
        They stand before the next line of any kind that matters, since a listing's line can
        hold none: the line of its last vertex is looked for back from there, and the lines up
        to it are counted, not split."""
        n, end = self.n, markers.end
        listing = _Listing(self.line_number, self.prompt_line)
        self.listing, self.prompts_after, self.first_after = listing, 0, None
        if n == 0:
            listing.lists = {}
            return pos
        bound = markers.next(pos, OUTSIDE)
        last = block.rfind(b"\n%d: " % (n - 1), pos - 1, bound)
        stop = block.find(b"\n", last + 1, bound) + 1 if last >= 0 else 0
        if stop > 0 and block.count(b"\n", pos, stop) == n:
            listing.text = block[pos:stop]
            self.line_number += n
            return stop
        if bound == end and not eof and block.count(b"\n", pos, end) < n:
            return None
        listing.text = block[pos:bound]
        listing.read(n)
        return pos

    def _enqueue(self):
        trace, root = self.trace, self.trace.root
        self.stage = Stage.SEARCH
        trace.expect = Expect.DEQUEUE
        if not 0 <= root < self.n:
            trace.broken = f"line {self.line_number}: the root {root} is not a vertex"
            return
        trace.parent[root] = -1
        trace.queue.append(root)
        trace.discovered.append(1)

    def _trace_line(self, text, complete):
        """Takes one line of a search under way; False when the line is where a new session
        begins. Any other line that is not the search's next one breaks the trace, which is
        then read on to its dump as a whole."""
        trace = self.trace
        if trace.expect is Expect.DUMP:
            self._dump(text, complete)
            return True
        if not complete:
            return True  # a last line cut short holds nothing whole
        if NOTE in text:
            return False
        if trace.expect is Expect.ENQUEUE:
            if text == ENQUEUE + b"%d" % trace.root:
                self._enqueue()
            elif text.startswith(REJECTED):
                self.trace = None  # the root was refused; the program asks for another
            elif text != USING:
                self.stage, trace.expect = Stage.SEARCH, Expect.DEQUEUE
                trace.broken = f"line {self.line_number} breaks into the start of the search"
            return True
        if text == DUMP_HEADER and (trace.expect is Expect.DEQUEUE or trace.broken is not None):
            if trace.queue and trace.broken is None:
                trace.broken = (f"line {self.line_number}: the trace ends while "
                                f"{len(trace.queue)} vertices are still queued")
            trace.expect = Expect.DUMP
        elif trace.broken is not None:
            pass
        elif trace.expect is Expect.DEQUEUE and text.startswith(DEQUEUE):
            self._dequeue(text[len(DEQUEUE):])
        elif trace.expect is Expect.LIST and text.startswith(NEIGHBOURS):
            self._neighbours(text[len(NEIGHBOURS):])
        else:
            trace.broken = f"line {self.line_number} breaks into the trace of the search"
        return True

    def _dequeue(self, rest):
        trace = self.trace
        if not ID.fullmatch(rest):
            trace.broken = f"line {self.line_number} breaks into the trace of the search"
        elif not trace.queue:
            trace.broken = (f"line {self.line_number}: the trace dequeues {int(rest)} from an "
                            f"empty queue")
        elif int(rest) != trace.queue[0]:
            trace.broken = (f"line {self.line_number}: the trace dequeues {int(rest)} where a "
                            f"breadth-first search takes {trace.queue[0]}")
        else:
            trace.order.append(trace.queue.popleft())
            trace.expect = Expect.LIST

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
        parent, queue = trace.parent, trace.queue
        for w in ids:
            if w >= n:
                trace.broken = (f"line {self.line_number}: {w} in the list of {vertex} is not "
                                f"a vertex")
                return
            if w not in parent:
                parent[w] = vertex
                queue.append(w)
        trace.discovered.append(len(parent))
        trace.expect = Expect.DEQUEUE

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
                self.outcome = _search(trace, n, dump, self._graph())
            except NoSearch as refused:
                self.outcome = refused

    def _graph(self):
        """The lists of the last listing when it shows the graph the search ran over, or why
        the graph is not known."""
        listing = self.listing
        if self.prompts_after > 1:  # a pair was entered after the listing, then more
            return (f"the pair prompt of line {self.first_after} is not followed by its "
                    f"adjacency listing")
        if listing is None:
            return None  # no pair was entered before the one that ended the edges
        if listing.read(self.n) is None:
            return (f"the adjacency listing under line {listing.header_line} is broken at "
                    f"line {listing.broken}")
        return listing.lists

    def result(self):
        if self.outcome is not None and not isinstance(self.outcome, Search):
            raise self.outcome
        if self.outcome is not None:
            return self.outcome
        if self.trace is not None and self.trace.broken is not None:
            raise NoSearch(f"the trace of the search from {self.trace.root} is not that of a "
                           f"breadth-first search: {self.trace.broken}")
        if self.stage is Stage.SEARCH:
            raise NoSearch(f"no completed search: the input ends in the trace of the search "
                           f"from {self.trace.root}")
        if self.stage is Stage.ROOT:
            raise NoSearch("no completed search: no root was accepted")
        if self.stage is Stage.COUNT:
            raise NoSearch("no completed search: the session ended before its search")
        raise NoSearch("no completed search: the input holds no graph-paths session")


def _search(trace, n, dump, graph):
    """The Search of a finished trace, checked against its dump and against graph: the lists of
    the listing before it, None when no pair was entered, or why the graph is not known.
    Raises NoSearch when they disagree or the graph cannot be known."""
    for v, p in trace.parent.items():
        if dump[v] != p:
            raise NoSearch(f"the trace does not agree with the fromVertex dump: the trace "
                           f"reaches {v} from {p}, the dump says {dump[v]}")
    if n - dump.count(-1) != len(trace.parent) - 1:
        raise NoSearch("the trace does not agree with the fromVertex dump: the dump names "
                       "vertices that the trace never reaches")
    lists = trace.lists
    everything_reached = len(trace.parent) == n
    if isinstance(graph, dict):
        for v in trace.parent:
            if graph.get(v, EMPTY) != lists.get(v, EMPTY):
                raise NoSearch(f"the adjacency listing before the search disagrees with the "
                               f"trace: the lists of {v} differ")
        for v, ids in graph.items():
            if v not in trace.parent:
                lists[v] = ids
    elif not everything_reached and (graph is not None or lists):
        why = graph or "no adjacency listing stands before the search"
        raise NoSearch(f"the graph after the last pair is not known: {why}, and the search "
                       f"did not reach every vertex")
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
    reader.read(stream)
    return reader.result()
