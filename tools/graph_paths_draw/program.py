"""The lines graph-paths writes, as the reader looks for them: its texts and the patterns of its
lines in the canonical form (one space for a run of blanks, none at the starts of lines), the
lists it writes ("A, B, ..., Z,") read as arrays, and the markers that find the lines that
matter in a block."""

import re
from array import array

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
# A line that is a dump, as the program writes it: a list of ids and -1, the root's entry among
# them.
DUMP_LINE = re.compile(rb"^(?:%s, )*-1,(?: (?:-1|%s),)* ?$" % (_ID, _ID), re.M)
DUMP_START = re.compile(rb"(?:%s, )*-1," % _ID)  # how a dump begins
# An id added at the end of a listing's line, whose lines end with a blank or not: " 5," or
# "5, " before the line feed.
INSERTED = re.compile(rb"(?: (%s),|(%s), )(?=\n)" % (_ID, _ID))
PAIR_LINE = re.compile(rb"(%s): (%s), ?" % (_ID, _ID))  # a vertex with one neighbour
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

# How the lines the program writes begin, canonical: a line of a capture wrapped at a width
# that is followed by one of these may have ended there, so the wrap cannot be undone.
PROGRAM_LINES = (
    BANNER, b"How many nodes do you want", NOTE[:10], b"Enter pairs of ids", b"Example: :",
    b"Enter 2 vertex IDs", LISTING_HEADER[:12], b"addAdj():", b"AddEdge:", b"Ready to perform",
    b"which vertex between", BUILDING[:14], USING[:10], ENQUEUE, DEQUEUE, NEIGHBOURS[:15],
    DUMP_HEADER[:16], REJECTED, b"Which vertex would you like", b"Yes there is a path",
    b"NO. There is NO path", b"Vertex ", b"That's not an integer", b"Input ended before",
    b"Standard input could not", b"Not enough memory", b"The number of nodes must")


# The lines the program writes whole and always ends: one of these at the width of a wrapped
# capture ended there.
WHOLE_LINES = {BANNER, b"Enter pairs of ids, or any negative pair of values when done entering "
               b"pairs", b"Example: : 0 1 1 2 2 3 3 4 4 5 0 5 -1 -1", LISTING_HEADER,
               b"Ready to perform bfs (Breadth) search", USING, DUMP_HEADER,
               b"Input ended before the dialog was complete.",
               b"DepthFirstPaths constructor: root vertex is out of range. Abort."}


def entries(text, pattern=ENTRIES, start=0, end=None):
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


def list_of(text, vertex, start=0, end=None):
    """The ids of a listing's or a trace's line "V: A, B," in text[start:end], for the vertex
    given, or None."""
    end = content_end(text, start, len(text) if end is None else end)
    head = b"%d:" % vertex
    if not text.startswith(head, start, end):
        return None
    rest = start + len(head)
    if rest == end:
        return array("q")
    return entries(text, ENTRIES, rest + 1, end)[0] if text[rest:rest + 1] == b" " else None


def after(text, prefix):
    """What follows the last occurrence of prefix in text, or None."""
    at = text.rfind(prefix)
    return None if at < 0 else text[at + len(prefix):]


def content_end(text, start, end):
    """Where the line text[start:end] ends without the one blank it may end with (the program
    ends every line of a listing with one)."""
    return end - 1 if end > start and text[end - 1] == 32 else end


def line_at(block, start, end):
    """The canonical line block[start:end]: without the blank it may end with."""
    return block[start:content_end(block, start, end)]


def blanks_gone(line):
    """A line in the canonical form, alone."""
    return b" ".join(line.split())


def is_program_line(line, before):
    """Whether a canonical line may be one the program writes whole, after the line before."""
    return not line or line.startswith(PROGRAM_LINES) or LIST_LINE.match(line) is not None \
        or (before == DUMP_HEADER and DUMP_ENTRIES.fullmatch(line) is not None)


class Markers:
    """Where the next line of each kind that matters may stand in a block: each marker is
    looked for again only once the reader has passed it, so that a block is searched in time
    linear in its length."""

    TEXTS = (NOTE, BANNER, LISTING_HEADER, b"\n" + PAIR_PROMPT, BUILDING, DUMP_HEADER, USING,
             None, None)
    SESSION, BANNER, HEADER, PROMPT, ROOT, DUMP, USING, ORPHAN, DUMP_LINE = range(len(TEXTS))

    def __init__(self, block, end):
        self.block, self.end = block, end
        self.found = [-1] * len(self.TEXTS)  # the next of each at or after the reader, or end

    def next(self, pos, kinds):
        """The position of the first marker of the given kinds at or after pos, or end. A pair
        prompt's position is that of its line's start, as is a listing line's. The kinds found
        by a pattern come last in kinds, and are looked for only before the first of the others:
        what is kept for them is then where none stands before, which may be another kind's
        line (whose reader passes over what it does not take)."""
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
                elif k == self.ORPHAN or k == self.DUMP_LINE:
                    pattern = LIST_LINE if k == self.ORPHAN else DUMP_LINE
                    match = pattern.search(self.block, pos, best)
                    at = best if match is None else match.start()
                else:
                    at = self.block.find(self.TEXTS[k], pos, self.end)
                    at = self.end if at < 0 else at
                self.found[k] = at
            best = min(best, at)
        return best
