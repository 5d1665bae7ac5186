#!/usr/bin/env python3
"""graph-paths-draw --html's layout and its Graphviz: where the pieces never reached go and
that nothing in the drawing touches what it must not; a fake dot on the PATH for every way
Graphviz fails, hangs or is ended with the drawer; and the progress line on a terminal.

usage: draw_layout_test.py TOOL
"""

import io
import math
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from support import hang
from support.sessions import program_shaped_output
from support.terminal import read_all, read_until
from support.tool import load_tool, run_command

TOOL = LAUNCHER = None
LAYOUT = None
SCRATCH = None


def search_of(n, edges, root=0):
    return TOOL.parse(io.BytesIO(program_shaped_output(n, edges, root)))


def path_edges(first, count):
    return [(v, v + 1) for v in range(first, first + count - 1)]


def mixed_graph(reached_edges, first):
    """Pieces of every shape from vertex first on: vertices alone, pairs, short and long paths,
    a cycle, a star, a tree too large for the drawer's own layout, a piece with cycles."""
    edges, v = list(reached_edges), first
    v += 5                                   # five vertices alone
    for _ in range(3):                       # three pairs
        edges.append((v, v + 1))
        v += 2
    edges += path_edges(v, 4)                # a short path
    v += 4
    edges += path_edges(v, 40)               # a long one, folded
    v += 40
    edges += path_edges(v, 5) + [(v, v + 4)]  # a cycle of 5
    v += 5
    edges += [(v, v + k) for k in range(1, 7)]  # a star
    v += 7
    edges += [(v + k, v + (k - 1) // 2) for k in range(1, 90)]  # a binary tree of 90
    v += 90
    edges += [(v + a, v + b) for a in range(4) for b in range(a + 1, 4)]  # K4
    v += 4
    return v, edges


def disc_problems(layout, vertices):
    """Two discs of the vertices that touch or overlap (a grid of cells, near pairs only)."""
    r = layout.radius
    cells = {}
    for v in vertices:
        x, y = layout.positions[v]
        cells.setdefault((int(x // (2 * r)), int(y // (2 * r))), []).append(v)
    problems = []
    for (cx, cy), here in cells.items():
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for u in here:
                    for w in cells.get((cx + dx, cy + dy), ()):
                        if u < w and math.dist(layout.positions[u],
                                               layout.positions[w]) <= 2 * r:
                            problems.append(f"the discs of {u} and {w} touch")
    return problems[:5]


def geometry_problems(search, layout):
    """What is wrong with where the pieces never reached are: their box must lie along the
    reached piece's shorter side (under a wide one, beside a tall one), apart from its discs
    and their distance labels, never touching them; every vertex never reached, with its
    rings, inside the box, never on its edge; the box as wide as its label; no two discs
    touching."""
    reached = search.order
    away = list(search.unreached())
    if not away:
        return [] if layout.not_reached is None else ["a box, and nothing to put in it"]
    room = layout.radius + 22  # a disc and its distance label above it
    xs = [layout.positions[v][0] for v in reached]
    ys = [layout.positions[v][1] for v in reached]
    a = (min(xs) - room, min(ys) - room, max(xs) + room, max(ys) + room)
    b = layout.not_reached
    problems = []
    if a[2] - a[0] > a[3] - a[1]:
        if not b[1] > a[3]:
            problems.append(f"under the wide reached piece {a}, the box {b} starts at "
                            f"y {b[1]:.1f}, not past its bottom")
    elif not b[0] > a[2]:
        problems.append(f"beside the tall reached piece {a}, the box {b} starts at "
                        f"x {b[0]:.1f}, not past its right edge")
    ring = layout.radius + 7  # the widest ring drawn around a vertex
    for v in away:
        x, y = layout.positions[v]
        if not (b[0] < x - ring and x + ring < b[2] and b[1] < y - ring and y + ring < b[3]):
            problems.append(f"vertex {v} at ({x:.1f}, {y:.1f}) is not inside the box {b}")
            break
    label = f"not reached from {search.root}"
    if b[2] - b[0] < LAYOUT.LABEL_CHAR * len(label):
        problems.append(f"the box {b} is narrower than its label {label!r}")
    view = layout.view
    if not (view[0] <= a[0] and view[1] <= a[1] and view[2] >= max(a[2], b[2])
            and view[3] >= max(a[3], b[3])):
        problems.append(f"the drawing's box {view} does not hold {a} and {b}")
    return problems + disc_problems(layout, away)


class Placement(unittest.TestCase):
    """The pieces never reached, put beside or under a reached piece whose shape is given."""

    def arranged(self, reached, pieces=3):
        drawn = [({100 + i: (0.0, 0.0)}, 0.0, 0.0) for i in range(pieces)]
        return LAYOUT.arrange(reached, drawn, 14.0, 100 + pieces, 0)

    def test_the_box_goes_along_the_shorter_side_a_gap_away(self):
        # The gap is measured from the reached discs' room (radius 14, and 30 for the labels
        # and marks around a disc) to the box's outer edge.
        wide = {0: (0.0, 0.0), 1: (600.0, 0.0), 2: (300.0, 100.0)}
        tall = {0: (0.0, 0.0), 1: (0.0, 600.0), 2: (100.0, 300.0)}
        for name, reached, under, pieces in (("wide", wide, True, 3), ("tall", tall, False, 3),
                                             ("wider than the rows under it", wide, True, 40),
                                             ("taller than the rows beside it", tall, False, 40)):
            with self.subTest(name):
                layout = self.arranged(reached, pieces)
                x0, y0, x1, y1 = layout.not_reached
                if under:
                    self.assertGreater(y0, 100.0 + 36)   # past the reached discs' room
                    self.assertLess(x0, 600.0)          # and under them, not beside
                    self.assertGreaterEqual(y0 - (100.0 + 14 + 30), LAYOUT.GAP)
                else:
                    self.assertGreater(x0, 100.0 + 36)
                    self.assertLess(y0, 600.0)
                    self.assertGreaterEqual(x0 - (100.0 + 14 + 30), LAYOUT.GAP)
                self.assertEqual(geometry_problems(_Fake(reached, pieces), layout), [])

    def test_pieces_side_by_side_leave_room_between_their_discs(self):
        # Forty vertices alone beside a root alone: rows of discs, none touching another.
        layout = self.arranged({0: (0.0, 0.0)}, pieces=40)
        self.assertEqual(disc_problems(layout, range(100, 140)), [])
        self.assertEqual(geometry_problems(_Fake({0: (0.0, 0.0)}, 40), layout), [])

    def test_the_largest_pieces_come_first(self):
        drawn = [({10 + k: (0.0, 0.0)}, 0.0, 0.0) for k in range(3)]
        drawn.insert(1, ({20: (0.0, 0.0), 21: (62.0, 0.0), 22: (124.0, 0.0)}, 124.0, 0.0))
        layout = LAYOUT.arrange({0: (0.0, 0.0), 1: (0.0, 400.0)}, drawn, 14.0, 23, 0)
        first = min((10, 11, 12, 20, 21, 22),
                    key=lambda v: (layout.positions[v][1], layout.positions[v][0]))
        self.assertEqual(first, 20)


class _Fake:
    """Just enough of a search for geometry_problems: reached vertices and the others."""

    def __init__(self, reached, pieces):
        self.order = list(reached)
        self.root = self.order[0]
        self.others = [100 + i for i in range(pieces)]

    def unreached(self):
        return iter(self.others)


class RealLayouts(unittest.TestCase):
    """Searches laid out by Graphviz and the drawer, checked where they end up."""

    def test_every_shape_of_piece_lies_in_its_box_apart_from_the_reached_one(self):
        cases = {}
        n, edges = mixed_graph(path_edges(0, 12), 12)   # a reached path of 12
        cases["a reached path and pieces of every shape"] = search_of(n, edges)
        n, edges = mixed_graph([(0, k) for k in range(1, 30)] + path_edges(1, 29), 30)
        cases["a reached fan and pieces of every shape"] = search_of(n, edges)
        cases["a root alone and 300 vertices alone"] = search_of(301, [])
        cases["a root alone and one vertex alone"] = search_of(2, [])
        cases["a root alone and a path of 500"] = search_of(501, path_edges(1, 500))
        cases["one piece, all reached"] = search_of(6, path_edges(0, 6))
        cases["a reached path of 500 and pieces of every shape"] = search_of(
            *mixed_graph(path_edges(0, 500), 500))
        for name, search in cases.items():
            with self.subTest(name):
                layout = LAYOUT.lay_out(search)
                self.assertEqual(geometry_problems(search, layout), [])
                self.assertTrue(all(p is not None for p in layout.positions))

    def test_the_drawer_keeps_neighbours_of_its_own_pieces_near(self):
        # Neighbours are no closer than the room Graphviz gives a vertex; in a pair, a path
        # (folded too) or a cycle, no farther than the rows of a folded path.
        n, edges = mixed_graph([], 1)
        search = search_of(n, edges)
        layout = LAYOUT.lay_out(search)
        size = 2 * layout.radius + 20
        lengths = {(u, v): math.dist(layout.positions[u], layout.positions[v])
                   for u, v in edges if u < 1 + 5 + 6 + 4 + 40 + 5 + 7}
        self.assertLess(max(lengths.values()), 4 * size)  # a star's farthest leaf
        self.assertGreaterEqual(min(lengths.values()), size)
        lines = [d for (u, _), d in lengths.items() if u < 1 + 5 + 6 + 4 + 40 + 5]
        self.assertLessEqual(max(lines), 1.6 * size + 1e-6)

    def test_a_long_reached_path_is_folded_by_the_drawer(self):
        # Beyond the vertices neato lays out, a path the search reaches needs no Graphviz (the
        # one on the PATH fails): it is folded in rows, each neighbour a step or a row away.
        search = search_of(500, path_edges(0, 500))
        folder = os.path.join(SCRATCH, "long-reached-path")
        fake_dot(folder, "#!/bin/sh\nexit 1\n")
        path = os.environ["PATH"]
        os.environ["PATH"] = folder
        try:
            layout = LAYOUT.lay_out(search)
        finally:
            os.environ["PATH"] = path
        size = 2 * layout.radius + 20
        steps = [math.dist(layout.positions[v], layout.positions[v + 1]) for v in range(499)]
        self.assertLessEqual(max(steps), 1.6 * size + 1e-6)
        self.assertGreaterEqual(min(steps), size)

    def test_a_tree_hangs_from_its_centre(self):
        # Three legs of three from vertex 1: hung from 1, three layers of a tree below it.
        legs = [(1, 2), (2, 3), (3, 4), (1, 5), (5, 6), (6, 7), (1, 8), (8, 9), (9, 10)]
        layout = LAYOUT.lay_out(search_of(11, legs))
        ys = [layout.positions[v][1] for v in range(1, 11)]
        self.assertAlmostEqual(max(ys) - min(ys), 3 * 1.6 * (2 * layout.radius + 20))
        self.assertEqual(min(ys), layout.positions[1][1])


# Graphviz that misbehaves: a fake dot, alone on the PATH (the launcher names its Python
# itself), each row its script and what the drawer must say.

TRIANGLE_AND_ONE = program_shaped_output(4, [(0, 1), (1, 2), (0, 2)], 0)
# A long cycle, which goes to Graphviz whole: more DOT than a pipe holds.
LONG_CYCLE = program_shaped_output(5000, path_edges(0, 5000) + [(4999, 0)], 0)


def fake_dot(folder, script, mode=0o755):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "dot")
    with open(path, "w") as f:
        f.write(script)
    os.chmod(path, mode)
    return path


FAILURES = [
    # name, the fake dot, the input, the refusal ({dot} is the fake's path)
    ("exits 0 with no output, before reading its input", "#!/bin/sh\nexit 0\n", LONG_CYCLE,
     "dot's output is not a layout: it is empty"),
    ("exits 0 with a line that is no layout",
     "#!/bin/sh\n/bin/cat > /dev/null\necho 'node v0 left right 1 1'\n", TRIANGLE_AND_ONE,
     "dot's output is not a layout: line 1 is 'node v0 left right 1 1'"),
    ("exits 0 placing one vertex of three",
     "#!/bin/sh\n/bin/cat > /dev/null\necho 'node v0 1 1 1 1'\necho stop\n", TRIANGLE_AND_ONE,
     "dot's output is not a layout: it leaves out 2 of the 3 vertices"),
    ("exits 0 with a position that is no number",
     "#!/bin/sh\n/bin/cat > /dev/null\necho 'node v0 nan 1 1 1'\n", TRIANGLE_AND_ONE,
     "dot's output is not a layout: line 1 is 'node v0 nan 1 1 1'"),
    ("fails, saying why", "#!/bin/sh\necho 'Error: <stdin>: syntax error' >&2\nexit 1\n",
     TRIANGLE_AND_ONE, "dot failed: Error: <stdin>: syntax error"),
    ("is killed", "#!/bin/sh\nkill -SEGV $$\n", TRIANGLE_AND_ONE,
     "dot failed: killed by signal 11"),
    ("has a missing interpreter", "#!/nonexistent/interpreter\n", TRIANGLE_AND_ONE,
     "cannot run Graphviz's dot, {dot}: No such file or directory "
     "(the interpreter its first line names is missing)"),
    ("is no program", "neither a script nor a program\n", TRIANGLE_AND_ONE,
     "cannot run Graphviz's dot, {dot}: Exec format error"),
    # Its output is read up to 256 bytes a vertex and an edge (the triangle's 3 and 3), and
    # 64 KiB more.
    ("floods its output, never reading its input",
     "#!/bin/sh\nexec /usr/bin/yes 'node v0 1 1 1 1'\n", TRIANGLE_AND_ONE,
     "dot's output is not a layout: it runs past 67,072 bytes, the most read for 6 vertices and "
     "edges; it was stopped"),
    ("floods its output after its input", "#!/bin/sh\n/bin/cat > /dev/null\nexec /usr/bin/yes\n",
     TRIANGLE_AND_ONE, "dot's output is not a layout: it runs past 67,072 bytes, the most read "
                       "for 6 vertices and edges; it was stopped"),
]


class FailingGraphviz(unittest.TestCase):
    def run_with(self, folder, data, *options):
        environment = dict(os.environ, PATH=folder)
        return run_command(LAUNCHER, data, "--html", *options, env=environment,
                           timeout=hang.bound(60))

    def assert_refused(self, done, error):
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode().splitlines(), ["graph-paths-draw: " + error])

    def test_each_failure_is_one_line_naming_it(self):
        for i, (name, script, data, error) in enumerate(FAILURES):
            with self.subTest(name):
                folder = os.path.join(SCRATCH, f"failure-{i}")
                dot = fake_dot(folder, script)
                self.assert_refused(self.run_with(folder, data), error.format(dot=dot))

    def test_a_dot_that_is_not_executable_is_named(self):
        folder = os.path.join(SCRATCH, "not-executable")
        dot = fake_dot(folder, "#!/bin/sh\nexit 0\n", 0o644)
        self.assert_refused(self.run_with(folder, TRIANGLE_AND_ONE),
                            f"cannot run Graphviz's dot, {dot}: it is not executable")

    def test_pieces_the_drawer_lays_out_itself_need_no_graphviz(self):
        # A root alone, and vertices alone, pairs, paths, a cycle and a small tree: a dot that
        # always fails is never run.
        folder = os.path.join(SCRATCH, "never-run")
        fake_dot(folder, "#!/bin/sh\necho 'Error: run' >&2\nexit 1\n")
        edges = [(1, 2), (3, 4)] + path_edges(5, 30) + path_edges(35, 5) + [(35, 39)]
        edges += [(40, 40 + k) for k in range(1, 8)]
        done = self.run_with(folder, program_shaped_output(60, edges, 0))
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertIn(b'id="not-reached-piece"', done.stdout)

    def test_a_full_tmpdir_does_not_matter(self):
        # Graphviz is given its input by a pipe: a TMPDIR without a byte free, a tmpfs in a
        # mount namespace of its own, changes nothing.
        if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace for a full TMPDIR")
        full = os.path.join(SCRATCH, "full")
        os.makedirs(full, exist_ok=True)
        session = os.path.join(SCRATCH, "full-session")
        with open(session, "wb") as f:
            f.write(TRIANGLE_AND_ONE)
        script = (f'mount -t tmpfs -o size=4k tmpfs "{full}" && '
                  f'(/bin/cat /dev/zero > "{full}/filler" 2>/dev/null; true) && '
                  f'TMPDIR="{full}" "{LAUNCHER}" --html "{session}"')
        done = subprocess.run(["unshare", "-rm", "sh", "-c", script], capture_output=True,
                              timeout=hang.bound(60))
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertIn(b"data-vertex", done.stdout)


def alive(pid):
    """Whether the process runs (a zombie, dead and not yet reaped, does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class HangingGraphviz(unittest.TestCase):
    """A dot that never ends: stopped at the time limit, and ended with the drawer."""

    def start(self, name, *options):
        folder = os.path.join(SCRATCH, name)
        pid_file = os.path.join(folder, "pid")
        fake_dot(folder, f"#!/bin/sh\necho $$ > '{pid_file}.new'\n"
                         f"/bin/mv '{pid_file}.new' '{pid_file}'\nexec /bin/sleep 600\n")
        session = os.path.join(folder, "session")
        with open(session, "wb") as f:
            f.write(TRIANGLE_AND_ONE)
        drawer = subprocess.Popen([LAUNCHER, "--html", *options, session],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  env=dict(os.environ, PATH=folder))
        deadline = time.monotonic() + hang.bound(30)
        while not os.path.exists(pid_file):
            if time.monotonic() > deadline or drawer.poll() is not None:
                drawer.kill()
                self.fail("the fake dot never started")
            time.sleep(0.02)
        with open(pid_file) as f:
            return drawer, int(f.read())

    def assert_ended(self, pid):
        deadline = time.monotonic() + hang.bound(10)
        while alive(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        if alive(pid):
            os.kill(pid, signal.SIGKILL)
            self.fail(f"dot, process {pid}, outlived the drawer")

    def test_the_time_limit_stops_it_and_says_so(self):
        drawer, dot = self.start("limit", "--layout-timeout", "0.5")
        out, err = drawer.communicate(timeout=hang.bound(60))
        self.assertEqual(drawer.returncode, 2)
        self.assertEqual(out, b"")
        self.assertEqual(err.decode().splitlines(),
                         ["graph-paths-draw: Graphviz did not lay out the 3 vertices reached "
                          "within the time limit, --layout-timeout 0.5 s; it was stopped"])
        self.assert_ended(dot)

    def test_it_ends_with_the_drawer(self):
        for sent, statuses in ((signal.SIGTERM, (-signal.SIGTERM,)),
                               (signal.SIGINT, (-signal.SIGINT, 130))):
            with self.subTest(sent.name):
                drawer, dot = self.start(sent.name)
                drawer.send_signal(sent)
                out, err = drawer.communicate(timeout=hang.bound(60))
                self.assertIn(drawer.returncode, statuses)
                self.assertNotIn(b"Traceback", err)
                self.assert_ended(dot)


class LayoutTimeoutOption(unittest.TestCase):
    def test_a_time_limit_must_be_a_number_of_seconds_above_zero_and_at_most_a_day(self):
        for given in ("0", "-1", "abc", "nan", "inf", "", "86400.5", "2147484", "1e300"):
            with self.subTest(given):
                done = run_command(LAUNCHER, TRIANGLE_AND_ONE, "--html", "--layout-timeout",
                                   given)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.decode().splitlines(),
                                 [f"graph-paths-draw: argument --layout-timeout: {given!r} is "
                                  f"not a number of seconds above 0 and at most 86400 (see "
                                  f"--help)"])


def screen_of(output):
    """The lines a terminal shows after output: a carriage return goes back to the start of
    the line, and what follows writes over it."""
    lines, line, column = [], [], 0
    for char in output.decode("utf-8", "replace").replace("\r\n", "\n"):
        if char == "\n":
            lines.append("".join(line).rstrip())
            line, column = [], 0
        elif char == "\r":
            column = 0
        else:
            if column < len(line):
                line[column] = char
            else:
                line.append(char)
            column += 1
    lines.append("".join(line).rstrip())
    return [text for text in lines if text]


FAKETIME = shutil.which("faketime")


def faketime_problem():
    """Why the clocks cannot be shifted here, or None: faketime's wrapper needs POSIX
    semaphores, and so /dev/shm."""
    if FAKETIME is None:
        return "faketime is not installed"
    done = subprocess.run([FAKETIME, "2030-01-01", "true"], capture_output=True,
                          timeout=hang.bound(30))
    return None if done.returncode == 0 else f"faketime cannot run here: {done.stderr!r}"


class Progress(unittest.TestCase):
    """--html's progress line, on a pseudo-terminal as standard error: shown, kept up to date
    and cleared on every way out, also where a preload shifts the clocks (faketime's, as
    reprotest varies a build's time), which stops a timed wait on a lock from ever ending."""

    def run_on_terminal(self, name, dot_script, *options, shifted=False, stop=None):
        """The drawer's status, what it wrote to the terminal and the page; shifted runs it
        under faketime's preload, and stop is a signal sent once the line shows."""
        folder = os.path.join(SCRATCH, name)
        fake_dot(folder, dot_script)
        session = os.path.join(folder, "session")
        with open(session, "wb") as f:
            f.write(TRIANGLE_AND_ONE)
        page = os.path.join(folder, "page.html")
        command = [LAUNCHER, "--html", *options, session]
        wrapped = shifted and "libfaketime" not in os.environ.get("LD_PRELOAD", "")
        if wrapped:
            command = [FAKETIME, "2030-01-01", *command]  # unless the tests run under it
        pid, fd = pty.fork()
        if pid == 0:
            try:
                # faketime's wrapper runs date(1); the fake dot comes first
                os.environ["PATH"] = folder + (":/usr/bin:/bin" if shifted else "")
                if wrapped:  # what a preload left that the tests no longer run under
                    for name in [name for name in os.environ if name.startswith("FAKETIME")]:
                        del os.environ[name]
                out = os.open(page, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
                os.dup2(out, 1)  # the page to a file, standard error the terminal
                os.execv(command[0], command)
            finally:
                os._exit(127)
        screen = b""
        if stop is not None:
            screen = read_until(fd, b"reached... 2 s", hang.bound(30))
            os.kill(pid, stop)
        screen += read_all(fd, hang.bound(60))
        _, status = os.waitpid(pid, 0)
        os.close(fd)
        with open(page, "rb") as f:
            return os.waitstatus_to_exitcode(status), screen, f.read()

    def test_long_work_shows_its_part_and_clears_the_line(self):
        for shifted in (False, True):
            with self.subTest("under faketime" if shifted else "on the clocks as they are"):
                if shifted and faketime_problem():
                    self.skipTest(faketime_problem())
                status, screen, page = self.run_on_terminal(
                    "slow", "#!/bin/sh\n/bin/sleep 3.5\nexec /usr/bin/dot \"$@\"\n",
                    shifted=shifted)
                self.assertEqual(status, 0)
                self.assertIn(b"data-vertex", page)
                self.assertIn(b"graph-paths-draw: laying out the 3 vertices reached... 2 s",
                              screen)
                self.assertIn(b"graph-paths-draw: laying out the 3 vertices reached... 3 s",
                              screen)
                self.assertNotIn(b"\n", screen)  # one line, written over
                self.assertEqual(screen_of(screen), [])

    def test_a_failure_after_the_line_stands_alone(self):
        for shifted in (False, True):
            with self.subTest("under faketime" if shifted else "on the clocks as they are"):
                if shifted and faketime_problem():
                    self.skipTest(faketime_problem())
                status, screen, page = self.run_on_terminal(
                    "slow-failure", "#!/bin/sh\n/bin/sleep 2.5\necho 'Error: late' >&2\nexit 1\n",
                    shifted=shifted)
                self.assertEqual(status, 2)
                self.assertIn(b"laying out the 3 vertices reached...", screen)
                self.assertEqual(screen_of(screen), ["graph-paths-draw: dot failed: Error: late"])

    def test_a_signal_clears_the_line_and_ends_the_drawer_by_it(self):
        for sent in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(sent.name):
                pid_file = os.path.join(SCRATCH, f"stopped-{sent.name}", "pid")
                status, screen, page = self.run_on_terminal(
                    f"stopped-{sent.name}",
                    f"#!/bin/sh\necho $$ > '{pid_file}'\nexec /bin/sleep 600\n", stop=sent)
                self.assertEqual(status, -sent)
                self.assertIn(b"laying out the 3 vertices reached... 2 s", screen)
                self.assertEqual((screen_of(screen), page), ([], b""))
                with open(pid_file) as f:
                    dot = int(f.read())
                deadline = time.monotonic() + hang.bound(10)
                while alive(dot) and time.monotonic() < deadline:
                    time.sleep(0.05)
                if alive(dot):
                    os.kill(dot, signal.SIGKILL)
                    self.fail(f"dot, process {dot}, outlived the drawer")

    def test_quick_work_shows_nothing(self):
        status, screen, page = self.run_on_terminal(
            "quick", "#!/bin/sh\nexec /usr/bin/dot \"$@\"\n")
        self.assertEqual((status, screen), (0, b""))

    def test_nothing_when_standard_error_is_no_terminal(self):
        folder = os.path.join(SCRATCH, "slow-piped")
        fake_dot(folder, "#!/bin/sh\n/bin/sleep 2.5\nexec /usr/bin/dot \"$@\"\n")
        done = run_command(LAUNCHER, TRIANGLE_AND_ONE, "--html",
                           env=dict(os.environ, PATH=folder))
        self.assertEqual((done.returncode, done.stderr), (0, b""))


def main():
    global TOOL, LAUNCHER, LAYOUT, SCRATCH
    LAUNCHER = os.path.abspath(sys.argv.pop(1))
    TOOL = load_tool(LAUNCHER)
    from graph_paths_draw import layout
    LAYOUT = layout
    with tempfile.TemporaryDirectory() as scratch:
        SCRATCH = scratch
        program = unittest.main(exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
