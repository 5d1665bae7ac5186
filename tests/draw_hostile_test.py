#!/usr/bin/env python3
"""graph-paths-draw on hostile input and in hostile surroundings, run as a user runs it.

Each row of CASES names an input built by code (the program's real output bent as a terminal
or a careless edit would bend it, or made up), the tool's arguments, a shell redirection of
its streams, and the expected status and message. Fixed fixtures are rows of draw/cases.tsv
instead; no case is in both. Every run must end in time, give exactly its status, write
nothing on standard output when it fails, and never a traceback; standard error is exactly
the one line "graph-paths-draw: " + the message. Drawn cases also state what the drawing must
hold. Every check of the reader has a row here or in draw/cases.tsv that only it refuses.

usage: draw_hostile_test.py PROGRAM TOOL
"""

import os
import pty
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from support import hang
from support.report import error_line_problems, report_cases
from support.sessions import blanks_stripped, program_shaped_output
from support.terminal import read_all

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
TRIANGLE = b"3\n0 1\n0 2\n1 2\n-1 -1\n0\n"            # every vertex reached
TRIANGLE_AND_ONE = b"4\n0 1\n0 2\n1 2\n-1 -1\n0\n"    # vertex 3 never reached
TWO_PIECES = b"5\n0 1\n3 4\n-1 -1\n0\n"               # 3 -- 4 never reached
HEXAGON = b"6\n0 1 1 2 2 3 3 4 4 5 0 5 -1 -1\n0\n"
DUMP_LINE = b"The fromVertex[ ] array data member of the Path instance contains: \n"
BROKEN = "the trace of the search from 0 is not that of a breadth-first search: "


def program(data):
    return subprocess.run([PROGRAM], input=data, capture_output=True, timeout=hang.bound(60)).stdout


def after_line(data, line, extra):
    """The program's output for data, with the text extra inserted after the line line."""
    return program(data).replace(line + b"\n", line + b"\n" + extra, 1)


def replace(data, old, new, count=1):
    out = program(data)
    assert old in out, old
    return out.replace(old, new, count)


def replace_last(data, old, new):
    """The program's output for data, with the last occurrence of old replaced: in the listing
    that the search ran over."""
    out = program(data)
    at = out.rindex(old)
    return out[:at] + new + out[at + len(old):]


def bent(data, *replacements):
    """The program's output for data, with the first occurrence of each old text replaced."""
    out = program(data)
    for old, new in replacements:
        assert old in out, old
        out = out.replace(old, new, 1)
    return out


def trace_only(n, lines):
    """A session that is only its count, a root and the trace lines given."""
    return (b"NOTE: All vertex IDs must be from zero to %d (inclusive)\n" % (n - 1)
            + b"Building Path Object to study vertex # 0\n Using Breadth-First-Serach... \n"
            + b"".join(line + b"\n" for line in lines))


def swapped_dequeues(data):
    """The trace with the blocks of its second and third dequeue swapped."""
    out = program(data)
    blocks = re.split(rb"(?=^Dequeue  )", out, flags=re.M)
    blocks[2], blocks[3] = blocks[3], blocks[2]
    return b"".join(blocks)


def refused_roots():
    return program(b"20000\n0 1\n-1 -1\n" + b"20000\n" * 1000 + b"0")


def file_of(relative):
    with open(os.path.join(PROJECT, relative), "rb") as f:
        return f.read()


def example(name):
    """The program's output for one of the shipped examples."""
    return program(file_of(f"examples/{name}.txt"))


def tree_of(name):
    return file_of(f"tests/draw/example-{name}.tree").decode()


def wrapped(data, width):
    """data as a terminal of the width shows it, copied: every longer line cut at the width."""
    return b"\n".join(line[i:i + width] or b"" for line in data.split(b"\n")
                      for i in range(0, max(len(line), 1), width))


def without_blank_lines(data):
    return re.sub(rb"\n\n+", b"\n", data)


def last_listing_cut(data, keep):
    """data with the last listing's lines after the first keep ones dropped."""
    at = data.rindex(b"Adjacencies")
    end = data.index(b"Enter 2", at)
    return data[:at] + b"\n".join(data[at:end].split(b"\n")[:keep + 1]) + b"\n" + data[end:]


def last_listing_gone(data):
    """data without its last listing, header and lines, as if its pair prompt had none."""
    at = data.rindex(b"Adjacencies")
    return data[:at] + data[data.index(b"Enter 2", at):]


def cycle_then(later):
    """The cycle example's session, then a later session (89 lines, its root on line 62)."""
    return lambda: example("cycle") + later()


def grid_cut_at(lines):
    return b"".join(example("grid").splitlines(keepends=True)[:lines])


def long_list_separator_lost():
    """A star of 20,000 vertices whose root's list in the trace, 110 KB, loses one separator
    past its first piece (the reader checks long lists 64 KiB at a time)."""
    data = program_shaped_output(20000, [(0, v) for v in range(1, 20000)], 0)
    at = data.index(b"find vertices adjacent to 0: ")
    return data[:at] + data[at:].replace(b"15000, 15001", b"15000 15001", 1)


def lines_changed(data, first, last, new=None):
    """The program's output for data with its lines first to last (from 1) removed, or each
    made the line new."""
    lines = program(data).split(b"\n")
    lines[first - 1:last] = [] if new is None else [new] * (last - first + 1)
    return b"\n".join(lines)


def then_tail(first, later, line):
    """The session of first, then the output of later from its line line on, as when a student
    appends part of a second run."""
    return program(first) + b"".join(program(later).splitlines(keepends=True)[line - 1:])


def path_of(n):
    return b"%d\n" % n + b"".join(b"%d %d\n" % (v, v + 1) for v in range(n - 1)) + b"-1 -1\n0\n"


def note(session, why, root):
    return f"note: the session of line {session} has no whole search ({why}); drawn: the " \
           f"search of line {root}"


WRAP = "is 14 characters long and line 164 continues it: was the capture wrapped? Capture with " \
       "script(1) or redirect the output to a file"
TWO_EDGES = b"4\n0 1\n2 3\n-1 -1\n0\n"  # the listing of 2 -- 3 on lines 14 to 18
LOST = "its banner and vertex count are lost: line {0} stands after a search's dump but belongs " \
       "before one"
UNDER_NO_HEADER = "the graph after the last pair is not known: line {} looks like a line of an " \
                  "adjacency listing, but stands under no listing header, and the search did not " \
                  "reach every vertex"
BAD_COUNT = (b"Undirected Graphs - Paths BREADTH-First-Search (Solution) \n How many nodes do you "
             b"want in your graph(ex: 6)? The number of nodes must be a whole number from 0 to "
             b"2147483647. Abort.\n")


# name, input (bytes, or a callable making them), arguments, shell redirections, status,
# standard error (a text its one line must hold; "" for none), what standard output must hold.
CASES = [
    ("echo-inside-last-listing-all-reached",
     lambda: after_line(TRIANGLE, b"1: 0, 2, ", b"-1 -1\n"), "--dot", "", 0, "",
     "1 -- 2 [style=dashed"),
    ("echo-inside-last-listing-some-unreached",
     lambda: after_line(TRIANGLE_AND_ONE, b"1: 0, 2, ", b"-1 -1\n"), "--dot", "", 1,
     "the graph after the last pair is not known: the adjacency listing under line 21 is "
     "broken at line 24, and the search did not reach every vertex", None),
    ("listing-line-lost-before-the-next-prompt",
     lambda: replace_last(TRIANGLE_AND_ONE, b"\n3: \n\n", b"\n"), "", "", 1,
     "the graph after the last pair is not known: the adjacency listing under line 21 is "
     "broken at line 25, and the search did not reach every vertex", None),
    ("line-doubled-in-an-earlier-listing-is-counted",
     lambda: bent(TRIANGLE, (b"\n0: 1, \n", b"\n0: 1, \n0: 1, \n"),
                  (b"Dequeue  1\n", b"Dequeue  1\n4\n")), "", "", 1,
     BROKEN + "line 33 breaks into the trace of the search", None),
    ("no-listing-for-edges-of-the-trace",
     lambda: trace_only(3, [b"Enqueue 0", b"Dequeue  0",
                            b"getAdjVertices() find vertices adjacent to 0: 1, ", b"Dequeue  1",
                            b"getAdjVertices() find vertices adjacent to 1: 0, ",
                            DUMP_LINE.rstrip(b"\n"), b"-1, 0, -1, "]), "", "", 1,
     "the graph after the last pair is not known: no adjacency listing stands before the "
     "search, and the search did not reach every vertex", None),
    ("echo-inside-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, 1\n0, \n"), "", "", 1,
     "line 36: the fromVertex dump is broken after 2 entries", None),
    ("dump-one-entry-short",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, \n"), "", "", 1,
     "line 36: the fromVertex dump is cut short: 2 of 3 entries", None),
    ("dump-one-entry-long",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, 0, 0, \n"), "", "", 1,
     "line 36: the fromVertex dump has 4 entries for 3 vertices", None),
    ("dump-names-a-vertex-the-trace-never-reaches",
     lambda: replace(TRIANGLE_AND_ONE, b"\n-1, 0, 0, -1, \n", b"\n-1, 0, 0, 0, \n"), "", "",
     1, "line 39: the trace does not agree with the fromVertex dump: the dump names vertices "
        "that the trace never reaches", None),
    ("listing-disagrees-with-trace",
     lambda: replace(TRIANGLE, b"\n2: 0, 1, \n\n", b"\n2: 0, \n\n"), "", "", 1,
     "line 22: the adjacency listing before the search disagrees with the trace: the list of 2 "
     "differs from line 34",
     None),
    ("unreached-list-not-mirrored",
     lambda: replace_last(TWO_PIECES, b"\n4: 3, \n", b"\n4: \n"), "", "", 1,
     "line 19: 4 is in the list of 3, but 3 is not in the list of 4", None),
    ("unreached-list-holds-its-own-vertex",
     lambda: replace_last(TWO_PIECES, b"\n4: 3, \n", b"\n4: 3, 4, \n"), "", "", 1,
     "line 20: the list of 4 holds 4, which cannot be", None),
    ("unreached-list-holds-a-vertex-twice",
     lambda: replace_last(TWO_PIECES, b"\n4: 3, \n", b"\n4: 3, 3, \n"), "", "", 1,
     "line 20: the list of 4 holds 3, which cannot be", None),
    ("dequeues-out-of-order",
     lambda: swapped_dequeues(HEXAGON), "", "", 1,
     BROKEN + "line 67: the trace dequeues 5 where a breadth-first search takes 1", None),
    ("dequeue-from-an-empty-queue",
     lambda: replace(TRIANGLE, DUMP_LINE, b"Dequeue  2\n" + DUMP_LINE), "", "", 1,
     BROKEN + "line 35: the trace dequeues 2 from an empty queue", None),
    ("trace-ends-with-vertices-queued",
     lambda: program(TRIANGLE).replace(
         b"Dequeue  2\ngetAdjVertices() find vertices adjacent to 2: 0, 1, \n", b""), "", "",
     1, BROKEN + "line 33: the trace ends while 1 vertices are still queued", None),
    ("list-holds-the-vertex-count",
     lambda: replace(HEXAGON, b"adjacent to 0: 1, 5, \n", b"adjacent to 0: 1, 5, 6, \n"), "",
     "", 1, BROKEN + "line 66: 6 in the list of 0 is not a vertex", None),
    ("list-holds-the-last-vertex",
     lambda: program(HEXAGON), "", "", 0, "",
     "0\n├── 1\n│   └── 2\n│       └── 3\n└── 5\n    └── 4\n"),
    ("root-is-not-a-vertex",
     lambda: trace_only(3, [b"Enqueue 0"]).replace(b"# 0\n", b"# 3\n").replace(
         b"Enqueue 0", b"Enqueue 3") + DUMP_LINE + b"-1, -1, -1, \n", "", "", 1,
     "the trace of the search from 3 is not that of a breadth-first search: line 4: the root 3 "
     "is not a vertex", None),
    ("line-breaks-into-the-start-of-the-search",
     lambda: after_line(TRIANGLE, b" Using Breadth-First-Serach... ", b"0 1\n"), "", "", 1,
     BROKEN + "line 28 breaks into the start of the search", None),
    ("echo-inside-trace",
     lambda: after_line(TRIANGLE, b"Dequeue  1", b"4\n"), "", "", 1,
     BROKEN + "line 32 breaks into the trace of the search", None),
    ("cut-in-the-trace",
     lambda: program(TRIANGLE).split(b"Dequeue  2")[0], "", "", 1,
     "no completed search: the input ends in the trace of the search from 0", None),
    ("count-alone-claims-a-billion-vertices",
     b"NOTE: All vertex IDs must be from zero to 999999999 (inclusive)\n"
     b"Building Path Object to study vertex # 0\n", "", "", 1,
     "no completed search: no root was accepted", None),
    ("count-of-ten-digits",
     b"NOTE: All vertex IDs must be from zero to 9999999999 (inclusive)\n", "", "", 1,
     "no completed search: the session ended before its search", None),
    ("count-of-eleven-digits",
     b"NOTE: All vertex IDs must be from zero to 10000000000 (inclusive)\n", "", "", 1,
     "no completed search: the input holds no graph-paths session", None),
    ("root-line-with-junk-after-the-id",
     lambda: program(TRIANGLE).replace(b"vertex # 0\n", b"vertex # 0x\n"), "", "", 1,
     "no completed search: line 26 does not read as the program writes the root of the search "
     "that follows it", None),
    ("not-enough-memory-for-the-graph",
     lambda: file_of("tests/transcripts/huge-count-out-of-memory.out"), "", "", 1,
     "no completed search: the session ended before its search", None),
    ("count-of-4301-digits",
     b"NOTE: All vertex IDs must be from zero to " + b"9" * 4301 + b" (inclusive)\n", "", "",
     1, "no completed search: the input holds no graph-paths session", None),
    ("4301-digits-in-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0, " + b"9" * 4301 + b", \n"), "",
     "", 1, "line 36: the fromVertex dump is broken after 2 entries", None),
    ("4301-digits-in-a-dequeue",
     lambda: replace(TRIANGLE, b"Dequeue  1\n", b"Dequeue  " + b"1" * 4301 + b"\n"), "", "",
     1, BROKEN + "line 31 breaks into the trace of the search", None),
    ("200000-digits-in-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, " + b"1" * 200000 + b"\n"), "", "",
     1, "line 36: the fromVertex dump is broken after 1 entries", None),
    ("200000-digits-in-the-listing",
     lambda: replace(TRIANGLE, b"\n2: 0, 1, \n\n", b"\n2: " + b"0" * 200000 + b"\n\n"), "",
     "", 0, "", "0\n"),
    ("nul-and-non-utf8-bytes-around-a-session",
     lambda: b"\x00\xff\xfe junk\n" + program(TRIANGLE) + b"\xc3\x28\x00\n", "--ascii", "",
     0, "", "0\n|-- 1\n`-- 2\n"),
    ("nul-inside-the-dump",
     lambda: replace(TRIANGLE, b"\n-1, 0, 0, \n", b"\n-1, 0,\x00 0, \n"), "", "", 1,
     "line 36: the fromVertex dump is broken after 1 entries", None),
    ("cr-only-line-ends",
     lambda: program(TRIANGLE).replace(b"\n", b"\r"), "", "", 1,
     "no completed search: the input holds no graph-paths session", None),
    ("a-thousand-refused-roots", refused_roots, "", "", 0, "", "0\n└── 1\nnot reached: 2, "),
    # The not-reached line is written in pieces of 4,096 ids: none runs into the next.
    ("more-than-4096-never-reached", lambda: program(b"10000\n-1 -1\n0\n"), "", "", 0, "",
     "\nnot reached: 1, 2, 3, "),
    ("more-than-4096-never-reached-first-pieces", lambda: program(b"10000\n-1 -1\n0\n"), "", "",
     0, "", ", 4095, 4096, 4097, 4098, "),
    ("more-than-4096-never-reached-last-piece", lambda: program(b"10000\n-1 -1\n0\n"), "", "",
     0, "", ", 8191, 8192, 8193, 8194, "),
    ("more-than-4096-never-reached-steps", lambda: program(b"10000\n-1 -1\n0\n"), "--steps", "",
     0, "", ", 4096, 4097, "),
    ("directory-as-standard-input-with-a-file",
     lambda: program(TRIANGLE), "FILE", "< /tmp", 0, "", "0\n"),
    ("directory-as-standard-input", b"", "", "< /tmp", 2,
     "cannot read standard input: Is a directory", None),
    ("closed-standard-input-with-a-file",
     lambda: program(TRIANGLE), "FILE", "<&-", 0, "", "0\n"),
    ("closed-standard-input", b"", "", "<&-", 2,
     "cannot read standard input: Bad file descriptor", None),
    ("closed-standard-output", lambda: program(TRIANGLE), "FILE", ">&-", 2,
     "cannot write the drawing: Bad file descriptor", None),
    ("full-standard-output", lambda: program(TRIANGLE), "FILE", "> /dev/full", 2,
     "cannot write the drawing: No space left on device", None),
    ("closed-standard-error-and-a-missing-file", b"", "/nonexistent", "2>&-", 2, None, None),
    ("help-with-closed-standard-output", b"", "--help", ">&-", 2,
     "cannot write the help: Bad file descriptor", None),
    ("short-help", b"", "-h", "", 0, "", "usage: graph-paths-draw"),
    ("abbreviated-option", lambda: program(TRIANGLE), "--as FILE", "", 2,
     "unrecognized arguments: --as (see --help)", None),
    # A later session without a whole search: the earlier whole one is drawn, with a note.
    ("later-session-cut-in-its-trace", cycle_then(lambda: grid_cut_at(280)), "", "", 0,
     note(90, "its trace is cut at line 369", 62), tree_of("cycle")),
    ("later-session-with-its-dump-header-damaged",
     cycle_then(lambda: example("grid").replace(b"The fromVertex", b"3The fromVertex")), "", "",
     0, note(90, BROKEN + "line 379 breaks into the trace of the search", 62), tree_of("cycle")),
    ("later-session-with-every-root-refused",
     cycle_then(lambda: program(b"3\n0 1\n-1 -1\n7\n")), "", "", 0,
     note(90, "no root was accepted", 62), tree_of("cycle")),
    ("later-session-with-a-bad-count", cycle_then(lambda: BAD_COUNT), "", "", 0,
     note(90, "no vertex count was accepted", 62), tree_of("cycle")),
    ("later-session-ended-before-its-search", cycle_then(lambda: program(b"3\n0 1\n")), "",
     "", 0, note(90, "it ends before its search", 62), tree_of("cycle")),
    ("later-session-whose-count-line-has-text-after-it",
     cycle_then(lambda: example("grid").replace(b"(inclusive)\n", b"(inclusive)x\n", 1)), "",
     "", 0, note(90, "line 91 does not read as the program writes the vertex count", 62),
     tree_of("cycle")),
    ("no-session-with-a-whole-search", lambda: grid_cut_at(280) + b"".join(
        example("cycle").splitlines(keepends=True)[:70]), "",
     "", 1, "no completed search: the input ends in the trace of the search from 0", None),
    ("count-just-past-its-lower-bound",
     lambda: example("cycle").replace(b"zero to 5 (inclusive)", b"zero to -2 (inclusive)"), "",
     "", 1, "no completed search: line 2 does not read as the program writes the vertex count",
     None),
    ("count-at-its-lower-bound", lambda: program(b"1\n-1 -1\n0\n"), "", "", 0, "", "0\n"),
    # Damage in a refused root's lines leaves the search that follows it whole.
    ("echo-after-a-refused-root",
     lambda: replace(b"7\n0 1\n-1 -1\n9\n0\n", b"DepthFirstPaths constructor: vertex 9is",
                     b"0\nDepthFirstPaths constructor: vertex 9is"), "", "", 0, "",
     "0\n└── 1\nnot reached: 2, 3, 4, 5, 6\n"),
    # A listing's lines under no header are never passed over.
    ("listing-header-replaced-by-a-count-line",
     lambda: replace(b"3\n1 2\n-1 -1\n0\n", b"Adjacencies: All Vertices and their respective "
                     b"adj lists:", b" How many nodes do you want in your graph(ex: 6)? NOTE: "
                     b"All vertex IDs must be from zero to 2 (inclusive)"), "--dot", "", 1,
     "the graph after the last pair is not known: line 8 looks like a line of an adjacency "
     "listing, but stands under no listing header, and the search did not reach every vertex",
     None),
    ("count-line-moved-inside-a-listing",
     lambda: bent(b"3\n1 2\n-1 -1\n0\n", (b"? NOTE: All vertex IDs must be from zero to 2 "
                                          b"(inclusive)\n", b"?\n"),
                  (b"1: 2, \n", b"1: 2, \nNOTE: All vertex IDs must be from zero to 2 "
                                b"(inclusive)\n")), "--dot", "", 1,
     "the graph after the last pair is not known: line 11 looks like a line of an adjacency "
     "listing, but stands under no listing header, and the search did not reach every vertex",
     None),
    # The blanks and encodings that tools change draw as the capture itself.
    ("trailing-blanks-stripped", lambda: re.sub(rb" +$", b"", example("grid"), flags=re.M), "",
     "", 0, "", tree_of("grid")),
    ("trailing-blanks-stripped-from-every-other-line",
     lambda: blanks_stripped(example("grid"), lambda i: i % 2), "", "", 0, "", tree_of("grid")),
    ("trailing-blanks-stripped-from-the-middle-on",
     lambda: blanks_stripped(example("grid"), lambda i: i > 40), "", "", 0, "", tree_of("grid")),
    ("tabs-for-runs-of-blanks", lambda: example("grid").replace(b"  ", b"\t"), "", "", 0, "",
     tree_of("grid")),
    ("runs-of-blanks-changed", lambda: example("grid").replace(b" ", b"   "), "", "", 0, "",
     tree_of("grid")),
    ("utf-16-with-its-mark",
     lambda: b"\xff\xfe" + example("grid").decode().encode("utf-16-le"), "", "", 0, "",
     tree_of("grid")),
    ("utf-16-big-endian-with-its-mark",
     lambda: b"\xfe\xff" + example("grid").decode().encode("utf-16-be"), "", "", 0, "",
     tree_of("grid")),
    ("utf-8-with-its-mark", lambda: b"\xef\xbb\xbf" + example("grid"), "", "", 0, "",
     tree_of("grid")),
    ("wrapped-at-80-columns", lambda: wrapped(example("grid"), 80), "", "", 0, "",
     tree_of("grid")),
    ("wrapped-where-a-line-may-have-ended", lambda: wrapped(example("cycle"), 14), "", "", 1,
     "line 163 " + WRAP, None),
    ("wrapped-wider-than-the-first-prompt", lambda: wrapped(program(path_of(40)), 120), "", "",
     0, "", "0\n└── 1\n    └── 2\n"),
    ("wrapped-wide-where-one-line-may-have-been-cut",
     lambda: wrapped(program(b"3\n0 1\n-1 -1\n0\n9\n"), 130), "", "", 1,
     "line 24 is 130 characters long and line 25 continues it: was the capture wrapped? Capture "
     "with script(1) or redirect the output to a file", None),
    ("wrapped-wide-where-two-lines-were-cut",
     lambda: wrapped(program(b"3\n0 1\n-1 -1\n0\n9\n8\n"), 130), "", "", 0, "",
     "0\n└── 1\nnot reached: 2\n"),
    # The lines a message names in a wrapped capture are the input's: a joined line by its
    # first, and the line right after one.
    ("wrapped-and-a-joined-line-damaged",
     lambda: wrapped(program(TRIANGLE).replace(b"Building", b"Bxilding"), 80), "", "", 1,
     "no completed search: line 31 does not read as the program writes the root of the search "
     "that follows it", None),
    ("wrapped-and-an-echo-right-after-a-joined-line",
     lambda: wrapped(after_line(TRIANGLE, b"which vertex between 0 and 2(inclusive) would you "
                                          b"like to study ? Building Path Object to study "
                                          b"vertex # 0", b"4\n"), 80), "", "", 1,
     BROKEN + "line 33 breaks into the start of the search", None),
    # Captures without blank lines: a pair prompt starts right where a listing ends.
    ("without-blank-lines", lambda: without_blank_lines(example("two-pieces")), "", "", 0, "",
     tree_of("two-pieces")),
    ("without-blank-lines-and-the-last-listing-cut",
     lambda: last_listing_cut(without_blank_lines(example("two-pieces")), 4), "", "", 1,
     "the graph after the last pair is not known: the adjacency listing under line 42 is broken "
     "at line 47, and the search did not reach every vertex", None),
    ("without-blank-lines-and-the-last-listing-gone",
     lambda: last_listing_gone(without_blank_lines(example("two-pieces"))), "", "", 1,
     "the graph after the last pair is not known: the pair prompt of line 41 is not followed by "
     "its adjacency listing, and the search did not reach every vertex", None),
    ("without-blank-lines-and-a-pair-refused-last",
     lambda: without_blank_lines(program(b"5\n0 1\n3 4\n3 3\n-1 -1\n0\n")), "--dot", "", 0,
     "", "3 -- 4 [style=dashed"),
    ("separator-lost-past-the-first-piece-of-a-long-list", long_list_separator_lost, "", "", 1,
     BROKEN + "line 20008 breaks into the trace of the search", None),
    # A listing's pair prompt and header lost together, or blanked: its lines stand under the
    # listing before it, and are never read as part of it.
    ("listing-prompt-and-header-lost", lambda: lines_changed(TWO_EDGES, 13, 14), "--dot", "", 1,
     UNDER_NO_HEADER.format(13), None),
    ("listing-prompt-and-header-blanked", lambda: lines_changed(TWO_EDGES, 13, 14, b""),
     "--dot", "", 1, UNDER_NO_HEADER.format(15), None),
    ("listing-header-lost", lambda: lines_changed(TWO_EDGES, 14, 14), "--dot", "", 1,
     UNDER_NO_HEADER.format(14), None),
    # A later session that lost its start, or is only its banner, is never passed over.
    ("later-session-without-its-banner-and-count",
     lambda: then_tail(b"3\n0 1\n-1 -1\n0\n", b"4\n0 1\n1 2\n2 3\n-1 -1\n3\n", 3), "", "", 0,
     note(28, LOST.format(28), 14), "0\n└── 1\nnot reached: 2\n"),
    ("later-session-that-is-only-the-end-of-its-trace",
     lambda: then_tail(b"3\n0 1\n-1 -1\n0\n", b"4\n0 1\n1 2\n2 3\n-1 -1\n3\n", 27), "", "",
     0, note(25, LOST.format(25), 14), "0\n└── 1\n"),
    ("later-session-that-is-only-its-dump",
     lambda: then_tail(b"3\n0 1\n-1 -1\n0\n", b"4\n0 1\n1 2\n2 3\n-1 -1\n3\n", 30), "", "",
     0, note(25, LOST.format(25), 14), "0\n└── 1\n"),
    ("later-banner-without-a-line-feed",
     lambda: program(b"3\n0 1\n-1 -1\n0\n") + BAD_COUNT[:BAD_COUNT.index(b"\n")], "", "", 0,
     note(25, "no vertex count was accepted", 14), "0\n└── 1\n"),
    ("whole-search-after-a-failed-session", lambda: BAD_COUNT + program(TRIANGLE), "", "", 0,
     "", "0\n├── 1\n└── 2\n"),
    # A line the program writes, changed: the refusal names it.
    ("the-program-s-spelling-corrected",
     lambda: program(TRIANGLE).replace(b"Serach", b"Search"), "", "", 1,
     "no completed search: line 27 does not read as the program writes the start of the search "
     "from 0", None),
    ("a-letter-of-the-root-s-line-changed",
     lambda: program(TRIANGLE).replace(b"Building", b"Bxilding"), "", "", 1,
     "no completed search: line 26 does not read as the program writes the root of the search "
     "that follows it", None),
    ("the-root-s-line-lost", lambda: lines_changed(TRIANGLE, 26, 26), "", "", 1,
     "no completed search: line 26 starts a search, but no line before it builds its root",
     None),
    ("the-count-line-lost", lambda: program(TRIANGLE).replace(
        b"? NOTE: All vertex IDs must be from zero to 2 (inclusive)", b"?"), "", "", 1,
     "no completed search: line 26 builds a root, but no line of the session of line 1 before "
     "it reads as the program writes the vertex count", None),
    # Messages show control characters escaped and a file name's bytes as they are.
    ("escape-sequence-in-a-file-name", b"", "/nonexistent\x1b[2J", "", 2,
     "cannot read /nonexistent\\x1b[2J: No such file or directory", None),
    ("invalid-byte-in-a-file-name", b"", "/nonexistent\udcff", "", 2,
     "cannot read /nonexistent\\xff: No such file or directory", None),
    ("escape-sequence-in-an-unknown-option", b"", "--frob\x1b]0;x\x07", "", 2,
     "unrecognized arguments: --frob\\x1b]0;x\\x07 (see --help)", None),
    ("bidirectional-controls-in-a-file-name", b"", "/nonexistent\u202eab\u2066c\u2069", "", 2,
     "cannot read /nonexistent\\u202eab\\u2066c\\u2069: No such file or directory", None),
    ("a-time-limit-past-a-day", lambda: program(TRIANGLE), "--html --layout-timeout 2147484",
     "", 2, "argument --layout-timeout: '2147484' is not a number of seconds above 0 and at "
            "most 86400 (see --help)", None),
    ("html-without-graphviz", lambda: program(TRIANGLE), "--html FILE", "NO-DOT", 2,
     "--html needs Graphviz's dot on the PATH (the Debian package graphviz)", None),
]


def run_case(tool, scratch, case):
    name, make, arguments, redirection, status, error, holds = case
    data = make() if callable(make) else make
    path = os.path.join(scratch, name)
    with open(path, "wb") as f:
        f.write(data)
    words = [path if word == "FILE" else word for word in arguments.split()]
    environment = dict(os.environ)
    if redirection == "NO-DOT":  # a PATH with sh alone: the launcher names its python3 itself
        bin_dir = os.path.join(scratch, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        link = os.path.join(bin_dir, "sh")
        if not os.path.exists(link):
            os.symlink(os.path.realpath("/bin/sh"), link)
        environment["PATH"] = bin_dir
        redirection = ""
    stdin = "" if "FILE" in arguments or "<" in redirection else f' < "{path}"'
    command = " ".join(f"'{w}'" for w in [tool] + words) + stdin + " " + redirection
    err_path = os.path.join(scratch, name + ".err")
    shell = (f"exec 3>\"{err_path}\"; {command} 2>&3" if "2>" not in redirection
             else command)
    done = subprocess.run(["sh", "-c", shell], capture_output=True, timeout=hang.bound(120),
                          env=environment)
    stderr = open(err_path, "rb").read() if "2>" not in redirection else done.stderr
    problems = []
    if done.returncode != status:
        problems.append(f"status {done.returncode}, expected {status}")
    if b"Traceback" in stderr or b"Fatal Python error" in stderr:
        problems.append(f"a traceback: {stderr[-500:]!r}")
    if status != 0 and done.stdout:
        problems.append(f"standard output {done.stdout[:200]!r} though it failed")
    if error is not None:
        problems += error_line_problems(stderr.decode("utf-8", "replace").splitlines(), error)
    if holds is not None and holds.encode() not in done.stdout:
        problems.append(f"the drawing lacks {holds!r}: {done.stdout[:300]!r}")
    return problems


def html_to_a_terminal(tool, scratch):
    """--html with a terminal as standard output is refused with a hint, before reading."""
    path = os.path.join(scratch, "html-to-a-terminal")
    with open(path, "wb") as f:
        f.write(program(TRIANGLE))
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.dup2(os.open(os.devnull, os.O_WRONLY), 2)  # standard error apart from the screen
            err = os.open(path + ".err", os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
            os.dup2(err, 2)
            os.execv(tool, [tool, "--html", path])
        finally:
            os._exit(127)
    screen = read_all(fd)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    with open(path + ".err", "rb") as f:
        err = f.read().decode()
    problems = error_line_problems(err.splitlines(), "--html writes a page; redirect it to a "
                                                     "file, for instance > search.html")
    if os.waitstatus_to_exitcode(status) != 2 or screen:
        problems.append(f"status {os.waitstatus_to_exitcode(status)}, on the terminal {screen!r}")
    return problems


def page_faults(tool, scratch):
    """The page cannot be made: a Graphviz that exits before reading its input (no plugins,
    GVBINDIR pointing at an empty folder) is reported with status 2, never a death by SIGPIPE,
    on a graph large enough to fill the pipe; a drawer whose page sources are missing, not
    UTF-8, empty or name an @word@ that page.py does not fill names the source and its folder.
    Standard error is compared whole."""
    results = []
    session = program_shaped_output(3000, [(v, (v + 1) % 3000) for v in range(3000)], 0)
    empty = os.path.join(scratch, "no-plugins")
    os.makedirs(empty)
    done = subprocess.run([tool, "--html"], input=session, capture_output=True,
                          timeout=hang.bound(120), env=dict(os.environ, GVBINDIR=empty))
    results.append(("html-with-graphviz-without-plugins", page_fault_problems(
        done, 'dot failed: There is no layout engine support for "sfdp"')))
    small = program(TRIANGLE)
    for name, source, change, error in (
            ("a-page-source-missing", "steps.css", None,
             "cannot read the page's source steps.css in {}: No such file or directory"),
            ("a-page-source-not-utf-8", "model.js", lambda text: text[:40] + b"\xff" + text[40:],
             "the page's source model.js in {} is not UTF-8 (byte 41)"),
            ("a-page-source-empty", "view.js", lambda text: b"\n",
             "the page's source view.js in {} is empty"),
            ("a-page-source-with-an-unknown-word", "steps.html",
             lambda text: text.replace(b"<main>", b"<main>@nonsense@"),
             "the page's source steps.html in {} holds the unknown @nonsense@")):
        copy = os.path.join(scratch, name)
        shutil.copytree(os.path.join(PROJECT, "tools"), copy,
                        ignore=shutil.ignore_patterns("__pycache__"))
        folder = os.path.join(copy, "graph_paths_draw", "page")
        path = os.path.join(folder, source)
        if change is None:
            os.remove(path)
        else:
            with open(path, "rb") as f:
                text = f.read()
            with open(path, "wb") as f:
                f.write(change(text))
        done = subprocess.run([os.path.join(copy, "graph-paths-draw"), "--html"], input=small,
                              capture_output=True, timeout=hang.bound(120))
        results.append((name, page_fault_problems(done, error.format(folder))))
    return results


def page_fault_problems(done, error):
    problems = error_line_problems(done.stderr.decode("utf-8", "replace").splitlines(), error)
    if done.returncode != 2 or done.stdout:
        problems.append(f"status {done.returncode}, standard output {done.stdout[:100]!r}")
    return problems


def interrupted(tool, delay):
    """Ctrl-C delay seconds after the start, while the tool starts up or waits for a terminal's
    input, ends it by SIGINT, quietly."""
    reader, writer = os.pipe()
    process = subprocess.Popen([tool], stdin=reader, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    os.close(reader)
    time.sleep(delay)
    process.send_signal(signal.SIGINT)
    try:
        out, err = process.communicate(timeout=hang.bound(30))
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    os.close(writer)
    if process.returncode != -signal.SIGINT or out or err:
        return [f"Ctrl-C after {delay:.3f} s: status {process.returncode}, output {out!r}, "
                f"error {err[-300:]!r}"]
    return []


PEAK = """import resource, subprocess, sys
with open(sys.argv[1], "rb") as stdin:
    subprocess.run(sys.argv[2:], stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"""
BASE_KIB = 40 * 1024  # the interpreter and the drawer's modules, with room to spare
MB = 10 ** 6


def memory_cases():
    """(what, input, arguments, the bound in KiB that graph-paths-draw(1) states for it)."""
    tri = program(TRIANGLE)
    start = (b"NOTE: All vertex IDs must be from zero to 2 (inclusive)\nBuilding Path Object to "
             b"study vertex # 0\n Using Breadth-First-Serach... \nEnqueue 0\nDequeue  0\n")
    at = tri.index(b"2: 0, 1, \n")
    n = 100_001
    unreached = program_shaped_output(n, [(v, v + 1) for v in range(1, n - 1, 2)], 0)
    return [
        ("a 20 MB line of junk", tri + b"1" * (20 * MB) + b"\n", [], 3 * 20 * MB // 1024),
        ("a 20 MB list in the trace",
         start + b"getAdjVertices() find vertices adjacent to 0: " + b"1, " * (20 * MB // 3)
         + b"\n", [], (3 * 20 * MB + 8 * 20 * MB // 3) // 1024),
        ("a 20 MB list in the listing",
         tri[:at] + b"2: " + b"0, " * (20 * MB // 3) + b"\n" + tri[at + 10:], [],
         (3 * 20 * MB + 8 * 20 * MB // 3) // 1024),
        ("a dump of 2,500,000 entries (10 MB)",
         program(b"2500000\n-1 -1\n0\n"), [], (3 * 10 * MB + 8 * 2_500_000) // 1024),
        ("100,000 vertices never reached, with neighbours", unreached, [], 450 * n // 1024),
        ("--dot on 1,000,000 vertices", program(b"1000000\n-1 -1\n0\n"), ["--dot"],
         150 * 10 ** 6 // 1024),
    ]


def memory(tool, scratch):
    """The peak memory of the drawer on large lines and graphs, against the bounds that its
    manual states, each with room for the interpreter itself."""
    results = []
    for what, data, arguments, bound in memory_cases():
        path = os.path.join(scratch, "memory")
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([sys.executable, "-c", PEAK, path, tool, *arguments],
                              capture_output=True, text=True, timeout=hang.bound(300))
        peak = int(done.stdout)
        results.append((f"memory: {what}", [] if peak <= bound + BASE_KIB else [
            f"peak {peak} KiB, the stated bound {bound} KiB and {BASE_KIB} KiB for Python"]))
    return results


def main():
    global PROGRAM
    PROGRAM, tool = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        results = [(case[0], run_case(tool, scratch, case)) for case in CASES]
        results.append(("html-to-a-terminal", html_to_a_terminal(tool, scratch)))
        results += memory(tool, scratch)
        results += page_faults(tool, scratch)
    results.append(("ctrl-c-while-reading", interrupted(tool, 1.0)))
    rng = random.Random(130)  # and at random moments of the start-up, where Python's own
    moments = [rng.uniform(0, 0.08) for _ in range(60)]  # handler once printed a traceback
    results.append(("ctrl-c-at-random-moments-of-the-start-up",
                    [problem for delay in moments for problem in interrupted(tool, delay)]))
    return report_cases(results)


if __name__ == "__main__":
    sys.exit(main())
