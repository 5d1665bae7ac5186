"""The questions a session asks after its search: each vertex typed at the program's prompt
"Which vertex would you like to test against ...", read from the program's answers, and each
answer checked against the search, as the dump is checked against the trace.

The reader hands over every line after the dump, in the canonical form (one space for a run
of blanks); a line is taken for what the program writes there, and anything else on it (what a
user typed, echoed by a terminal) is passed over. The program writes a question's parts in
this order: its prompt, the retry text after each thing typed that is no integer, for an id out
of range hasPathTo's bounds message, then "Yes there is a path ..." and "Vertex V is reached
most directly from vertex P." or "NO.  There is NO path ..."."""

import re
from collections import namedtuple

from .search import NoSearch

_INT = rb"(-?(?:0|[1-9][0-9]{0,9}))"  # at most ten digits: never a long number converted
PROMPT = re.compile(rb"Which vertex would you like to test against %s, between 0 and %s "
                    rb"\(enter a space, then return\):(?: |$)" % (_INT, _INT))
RETRY = b"That's not an integer - please try again:"
BOUNDS = re.compile(rb"hasPathTo\(\): vertex %sis out of bounds 0, %s\. Abort\." % (_INT, _INT))
YES = re.compile(rb"Yes there is a path from %s to %s\." % (_INT, _INT))
NO = re.compile(rb"NO\. There is NO path from %s to %s\." % (_INT, _INT))
FROM = re.compile(rb"Vertex %s is reached most directly from vertex %s\." % (_INT, _INT))


class Question(namedtuple("Question", "line vertex retries")):
    """One question the program answered: the line of its prompt, the vertex asked about (any
    int: the program answers an id out of range too), and how many things typed before it
    were no integer."""
    __slots__ = ()


class Questions:
    """The questions of the session whose search is search, read one line at a time by take();
    end() gives them, or raises NoSearch naming the first line whose answer disagrees with the
    search."""

    def __init__(self, search):
        self.search = search
        self.asked = []
        self.open = None      # the question being answered: [prompt line, retries, bounds, yes]
        self.wrong = None     # the NoSearch of the first answer that disagrees
        # A question as the program writes it piped, whole, with this search's root and ids:
        # its three lines (two for a NO) matched at once, the common case of a long session.
        root, last = b"%d" % search.root, b"%d" % (search.n - 1)
        self.whole = re.compile(
            rb"Which vertex would you like to test against %s, between 0 and %s \(enter a "
            rb"space, then return\): (?:Yes there is a path from %s to %s\.\nVertex (\d{1,10}) "
            rb"is reached most directly from vertex (-?\d{1,10})\.|NO\. There is NO path from "
            rb"%s to %s\.)\n\n" % (root, last, root, _INT, root, _INT))

    def take_lines(self, block, pos, stop, number, line_of):
        """Takes the lines of block[pos:stop], the first of them the line after line number
        (line_of gives the input's line of one), as take() does one at a time; returns the
        number of the last. A question whose lines the program wrote whole and that agrees
        with the search is taken at once."""
        whole, search, take = self.whole, self.search, self.take
        parent, n, root = search.from_vertex, search.n, search.root
        while pos < stop:
            found = None
            if self.wrong is None and (self.open is None or self.open[3] is None):
                found = whole.match(block, pos, stop)
            if found is not None:
                yes, later, via, no = found.groups()
                v = int(yes if yes is not None else no)
                if yes is not None and 0 <= v < n and later == yes and \
                        (v == root or parent[v] != -1) and int(via) == parent[v]:
                    self.asked.append(Question(line_of(number + 1), v, 0))
                    self.open, number, pos = None, number + 3, found.end()
                    continue
                if no is not None and 0 <= v < n and v != root and parent[v] == -1:
                    self.asked.append(Question(line_of(number + 1), v, 0))
                    self.open, number, pos = None, number + 2, found.end()
                    continue
            end = block.find(b"\n", pos, stop)
            end = stop if end < 0 else end
            line = block[pos:end]
            number += 1
            take(line[:-1] if line.endswith(b" ") else line, line_of(number))
            pos = end + 1
        return number

    def take(self, text, line):
        if self.wrong is not None:
            return
        prompt = PROMPT.match(text)
        if prompt is not None:
            self._prompted(prompt, line)
            text = text[prompt.end():]
        if self.open is None:
            return
        while text.startswith(RETRY):
            self.open[1] += 1
            text = text[len(RETRY):].lstrip(b" ")
        bounds = BOUNDS.match(text)
        if bounds is not None:
            self.open[2] = (int(bounds.group(1)), int(bounds.group(2)), line)
            return
        for pattern, handle in ((YES, self._yes), (NO, self._no), (FROM, self._from)):
            answer = pattern.fullmatch(text)
            if answer is not None:
                handle(int(answer.group(1)), int(answer.group(2)), line)
                return

    def end(self):
        """The questions answered whole, in order; a last one that the input ends inside is
        left out, as the program ends there."""
        if self.wrong is not None:
            raise self.wrong
        return self.asked

    def _refuse(self, line, why):
        self.wrong = NoSearch(f"line {line}: the answer disagrees with the search: {why}")
        self.open = None

    def _prompted(self, prompt, line):
        if self.open is not None and self.open[3] is not None:
            self._refuse(self.open[3][1], f"the answer for {self.open[3][0]} does not say which "
                                          f"vertex it is reached from")
            return
        root, last = int(prompt.group(1)), int(prompt.group(2))
        search = self.search
        if (root, last) != (search.root, search.n - 1):
            self._refuse(line, f"the question's prompt names the root {root} and the ids 0 to "
                               f"{last}, the search's are {search.root} and 0 to {search.n - 1}")
            return
        self.open = [line, 0, None, None]

    def _reached(self, v):
        search = self.search
        return 0 <= v < search.n and (v == search.root or search.from_vertex[v] != -1)

    def _checked_root(self, root, line):
        if root != self.search.root:
            self._refuse(line, f"it names the root {root}, the search's is {self.search.root}")
            return False
        return True

    def _bounds_problem(self, v):
        """What is wrong with the bounds message, or its absence, before the answer for v."""
        n, bounds = self.search.n, self.open[2]
        if 0 <= v < n:
            return None if bounds is None else f"line {bounds[2]} calls {bounds[0]} out of bounds"
        if bounds is None:
            return f"{v} is out of bounds 0, {n - 1}, and no line says so"
        if bounds[:2] != (v, n - 1):
            return f"line {bounds[2]} names {bounds[0]} out of bounds 0, {bounds[1]}"
        return None

    def _yes(self, root, v, line):
        if self.open is None or self.open[3] is not None or not self._checked_root(root, line):
            return
        problem = self._bounds_problem(v)
        if problem is None and not self._reached(v):
            problem = f"it says there is a path to {v}, which the search never reaches"
        if problem is not None:
            self._refuse(line, problem)
            return
        self.open[3] = (v, line)

    def _no(self, root, v, line):
        if self.open is None or self.open[3] is not None or not self._checked_root(root, line):
            return
        problem = self._bounds_problem(v)
        if problem is None and self._reached(v):
            problem = f"it says there is no path to {v}, which the search reaches"
        if problem is not None:
            self._refuse(line, problem)
            return
        self.asked.append(Question(self.open[0], v, self.open[1]))
        self.open = None

    def _from(self, v, parent, line):
        if self.open is None or self.open[3] is None:
            return
        asked = self.open[3][0]
        if v != asked:
            self._refuse(line, f"it says where {v} is reached from, after the answer for {asked}")
            return
        want = -1 if v == self.search.root else self.search.from_vertex[v]
        if parent != want:
            self._refuse(line, f"it says {v} is reached from {parent}, the dump says {want}")
            return
        self.asked.append(Question(self.open[0], v, self.open[1]))
        self.open = None
