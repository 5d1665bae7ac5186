"""graph-paths run on an input, and its output read as named fields on its own, without the
drawer's reader."""

import subprocess
from typing import NamedTuple

from . import hang, texts


class Did(NamedTuple):
    """The last search of a session, as the program wrote it."""
    n: int
    root: int
    from_vertex: list
    order: list       # the vertices in the order they were dequeued
    adjacency: list   # every vertex's list in the last listing before the search


def output_of(program, data, timeout=None):
    """The program's standard output for the standard input data."""
    return subprocess.run([program], input=data, capture_output=True,
                          timeout=hang.bound(60) if timeout is None else timeout).stdout


def what_the_program_did(output):
    """The Did of the last search in the program's output (bytes, or text read as latin-1),
    or None when no search reached its dump."""
    if isinstance(output, str):
        output = output.encode("latin-1")
    dumps = list(texts.DUMP.finditer(output))
    if not dumps:
        return None
    dump = dumps[-1]
    from_vertex = [int(v) for v in dump.group(1).split(b", ") if v]
    n = len(from_vertex)
    building = list(texts.BUILDING.finditer(output, 0, dump.start()))[-1]
    order = [int(v) for v in texts.DEQUEUE.findall(output, building.end(), dump.start())]
    adjacency = [[] for _ in range(n)]
    listing = output.rfind(texts.LISTING_HEADER, 0, building.start())
    if listing >= 0:
        lines = output[listing + len(texts.LISTING_HEADER):].split(b"\n", n)[:n]
        adjacency = [[int(x) for x in line.split(b": ", 1)[1].split(b", ") if x]
                     for line in lines]
    return Did(n, int(building.group(1)), from_vertex, order, adjacency)
