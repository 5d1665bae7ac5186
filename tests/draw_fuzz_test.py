#!/usr/bin/env python3
"""graph-paths-draw on mutated sessions: real outputs of graph-paths with lines deleted,
duplicated, swapped or cut, digits changed, numbers made huge, and text spliced into lines as a
terminal echoes what is typed while output scrolls.

Every case is drawn as a tree, in DOT and as steps, in this process, and must end with status 0
or 1 without an exception, within a generous time (a hang guard, not a measure). Whenever it is
drawn (status 0), the DOT must agree with the trace in its input: every neighbour list the
trace shows is exactly the drawn neighbours of that vertex, and every entry of the dump is a
tree edge. Failing inputs are saved beside the build.

usage: draw_fuzz_test.py PROGRAM TOOL [--cases N] [--seed S] [--save-dir DIR]
"""

import argparse
import os
import random
import re
import signal
import sys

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
GUARD_SECONDS = 60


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


def disagreement(data, dot):
    """What the DOT contradicts in the last trace of the input, or None."""
    lines = [line.rstrip("\r") for line in data.decode("latin-1").split("\n")]
    headers = [j for j in range(1, len(lines) - 1)
               if lines[j] == DUMP_HEADER and NEIGHBOURS.fullmatch(lines[j - 1])]
    if not headers:
        return "drawn, yet the input has no trace followed by a dump"
    j = headers[-1]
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


def check(tool_path, seed, save_dir, index):
    rng = random.Random(f"{seed}/{index}")
    data = mutate(rng, rng.choice(BASES))
    tool = load_tool(tool_path)
    signal.alarm(GUARD_SECONDS)
    try:
        problems = []
        runs = [run_in_process(tool, data, *options) for options in ([], ["--dot"], ["--steps"])]
        statuses = [run.status for run in runs]
        for options, (status, out, err) in zip(([], ["--dot"], ["--steps"]), runs):
            if status not in (0, 1) or (status == 1 and (out or err.count("\n") != 1)) or \
                    (status == 0 and err):
                problems.append(f"{options}: status {status}, error {err!r}")
        if len(set(statuses)) != 1:
            problems.append(f"statuses differ between the drawings: {statuses}")
        if statuses[1] == 0:
            wrong = disagreement(data, runs[1].out)
            if wrong:
                problems.append(wrong)
    except Exception as error:  # noqa: BLE001 - any exception is the failure looked for
        problems = [f"{type(error).__name__}: {error}"]
    finally:
        signal.alarm(0)
    if problems and save_dir:
        with open(os.path.join(save_dir, f"draw-fuzz-{index}.txt"), "wb") as f:
            f.write(data)
    return index, problems, statuses[0] if not problems else None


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
