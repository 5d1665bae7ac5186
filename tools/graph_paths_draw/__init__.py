"""graph-paths-draw: draw the breadth-first search of a graph-paths session.

Reads what graph-paths wrote during a session (piped, redirected, or captured from a terminal)
and draws the last search that completed: its tree as text, the whole graph in Graphviz's DOT
language, the search step by step with its queue, or a page that a browser steps through.
"""

import os
import re


def _project_version():
    """The project's version, which CMakeLists.txt's project() states: the install writes it
    into version.py beside this file; in the source tree it is read from CMakeLists.txt."""
    try:
        from .version import VERSION
        return VERSION
    except ImportError:
        pass
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        with open(os.path.join(here, "..", "..", "CMakeLists.txt"), encoding="utf-8") as f:
            found = re.search(r"^project\([^)]*\bVERSION\s+(\S+)", f.read(), re.M)
    except OSError:
        found = None
    return found.group(1) if found else "unknown"


__version__ = _project_version()
