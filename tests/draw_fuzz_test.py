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

A tenth of the cases put a session whose search cannot be drawn (cut in its trace, its dump's
header damaged, every root refused, a bad count, ended before its search) after a whole one:
the whole one must be drawn, exactly as alone, with the note naming both. A fifth bend a
capture as everyday tools do (trailing blanks stripped, tabs, runs of blanks changed, UTF-16
and UTF-8 with a byte-order mark, blank lines removed, wrapped at 80 columns): each must draw
exactly as the capture itself, or, wrapped, be refused for the wrap it cannot undo.
Failing inputs are saved beside the build.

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
DUMP_HEADER = DUMP_LINE.decode().rstrip("\n")
NEIGHBOURS = re.compile(r"getAdjVertices\(\) find vertices adjacent to (\d+): ((?:\d+, )*)")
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


def disagreement(data, dot, root_line=None):
    """What the DOT contradicts in the last trace of the input, or in the first after the line
    root_line, or None."""
    lines = [line.rstrip("\r") for line in data.decode("latin-1").split("\n")]
    headers = [j for j in range(1, len(lines) - 1)
               if lines[j] == DUMP_HEADER and NEIGHBOURS.fullmatch(lines[j - 1])
               and (root_line is None or j >= root_line)]
    if not headers:
        return "drawn, yet the input has no trace followed by a dump"
    j = headers[0 if root_line is not None else -1]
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
            listed = {int(x) for x in match.group(2).split(", ") if x}
            if neighbours.get(v, set()) != listed:
                return f"the trace lists {sorted(listed)} for {v}, the drawing " \
                       f"{sorted(neighbours.get(v, set()))}"
        i -= 1
    dump = [int(x) for x in lines[j + 1].split(", ") if x]
    for v, p in enumerate(dump):
        if p != -1 and (p, v) not in bold:
            return f"the dump reaches {v} from {p}; the drawing has no tree edge {p} -- {v}"
    return None


BASES = []  # in each worker, the outputs to mutate


def share_bases(outputs):
    BASES[:] = outputs


NOTE_LINE = re.compile(r"graph-paths-draw: note: the session of line (\d+) has no whole search "
                       r"\(.+\); drawn: the search of line (\d+)\n")
OPTIONS = ([], ["--dot"], ["--steps"])
WRAPPED = re.compile(r"graph-paths-draw: line (\d+) is 80 characters long and line \d+ continues "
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
    lines = []
    for line in data.split(b"\n"):  # wrapped at 80 columns, as a terminal copies it
        lines += [line[i:i + 80] for i in range(0, len(line), 80)] or [b""]
    return kind, b"\n".join(lines)


BENDS = ["stripped", "tabs", "respaced", "utf-16", "utf-8 mark", "no blank lines", "wrapped"]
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


def runs_of(tool, data):
    return [run_in_process(tool, data, *options) for options in OPTIONS]


def check_runs(data, runs):
    """The problems of the three drawings of one input."""
    problems = []
    statuses = [run.status for run in runs]
    for options, (status, out, err) in zip(OPTIONS, runs):
        if status not in (0, 1) or (status == 1 and (out or err.count("\n") != 1)) or \
                (status == 0 and err and not NOTE_LINE.fullmatch(err)):
            problems.append(f"{options}: status {status}, error {err!r}")
    if len(set(statuses)) != 1:
        problems.append(f"statuses differ between the drawings: {statuses}")
    if statuses[1] == 0 and not problems:
        note = NOTE_LINE.fullmatch(runs[1].err)
        wrong = disagreement(data, runs[1].out, int(note.group(2)) if note else None)
        if wrong:
            problems.append(wrong)
    return problems


def check_family(tool, rng, index):
    """One case: a mutated session (most cases), a bent capture, or two sessions of which the
    later is damaged. Returns the input, the problems and the status."""
    base = rng.choice(BASES)
    family = index % 10
    if family < 7:
        data = mutate(rng, base)
        runs = runs_of(tool, data)
        return data, check_runs(data, runs), runs[0].status
    truth = runs_of(tool, base)
    if family < 9:
        kind, data = bend(rng, base)
        runs = runs_of(tool, data)
        if kind == "wrapped" and all(WRAPPED.fullmatch(run.err) for run in runs):
            return data, [], runs[0].status  # the wrap could not be undone beyond doubt
        problems = [f"{kind}: {options} drawn {run[:2]!r}, the capture itself {want[:2]!r}"
                    for options, run, want in zip(OPTIONS, runs, truth) if run != want]
        return data, problems, runs[0].status
    kind, later = damaged_later(rng, rng.choice(BASES))
    data = base + later
    runs = runs_of(tool, data)
    session_line = base.count(b"\n") + 1
    root_line = base[:base.rindex(b"Building Path Object")].count(b"\n") + 1
    problems = check_runs(data, runs)
    for options, run, want in zip(OPTIONS, runs, truth):
        note = NOTE_LINE.fullmatch(run.err)
        if run.status != 0 or run.out != want.out or note is None or \
                (int(note.group(1)), int(note.group(2))) != (session_line, root_line):
            problems.append(f"{kind}: {options} status {run.status}, error {run.err!r}, "
                            f"expected the session of line {session_line} named and the "
                            f"search of line {root_line} drawn")
    return data, problems, runs[0].status


def check(tool_path, seed, save_dir, index):
    rng = random.Random(f"{seed}/{index}")
    tool = load_tool(tool_path)
    signal.alarm(GUARD_SECONDS)
    data, status = b"", None
    try:
        data, problems, status = check_family(tool, rng, index)
    except Exception as error:  # noqa: BLE001 - any exception is the failure looked for
        problems = [f"{type(error).__name__}: {error}"]
    finally:
        signal.alarm(0)
    if problems and save_dir:
        with open(os.path.join(save_dir, f"draw-fuzz-{index}.txt"), "wb") as f:
            f.write(data)
    return index, problems, status if not problems else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("--cases", type=int, default=3000)
    parser.add_argument("--seed", default="draw-fuzz")
    parser.add_argument("--save-dir")
    args = parser.parse_args()
    base_list = bases(args.program, args.seed)
    results, drawn = [], 0
    with Pool(initializer=share_bases, initargs=(base_list,)) as pool:
        for index, problems, status in pool.map(
                check, [os.path.abspath(args.tool)] * args.cases, [args.seed] * args.cases,
                [args.save_dir] * args.cases, range(args.cases), chunksize=25):
            drawn += status == 0
            results.append((f"case {index} (seed {args.seed!r})", problems[:5]))
    print(f"{drawn} of {args.cases} mutated sessions were drawn, the rest refused")
    return report_cases(results, show_passed=False)


if __name__ == "__main__":
    sys.exit(main())
