"""graph-paths-draw: draw the breadth-first search of a graph-paths session.

Reads what graph-paths wrote during a session (piped, redirected, or captured from a terminal)
and draws the last search that completed: its tree as text, the whole graph in Graphviz's DOT
language, the search step by step with its queue, or a page that a browser steps through.
"""

__version__ = "1.0.0"
