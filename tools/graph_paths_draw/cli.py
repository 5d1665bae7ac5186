"""The command line of graph-paths-draw: its options, its streams and its exit statuses."""

import argparse
import errno
import os
import re
import signal
import sys

from . import __version__, exercise
from .drawings import draw_dot, draw_steps, draw_tree
from .reader import parse
from .search import NoSearch

PROG = "graph-paths-draw"
STATUS_TEXT = ("Exit status: 0 drawn (with --grade: every record graded); 1 the input holds no "
               "search that can be drawn (with --grade: a record that could not be graded); 2 a "
               "usage error, or the tool could not do its work (a file or stream that cannot be "
               "read or written, no Graphviz for --html or a Graphviz that fails, not enough "
               "memory).")


# The characters a message shows escaped: C0 and C1 controls, DEL, lone surrogates (the bytes
# of a file name that are no UTF-8), the line and paragraph separators, and the bidirectional
# embeddings, overrides and isolates, which reorder what follows them.
CONTROL = re.compile("[\x00-\x1f\x7f-\x9f\u2028\u2029\u202a-\u202e\u2066-\u2069"
                     "\ud800-\udfff]")


class _Writer:
    """Hands pieces of text to a stream in blocks of about 64 KiB."""

    def __init__(self, stream):
        self.stream, self.parts, self.size = stream, [], 0

    def write(self, pieces):
        for piece in pieces:
            self.parts.append(piece)
            self.size += len(piece)
            if self.size >= 1 << 16:
                self._spill()
        self._spill()
        self.stream.flush()

    def _spill(self):
        self.stream.write("".join(self.parts))
        self.parts, self.size = [], 0


class _Exit(Exception):
    def __init__(self, status):
        super().__init__(status)
        self.status = status


class _Parser(argparse.ArgumentParser):
    """argparse, with its help and its complaints written to the streams main was given."""

    def __init__(self, stdout, stderr, **kwargs):
        super().__init__(allow_abbrev=False, **kwargs)
        self.out, self.err = stdout, stderr

    def print_help(self, file=None):
        if self.out is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        self.out.write(self.format_help())
        self.out.flush()

    def _print_message(self, message, file=None):
        if message:
            if self.out is None:
                raise OSError(errno.EBADF, os.strerror(errno.EBADF))
            self.out.write(message)
            self.out.flush()

    def exit(self, status=0, message=None):
        if message:
            _say(self.err, message.rstrip("\n"))
        raise _Exit(status)

    def error(self, message):
        self.exit(2, f"{PROG}: {message} (see --help)")


def _arguments(argv, stdout, stderr):
    parser = _Parser(
        stdout, stderr, prog=PROG,
        usage="%(prog)s [-h] [--ascii | --dot | --steps | --html] [--layout-timeout S] "
              "[FILE]\n       %(prog)s --grade [--format {text,tsv}] SESSION RECORD...\n"
              "       %(prog)s --exercise SEED [--vertices N] [--density D]\n"
              "       %(prog)s --html --exercise SEED [--vertices N] [--density D] [FILE]\n"
              "       %(prog)s --version",
        description="Draw the last breadth-first search of a graph-paths session, read from "
                    "FILE or from standard input: its tree as text (the default), the whole "
                    "graph in DOT, the search step by step, or a page that steps through it. "
                    "With --grade, score practice records saved from that page against the "
                    "session SESSION.",
        epilog=STATUS_TEXT)
    style = parser.add_mutually_exclusive_group()
    style.add_argument("--ascii", action="store_true",
                       help="draw the tree with ASCII characters only")
    style.add_argument("--dot", action="store_true",
                       help="write the whole graph in Graphviz's DOT language")
    style.add_argument("--steps", action="store_true",
                       help="write the search one step a line, with its queue")
    style.add_argument("--html", action="store_true",
                       help="write a self-contained HTML page that steps through the search "
                            "(needs Graphviz's dot)")
    style.add_argument("--grade", action="store_true",
                       help="re-score each practice RECORD saved from the page against the "
                            "session SESSION, one line a record and a total")
    parser.add_argument("--format", choices=("text", "tsv"), default=None,
                        help="with --grade, lines of text (the default) or a table of "
                             "tab-separated values")
    parser.add_argument("--layout-timeout", type=_seconds, default=120.0, metavar="S",
                        help="with --html, stop Graphviz if its layout takes longer than S "
                             f"seconds (default 120, at most {LAYOUT_LIMIT})")
    parser.add_argument("--exercise", type=_seed, metavar="SEED",
                        help="write the input of a session for graph-paths: a graph and a "
                             "root made from SEED alone (0 to 18446744073709551615); with "
                             "--html, draw the session as that exercise, at its own places, "
                             "without Graphviz")
    parser.add_argument("--vertices", type=_bounded("a number of vertices", exercise.VERTICES),
                        metavar="N",
                        help=f"with --exercise, the number of vertices, {exercise.VERTICES[0]} "
                             f"to {exercise.VERTICES[1]} (default {exercise.VERTICES[2]})")
    parser.add_argument("--density", type=_bounded("a density", exercise.DENSITY), metavar="D",
                        help="with --exercise, the edges beyond the fewest that join every "
                             f"vertex, in percent of the vertices, {exercise.DENSITY[0]} to "
                             f"{exercise.DENSITY[1]} (default {exercise.DENSITY[2]})")
    parser.add_argument("--version", action="version", version=f"{PROG} {__version__}")
    parser.add_argument("files", nargs="*", metavar="FILE",
                        help="graph-paths output to read; - or none for standard input")
    args = parser.parse_args(argv)
    if args.grade:
        if len(args.files) < 2:
            parser.error("--grade needs the session and at least one record")
    elif len(args.files) > 1:
        parser.error(f"unrecognized arguments: {' '.join(args.files[1:])}")
    elif args.format is not None:
        parser.error("--format goes with --grade")
    args.file = args.files[0] if args.files and not args.grade else "-"
    if args.exercise is None and (args.vertices is not None or args.density is not None):
        parser.error(f"--{'vertices' if args.vertices is not None else 'density'} goes with "
                     f"--exercise")
    if args.exercise is not None and (args.ascii or args.dot or args.steps or args.grade):
        parser.error("--exercise goes alone or with --html")
    if args.exercise is not None and not args.html and args.file != "-":
        parser.error("--exercise without --html writes an exercise and reads no FILE")
    return args


def _seed(text):
    seed = exercise.seed_of(text)
    if seed is None:
        raise argparse.ArgumentTypeError(f"{text!r} is not a seed from 0 to "
                                         f"{exercise.SEED_LAST}")
    return seed


def _bounded(what, bounds):
    def number(text):
        if text.isascii() and text.isdigit() and len(text) < 6 and \
                bounds[0] <= int(text) <= bounds[1]:
            return int(text)
        raise argparse.ArgumentTypeError(f"{text!r} is not {what} from "
                                         f"{bounds[0]} to {bounds[1]}")
    return number


def _the_exercise(args):
    """The Exercise that --exercise, --vertices and --density name."""
    return exercise.generate(
        args.exercise, exercise.VERTICES[2] if args.vertices is None else args.vertices,
        exercise.DENSITY[2] if args.density is None else args.density)


LAYOUT_LIMIT = 86400  # seconds: the longest --layout-timeout, a day


def _seconds(text):
    try:
        seconds = float(text)
    except ValueError:
        seconds = 0.0
    if not 0 < seconds <= LAYOUT_LIMIT:
        raise argparse.ArgumentTypeError(f"{text!r} is not a number of seconds above 0 and at "
                                         f"most {LAYOUT_LIMIT}")
    return seconds


def shown(text):
    """text with every control character escaped, as \\x1b, and every byte that was no text
    (a file name's, kept by Python as a lone surrogate) as the byte it is, so that a message
    never sends a terminal anything but plain characters."""
    return CONTROL.sub(_escape, text)


def _escape(match):
    code = ord(match.group())
    return f"\\x{code - 0xdc00 if 0xdc80 <= code <= 0xdcff else code:02x}" if code < 0x100 or \
        0xdc80 <= code <= 0xdcff else f"\\u{code:04x}"


def _say(stream, message):
    """One line on standard error, if there is a standard error to write it to, its control
    characters escaped."""
    if stream is None:
        return
    try:
        stream.write(shown(message) + "\n")
        stream.flush()
    except (OSError, ValueError):
        pass


def _is_terminal(stream):
    try:
        return stream is not None and stream.isatty()
    except (OSError, ValueError):
        return False


def _dot_problem():
    """Why Graphviz's dot cannot be run, or None; imported here, for --html alone."""
    from .layout import dot_problem
    return dot_problem()


def _progress(html, stderr):
    """The progress line of --html on a terminal, and the standard error to write to, which
    ends the line before any message; else one that shows nothing, and stderr itself."""
    if not (html and _is_terminal(stderr)):
        from .progress import NoProgress
        return NoProgress(), stderr
    from .progress import ProgressLine
    line = ProgressLine(stderr, PROG)
    return line, line


def _read(name, stdin):
    if name != "-":
        with open(name, "rb") as stream:
            return parse(stream)
    if isinstance(stdin, OSError):
        raise stdin
    if stdin is None:
        raise OSError(errno.EBADF, os.strerror(errno.EBADF))
    return parse(stdin)


class _NotLoaded(Exception):
    """Stands for page.PageFailed while the page's module is not loaded: nothing raises it."""


def _page_failed():
    """The one exception of a page that cannot be made, page.PageFailed, once page.py is
    loaded (for --html alone)."""
    page = sys.modules.get(f"{__package__}.page")
    return _NotLoaded if page is None else page.PageFailed


def _drawing(args, search, progress):
    """The drawing the options ask for, as pieces of text."""
    if args.html:
        from . import page  # imported here: the other modes need not pay for it
        made = None if args.exercise is None else exercise.drawn_as(search, _the_exercise(args))
        return [page.draw_html(search, timeout=args.layout_timeout, progress=progress,
                               exercise=made)]
    if args.steps:
        return draw_steps(search)
    if args.dot:
        return draw_dot(search)
    return draw_tree(search, "ascii" if args.ascii else "unicode")


def _write_exercise(args, stdout, stderr):
    try:
        if stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        stdout.write(exercise.input_text(_the_exercise(args)))
        stdout.flush()
    except OSError as error:
        _say(stderr, f"{PROG}: cannot write the exercise: {error.strerror or error}")
        return 2
    return 0


def main(argv, stdin, stdout, stderr):
    """Runs the command with the arguments argv; returns its exit status. stdin is a binary
    stream, stdout and stderr text streams; any of them may be None for a closed one, and stdin
    an OSError for one that cannot be read at all."""
    try:
        args = _arguments(argv, stdout, stderr)
    except _Exit as done:
        return done.status
    except OSError as error:
        _say(stderr, f"{PROG}: cannot write the help: {error.strerror}")
        return 2
    if args.grade:
        return _grade(args, stdin, stdout, stderr)
    if args.exercise is not None and not args.html:
        return _write_exercise(args, stdout, stderr)
    if args.html and _is_terminal(stdout):
        _say(stderr, f"{PROG}: --html writes a page; redirect it to a file, for instance "
                     f"> search.html")
        return 2
    problem = _dot_problem() if args.html and args.exercise is None else None
    if problem:
        _say(stderr, f"{PROG}: {problem}")
        return 2
    source = "standard input" if args.file == "-" else args.file
    progress, stderr = _progress(args.html, stderr)
    progress(f"reading {source}")
    reading = True  # what an OSError or a MemoryError interrupted
    try:
        search = _read(args.file, stdin)
        reading = False
        pieces = _drawing(args, search, progress)
        if stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        _Writer(stdout).write(pieces)
    except NoSearch as refused:
        _say(stderr, f"{PROG}: {refused}")
        return 1
    except OSError as error:
        _say(stderr, f"{PROG}: cannot read {source}: {error.strerror}" if reading else
             f"{PROG}: cannot write the drawing: {error.strerror or error}")
        return 2
    except MemoryError:
        _say(stderr, f"{PROG}: not enough memory to read {source}" if reading else
             f"{PROG}: not enough memory for the drawing")
        return 2
    except _page_failed() as failure:
        _say(stderr, f"{PROG}: {failure}")
        return 2
    finally:
        progress.end()  # on every way out, an exception's too
    if search.note is not None:
        _say(stderr, f"{PROG}: note: {search.note}")
    return 0


def _grade(args, stdin, stdout, stderr):
    """--grade: every record scored against the session, one line (or row) each, and a
    total; status 1 when one could not be graded."""
    from . import grade  # imported here: the drawings need not pay for it
    session, *records = args.files
    source = "standard input" if session == "-" else session
    try:
        search = _read(session, stdin)
    except NoSearch as refused:
        _say(stderr, f"{PROG}: {refused}")
        return 1
    except OSError as error:
        _say(stderr, f"{PROG}: cannot read {source}: {error.strerror}")
        return 2
    except MemoryError:
        _say(stderr, f"{PROG}: not enough memory to read {source}")
        return 2
    pairs = None
    grades = []
    lines = ["\t".join(grade.TSV_HEADER)] if args.format == "tsv" else []
    for name in records:
        try:
            with open(name, "rb") as f:
                data = f.read(grade.LARGEST + 1)
        except OSError as error:
            g = grade.Grade("unreadable", why=error.strerror or str(error))
        else:
            if pairs is None and b"\nwhat-if " in data:
                from .page import _pairs  # the pairs as the page numbers them
                pairs = [tuple(pair) for pair in _pairs(search)]
            g = grade.grade(search, data, pairs or [])
        grades.append(g)
        lines.append("\t".join(map(shown, grade.tsv_cells(name, g))) if args.format == "tsv"
                     else shown(grade.text_line(name, g)))
    if args.format != "tsv":
        lines.append(grade.total_line(grades))
    try:
        if stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        _Writer(stdout).write(line + "\n" for line in lines)
    except OSError as error:
        _say(stderr, f"{PROG}: cannot write the grades: {error.strerror or error}")
        return 2
    return 0 if all(g.verdict == "this" for g in grades) else 1


def run(argv=None, stdin_is_directory=False):
    """The command as a process runs it: its arguments and streams, its signals, its status.
    stdin_is_directory is set by the launcher, which hands such a standard input over as
    /dev/null, since Python cannot start with a directory on standard input."""
    # A closed pipe (`| head`) and Ctrl-C end it quietly by their signals, like any filter.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    argv = sys.argv[1:] if argv is None else argv
    stdin = sys.stdin.buffer if sys.stdin is not None else None
    if stdin_is_directory:
        stdin = OSError(errno.EISDIR, os.strerror(errno.EISDIR))
    stdout = sys.stdout
    if stdout is not None:
        stdout.reconfigure(encoding="utf-8")
    status = main(argv, stdin, stdout, sys.stderr)
    # What could not be written must not be tried again, with a traceback, at exit: a stream
    # that cannot take its last bytes is pointed at /dev/null. Lost output is status 2.
    for stream in (sys.stdout, sys.stderr):
        try:
            if stream is not None:
                stream.flush()
        except (OSError, ValueError):
            status = 2 if stream is sys.stdout else status
            os.dup2(os.open(os.devnull, os.O_WRONLY), stream.fileno())
    sys.exit(status)
