"""The sessions the tests make: randomized dialog inputs for graph-paths, and outputs in the
program's shape for large graphs, written without running it."""

import random
from collections import deque


def junk(rng):
    return rng.choice([
        b"x", b"abc", b"3x", b"-", b"+", b"--1", b"1.5", b"0x10", b"\x00", b"\xc3\xa9", b"\xff",
        b"99999999999", b"-99999999999", b"2147483648", b"-2147483649", b"\x1b[A",
        b"a" * rng.randint(1000, 20000), b"\r", b"1e3", b"#",
    ])


def number(rng, n):
    return rng.choice([
        str(rng.randint(0, max(n - 1, 0))), str(rng.randint(0, max(n - 1, 0))),
        str(rng.randint(-3, n + 3)), "-0", "+" + str(rng.randint(0, n)), "2147483647",
        "-2147483648", "0" * rng.randint(1, 30) + "1",
    ]).encode()


def separator(rng):
    return rng.choice([b" ", b" ", b"\n", b"\r\n", b"\t", b"  \n ", b"\n\n", b"\v", b"\f"])


def tokens(rng, n, count, junk_rate):
    out = b""
    for _ in range(count):
        out += junk(rng) if rng.random() < junk_rate else number(rng, n)
        out += separator(rng)
    return out


def session(rng):
    """One dialog's input, from the count to the queries, possibly cut short anywhere: good and
    bad counts, pairs in and out of range, self-loops, repeats, junk of every kind at every
    prompt, long lines, CR, NUL and non-ASCII bytes, a missing final line feed."""
    n = rng.choice([0, 1, 2, 3, rng.randint(0, 12), rng.randint(0, 40)])
    roll = rng.random()
    if roll < 0.04:
        count = junk(rng)
    elif roll < 0.07:
        count = str(rng.randint(-100, -1)).encode()
    else:
        count = str(n).encode()
    data = count + separator(rng)
    junk_rate = rng.choice([0.0, 0.05, 0.3])
    pairs = [(rng.randint(-1, n), rng.randint(-1, n)) for _ in range(rng.randint(0, 3 * n + 2))]
    pairs += pairs[: rng.randint(0, 3)]  # repeats
    for a, b in pairs:
        if a >= 0 and b >= 0:
            data += tokens(rng, n, 0, 0) + f"{a} {b}".encode() + separator(rng)
        if rng.random() < junk_rate:
            data += junk(rng) + separator(rng)
    data += rng.choice([b"-1 -1", b"-3 4", b"2 -7", b"-1\n-1"]) + separator(rng)
    data += tokens(rng, n, rng.randint(1, 3), junk_rate + 0.1)  # roots, maybe rejected
    data += tokens(rng, n, rng.randint(0, 20), junk_rate)      # queries
    if rng.random() < 0.3:
        data = data[: rng.randint(0, len(data))]
    if rng.random() < 0.3:
        data = data.rstrip(b"\r\n \t")
    return data


def program_shaped_output(n, edges, root):
    """What graph-paths writes for a graph entered at once and searched from root: the count,
    one listing, the breadth-first trace and the dump."""
    adjacency = [[] for _ in range(n)]
    for a, b in edges:
        adjacency[a].append(b)
        adjacency[b].append(a)
    from_vertex, seen, queue = [-1] * n, [False] * n, deque([root])
    seen[root] = True
    out = [f"NOTE: All vertex IDs must be from zero to {n - 1} (inclusive)\n",
           "\nAdjacencies: All Vertices and their respective adj lists:\n"]
    out += [f"{v}: " + "".join(f"{w}, " for w in adjacency[v]) + "\n" for v in range(n)]
    out.append(f"Building Path Object to study vertex # {root}\n Using Breadth-First-Serach... \n"
               f"Enqueue {root}\n")
    while queue:
        v = queue.popleft()
        out.append(f"Dequeue  {v}\ngetAdjVertices() find vertices adjacent to {v}: "
                   + "".join(f"{w}, " for w in adjacency[v]) + "\n")
        for w in adjacency[v]:
            if not seen[w]:
                seen[w], from_vertex[w] = True, v
                queue.append(w)
    out.append("The fromVertex[ ] array data member of the Path instance contains: \n")
    out.append("".join(f"{v}, " for v in from_vertex) + "\n")
    return "".join(out).encode()


def blanks_stripped(data, chosen):
    """data with the blanks at the ends of the lines chosen(line number) stripped: the capture
    of an editor, or one pasted together from two copies."""
    lines = data.split(b"\n")
    return b"\n".join(line.rstrip(b" ") if chosen(i) else line for i, line in enumerate(lines))


def shaped_random_edges(n, seed, extra=None):
    """The edges of a connected random graph on n vertices: a random tree and extra (n unless
    told) more random pairs, without loops or repeats."""
    rng = random.Random(seed)
    edges = [(v, rng.randrange(v)) for v in range(1, n)]
    edges += [(rng.randrange(n), rng.randrange(n)) for _ in range(n if extra is None else extra)]
    return list({frozenset(e): e for e in edges if e[0] != e[1]}.values())
