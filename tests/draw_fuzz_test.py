#!/usr/bin/env python3
"""graph-paths-draw on mutated sessions: real outputs of graph-paths with lines deleted,
duplicated, swapped or cut, digits changed, numbers made huge, and text spliced into lines as a
terminal echoes what is typed while output scrolls.

Every case is drawn as a tree, in DOT and as steps, in this process, and must end with status 0
or 1 without an exception, within a generous time (a hang guard, not a measure). Whenever it is
drawn (status 0), the DOT must agree with the trace in its input: every neighbour list the
trace shows is exactly the drawn neighbours of that vertex, and every entry of the dump is a
tree edge; with a note naming a later session it cannot draw, the search it names is the one
checked.

A twentieth of the cases put a session whose search cannot be drawn (cut in its trace, its dump's
header damaged, every root refused, a bad count, ended before its search) after a whole one:
the whole one must be drawn, exactly as alone, with the note naming both. A fifth bend a
capture as everyday tools do (trailing blanks stripped, tabs, runs of blanks changed, UTF-16
and UTF-8 with a byte-order mark, blank lines removed, wrapped at 80 columns or at a width
wider than the first prompt): each must draw exactly as the capture itself, or, wrapped, be
refused for the wrap it cannot undo.
A tenth copy the damage users have met: a listing's pair prompt and header lost together, a
later session that lost its start (a student appends part of a second run) or is only its
banner without a line feed, one letter of the program's own words changed, its spelling
corrected, the pair prompts lost.

Every run is classed against an independent replay of the input, a plain reading of its
lines: the last trace followed by its dump, and for each vertex the search never reached its
last listing line in the session before the search. Drawn exactly (that search, no note);
drawn with the note (the search the note names, which agrees with its own trace); refused
naming a line; refused with no line to name (the input ends too soon, or holds no session);
and the two that must never happen: another search than the last drawn without a word, and a
wrong graph (a drawing that disagrees with the replay of the search it draws). The counts are
printed; any run of those two fails. Failing inputs are saved beside the build.

usage: draw_fuzz_test.py PROGRAM TOOL [--cases N] [--seed S] [--save-dir DIR]
"""

import argparse
import codecs
import os
import random
import math
import re
import signal
import sys

from support import hang
from support.pool import Pool
from support.program import output_of
from support.report import report_cases
from support.sessions import session
from support.texts import DUMP_HEADER as DUMP_LINE
from support.tool import load_tool, run_in_process

HERE = os.path.dirname(os.path.abspath(__file__))
DUMP_HEADER = DUMP_LINE.decode().strip()
NEIGHBOURS = re.compile(r"getAdjVertices\(\) find vertices adjacent to (\d+):((?: \d+,)*)")
DOT_EDGE = re.compile(r"^    (\d+) -- (\d+) \[style=(\w+)", re.M)
ECHOES = [b"0 1", b"-1 -1\n", b"3\r\n", b"x", b"\n", b"5", b", ", b"\x1b[A", b"\x00", b"\xff"]
GUARD_SECONDS = math.ceil(hang.bound(60))


def bases(program, seed):
    """Outputs of graph-paths to mutate: every example and randomized sessions."""
    inputs = [os.path.join(HERE, "transcripts", "typical-session.in")]
    examples = os.path.join(os.path.dirname(HERE), "examples")
    inputs += [os.path.join(examples, name) for name in sorted(os.listdir(examples))
               if name.endswith(".txt")]
    outputs = []
    for path in inputs:
        with open(path, "rb") as f:
            outputs.append(output_of(program, f.read()))
    rng = random.Random(seed)
    while len(outputs) < 40:
        out = output_of(program, session(rng))
        if DUMP_HEADER.encode() in out and len(out) < 200_000:
            outputs.append(out)
    return outputs


def mutate(rng, data):
    lines = data.split(b"\n")
    for _ in range(rng.randint(1, 3)):
        if not lines:
            break
        i = rng.randrange(len(lines))
        kind = rng.randrange(9)
        if kind == 0:
            del lines[i]
        elif kind == 1:
            lines.insert(i, lines[i])
        elif kind == 2 and i + 1 < len(lines):
            lines[i], lines[i + 1] = lines[i + 1], lines[i]
        elif kind == 3:
            digits = [m.start() for m in re.finditer(rb"\d", lines[i])]
            if digits:
                at = rng.choice(digits)
                lines[i] = lines[i][:at] + str(rng.randrange(10)).encode() + lines[i][at + 1:]
        elif kind == 4:
            numbers = list(re.finditer(rb"\d+", lines[i]))
            if numbers:
                m = rng.choice(numbers)
                huge = rng.choice([b"9" * 5000, b"2147483648", b"99999999999", b"0" * 40])
                lines[i] = lines[i][:m.start()] + huge + lines[i][m.end():]
        elif kind == 5:
            at = rng.randint(0, len(lines[i]))
            lines[i] = lines[i][:at] + rng.choice(ECHOES) + lines[i][at:]
        elif kind == 6:
            lines.insert(i, rng.choice(lines))
        elif kind == 7:
            lines = lines[:i + 1]
            lines[-1] = lines[-1][:rng.randint(0, len(lines[-1]))]
        else:
            lines = [line + b"\r" for line in lines]
    return b"\n".join(lines)


def canonical_lines(data):
    """The input's lines as the program writes them, modulo blanks: a UTF-16 input decoded, a
    UTF-8 byte-order mark dropped, every run of blanks one space, none at a line's ends."""
    if data.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
        text = data.decode("utf-16", "replace")
    else:
        text = data.decode("latin-1").removeprefix("\xef\xbb\xbf")
    return [" ".join(line.split()) for line in text.split("\n")]


def searches(lines):
    """The searches the input shows, in order, each (the line of its root, the line index of
    its dump's header): a dump's header after a neighbour list, and the last root line before
    it."""
    found = []
    for j in range(1, len(lines) - 1):
        if lines[j] == DUMP_HEADER and NEIGHBOURS.fullmatch(lines[j - 1]):
            roots = [i for i in range(j) if lines[i].endswith(ROOT_TAIL) or ROOT.search(lines[i])]
            found.append((roots[-1] + 1 if roots else None, j))
    return found


def replay_problem(lines, j, dot):
    """What the DOT contradicts in the search whose dump's header is lines[j]: a list its trace
    shows, a tree edge of its dump, or the last listing line before the search of a vertex it
    never reached; None when nothing."""
    neighbours = {}
    for a, b, _ in DOT_EDGE.findall(dot):
        neighbours.setdefault(int(a), set()).add(int(b))
        neighbours.setdefault(int(b), set()).add(int(a))
    bold = {(int(a), int(b)) for a, b, style in DOT_EDGE.findall(dot) if style == "bold"}
    i = j - 1
    while i >= 0 and not lines[i].startswith("Enqueue "):
        match = NEIGHBOURS.fullmatch(lines[i])
        if match:
            v = int(match.group(1))
            listed = {int(x) for x in match.group(2).replace(",", " ").split()}
            if neighbours.get(v, set()) != listed:
                return f"the trace lists {sorted(listed)} for {v}, the drawing " \
                       f"{sorted(neighbours.get(v, set()))}"
        i -= 1
    start = i
    session = max([k for k in range(start) if STARTS.search(lines[k])], default=0)
    dump = [x for x in lines[j + 1].replace(",", " ").split()]
    if not all(re.fullmatch(r"-1|\d+", x) for x in dump):
        return "drawn, yet the dump of that search is not a list of ids"
    dump = [int(x) for x in dump]
    for v, p in enumerate(dump):
        if p != -1 and (p, v) not in bold:
            return f"the dump reaches {v} from {p}; the drawing has no tree edge {p} -- {v}"
    root = ROOT_IN_LABEL.search(dot)
    root = int(root.group(1)) if root else None
    for v, p in enumerate(dump):
        if p != -1 or v == root:
            continue
        last = [k for k in range(session, start) if lines[k].startswith(f"{v}:")]
        if not last:
            continue
        match = LISTED.fullmatch(lines[last[-1]])
        if match:
            listed = {int(x) for x in match.group(1).replace(",", " ").split()}
            if neighbours.get(v, set()) != listed:
                return f"line {last[-1] + 1} lists {sorted(listed)} for {v}, never reached; " \
                       f"the drawing {sorted(neighbours.get(v, set()))}"
    return None


ROOT_TAIL = "Building Path Object to study vertex #"
ROOT = re.compile(r"Building Path Object to study vertex # -?\d+$")
STARTS = re.compile(r"Undirected Graphs - Paths BREADTH-First-Search \(Solution\)$|"
                    r"NOTE: All vertex IDs must be from zero to -?\d+ \(inclusive\)$")
ROOT_IN_LABEL = re.compile(r'label="breadth-first search from (\d+)"')
LISTED = re.compile(r"\d+:((?: \d+,)*)")
NAMES_A_LINE = re.compile(r"graph-paths-draw: (?:.* )?line \d+")
EXACT, WITH_NOTE, REFUSED_LINE, REFUSED_OTHER = (
    "drawn exactly", "drawn with the note", "refused naming a line", "refused, no line to name")
SILENT, WRONG = "another search drawn without a word", "a wrong graph"
CLASSES = [EXACT, WITH_NOTE, REFUSED_LINE, REFUSED_OTHER, SILENT, WRONG]


def classify(data, run):
    """The class of one run of --dot on data, and what is wrong when it is one that must never
    happen."""
    status, dot, err = run
    if status != 0:
        return (REFUSED_LINE if NAMES_A_LINE.match(err) else REFUSED_OTHER), None
    lines = canonical_lines(data)
    shown = searches(lines)
    note = NOTE_LINE.fullmatch(err)
    if not shown:
        return WRONG, "drawn, yet the input has no trace followed by a dump"
    if note:
        named = [j for root, j in shown if root == int(note.group(2))]
        if not named:
            return WRONG, f"the note names the search of line {note.group(2)}, which is none"
        wrong = replay_problem(lines, named[0], dot)
        return (WRONG, wrong) if wrong else (WITH_NOTE, None)
    wrong = replay_problem(lines, shown[-1][1], dot)
    if not wrong:
        return EXACT, None
    for _, j in shown[:-1]:
        if not replay_problem(lines, j, dot):
            return SILENT, f"the search whose dump is on line {j + 2} drawn, the last " \
                           f"being that of line {shown[-1][1] + 2}: {wrong}"
    return WRONG, wrong


BASES = []  # in each worker, the outputs to mutate


def share_bases(outputs):
    BASES[:] = outputs


NOTE_LINE = re.compile(r"graph-paths-draw: note: the session of line (\d+) has no whole search "
                       r"\(.+\); drawn: the search of line (\d+)\n")
OPTIONS = ([], ["--dot"], ["--steps"])
WRAPPED = re.compile(r"graph-paths-draw: line (\d+) is \d+ characters long and line \d+ continues "
                     r"it: was the capture wrapped\? Capture with script\(1\) or redirect the "
                     r"output to a file\n")


def bend(rng, data):
    """The capture as an everyday tool changes it, which must draw exactly as data does."""
    kind = rng.choice(BENDS)
    if kind == "stripped":
        return kind, re.sub(rb" +$", b"", data, flags=re.M)
    if kind == "tabs":
        return kind, data.replace(b"  ", b"\t")
    if kind == "respaced":
        return kind, re.sub(rb" +", lambda m: b" " * rng.randint(1, 3), data)
    if kind == "utf-16":  # with its byte-order mark, as a Windows editor saves it
        order = rng.choice(["le", "be"])
        mark = codecs.BOM_UTF16_LE if order == "le" else codecs.BOM_UTF16_BE
        return kind, mark + data.decode("latin-1").encode("utf-16-" + order)
    if kind == "utf-8 mark":
        return kind, b"\xef\xbb\xbf" + data
    if kind == "no blank lines":
        return kind, re.sub(rb"\n\n+", b"\n", data)
    width = 80  # as a terminal copies it, or wider than the first prompt
    if kind == "wrapped wide":
        lines = data.split(b"\n")
        first = next(line for line in lines if line.startswith(b"Enter 2"))
        width = rng.randint(len(first) + 1, max(len(first) + 1, max(map(len, lines))))
    lines = []
    for line in data.split(b"\n"):
        lines += [line[i:i + width] for i in range(0, len(line), width)] or [b""]
    return kind, b"\n".join(lines)


BENDS = ["stripped", "tabs", "respaced", "utf-16", "utf-8 mark", "no blank lines", "wrapped",
         "wrapped wide"]
LATER = ["cut in its trace", "dump header damaged", "every root refused", "bad count",
         "ended before its search"]


def damaged_later(rng, data):
    """A session of the program's output damaged in one of the ways that leave no whole search,
    as it stands after another in a capture."""
    kind = rng.choice(LATER)
    lines = data.split(b"\n")
    starts = [i for i, line in enumerate(lines) if line.startswith(b"Enqueue ")]
    dump = data.index(DUMP_LINE)
    if kind == "cut in its trace":
        header = data.count(b"\n", 0, dump)  # the index of the dump's header among the lines
        return kind, b"\n".join(lines[:rng.randint(starts[0] + 1, max(starts[0] + 1, header))])
    if kind == "dump header damaged":
        return kind, data[:dump] + rng.choice([b"3", b"x", b"0 1\n"]) + data[dump:]
    if kind == "every root refused":
        return kind, data[:data.rindex(b"Building Path Object")] + (
            b"Building Path Object to study vertex # 99999\n Using Breadth-First-Serach... \n"
            b"DepthFirstPaths constructor: vertex 99999is out of bounds 0, 2. Abort.\n")
    if kind == "bad count":
        return kind, (b"Undirected Graphs - Paths BREADTH-First-Search (Solution) \n How many "
                      b"nodes do you want in your graph(ex: 6)? The number of nodes must be a "
                      b"whole number from 0 to 2147483647. Abort.\n")
    return kind, data[:data.index(b"Ready to perform bfs")] + \
        b"\nInput ended before the dialog was complete.\n"


def met(rng, data):
    """The program's output data damaged as users have met it, named."""
    kind = rng.choice(MET)
    lines = data.split(b"\n")
    if kind in ("listing's prompt and header lost", "listing's prompt and header blanked"):
        headers = [i for i, line in enumerate(lines) if line.startswith(b"Adjacencies:")]
        i = rng.choice([headers[-1], rng.choice(headers)]) if headers else 1  # often the last
        lines[i - 1:i + 1] = [] if kind.endswith("lost") else [b"", b""]
        return kind, b"\n".join(lines)
    if kind == "a later session's start lost":
        later = rng.choice(BASES).split(b"\n")
        dump = [i for i, line in enumerate(later) if line.startswith(DUMP_LINE[:20])][-1]
        return kind, data + b"\n".join(later[rng.randint(1, dump + 1):])
    if kind == "a later banner without a line feed":
        return kind, data + b"Undirected Graphs - Paths BREADTH-First-Search (Solution) "
    if kind == "a letter of the program's words changed":
        words = [m for m in re.finditer(rb"[A-Za-z]", data)]
        at = rng.choice(words).start()
        letter = bytes([rng.choice([c for c in b"abcdefghijklmnopqrstuvwxyz" if c != data[at]])])
        return kind, data[:at] + letter + data[at + 1:]
    if kind == "the program's spelling corrected":
        return kind, data.replace(b"Serach", b"Search")
    return kind, b"\n".join(line for line in lines  # the pair prompts lost
                            if not line.startswith((b"Enter 2", b"which vertex")))


MET = ["listing's prompt and header lost", "listing's prompt and header blanked",
       "a later session's start lost", "a later banner without a line feed",
       "a letter of the program's words changed",
       "the program's spelling corrected", "the pair prompts lost"]


def runs_of(tool, data):
    return [run_in_process(tool, data, *options) for options in OPTIONS]


def check_runs(data, runs):
    """The problems of the three drawings of one input, and the class of its --dot run."""
    problems = []
    statuses = [run.status for run in runs]
    for options, (status, out, err) in zip(OPTIONS, runs):
        if status not in (0, 1) or (status == 1 and (out or err.count("\n") != 1)) or \
                (status == 0 and err and not NOTE_LINE.fullmatch(err)):
            problems.append(f"{options}: status {status}, error {err!r}")
    if len(set(statuses)) != 1:
        problems.append(f"statuses differ between the drawings: {statuses}")
    kind, wrong = classify(data, runs[1])
    if wrong:
        problems.append(f"{kind}: {wrong}")
    return problems, kind


def check_family(tool, rng, index):
    """One case: a mutated session (most cases), a bent capture, two sessions of which the
    later is damaged, or damage users have met. Returns the input, the problems and the class
    of the run of --dot."""
    base = rng.choice(BASES)
    family = index % 20
    if family < 13:
        data = mutate(rng, base)
        return (data, *check_runs(data, runs_of(tool, data)))
    if family >= 18:
        _, data = met(rng, base)
        return (data, *check_runs(data, runs_of(tool, data)))
    truth = runs_of(tool, base)
    if family < 17:
        kind, data = bend(rng, base)
        runs = runs_of(tool, data)
        if kind.startswith("wrapped") and all(WRAPPED.fullmatch(run.err) for run in runs):
            return data, [], REFUSED_LINE  # the wrap could not be undone beyond doubt
        problems = [f"{kind}: {options} drawn {run[:2]!r}, the capture itself {want[:2]!r}"
                    for options, run, want in zip(OPTIONS, runs, truth) if run != want]
        return data, problems, EXACT if not problems else classify(data, runs[1])[0]
    kind, later = damaged_later(rng, rng.choice(BASES))
    data = base + later
    runs = runs_of(tool, data)
    session_line = base.count(b"\n") + 1
    root_line = base[:base.rindex(b"Building Path Object")].count(b"\n") + 1
    problems, kind_of_run = check_runs(data, runs)
    for options, run, want in zip(OPTIONS, runs, truth):
        note = NOTE_LINE.fullmatch(run.err)
        if run.status != 0 or run.out != want.out or note is None or \
                (int(note.group(1)), int(note.group(2))) != (session_line, root_line):
            problems.append(f"{kind}: {options} status {run.status}, error {run.err!r}, "
                            f"expected the session of line {session_line} named and the "
                            f"search of line {root_line} drawn")
    return data, problems, kind_of_run


def check(tool_path, seed, save_dir, index):
    rng = random.Random(f"{seed}/{index}")
    tool = load_tool(tool_path)
    signal.alarm(GUARD_SECONDS)
    data, kind = b"", None
    try:
        data, problems, kind = check_family(tool, rng, index)
    except Exception as error:  # noqa: BLE001 - any exception is the failure looked for
        problems = [f"{type(error).__name__}: {error}"]
    finally:
        signal.alarm(0)
    if problems and save_dir:
        with open(os.path.join(save_dir, f"draw-fuzz-{index}.txt"), "wb") as f:
            f.write(data)
    return index, problems, kind


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--cases", type=int, default=3000)
    parser.add_argument("--seed", default="draw-fuzz")
    parser.add_argument("--save-dir")
    args = parser.parse_args()
    base_list = bases(args.program, args.seed)
    results, counts = [], dict.fromkeys(CLASSES, 0)
    with Pool(initializer=share_bases, initargs=(base_list,)) as pool:
        for index, problems, kind in pool.map(
                check, [os.path.abspath(args.tool)] * args.cases, [args.seed] * args.cases,
                [args.save_dir] * args.cases, range(args.cases), chunksize=25):
            if kind is not None:
                counts[kind] += 1
            results.append((f"case {index} (seed {args.seed!r})", problems[:5]))
    print(f"{args.cases} damaged captures: " + ", ".join(
        f"{kind} {count}" for kind, count in counts.items()))
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
