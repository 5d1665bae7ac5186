"""The reader of graph-paths output: it follows the sessions in a capture and, in each, the lines
that matter, and hands the search's facts to the replay in search.py. What it gives is the
last search whose session holds it whole, with a note when a later session holds none.

The work goes one way: the source (source.py) hands over canonical blocks; the markers
(program.py) find in them the few kinds of line that can change what is drawn (a session's
start, a listing's header, a pair prompt, a root being built, the search's trace and dump, and
a line of a listing that stands under no header); the session's stage says which kinds it
looks for; a listing is kept and compared with the last (listing.py); the trace's facts go to
the replay, which raises when they break it. The lines between the ones that matter are
counted, never split."""

import enum

from .listing import KeptListing, pair_between
from .questions import Questions
from .program import (BANNER, BUILDING, BUILDING_REST, DEQUEUE, DUMP_ENTRIES, DUMP_HEADER,
                      DUMP_LINE,
                      ENQUEUE, HEAD, ID, LIST_LINE, LISTING_HEADER, NEIGHBOURS, NOTE, NOTE_REST,
                      PAIR_PROMPT, REJECTED, USING, Markers, after, entries, line_at, list_of)
from .search import BrokenTrace, Listing, NoSearch, Replay, UnknownGraph
from .source import BLOCK, Source, canonical, wrap_hint


class Stage(enum.Enum):
    """How far a session got."""
    STARTED = enum.auto()  # its banner was written; no vertex count yet
    COUNT = enum.auto()    # its vertex count was accepted
    ROOT = enum.auto()     # a root is being built
    REFUSED = enum.auto()  # roots were refused; another may come
    SEARCH = enum.auto()   # its search began
    BROKEN = enum.auto()   # its trace broke; it is read on to its dump
    DUMP = enum.auto()     # its trace ended; the dump comes next
    QUESTIONS = enum.auto()  # its search is whole; its questions follow
    DONE = enum.auto()     # it holds a whole search, or why it cannot be drawn
    LOST = enum.auto()     # a session's lines after a search's dump: its start was lost


M = Markers
STARTS = (M.SESSION, M.BANNER)
# The kinds of line each stage looks for; the stages of BY_LINE take every line instead. A
# listing ends before the next line of any kind COUNT looks for but the last.
KINDS = {None: STARTS, Stage.LOST: STARTS,
         Stage.STARTED: STARTS + (M.ROOT,),  # a root built with no count before it
         Stage.COUNT: STARTS + (M.HEADER, M.PROMPT, M.ROOT, M.USING, M.ORPHAN),
         Stage.REFUSED: STARTS + (M.ROOT, M.USING),
         Stage.BROKEN: STARTS + (M.DUMP,),
         # the lines after a dump that no questions follow (see _after_dump): a session's
         # that come only before one
         Stage.DONE: STARTS + (M.HEADER, M.PROMPT, M.ROOT, M.USING, M.DUMP, M.DUMP_LINE)}
BY_LINE = (Stage.ROOT, Stage.SEARCH, Stage.DUMP, Stage.QUESTIONS)
# The program's lines that may stand before a root's line: when one stands before a search's
# start, the root's line was lost, not changed.
AROUND_A_ROOT = (b"Ready to perform", REJECTED, PAIR_PROMPT, LISTING_HEADER)


def _before_a_dump(text):
    """Whether the line text is of a kind that KINDS[Stage.DONE] looks for after a dump: one
    that only stands before a search's dump."""
    return (LISTING_HEADER in text or text.startswith(PAIR_PROMPT) or BUILDING in text or
            USING in text or DUMP_HEADER in text or DUMP_LINE.fullmatch(text) is not None)


class _Session:
    """One run of graph-paths in the input, from its banner (or its count's NOTE line)."""

    def __init__(self, line, stage, n=None):
        self.line, self.stage, self.n = line, stage, n
        self.listing = None      # the last listing, a KeptListing
        self.prompts_after = 0   # pair prompts since the last listing's header
        self.first_after = None  # the line of the first of them
        self.orphan = None       # a listing's line under no header since the last listing
        self.pairs = []          # the pairs the listings show so far; None once unknown
        self.last_text = None    # the bytes of the last whole listing, to compare the next with
        self.root = None         # the root being built, its line, the first stray line
        self.root_line = None    # before it, and whether the search's start line was seen
        self.stray = None
        self.using = False
        self.replay = None
        self.broken = None       # the BrokenTrace that broke its trace
        self.trace_line = None   # the last line of its trace taken
        self.bad_count = None    # a NOTE line that is no count as the program writes it
        self.ahead = None        # a root's line before any count
        self.lost_root = None    # a search's start with no root built before it: its line,
        #                          and the line before (None when that is the program's own)
        self.outcome = None      # a Search, or the NoSearch that says why there is none
        self.questions = None    # the Questions read after a whole search

    def why_not(self):
        """The NoSearch of a session that ended before its search did."""
        if self.stage is Stage.STARTED and self.bad_count is not None:
            return _unread(f"line {self.bad_count} does not read as the program writes the "
                           f"vertex count")
        if self.stage is Stage.STARTED and self.ahead is not None:
            return _unread(f"line {self.ahead} builds a root, but no line of the session of "
                           f"line {self.line} before it reads as the program writes the vertex "
                           f"count")
        if self.stage is Stage.STARTED:
            return NoSearch("no completed search: no vertex count was accepted",
                            "no vertex count was accepted")
        if self.lost_root is not None and self.stage in (Stage.COUNT, Stage.REFUSED):
            using, before = self.lost_root
            if before is None:
                return _unread(f"line {using} starts a search, but no line before it builds "
                               f"its root")
            return _unread(f"line {before} does not read as the program writes the root of "
                           f"the search that follows it")
        if self.stage is Stage.COUNT:
            return NoSearch("no completed search: the session ended before its search",
                            "it ends before its search")
        if self.stage is Stage.ROOT and self.stray is not None:
            return _unread(f"line {self.stray} does not read as the program writes the start "
                           f"of the search from {self.root}")
        if self.stage is Stage.REFUSED or (self.stage is Stage.ROOT and not self.using):
            return NoSearch("no completed search: no root was accepted", "no root was accepted")
        if self.stage is Stage.BROKEN:
            return self.broken.refusal(self.root)
        return NoSearch(f"no completed search: the input ends in the trace of the search "
                        f"from {self.root}", f"its trace is cut at line {self.trace_line}")

    def graph(self, at):
        """The graph the search ran over, as the last listing shows it (a Listing), None when no
        pair was entered before the one that ended the edges, or an UnknownGraph: a listing's
        line after the last listing that stands under no header of its own makes it unknown."""
        if self.orphan is not None:
            return UnknownGraph(f"line {self.orphan} looks like a line of an adjacency listing, "
                                f"but stands under no listing header")
        if self.prompts_after > 1:  # a pair was entered after the listing, then more
            return UnknownGraph(f"the pair prompt of line {self.first_after} is not followed by "
                                f"its adjacency listing")
        if self.listing is None:
            return None
        return self.listing.graph(self.n, at)


def _unread(why):
    """The NoSearch of a session with a line that does not read as the program writes it."""
    return NoSearch("no completed search: " + why, why)


class _SessionReader:
    """Follows the sessions of the input, keeping only what their searches need, and sizing
    nothing by a number until the lines that prove it have been read."""

    def __init__(self):
        self.line_number = 0     # whole lines before the reader's position
        self.session = None      # the session being read
        self.drawn = None        # the last whole search: (Search, the line of its root)
        self.failed = None       # the last session after it without one: (its line, note)
        self.last = None         # why the last session holds no search, when it holds none
        self.source = None

    def read(self, stream):
        self.source = source = Source(stream)
        block, pos, size = b"", 0, BLOCK
        while True:
            more = source.read(size)
            eof = not more
            rest = block[pos:]
            del block
            block = canonical(rest + more)
            del rest, more
            end = len(block) if eof else block.rfind(b"\n") + 1
            pos = self.take(block, end, eof)
            if eof:
                self._close()
                return
            # What waits for more input is read again with twice as much, so that a listing or
            # a line of any length costs time linear in its length.
            size = max(BLOCK, 2 * (len(block) - pos))

    def at(self, line):
        """The input's line number of the reader's line."""
        return self.source.line_of(line) if self.source is not None else line

    def take(self, block, end, eof):
        """Takes the whole lines of block[:end], and at eof a last line without a line feed;
        returns where it stopped: a line start whose line, or listing, waits for more."""
        markers, pos = Markers(block, end), 0
        while pos < end:
            s = self.session
            stage = None if s is None else s.stage
            if stage is Stage.QUESTIONS:
                stop = self._questions(block, pos, end, markers)
                if stop > pos:
                    pos = stop
                    continue  # else the line at pos may start a session: taken by line
            if stage in BY_LINE:
                line_end = block.find(b"\n", pos, end)
                complete = line_end >= 0
                if not complete and not eof:
                    return pos
                line_end = line_end if complete else end
                self.line_number += 1
                line = line_at(block, pos, line_end)
                pos = line_end + 1
                self._trace_line(line, complete)
                continue
            at = markers.next(pos, KINDS[stage])
            if at >= end:
                self.line_number += block.count(b"\n", pos, end)
                return end
            cut = block.rfind(b"\n", pos, at)
            start = pos if cut < 0 else cut + 1
            line_end = block.find(b"\n", at, end)
            if line_end < 0:  # a last line cut short holds nothing whole but a session's start
                if eof:
                    self.line_number += block.count(b"\n", pos, start) + 1
                    self._session_line(line_at(block, start, end))
                return end
            self.line_number += block.count(b"\n", pos, start) + 1
            pos = line_end + 1
            line = line_at(block, start, line_end)
            if self._session_line(line) or stage is Stage.LOST or stage is None:
                pass
            elif stage is Stage.BROKEN:
                if line == DUMP_HEADER:
                    s.stage = Stage.DUMP
            elif stage is Stage.DONE:
                self._after_dump(line)
            elif stage is Stage.STARTED:
                if s.bad_count is None and after(line, NOTE) is not None:
                    s.bad_count = self.at(self.line_number)
                elif s.ahead is None and after(line, BUILDING) is not None:
                    s.ahead = self.at(self.line_number)
            else:
                pos = self._plain_line(line, block, pos, eof, markers)
                if pos is None:
                    self.line_number -= 1
                    return start
        return pos

    def _questions(self, block, pos, end, markers):
        """Hands the lines of block[pos:end] to the session's questions, up to the line where a
        session may start, or one of a kind that only stands before a dump (KINDS[Stage.DONE]:
        _trace_line takes it); returns where they end."""
        at = markers.next(pos, KINDS[Stage.DONE])
        stop = end if at >= end else block.rfind(b"\n", pos, at) + 1 or pos
        self.line_number = self.session.questions.take_lines(block, pos, stop, self.line_number,
                                                             self.at)
        return stop

    def _session_line(self, text):
        """Starts a session when text is a banner or a whole NOTE line; says whether it was."""
        if text.endswith(BANNER):
            self._close()
            self.session = _Session(self.at(self.line_number), Stage.STARTED)
            return True
        rest = after(text, NOTE)
        if rest is None or not (match := NOTE_REST.fullmatch(rest)):
            return False
        n = int(match.group(1)) + 1  # at most ten digits: see NOTE_REST
        s = self.session
        if s is not None and s.stage is Stage.STARTED:
            s.stage, s.n = Stage.COUNT, n
        else:
            self._close()
            self.session = _Session(self.at(self.line_number), Stage.COUNT, n)
        return True

    def _close(self):
        """Ends the session being read: its search, or why it holds none, is kept."""
        s, self.session = self.session, None
        if s is None:
            return
        if s.outcome is None:
            s.outcome = s.why_not()
        if s.questions is not None:
            try:
                s.outcome.questions = s.questions.end()
            except NoSearch as refused:
                s.outcome = refused
        if isinstance(s.outcome, NoSearch):
            self.failed, self.last = (s.line, s.outcome.note), s.outcome
        else:
            self.drawn, self.failed, self.last = (s.outcome, s.root_line), None, None

    def _plain_line(self, text, block, pos, eof, markers):
        """A whole line of a session before its search; block[pos:] follows it. Returns where
        the reader goes on, None when the line is a listing's header whose lines are still to
        come."""
        s = self.session
        if (rest := after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
            s.stage, s.root, s.root_line = Stage.ROOT, int(rest), self.at(self.line_number)
            s.stray, s.using, s.lost_root = None, False, None
        elif text == USING:
            if s.lost_root is None:
                start = block.rfind(b"\n", 0, pos - 1)  # the line feed that ends the one before
                before = line_at(block, block.rfind(b"\n", 0, start) + 1, start)
                ours = start < 0 or not before or LIST_LINE.match(before) or \
                    before.startswith(AROUND_A_ROOT)
                s.lost_root = (self.at(self.line_number),
                               None if ours else self.at(self.line_number - 1))
        elif s.stage is not Stage.COUNT:
            pass
        elif text.endswith(LISTING_HEADER):
            return self._listing(block, pos, eof, markers)
        elif text.startswith(PAIR_PROMPT):
            s.prompts_after += 1
            if s.prompts_after == 1:
                s.first_after = self.at(self.line_number)
        elif LIST_LINE.match(text) and s.orphan is None:
            s.orphan = self.at(self.line_number)
        return pos

    def _listing(self, block, pos, eof, markers):
        """Keeps the listing whose header ends just before block[pos:]: its n lines as bytes
        when they are there and can be whole, else where it broke. Returns where the reader
        goes on: past the lines kept; None when the lines are not all there yet.
        They stand before the next line of any kind that matters, since a listing's line can
        hold none: the line of its last vertex is looked for back from there, and the lines up
        to it are counted, not split."""
        s = self.session
        n, end = s.n, markers.end
        listing = KeptListing(self.line_number)
        s.listing, s.prompts_after, s.first_after, s.orphan = listing, 0, None, None
        if n == 0:
            listing.lists = {}
            return pos
        bound = markers.next(pos, KINDS[Stage.COUNT][:-1])
        last = block.rfind(b"\n%d:" % (n - 1), pos - 1, bound)
        stop = block.find(b"\n", last + 1, bound) + 1 if last >= 0 else 0
        if stop > 0:
            # A listing that is the one before it with one pair added, or the same, has its n
            # lines: only another needs its lines counted.
            text, old = block[pos:stop], s.last_text
            pair = None if old is None and s.pairs is None else pair_between(old, text)
            if (pair is not None and old is not None) or block.count(b"\n", pos, stop) == n:
                listing.text = text
                if s.pairs is not None:
                    if pair is None:
                        s.pairs = None
                    elif pair:
                        s.pairs.append(pair)
                s.last_text = text
                self.line_number += n
                return stop
        if bound == end and not eof and block.count(b"\n", pos, end) < n:
            return None
        listing.text = block[pos:bound]
        listing.read(n)
        if listing.lists is not None:  # a listing's lines after its n stand under no header
            orphan = LIST_LINE.search(block, pos + listing.end, bound)
            if orphan is not None:
                s.orphan = self.at(self.line_number + 1 + block.count(b"\n", pos, orphan.start()))
        s.pairs, s.last_text = None, None
        self.line_number += block.count(b"\n", pos, bound)
        return bound

    def _trace_line(self, text, complete):
        """Takes one line from a root's line on: the start of its search, its trace and its
        dump. Any other line that is not the search's next one breaks the trace, which is then
        read on to its dump as a whole; a root whose start was damaged is replaced by the next
        root built."""
        s, line = self.session, self.at(self.line_number)
        if s.stage is Stage.DUMP:
            self._dump(text, complete, line)
            return
        if s.stage is Stage.QUESTIONS:
            if self._session_line(text):
                return
            if _before_a_dump(text):
                self._after_dump(text)
            else:
                s.questions.take(text, line)
            return
        if self._session_line(text) or not complete:
            return  # a last line cut short holds nothing whole but a session's start
        try:
            if s.stage is Stage.ROOT:
                self._search_start(text, line)
            else:
                s.trace_line = line
                self._trace_fact(text, line)
        except BrokenTrace as broken:
            s.broken = broken  # a dump's header that broke it is followed by the dump
            s.stage = Stage.DUMP if text == DUMP_HEADER else Stage.BROKEN

    def _search_start(self, text, line):
        """A line after a root's: another root, its refusal, or the start of its search."""
        s = self.session
        if (rest := after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
            s.root, s.root_line, s.stray, s.using = int(rest), line, None, False
        elif text.startswith(REJECTED):
            s.stage = Stage.REFUSED  # the program asks for another root
        elif text == USING and not s.using:
            s.using, s.trace_line = True, line
        elif s.using and (text == ENQUEUE + b"%d" % s.root or
                          text.startswith((DEQUEUE, NEIGHBOURS, DUMP_HEADER))):
            s.stage, s.trace_line = Stage.SEARCH, line
            s.replay = Replay(s.root, s.n, line)
            if s.stray is not None or text[:1] != ENQUEUE[:1]:
                s.replay.stray(s.stray or line, "the start of the search")
        elif s.stray is None:
            s.stray = line  # an echo, unless the search starts after it

    def _trace_fact(self, text, line):
        """A line of a search's trace, given to its replay."""
        s = self.session
        replay = s.replay
        if text == DUMP_HEADER:
            replay.end(line)
            s.stage = Stage.DUMP
        elif text.startswith(DEQUEUE) and ID.fullmatch(text, len(DEQUEUE)):
            replay.dequeue(int(text[len(DEQUEUE):]), line)
        elif text.startswith(NEIGHBOURS) and (match := HEAD.match(text, len(NEIGHBOURS))):
            vertex = int(match.group(1))
            ids = list_of(text, vertex, len(NEIGHBOURS))
            if ids is None:
                replay.stray(line)
            replay.neighbours(vertex, ids, line)
        else:
            replay.stray(line)

    def _dump(self, text, complete, line):
        s = self.session
        s.stage = Stage.DONE
        if s.broken is not None:
            s.outcome = s.broken.refusal(s.root)
            return
        where = f"line {line}: the fromVertex dump"
        if not complete:
            s.outcome = NoSearch(f"{where} is cut short: the input ends inside it")
            return
        dump, count = entries(text, DUMP_ENTRIES)
        if dump is None:
            s.outcome = NoSearch(f"{where} is broken after {count} entries")
        elif count < s.n:
            s.outcome = NoSearch(f"{where} is cut short: {count} of {s.n} entries")
        elif count > s.n:
            s.outcome = NoSearch(f"{where} has {count} entries for {s.n} vertices")
        else:
            graph = s.graph(self.at)
            pairs = s.pairs if graph is None or isinstance(graph, Listing) else None
            try:
                s.outcome = s.replay.finish(dump, line, graph, pairs)
            except NoSearch as refused:
                s.outcome = refused
            else:
                s.stage, s.questions = Stage.QUESTIONS, Questions(s.outcome)

    def _after_dump(self, text):
        """A line after a search's dump, other than a session's start, of a kind that comes only
        before a dump (KINDS[Stage.DONE], or _before_a_dump while the questions are read): a
        later session's whose banner and count were lost."""
        line = self.at(self.line_number)
        self._close()
        self.session = s = _Session(line, Stage.LOST)
        s.outcome = NoSearch(f"no completed search: line {line} is a line of a session whose "
                             f"start (its banner and vertex count) is lost",
                             f"its banner and vertex count are lost: line {line} stands after a "
                             f"search's dump but belongs before one")

    def result(self):
        """The last whole search, with a note naming the later session that holds none."""
        if self.drawn is None:
            raise self.last or NoSearch("no completed search: the input holds no graph-paths "
                                        "session")
        search, root_line = self.drawn
        if self.failed is not None:
            line, reason = self.failed
            search.note = (f"the session of line {line} has no whole search "
                           f"({reason}); drawn: the search of line {root_line}")
        return search


def parse(stream):
    """The last completed search in a binary stream of graph-paths output, with its note;
    raises NoSearch."""
    reader = _SessionReader()
    reader.read(stream)
    try:
        return reader.result()
    except NoSearch:
        if reader.source.doubt is None:
            raise
        raise wrap_hint(*reader.source.doubt) from None  # the likelier cause
