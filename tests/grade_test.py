#!/usr/bin/env python3
"""graph-paths-draw --grade against records made by the page's own core under Node.

The practices of grade/records.tsv and of page/practice-cases.tsv are worked by the core
(page/core.js); each record's text, graded against its session, must be this session's record
with the very score the page showed from it. The rows of grade/damaged.tsv bend one of those
records (another session's, truncated, reordered, edited by hand, its end line made again after
an edit) and name the one line --grade must write of it. The command itself: its lines and
total, --format=tsv, its statuses and its usage errors. The SHA-256 of the page, which the
session's digest and the end line rest on, against Python's on texts of awkward lengths.

usage: grade_test.py PROGRAM TOOL NODE
"""

import argparse
import hashlib
import io
import json
import os
import subprocess
import sys
import tempfile

from page_core_test import message, table_cases
from support import hang
from support.program import output_of
from support.report import report_cases
from support.tool import load_tool, run_command

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
PAGE = os.path.join(PROJECT, "tools", "graph_paths_draw", "page")
RECORDS = os.path.join(HERE, "grade", "records.tsv")
DAMAGED = os.path.join(HERE, "grade", "damaged.tsv")


def rows(path, fields):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            row = line.rstrip("\n").split("\t")
            if len(row) != fields:
                raise SystemExit(f"{path}: {line!r} has {len(row)} fields, not {fields}")
            yield row


def bent(text, edits, sha256):
    """A record's text with the edits of a row of grade/damaged.tsv made to it, in turn:
    truncate:N (its first N lines kept), cut:N (its last N bytes cut), swap:A:B, delete:N,
    set:N:TEXT (line N replaced, _ for a space), append:TEXT (a line added at the end), bytes:N
    (a byte that is no UTF-8 put in line N), resign (its end line made again for the lines
    before it)."""
    data = text.encode()
    for edit in edits.split():
        kind, *args = edit.split(":", 2)
        lines = data.split(b"\n")[:-1]
        if kind == "truncate":
            lines = lines[:int(args[0])]
        elif kind == "swap":
            a, b = int(args[0]) - 1, int(args[1]) - 1
            lines[a], lines[b] = lines[b], lines[a]
        elif kind == "delete":
            del lines[int(args[0]) - 1]
        elif kind == "set":
            lines[int(args[0]) - 1] = args[1].replace("_", " ").encode()
        elif kind == "append":
            lines.append(args[0].replace("_", " ").encode())
        elif kind == "bytes":
            lines[int(args[0]) - 1] += b"\xff"
        elif kind == "resign":
            body = b"".join(line + b"\n" for line in lines[:-1])
            lines[-1] = b"end " + sha256(body).hexdigest()[:16].encode()
        if kind == "cut":
            data = data[:-int(args[0])]
        else:
            data = b"".join(line + b"\n" for line in lines)
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("tool")
    parser.add_argument("node")
    args = parser.parse_args()
    tool = load_tool(args.tool)
    from graph_paths_draw import grade, page
    examples = os.path.join(PROJECT, "examples")
    outputs, searches, sessions = {}, {}, []
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            outputs[name] = output_of(args.program, open(os.path.join(examples, name),
                                                         "rb").read())
            searches[name] = tool.parse(io.BytesIO(outputs[name]))
            facts = page._facts(searches[name])
            sessions.append({"search": facts["search"], "words": facts["words"],
                             "pairs": facts["whatIf"]["pairs"]})
    # An exercise, as the teacher makes its session: --exercise's input run through the program.
    made_input = run_command(args.tool, b"", "--exercise", "5", timeout=hang.bound(60)).stdout
    outputs["exercise 5"] = output_of(args.program, made_input)
    searches["exercise 5"] = tool.parse(io.BytesIO(outputs["exercise 5"]))
    facts = page._facts(searches["exercise 5"])
    sessions.append({"search": facts["search"], "words": facts["words"],
                     "pairs": facts["whatIf"]["pairs"]})
    index = {name: i for i, name in enumerate(outputs)}
    practices = [(name, where, hash_, [] if ms == "-" else ms.split(), None if score == "-"
                  else score) for name, where, hash_, ms, score in rows(RECORDS, 5)]
    practices += [(f"practice case: {name}", where, hash_, ms, "page")
                  for name, where, hash_, ms, _ in table_cases()]
    runs = [{"session": index[where], "address": hash_,
             "messages": [message(m) for m in ms], "pairs": sessions[index[where]]["pairs"],
             "exercise": {"seed": "5", "vertices": 8, "density": 25}
             if where == "exercise 5" else None}
            for _, where, hash_, ms, _ in practices]
    texts = ["", "abc", "a" * 55, "a" * 56, "a" * 63, "a" * 64, "a" * 119, "a" * 1000,
             "vertex \u00e9\u4e2d\U0001f600\n" * 9]
    done = subprocess.run([args.node, os.path.join(HERE, "page", "core.js"), PAGE],
                          input=json.dumps({"sessions": [{"search": s["search"],
                                                          "words": s["words"]}
                                                         for s in sessions],
                                            "runs": runs, "texts": texts}).encode(),
                          capture_output=True, timeout=hang.bound(120))
    if done.returncode != 0:
        print(f"FAILED: node exited {done.returncode}: {done.stderr.decode()[-2000:]}")
        return 1
    seen = json.loads(done.stdout)
    results = [("the page's SHA-256 is Python's", [
        f"{text[:20]!r}: {got}" for text, got in zip(texts, seen["hashes"])
        if got != hashlib.sha256(text.encode()).hexdigest()])]
    made = {}
    for (name, where, hash_, _, score), snapshots in zip(practices, seen["runs"]):
        last = snapshots[-1]
        made[name] = (where, last["recordText"])
        pairs = [tuple(p) for p in sessions[index[where]]["pairs"]]
        g = grade.grade(searches[where], last["recordText"].encode(), pairs)
        problems = []
        if score != "page" and last["recordScore"] != score:
            problems.append(f"the page's score {last['recordScore']!r}, expected {score!r}")
        got = g.scored[0] if g.scored else None
        if g.verdict != "this" or got != last["recordScore"]:
            problems.append(f"--grade: {g.verdict} {g.line} {g.why} {got!r}, the page "
                            f"{last['recordScore']!r}")
        results.append((f"{name} ({where} {hash_}): --grade gives the page's score", problems))
    with tempfile.TemporaryDirectory() as folder:
        results += damaged_cases(args, grade, searches, made, folder)
        results += command_cases(args, outputs, made, folder)
    return report_cases(results, show_passed=False)


def damaged_cases(args, grade, searches, made, folder):
    results = []
    for name, base, session, edits, want in rows(DAMAGED, 5):
        where, text = made[base]
        data = text.encode() if edits == "-" else bent(text, edits, hashlib.sha256)
        g = grade.grade(searches[session], data, [])
        got = grade.text_line("R", g)
        results.append((f"damaged: {name}", [] if got == f"R: {want}" else
                        [f"{got!r}, expected {'R: ' + want!r}"]))
    return results


def command_cases(args, outputs, made, folder):
    """The command: one line a record and the total, in the order given; the table; the
    statuses; usage errors."""
    session = os.path.join(folder, "cycle.out")
    with open(session, "wb") as f:
        f.write(outputs["cycle.txt"])
    paths = {}
    for i, key in enumerate(("shown, then right", "back, and a name", "nothing asked")):
        paths[key] = os.path.join(folder, f"r{i}.txt")
        with open(paths[key], "w", encoding="utf-8") as f:
            f.write(made[key][1])
    foreign = os.path.join(folder, "grid.txt")
    with open(foreign, "w", encoding="utf-8") as f:
        f.write(made["a larger graph"][1])
    r0, r1, r2 = paths.values()
    exercise = os.path.join(folder, "exercise.out")
    with open(exercise, "wb") as f:
        f.write(outputs["exercise 5"])
    exercise_record = os.path.join(folder, "exercise.txt")
    with open(exercise_record, "w", encoding="utf-8") as f:
        f.write(made["an exercise"][1])
    what_if = os.path.join(folder, "what-if.txt")
    with open(what_if, "w", encoding="utf-8") as f:
        f.write(made["a what-if's pairs"][1])
    missing = os.path.join(folder, "missing.txt")
    cases = [
        ("three records", ["--grade", session, r0, r1, r2], 0, [
            f"{r0}: steps 1 to 3 of 6: 1 of 3 steps right at the first try, 1 shown "
            "(this session's record)",
            f"{r1}: Ada Lovelace: steps 5 to 6 of 6: 1 of 2 steps right at the first try "
            "(this session's record)",
            f"{r2}: nothing asked (this session's record)",
            "total: 3 records, 3 graded, 0 of another session, 0 damaged"], ""),
        ("another session's and a missing one", ["--grade", session, foreign, missing, r1], 1, [
            f"{foreign}: another session's record, line 2: its digest is not this session's",
            f"{missing}: cannot be read: No such file or directory",
            f"{r1}: Ada Lovelace: steps 5 to 6 of 6: 1 of 2 steps right at the first try "
            "(this session's record)",
            "total: 3 records, 1 graded, 1 of another session, 0 damaged, 1 unreadable"], ""),
        ("a what-if's record, its search worked out from the session's pairs",
         ["--grade", session, what_if], 0, [
             f"{what_if}: steps 1 to 2 of 5: 1 of 2 steps right at the first try "
             "(this session's record)",
             "total: 1 record, 1 graded, 0 of another session, 0 damaged"], ""),
        ("an exercise's record names the exercise", ["--grade", exercise, exercise_record], 0, [
            f"{exercise_record}: steps 1 to 2 of 8: 0 of 2 steps right at the first try, 2 shown "
            "(this session's record of the exercise --exercise 5 --vertices 8 --density 25)",
            "total: 1 record, 1 graded, 0 of another session, 0 damaged"], ""),
        ("the table", ["--grade", "--format=tsv", session, r1, foreign], 1, [
            "\t".join(grade_header()),
            f"{r1}\tAda Lovelace\tthis\t\t2\t6\t1\t0\t\t\t\t\t\tsteps 5 to 6 of 6: 1 of 2 "
            "steps right at the first try\t",
            f"{foreign}\t\tother\t2\t\t\t\t\t\t\t\t\t\t\tits digest is not this session's"], ""),
        ("a session that is no session", ["--grade", r1, r1], 1, [],
         "graph-paths-draw: no completed search: the input holds no graph-paths session"),
        ("no record", ["--grade", session], 2, [],
         "graph-paths-draw: --grade needs the session and at least one record (see --help)"),
        ("--format without --grade", ["--format=tsv", session], 2, [],
         "graph-paths-draw: --format goes with --grade (see --help)"),
        ("--grade with a drawing", ["--grade", "--steps", session, r1], 2, [],
         "graph-paths-draw: argument --steps: not allowed with argument --grade (see --help)"),
        ("two files to draw", [session, r1], 2, [],
         f"graph-paths-draw: unrecognized arguments: {r1} (see --help)"),
    ]
    results = []
    for name, words, status, out, err in cases:
        done = run_command(args.tool, b"", *words, timeout=hang.bound(60))
        problems = []
        if done.returncode != status:
            problems.append(f"status {done.returncode}, expected {status}")
        lines = done.stdout.decode().splitlines()
        if lines != out:
            problems.append(f"output {lines}, expected {out}")
        error = done.stderr.decode()
        if (err == "" and error) or not error.startswith(err) or "Traceback" in error:
            problems.append(f"standard error {error!r}, expected {err!r}")
        results.append((f"the command: {name}", problems))
    return results


def grade_header():
    from graph_paths_draw import grade
    return grade.TSV_HEADER


if __name__ == "__main__":
    sys.exit(main())
