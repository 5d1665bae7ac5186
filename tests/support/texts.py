"""The fixed texts of graph-paths's output that the tests look for, as bytes."""

import re

BANNER = (b"Undirected Graphs - Paths BREADTH-First-Search (Solution) \n"
          b" How many nodes do you want in your graph(ex: 6)? ")
NOTE = re.compile(rb"NOTE: All vertex IDs must be from zero to (-?\d+) \(inclusive\)\n")
LISTING_HEADER = b"\nAdjacencies: All Vertices and their respective adj lists:\n"
BUILDING = re.compile(rb"Building Path Object to study vertex # (-?\d+)\n")
DUMP_HEADER = b"The fromVertex[ ] array data member of the Path instance contains: \n"
DUMP = re.compile(re.escape(DUMP_HEADER) + rb"((?:-?\d+, )*)\n")
DEQUEUE = re.compile(rb"^Dequeue  (\d+)$", re.M)
NEIGHBOURS = re.compile(rb"getAdjVertices\(\) find vertices adjacent to (\d+): ((?:\d+, )*)")
QUERY_PROMPT = re.compile(
    rb"\nWhich vertex would you like to test against (-?\d+),  between 0 and (-?\d+) "
    rb"\(enter a space, then return\): ")
ANSWER = re.compile(rb"(?:Yes there is a path from|NO\.  There is NO path from) -?\d+ to -?\d+\.\n")
RETRY = b"That's not an integer - please try again: "
READ_ERROR = b"\nStandard input could not be read: Input/output error. Abort.\n"
