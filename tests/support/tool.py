"""graph-paths-draw run in this process, through its package, and as a command."""

import functools
import io
import os
import subprocess
import sys
import types
from typing import NamedTuple

from . import hang

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAUNCHER = os.path.join(PROJECT, "tools", "graph-paths-draw")


class Run(NamedTuple):
    status: int
    out: str
    err: str


@functools.lru_cache(maxsize=None)  # once in each process
def load_tool(launcher=LAUNCHER):
    """The drawer's package, found as its launcher finds it (beside the launcher in the source
    tree, in share/graph-paths of an install), as one namespace of its modules."""
    sys.dont_write_bytecode = True
    folder = os.path.dirname(os.path.realpath(launcher))
    if not os.path.isdir(os.path.join(folder, "graph_paths_draw")):
        folder = os.path.join(os.path.dirname(folder), "share", "graph-paths")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    from graph_paths_draw import cli, drawings, listing, program, reader, search, source
    names = {}
    for module in (search, program, source, listing, reader, drawings, cli):
        names.update(vars(module))
    return types.SimpleNamespace(**names)


def run_in_process(tool, data, *options):
    """The drawer's main on data as its standard input: (status, output, standard error)."""
    out, err = io.StringIO(), io.StringIO()
    status = tool.main(list(options), io.BytesIO(data), out, err)
    return Run(status, out.getvalue(), err.getvalue())


def run_command(launcher, data, *options, timeout=None, **kwargs):
    """The drawer as a command on data: a CompletedProcess with bytes."""
    return subprocess.run([launcher, *options], input=data, capture_output=True,
                          timeout=hang.bound(120) if timeout is None else timeout, **kwargs)
