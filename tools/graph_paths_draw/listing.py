"""The adjacency listings of a session: each kept as its bytes under its header, read only when
no later listing replaces it, and compared with the one before it to tell the pair entered
between them: as they stand, and again without the blanks their lines end with when some of
their lines end with one and others do not."""

from .program import HEAD, INSERTED, PAIR_LINE, list_of
from .search import Listing, UnknownGraph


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


def pair_between(old, new):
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
        found = [PAIR_LINE.fullmatch(line) for line in lines]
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


class KeptListing:
    """The adjacency listing under one header: its header's line number (the reader's), and
    either its n lines as bytes, read when asked, or the line where it broke."""

    def __init__(self, header_line):
        self.header_line = header_line
        self.text = b""     # its lines, each with its line feed, when they can be whole
        self.broken = None  # the line number of the first line that is not the next vertex's
        self.lists = None   # vertex -> its list, for the vertices with neighbours, once read
        self.end = 0        # where its n lines end in the text read

    def read(self, n):
        """Reads the kept lines, the first n of them; marks the listing broken at the first
        line that is not the next vertex's list."""
        if self.lists is not None or self.broken is not None:
            return
        lists, text, pos = {}, self.text, 0
        self.text = b""
        for vertex in range(n):
            end = text.find(b"\n", pos)
            ids = None if end < 0 else list_of(text, vertex, pos, end)
            if ids is None:
                self.broken = self.header_line + 1 + vertex
                return
            if ids:
                lists[vertex] = ids
            pos = end + 1
        self.lists, self.end = lists, pos

    def graph(self, n, at):
        """The graph the listing shows, as a Listing, or an UnknownGraph saying where it broke;
        at gives the input's line number of a reader's line."""
        self.read(n)
        if self.broken is not None:
            return UnknownGraph(f"the adjacency listing under line {at(self.header_line)} is "
                                f"broken at line {at(self.broken)}")
        return Listing(self.header_line, self.lists, at)
