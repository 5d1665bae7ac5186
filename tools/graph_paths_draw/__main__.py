"""python3 -m graph_paths_draw: the command graph-paths-draw."""

from .cli import run

run()
