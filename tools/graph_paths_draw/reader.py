"""The reader of graph-paths output: it finds the sessions in a capture and, in each, the lines
that matter, and hands the search's facts to the replay in search.py. What it gives is the
last search whose session holds it whole, with a note when a later session holds none.

The input is read in large blocks. Before anything is looked for, a block is made canonical:
a byte-order mark goes (UTF-16 is read as such), a capture wrapped at a fixed width is joined
again when that can be done without doubt, every run of blanks becomes one space and the
blanks at the starts of lines go, as does the one at a line's end when the line is taken, so
that lines compare modulo the blanks that editors and terminals change. Only a few kinds of
line can change what is drawn (a session's start, a listing's header, a pair prompt, a root
being built, the search's trace and dump, and a line of a listing that stands under no
header); they are found with bytes.find, and the lines between them are counted, never
split. A listing is kept as its bytes and read only if no later listing replaces it; it is
compared with the one before it, to tell the pair entered: as it stands, and only when that
fails without the blanks its lines end with."""

import codecs
import enum
import re
from array import array

from .search import Listing, NoSearch, Replay

# Lines of graph-paths's own output, as bytes, in the canonical form (one space for a run of
# blanks, none at the ends of a line). A prompt is followed on the same line by what the user
# typed (at a terminal) or by the program's next output (piped), so the lines that can stand
# after a prompt are found at the end of a line; the others stand on their own. Every pattern
# is anchored and bounded, so a line is matched in time linear in its length, and no number
# of more than ten digits is ever converted.
ID = re.compile(rb"0|[1-9][0-9]{0,9}")
_ID = rb"(?:0|[1-9][0-9]{0,9})"
ENTRIES = re.compile(rb"(?:%s, )*%s," % (_ID, _ID))                    # a list: "1, 5,"
DUMP_ENTRIES = re.compile(rb"(?:(?:-1|%s), )*(?:-1|%s)," % (_ID, _ID))  # "-1, 0, 1,"
GOOD_ENTRIES = {ENTRIES: re.compile(rb"(?:%s, )*" % _ID),
                DUMP_ENTRIES: re.compile(rb"(?:(?:-1|%s), )*" % _ID)}
HEAD = re.compile(rb"(%s):" % _ID)           # the start of a listing's line: "5:"
LIST_LINE = re.compile(rb"^%s:(?: |$)" % _ID, re.M)
# An id added at the end of a listing's line, whose lines end with a blank or not: " 5," or
# "5, " before the line feed.
INSERTED = re.compile(rb"(?: (%s),|(%s), )(?=\n)" % (_ID, _ID))
BANNER = b"Undirected Graphs - Paths BREADTH-First-Search (Solution)"
NOTE = b"NOTE: All vertex IDs must be from zero to "
NOTE_REST = re.compile(rb"(-1|0|[1-9][0-9]{0,9}) \(inclusive\)")
BUILDING = b"Building Path Object to study vertex # "
BUILDING_REST = re.compile(rb"-?(?:0|[1-9][0-9]{0,9})")
LISTING_HEADER = b"Adjacencies: All Vertices and their respective adj lists:"
PAIR_PROMPT = b"Enter 2 vertex IDs (an edge pair)"
ENQUEUE = b"Enqueue "
DEQUEUE = b"Dequeue "
NEIGHBOURS = b"getAdjVertices() find vertices adjacent to "
REJECTED = b"DepthFirstPaths constructor: "
USING = b"Using Breadth-First-Serach..."
DUMP_HEADER = b"The fromVertex[ ] array data member of the Path instance contains:"
PIECE = 1 << 16   # long lists are checked and converted in pieces of about this many bytes
BLOCK = 1 << 23   # the input is read in blocks of at least this many bytes
HEAD_SIZE = 1 << 16  # the start of the input, where a capture wrapped at a width shows it

# How the lines the program writes begin, canonical: a line of a capture wrapped at a width
# that is followed by one of these may have ended there, so the wrap cannot be undone.
PROGRAM_LINES = (
    BANNER, b"How many nodes do you want", NOTE[:10], b"Enter pairs of ids", b"Example: :",
    b"Enter 2 vertex IDs", LISTING_HEADER[:12], b"addAdj():", b"AddEdge:", b"Ready to perform",
    b"which vertex between", BUILDING[:14], USING[:10], ENQUEUE, DEQUEUE, NEIGHBOURS[:15],
    DUMP_HEADER[:16], REJECTED, b"Which vertex would you like", b"Yes there is a path",
    b"NO. There is NO path", b"Vertex ", b"That's not an integer", b"Input ended before",
    b"Standard input could not", b"Not enough memory", b"The number of nodes must")


class Stage(enum.Enum):
    """How far a session got."""
    STARTED = enum.auto()  # its banner was written; no vertex count yet
    COUNT = enum.auto()    # its vertex count was accepted
    ROOT = enum.auto()     # a root is being built
    REFUSED = enum.auto()  # roots were refused; another may come
    SEARCH = enum.auto()   # its search began
    DUMP = enum.auto()     # its trace ended; the dump comes next
    DONE = enum.auto()     # it holds a whole search, or why it cannot be drawn


def _entries(text, pattern=ENTRIES, start=0, end=None):
    """The ids of a list written as "A, B, ..., Z," (the dump's, with DUMP_ENTRIES), or of the
    empty text, in text[start:end], as an array, and their number; or None, when the list is not
    well formed, and the number of entries from its start that are.
    The text is checked and converted in pieces of bounded size, so that a very long list never
    exists as one object per entry, nor as one long match, nor as a copy of itself."""
    end = len(text) if end is None else end
    if start >= end:
        return array("q"), 0
    if end - start <= PIECE and pattern.fullmatch(text, start, end):  # the common case
        values = array("q", map(int, text[start:end - 1].split(b", ")))
        return values, len(values)
    values = array("q")
    pos = start
    while pos < end:
        cut = text.find(b", ", min(pos + PIECE, end), end)
        stop = end if cut < 0 else cut + 1
        piece = text[pos:stop]
        if not pattern.fullmatch(piece):
            good = GOOD_ENTRIES[pattern].match(piece).end()
            return None, len(values) + piece.count(b", ", 0, good)
        values.extend(map(int, piece[:-1].split(b", ")))
        pos = stop + 1
    return values, len(values)


def _list_of(text, vertex, start=0, end=None):
    """The ids of a listing's or a trace's line "V: A, B," in text[start:end], for the vertex
    given, or None."""
    end = _content_end(text, start, len(text) if end is None else end)
    head = b"%d:" % vertex
    if not text.startswith(head, start, end):
        return None
    rest = start + len(head)
    if rest == end:
        return array("q")
    return _entries(text, ENTRIES, rest + 1, end)[0] if text[rest:rest + 1] == b" " else None


def _after(text, prefix):
    """What follows the last occurrence of prefix in text, or None."""
    at = text.rfind(prefix)
    return None if at < 0 else text[at + len(prefix):]


def _canonical(block):
    """block, which starts at a line's start, with CR LF line ends as LF, every run of blanks
    one space and no blanks at the starts of its lines. Every step is one pass of bytes's own
    search and copy, and is skipped when it would change nothing. The one blank a line may
    still end with is dropped where the line is taken (_line): the program ends every line of
    a listing with one, and dropping those would cost a copy of the whole input."""
    if b"\r" in block:
        block = block.replace(b"\r\n", b"\n")
    if b"\t" in block:
        block = block.replace(b"\t", b" ")
    while b"  " in block:
        block = block.replace(b"  ", b" ")
    if b"\n " in block:
        block = block.replace(b"\n ", b"\n")
    return block[1:] if block[:1] == b" " else block


def _content_end(text, start, end):
    """Where the line text[start:end] ends without the one blank it may end with (the program
    ends every line of a listing with one)."""
    return end - 1 if end > start and text[end - 1] == 32 else end


def _line(block, start, end):
    """The canonical line block[start:end]: without the blank it may end with."""
    return block[start:_content_end(block, start, end)]


def _trimmed(listing):
    """A listing's lines without the blanks they end with."""
    return listing.replace(b" \n", b"\n") if b" \n" in listing else listing


def _first_difference(old, new, start, shift):
    """The first index k >= start at which old[k] differs from new[k + shift], or where the
    shorter ends: compared in growing slices, then narrowed by halves."""
    end = min(len(old), len(new) - shift)
    size = 256
    while start < end:
        stop = min(start + size, end)
        if old[start:stop] != new[start + shift:stop + shift]:
            while stop - start > 1:
                middle = (start + stop) // 2
                if old[start:middle] == new[start + shift:middle + shift]:
                    start = middle
                else:
                    stop = middle
            return start
        start, size = stop, min(2 * size, 1 << 20)
    return end


def _vertex_of_line(text, at):
    """The vertex whose listing line holds the position at, or None."""
    match = HEAD.match(text, text.rfind(b"\n", 0, at) + 1)
    return int(match.group(1)) if match else None


def _pair_between(old, new):
    """The pair that turned the listing old into new (both canonical, every line with its line
    feed; old None for the listing of a graph without edges): (a, b) with a < b, () when they
    are the same, or None when new is not old with one edge added. Listings are compared as
    they are, and again without the blanks their lines end with when some of their lines end
    with one and others do not."""
    pair = _pair_in(old, new)
    if pair is None and (b" \n" in new or (old is not None and b" \n" in old)):
        pair = _pair_in(None if old is None else _trimmed(old), _trimmed(new))
    return pair


def _pair_in(old, new):
    if old is None:
        first = new.find(b",")
        if first < 0:
            return ()
        second = new.find(b",", new.find(b"\n", first))
        if second < 0 or new.find(b",", new.find(b"\n", second)) >= 0:
            return None
        lines = [new[new.rfind(b"\n", 0, at) + 1:new.find(b"\n", at)] for at in (first, second)]
        found = [re.fullmatch(rb"(%s): (%s), ?" % (_ID, _ID), line) for line in lines]
        if None in found:
            return None
        (a, b), (b2, a2) = [(int(m.group(1)), int(m.group(2))) for m in found]
        return (a, b) if (a, b) == (a2, b2) and a < b else None
    if len(old) == len(new) and old == new:
        return ()
    first = _first_difference(old, new, 0, 0)
    added = INSERTED.match(new, first)
    if first >= len(old) or old[first] != 10 or added is None:
        return None
    a, b = _vertex_of_line(old, first), int(added.group(1) or added.group(2))
    shift = added.end() - first
    second = _first_difference(old, new, first, shift)
    added = INSERTED.match(new, second + shift)
    if second >= len(old) or old[second] != 10 or added is None:
        return None
    if (int(added.group(1) or added.group(2)), _vertex_of_line(old, second)) != (a, b) or \
            a is None or \
            len(new) != len(old) + added.end() - second:
        return None
    return a, b


class _KeptListing:
    """The adjacency listing under one header: its header's line number, and either its n lines
    as bytes, read when asked, or the line where it broke."""

    def __init__(self, header_line):
        self.header_line = header_line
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
            ids = None if end < 0 else _list_of(text, vertex, pos, end)
            if ids is None:
                self.broken = self.header_line + 1 + vertex
                return None
            if ids:
                lists[vertex] = ids
            pos = end + 1
        self.lists = lists
        return lists


class _Session:
    """One run of graph-paths in the input, from its banner (or its count's NOTE line)."""

    def __init__(self, line, stage, n=None):
        self.line, self.stage, self.n = line, stage, n
        self.listing = None      # the last listing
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
        self.outcome = None      # a Search, or the NoSearch that says why there is none

    def why_not(self):
        """The NoSearch of a session that ended before its search did, and the reason in the
        words of a note."""
        if self.stage is Stage.STARTED:
            return NoSearch("no completed search: no vertex count was accepted"), \
                "no vertex count was accepted"
        if self.stage is Stage.COUNT:
            return NoSearch("no completed search: the session ended before its search"), \
                "it ends before its search"
        if self.stage in (Stage.ROOT, Stage.REFUSED):
            return NoSearch("no completed search: no root was accepted"), "no root was accepted"
        replay = self.replay
        if replay.broken is not None:
            refused = NoSearch(f"the trace of the search from {replay.root} is not that of a "
                               f"breadth-first search: {replay.broken}")
            return refused, str(refused)
        return NoSearch(f"no completed search: the input ends in the trace of the search "
                        f"from {replay.root}"), f"its trace is cut at line {replay.line}"


class _Markers:
    """Where the next line of each kind that matters may stand in a block: each marker is
    looked for again only once the reader has passed it, so that a block is searched in time
    linear in its length."""

    TEXTS = (NOTE, BANNER, LISTING_HEADER, b"\n" + PAIR_PROMPT, BUILDING, DUMP_HEADER, None)
    SESSION, BANNER, HEADER, PROMPT, ROOT, DUMP, ORPHAN = range(len(TEXTS))

    def __init__(self, block, end):
        self.block, self.end = block, end
        self.found = [-1] * len(self.TEXTS)  # the next of each at or after the reader, or end

    def next(self, pos, kinds):
        """The position of the first marker of the given kinds at or after pos, or end. A pair
        prompt's position is that of its line's start, as is a listing line's."""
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
                elif k == self.ORPHAN:
                    match = LIST_LINE.search(self.block, pos, self.end)
                    at = self.end if match is None else match.start()
                else:
                    at = self.block.find(self.TEXTS[k], pos, self.end)
                    at = self.end if at < 0 else at
                self.found[k] = at
            best = min(best, at)
        return best


M = _Markers
STARTS = (M.SESSION, M.BANNER)
KINDS = {None: STARTS, Stage.STARTED: STARTS, Stage.DONE: STARTS,
         Stage.COUNT: (M.SESSION, M.BANNER, M.HEADER, M.PROMPT, M.ROOT, M.ORPHAN),
         Stage.REFUSED: (M.SESSION, M.BANNER, M.ROOT),
         Stage.SEARCH: (M.SESSION, M.BANNER, M.DUMP)}  # a broken trace, read on to its dump
BY_LINE = (Stage.ROOT, Stage.DUMP)  # and a search whose trace is not broken


# The lines the program writes whole and always ends: one of these at the width of a wrapped
# capture ended there.
WHOLE_LINES = {BANNER, b"Enter pairs of ids, or any negative pair of values when done entering "
               b"pairs", b"Example: : 0 1 1 2 2 3 3 4 4 5 0 5 -1 -1", LISTING_HEADER,
               b"Ready to perform bfs (Breadth) search", USING, DUMP_HEADER,
               b"Input ended before the dialog was complete.",
               b"DepthFirstPaths constructor: root vertex is out of range. Abort."}


def _blanks_gone(line):
    """A line in the canonical form, alone."""
    return b" ".join(line.split())


def _is_program_line(line, before):
    """Whether a canonical line may be one the program writes whole, after the line before."""
    return not line or line.startswith(PROGRAM_LINES) or LIST_LINE.match(line) is not None \
        or (before == DUMP_HEADER and DUMP_ENTRIES.fullmatch(line) is not None)


def _wrap_width(head):
    """The width a capture was wrapped at, from its start, or None: the width of its first pair
    prompt when that prompt is cut before its end and no whole line is longer."""
    lines = [line.rstrip(b"\r") for line in head.split(b"\n")[:-1]]
    prompts = [line for line in lines if _blanks_gone(line).startswith(PAIR_PROMPT[:14])
               or b"graph(ex: 6)? NOTE:" in _blanks_gone(line)]
    if not prompts or any(whole in _blanks_gone(prompts[0])
                          for whole in (b"then return):", b"(inclusive)")):
        return None
    width = len(prompts[0].decode("utf-8", "replace"))
    if any(len(line) > width and len(line.decode("utf-8", "replace")) > width
           for line in lines):
        return None
    return width


class _Source:
    """The input as canonical bytes for the reader: a UTF-8 byte-order mark dropped, UTF-16
    with its mark read as such, and a capture wrapped at a fixed width joined again; line_of
    gives the input's line number of a line of what it hands over."""

    def __init__(self, stream):
        self.stream = stream
        self.decoder = None
        self.started = False
        self.width = None        # the width the capture was wrapped at, once known
        self.decided = False     # whether the start was looked at for a wrap
        self.carry = b""         # a wrapped capture's last line, not whole yet
        self.pieces = []         # the lines of that capture's logical line so far
        self.joined = array("q")  # the reader's line numbers after which lines were joined
        self.physical = 0        # the input's lines handed over so far

    def line_of(self, line):
        """The line of the input where the reader's line begins."""
        if not self.joined:
            return line
        low, high = 0, len(self.joined)
        while low < high:  # how many joins stand before the line
            middle = (low + high) // 2
            if self.joined[middle] < line:
                low = middle + 1
            else:
                high = middle
        return line + low

    def read(self, size):
        while True:
            data = self.stream.read(size)
            eof = not data
            if not self.started:
                self.started = True
                if data.startswith(codecs.BOM_UTF8):
                    data = data[3:]
                elif data.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
                    self.decoder = codecs.getincrementaldecoder("utf-16")("replace")
            if self.decoder is not None:
                data = self.decoder.decode(data, eof).encode("utf-8", "replace")
            if not self.decided and data:
                self.decided = True
                self.width = _wrap_width(data[:HEAD_SIZE])
            if self.width is not None:
                data = self._unwrapped(data, eof)
            if data or eof:
                return data

    def _unwrapped(self, data, eof):
        """The logical lines of a capture wrapped at self.width that data completes."""
        lines = (self.carry + data).split(b"\n")
        self.carry = b"" if eof else lines.pop()
        if eof and lines and not lines[-1]:
            lines.pop()
        out, width = [], self.width
        for raw in lines:
            line = raw.rstrip(b"\r")
            self.physical += 1
            if self.pieces:
                before = _blanks_gone(b"".join(self.pieces))
                full = len(self.pieces[-1].decode("utf-8", "replace")) == width
                if full and line and not line.strip(b" \t"):  # the blanks that ended it
                    self.pieces.append(line)
                    self.joined.append(self.physical - 1 - len(self.joined))
                    continue
                if full and before not in WHOLE_LINES:
                    if not _is_program_line(_blanks_gone(line), before):
                        self.pieces.append(line)
                        self.joined.append(self.physical - 1 - len(self.joined))
                        continue
                    raise NoSearch(f"line {self.physical - 1} is {width} characters long and "
                                   f"line {self.physical} continues it: was the capture "
                                   f"wrapped? Capture with script(1) or redirect the output "
                                   f"to a file")
                out.append(b"".join(self.pieces) + b"\n")
            self.pieces = [line]
        if eof and self.pieces:
            out.append(b"".join(self.pieces) + b"\n")
            self.pieces = []
        return b"".join(out)


class _SessionReader:
    """Follows the sessions of the input, keeping only what their searches need, and sizing
    nothing by a number until the lines that prove it have been read."""

    def __init__(self):
        self.line_number = 0     # whole lines before the reader's position
        self.session = None      # the session being read
        self.drawn = None        # the last whole search: (Search, the line of its root)
        self.failed = None       # the last session after it without one: (session, reason)
        self.last = None         # why the last session holds no search, when it holds none
        self.source = None

    def read(self, stream):
        self.source = source = _Source(stream)
        block, pos, size = b"", 0, BLOCK
        while True:
            more = source.read(size)
            eof = not more
            rest = block[pos:]
            del block
            block = _canonical(rest + more)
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
        markers, pos = _Markers(block, end), 0
        while pos < end:
            s = self.session
            stage = None if s is None else s.stage
            if stage in BY_LINE or (stage is Stage.SEARCH and s.replay.broken is None):
                line_end = block.find(b"\n", pos, end)
                complete = line_end >= 0
                if not complete and not eof:
                    return pos
                line_end = line_end if complete else end
                self.line_number += 1
                line = _line(block, pos, line_end)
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
            if line_end < 0:
                return end  # a last line cut short holds nothing whole
            self.line_number += block.count(b"\n", pos, start) + 1
            pos = line_end + 1
            line = _line(block, start, line_end)
            if stage is Stage.SEARCH or stage is Stage.DONE or stage is None or \
                    stage is Stage.STARTED:
                if not self._session_line(line) and stage is Stage.SEARCH:
                    self._trace_line(line, True)
            else:
                pos = self._plain_line(line, block, pos, eof, markers)
                if pos is None:
                    self.line_number -= 1
                    return start
        return pos

    def _session_line(self, text):
        """Starts a session when text is a banner or a whole NOTE line; says whether it was."""
        if text.endswith(BANNER):
            self._close()
            self.session = _Session(self.at(self.line_number), Stage.STARTED)
            return True
        rest = _after(text, NOTE)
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
            s.outcome, reason = s.why_not()
        else:
            reason = str(s.outcome)
        if isinstance(s.outcome, NoSearch):
            self.failed, self.last = (s.line, reason), s.outcome
        else:
            self.drawn, self.failed, self.last = (s.outcome, s.root_line), None, None

    def _plain_line(self, text, block, pos, eof, markers):
        """A whole line of a session before its search; block[pos:] follows it. Returns where
        the reader goes on, None when the line is a listing's header whose lines are still to
        come."""
        s = self.session
        if self._session_line(text):
            pass
        elif (rest := _after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
            s.stage, s.root, s.root_line = Stage.ROOT, int(rest), self.at(self.line_number)
            s.stray, s.using = None, False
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
        listing = _KeptListing(self.line_number)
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
            pair = None if old is None and s.pairs is None else _pair_between(old, text)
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
        if not complete or self._session_line(text):
            return  # a last line cut short holds nothing whole
        if s.stage is Stage.ROOT:
            if (rest := _after(text, BUILDING)) is not None and BUILDING_REST.fullmatch(rest):
                s.root, s.root_line, s.stray, s.using = int(rest), line, None, False
            elif text.startswith(REJECTED):
                s.stage = Stage.REFUSED  # the program asks for another root
            elif text == USING and not s.using:
                s.using = True
            elif s.using and (text == ENQUEUE + b"%d" % s.root or
                              text.startswith((DEQUEUE, NEIGHBOURS, DUMP_HEADER))):
                s.stage, s.replay = Stage.SEARCH, Replay(s.root, s.n, line)
                if s.stray is not None or text[:1] != ENQUEUE[:1]:
                    s.replay.stray(s.stray or line, "the start of the search")
                if text == DUMP_HEADER:
                    s.stage = Stage.DUMP
            elif s.stray is None:
                s.stray = line  # an echo, unless the search starts after it
            return
        replay = s.replay
        if text == DUMP_HEADER:
            replay.end(line)
            s.stage = Stage.DUMP
        elif replay.broken is not None:
            pass
        elif text.startswith(DEQUEUE) and ID.fullmatch(text, len(DEQUEUE)):
            replay.dequeue(int(text[len(DEQUEUE):]), line)
        elif text.startswith(NEIGHBOURS) and (match := HEAD.match(text, len(NEIGHBOURS))):
            vertex = int(match.group(1))
            ids = _list_of(text, vertex, len(NEIGHBOURS))
            if ids is None:
                replay.stray(line)
            else:
                replay.neighbours(vertex, ids, line)
        else:
            replay.stray(line)

    def _dump(self, text, complete, line):
        s = self.session
        replay, n = s.replay, s.n
        s.stage = Stage.DONE
        if replay.broken is not None:
            s.outcome = NoSearch(f"the trace of the search from {replay.root} is not that of "
                                 f"a breadth-first search: {replay.broken}")
            return
        where = f"line {line}: the fromVertex dump"
        if not complete:
            s.outcome = NoSearch(f"{where} is cut short: the input ends inside it")
            return
        dump, count = _entries(text, DUMP_ENTRIES)
        if dump is None:
            s.outcome = NoSearch(f"{where} is broken after {count} entries")
        elif count < n:
            s.outcome = NoSearch(f"{where} is cut short: {count} of {n} entries")
        elif count > n:
            s.outcome = NoSearch(f"{where} has {count} entries for {n} vertices")
        else:
            try:
                graph = self._graph()
                pairs = s.pairs if isinstance(graph, Listing) or graph is None else None
                s.outcome = replay.finish(dump, line, graph, pairs)
            except NoSearch as refused:
                s.outcome = refused

    def _graph(self):
        """The last listing when it shows the graph the search ran over, None when no pair was
        entered before the one that ended the edges, or why the graph is not known: a listing's
        line after the last listing that stands under no header of its own makes it unknown."""
        s = self.session
        listing = s.listing
        if s.orphan is not None:
            return (f"line {s.orphan} looks like a line of an adjacency listing, but stands "
                    f"under no listing header")
        if s.prompts_after > 1:  # a pair was entered after the listing, then more
            return (f"the pair prompt of line {s.first_after} is not followed by its "
                    f"adjacency listing")
        if listing is None:
            return None
        if listing.read(s.n) is None:
            return (f"the adjacency listing under line {self.at(listing.header_line)} is broken "
                    f"at line {self.at(listing.broken)}")
        return Listing(listing.header_line, listing.lists, self.at)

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
    return reader.result()
