"""A practice record re-scored from the session itself: --grade.

The page keeps the record (page/record.js, which says what its lines mean) and saves it as
text; here every answer in it is judged again against the search the session's output proves,
never taken from the verdict the record claims, and the score is worked out the way the page
works it out, in the same words (drawings.WORDS). A record whose lines do not read as a record,
whose end line does not match them, whose events do not follow one another as practice asks,
or whose verdicts are not those of the session is damaged; a record of another session's
search is named as such; neither is scored.
"""

import hashlib
import re
from bisect import bisect_right
from collections import deque

from .drawings import WORDS

VERSION = "graph-paths-draw practice record 1"
KINDS = ("dequeue", "discovered", "queue", "arrays")
EACH_KINDS = ("dequeue", "look")
LARGEST = 256 << 20  # the largest record read: a full practice of 3,000 steps is some MiB

_STEP = re.compile(r"\d{1,9}\Z")
_SUB = re.compile(r"\d{1,9}\.\d{1,9}\Z")
_ID = r"\d{1,9}"
_ENTRY = rf"(?:d|fromVertex)\[{_ID}\]=-?{_ID}"
_ANSWER = {
    "dequeue": re.compile(rf"{_ID}\Z"),
    "discovered": re.compile(rf"(?:none|{_ID}(?:,{_ID})*)\Z"),
    "queue": re.compile(rf"(?:empty|{_ID}(?:,{_ID})*)\Z"),
    "arrays": re.compile(rf"(?:none|{_ENTRY}(?:,{_ENTRY})*)\Z"),
    "look": re.compile(r"(?:yes|no)\Z"),
}


class Damaged(Exception):
    """A record that cannot be graded; line is the number of the line that shows it."""

    def __init__(self, line, why):
        super().__init__(f"line {line}: {why}")
        self.line, self.why = line, why


def _fill(name, **values):
    return re.sub(r"\{(\w+)\}", lambda m: str(values.get(m.group(1), m.group())), WORDS[name])


def facts_text(n, root, lists, order, parent):
    """The five facts of a search as record.js's factsText writes them."""
    parts = [f"graph-paths session\nn {n}\nroot {root}\n"]
    for v in range(n):
        parts.append(f"list {v}:" + "".join(f" {w}" for w in lists[v]) + "\n")
    parts.append("order " + " ".join(map(str, order)) + "\nparent " +
                 " ".join(map(str, parent)) + "\n")
    return "".join(parts)


def _sha256(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


class Facts:
    """A search as the record's positions and questions read it: n, root, every vertex's list,
    the dequeue order, the dump, and what they imply (how many are queued after each step,
    each vertex's distance, where each step's list begins one neighbour at a time)."""

    def __init__(self, n, root, lists, order, parent):
        self.n, self.root, self.lists, self.order, self.parent = n, root, lists, order, parent
        self.last = len(order)
        self.position = {v: i for i, v in enumerate(order)}
        self.distance = {root: 0}
        for v in order[1:]:
            self.distance[v] = self.distance[parent[v]] + 1
        self.discovered = [1]
        self.ends = [0]  # entries of the lists of the first k dequeues
        queued = 1
        for v in order:
            for w in lists[v]:
                if w != root and parent[w] == v and self.position[w] == queued:
                    queued += 1
            self.discovered.append(queued)
            self.ends.append(self.ends[-1] + len(lists[v]))
        self.first = [0] + [k + self.ends[k - 1] for k in range(1, self.last + 1)]

    @classmethod
    def of_search(cls, search):
        empty = ()
        lists = [list(search.lists.get(v, empty)) for v in range(search.n)]
        return cls(search.n, search.root, lists, list(search.order), list(search.from_vertex))

    def text(self):
        return facts_text(self.n, self.root, self.lists, self.order, self.parent)

    def end(self, detail):
        return self.last + self.ends[self.last] if detail else self.last

    def position_of(self, label, detail):
        """The position a label names in its mode, or -1."""
        if not detail:
            return int(label) if _STEP.match(label) and int(label) <= self.last else -1
        if label == "0":
            return 0
        if not _SUB.match(label):
            return -1
        k, j = map(int, label.split("."))
        if not 1 <= k <= self.last or j > len(self.lists[self.order[k - 1]]):
            return -1
        return self.first[k] + j

    def label(self, p, detail):
        if not detail or p == 0:
            return str(p)
        k = bisect_right(self.first, p, 1) - 1
        return f"{k}.{p - self.first[k]}"

    def fresh(self, k):
        return self.order[self.discovered[k - 1]:self.discovered[k]]

    def right(self, label, kind, answer):
        """Whether answer is the right one to the question of kind about the position label."""
        k = int(label.split(".")[0])
        u = self.order[k - 1]
        if kind == "dequeue":
            return int(answer) == u
        if kind == "look":
            w = self.lists[u][int(label.split(".")[1]) - 1]
            return (answer == "yes") == (w in set(self.fresh(k)))
        if kind == "discovered":
            given = [] if answer == "none" else sorted(map(int, answer.split(",")))
            return given == sorted(self.fresh(k))
        if kind == "queue":
            given = [] if answer == "empty" else list(map(int, answer.split(",")))
            return given == self.order[k:self.discovered[k]]
        given = set() if answer == "none" else set(answer.split(","))
        want = {f"d[{w}]={self.distance[w]}" for w in self.fresh(k)}
        want |= {f"fromVertex[{w}]={u}" for w in self.fresh(k)}
        return given == want


def what_if(session, fields, pairs):
    """The search of a what-if of the session: its fields as the page's address writes them
    (root=R, pairs=ITEMS), pairs the session's pairs in the order the page numbers them.
    Raises ValueError with the reason when the fields are not a what-if of this session."""
    root, chosen = session.root, None
    seen_fields = set()
    for field in fields.split("&"):
        name, equals, value = field.partition("=")
        if not equals or name not in ("root", "pairs") or name in seen_fields:
            raise ValueError(f"'{field}' is not a field of a what-if")
        seen_fields.add(name)
        if name == "root":
            if not _STEP.match(value) or int(value) >= session.n:
                raise ValueError(f"root {value} is not one of the session's vertices")
            root = int(value)
        else:
            chosen = _pairs_of(value, session.n, pairs)
    chosen = list(pairs) if chosen is None else chosen
    lists = [[] for _ in range(session.n)]
    for a, b in chosen:
        lists[a].append(b)
        lists[b].append(a)
    parent = [-1] * session.n
    marked = [False] * session.n
    marked[root] = True
    order, queue = [], deque([root])
    while queue:
        v = queue.popleft()
        order.append(v)
        for w in lists[v]:
            if not marked[w]:
                marked[w] = True
                parent[w] = v
                queue.append(w)
    return Facts(session.n, root, lists, order, parent)


def _pairs_of(value, n, pairs):
    out, seen = [], set()
    for item in value.split(",") if value else []:
        number = re.fullmatch(r"(\d{1,9})(?:-(\d{1,9}))?", item)
        own = re.fullmatch(r"(\d{1,9})\.(\d{1,9})", item)
        if number:
            first = int(number.group(1))
            last = int(number.group(2) or first)
            if last < first or last >= len(pairs):
                raise ValueError(f"the session has no pairs {item}")
            taken = pairs[first:last + 1]
        elif own and int(own.group(1)) < n and int(own.group(2)) < n and \
                own.group(1) != own.group(2):
            taken = [(int(own.group(1)), int(own.group(2)))]
        else:
            raise ValueError(f"'{item}' is not a pair of the session's vertices")
        for a, b in taken:
            key = (min(a, b), max(a, b))
            if key in seen:
                raise ValueError(f"{item} repeats the pair {a} {b}")
            seen.add(key)
            out.append((a, b))
    return out


class Record:
    """A record's text read: session (its digest), exercise (its seed, vertices and density as
    text, or None), what_if (its fields, "" for none), name ("" for none), events, each (line
    number, dict as record.js has it)."""

    def __init__(self, session, exercise, what_if, name, events):
        self.session, self.exercise, self.what_if = session, exercise, what_if
        self.name, self.events = name, events


def read_record(data):
    """The record in the bytes data; raises Damaged."""
    if len(data) > LARGEST:
        raise Damaged(1, f"larger than the {LARGEST >> 20} MiB a record may be")
    try:
        source = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Damaged(data.count(b"\n", 0, error.start) + 1, "the line is not UTF-8") from None
    lines = source.split("\n")
    if lines[-1] != "":
        raise Damaged(len(lines), "the record does not end with a line feed")
    lines.pop()
    if not lines or lines[0] != VERSION:
        raise Damaged(1, f'the first line is not "{VERSION}"')
    session = re.fullmatch(r"session ([0-9a-f]{64})", lines[1]) if len(lines) > 1 else None
    if session is None:
        raise Damaged(2, "the second line is not the session's digest")
    i, fields, name = 2, "", ""
    exercise = re.fullmatch(r"exercise (\d{1,20}) (\d{1,3}) (\d{1,3})", lines[i]) \
        if i < len(lines) else None
    if exercise:
        i += 1
    if i < len(lines) and lines[i].startswith("what-if "):
        fields, i = lines[i][8:], i + 1
    if i < len(lines) and lines[i].startswith("name "):
        name, i = lines[i][5:], i + 1
    events = []
    while i < len(lines) and not lines[i].startswith("end "):
        events.append((i + 1, _event(lines[i], i + 1)))
        i += 1
    if i == len(lines):
        raise Damaged(i + 1, "the record ends before its end line")
    if i != len(lines) - 1:
        raise Damaged(i + 2, "a line follows the end line")
    body = "".join(line + "\n" for line in lines[:i])
    if lines[i] != f"end {_sha256(body)[:16]}":
        raise Damaged(i + 1, "the end line does not match the lines before it: the record was "
                             "changed after it was saved")
    return Record(session.group(1), exercise and exercise.groups(), fields, name, events)


def _event(line, number):
    t = line.split(" ")
    if t[0] == "on" and len(t) >= 3:
        if t[2] == "steps" and len(t) == 4 and _STEP.match(t[1]):
            kinds = t[3].split(",")
            if set(kinds) <= set(KINDS) and kinds == [k for k in KINDS if k in kinds]:
                return {"type": "on", "at": t[1], "mode": "steps", "kinds": kinds}
            raise Damaged(number, "the kinds asked are not dequeue, discovered, queue, arrays, "
                                  "in that order")
        if t[2] == "each" and len(t) == 3 and (_SUB.match(t[1]) or t[1] == "0"):
            return {"type": "on", "at": t[1], "mode": "each", "kinds": list(EACH_KINDS)}
        raise Damaged(number, "not a line that switches practice on")
    if t[0] in ("off", "back") and len(t) == 2 and (_STEP.match(t[1]) or _SUB.match(t[1])):
        return {"type": t[0], "at": t[1]}
    if len(t) == 2 and t[1] == "shown" and (_STEP.match(t[0]) or _SUB.match(t[0])):
        return {"type": "shown", "at": t[0]}
    if len(t) == 4 and t[1] in _ANSWER and (_STEP.match(t[0]) or _SUB.match(t[0])):
        if not _ANSWER[t[1]].match(t[2]):
            raise Damaged(number, f'"{t[2]}" is not an answer to a {t[1]} question')
        if t[3] not in ("right", "wrong"):
            raise Damaged(number, "the verdict is not right or wrong")
        return {"type": "answer", "at": t[0], "kind": t[1], "answer": t[2], "verdict": t[3]}
    raise Damaged(number, "not a line of a practice record")


def _is_detail(event, mode):
    at = event["at"]
    return "." in at or (at == "0" and (event["mode"] if event["type"] == "on" else mode) ==
                         "each")


def check_events(record, facts):
    """The events follow one another as practice asks them, over this search (record.js's
    misfit); raises Damaged naming the first that does not."""
    mode, kinds, frontier, asking, next_kind = None, (), -1, -1, 0
    for number, e in record.events:
        detail = _is_detail(e, mode)
        p = facts.position_of(e["at"], detail)
        if p < 0:
            raise Damaged(number, f"the search has no {'sub-step' if detail else 'step'} "
                                  f"{e['at']}")
        if e["type"] == "on":
            mode, kinds, frontier, asking, next_kind = e["mode"], e["kinds"], p, -1, 0
            continue
        if e["type"] == "off":
            mode = None
            continue
        if mode is None:
            raise Damaged(number, "practice is off here")
        if (mode == "each") != detail:
            raise Damaged(number, f"{e['at']} is not a position of this mode")
        if e["type"] == "back":
            if p > frontier:
                raise Damaged(number, f"back to {e['at']}, beyond the questions so far")
            next_kind = 0
            continue
        if e["type"] == "answer" and (e["kind"] not in kinds or (
                detail and (e["kind"] == "dequeue") != e["at"].endswith(".0"))):
            raise Damaged(number, f"a {e['kind']} question, which practice does not ask about "
                                  f"{e['at']}")
        if p != asking:
            if p != max(frontier, asking) + 1:
                raise Damaged(number, f"a question about {e['at']} where the next one asked is "
                                      f"about {facts.label(max(frontier, asking) + 1, detail)}")
            asking, next_kind = p, 0
        if e["type"] == "shown":
            next_kind = len(kinds)
        elif not detail:
            if next_kind >= len(kinds) or kinds[next_kind] != e["kind"]:
                raise Damaged(number, f"a {e['kind']} question where practice asks the "
                                      f"{kinds[next_kind]} one" if next_kind < len(kinds) else
                                      f"a {e['kind']} question asked twice")
            next_kind += 1


def score(record, facts, verdict=lambda e: e["verdict"]):
    """The score as record.js's score works it out: None when nothing was asked, else (text,
    counts), counts by mode ("steps", "each") as (asked, total, right, shown), and the
    positions where practice was switched off before the end."""
    modes = {"steps": {}, "each": {}}
    offs = []
    for _, e in record.events:
        detail = "." in e["at"]
        if e["type"] == "off" and facts.position_of(e["at"], detail) < facts.end(detail):
            offs.append(e["at"])
        if e["type"] not in ("answer", "shown"):
            continue
        seen = modes["each" if detail else "steps"]
        step = seen.setdefault(facts.position_of(e["at"], detail),
                               {"right": True, "shown": False, "kinds": set()})
        if e["type"] == "shown":
            step["shown"] = True
        elif e["kind"] not in step["kinds"]:
            step["kinds"].add(e["kind"])
            if verdict(e) != "right":
                step["right"] = False
    clauses, counts = [], {}
    for mode, seen in modes.items():
        if not seen:
            continue
        detail = mode == "each"
        asked = sorted(seen)
        ranges = []
        for p in asked:
            if ranges and ranges[-1][1] == p - 1:
                ranges[-1][1] = p
            else:
                ranges.append([p, p])
        covered = ", ".join(facts.label(a, detail) if a == b else _fill(
            "score_range", **{"from": facts.label(a, detail), "to": facts.label(b, detail)})
            for a, b in ranges)
        shown = sum(1 for p in asked if seen[p]["shown"])
        right = sum(1 for p in asked if seen[p]["right"] and not seen[p]["shown"])
        unit = WORDS[f"unit_{'sub' if detail else 'step'}{'' if len(asked) == 1 else 's'}"]
        clauses.append(_fill("score", covered=f"{unit} {covered}", total=facts.end(detail),
                             right=right, asked=len(asked), unit=unit,
                             shown=_fill("score_shown", shown=shown) if shown else ""))
        counts[mode] = (len(asked), facts.end(detail), right, shown)
    if not clauses:
        return None
    text = WORDS["score_and"].join(clauses)
    if offs:
        text += _fill("score_off", list=", ".join(_fill("score_step", label=at) for at in offs))
    return text, counts, offs


class Grade:
    """What --grade says of one record: verdict "this" (this session's), "other" (another
    session's), "damaged" or "unreadable"; line and why for the last three; name; the score's
    text and counts (None when nothing was asked)."""

    def __init__(self, verdict, line=None, why="", name="", scored=None, exercise=None):
        self.verdict, self.line, self.why = verdict, line, why
        self.name, self.scored, self.exercise = name, scored, exercise


def grade(session, data, pairs):
    """The grade of the record in the bytes data against the Search session; pairs the
    session's pairs as the page numbers them (for a what-if)."""
    try:
        record = read_record(data)
    except Damaged as damaged:
        return Grade("damaged", damaged.line, damaged.why)
    own = _sha256(Facts.of_search(session).text())
    digest = own if not record.what_if else _sha256(f"{own}\nwhat-if {record.what_if}\n")
    if digest != record.session:
        return Grade("other", 2, "its digest is not this session's", record.name)
    facts = Facts.of_search(session)
    if record.what_if:
        try:
            facts = what_if(session, record.what_if, pairs)
        except ValueError as refused:
            return Grade("damaged", 3, str(refused), record.name)
    try:
        check_events(record, facts)
        for number, e in record.events:
            if e["type"] != "answer":
                continue
            try:
                right = facts.right(e["at"], e["kind"], e["answer"])
            except (KeyError, IndexError, ValueError):
                right = False
            judged = "right" if right else "wrong"
            if judged != e["verdict"]:
                raise Damaged(number, f"the answer {e['answer']} is {judged}, not "
                                      f"{e['verdict']}")
    except Damaged as damaged:
        return Grade("damaged", damaged.line, damaged.why, record.name)
    scored = score(record, facts, lambda e: "right" if facts.right(
        e["at"], e["kind"], e["answer"]) else "wrong")
    return Grade("this", name=record.name, scored=scored, exercise=record.exercise)


VERDICTS = {"this": "this session's record", "other": "another session's record",
            "damaged": "damaged", "unreadable": "cannot be read"}


def text_line(name, g):
    """One record's line of the report."""
    if g.verdict == "unreadable":
        return f"{name}: {VERDICTS[g.verdict]}: {g.why}"
    if g.verdict != "this":
        return f"{name}: {VERDICTS[g.verdict]}, line {g.line}: {g.why}"
    who = f"{g.name}: " if g.name else ""
    what = g.scored[0] if g.scored else "nothing asked"
    of = ""
    if g.exercise:
        seed, vertices, density = g.exercise
        of = f" of the exercise --exercise {seed} --vertices {vertices} --density {density}"
    return f"{name}: {who}{what} ({VERDICTS[g.verdict]}{of})"


def total_line(grades):
    count = {key: sum(1 for g in grades if g.verdict == key) for key in VERDICTS}
    parts = [f"{count['this']} graded", f"{count['other']} of another session",
             f"{count['damaged']} damaged"]
    if count["unreadable"]:
        parts.append(f"{count['unreadable']} unreadable")
    return f"total: {len(grades)} record{'' if len(grades) == 1 else 's'}, " + ", ".join(parts)


TSV_HEADER = ("record", "name", "verdict", "line", "steps asked", "steps", "steps right",
              "steps shown", "sub-steps asked", "sub-steps", "sub-steps right",
              "sub-steps shown", "switched off at", "score", "why")


def tsv_cells(name, g):
    """One record's row of --format=tsv, as its cells."""
    counts = g.scored[1] if g.scored else {}
    cells = [name, g.name, g.verdict, "" if g.line is None else g.line]
    for mode in ("steps", "each"):
        cells += list(counts[mode]) if mode in counts else ["", "", "", ""]
    cells += [" ".join(g.scored[2]) if g.scored else "", g.scored[0] if g.scored else "", g.why]
    return [str(c) for c in cells]
