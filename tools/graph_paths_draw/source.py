"""The input as the reader reads it: a UTF-8 byte-order mark dropped, UTF-16 with its mark
decoded, a capture wrapped at a fixed width joined again when that can be done without doubt,
and each block made canonical (CR LF as LF, every run of blanks one space, no blanks at the
starts of lines), so that lines compare modulo the blanks that editors and terminals change.
The source keeps where it joined lines, to give the input's line number of a line it handed
over."""

import codecs
import re
from array import array

from .program import (DUMP_START, LIST_LINE, NEIGHBOURS, PAIR_PROMPT, PROGRAM_LINES,
                      WHOLE_LINES, blanks_gone, is_program_line)
from .search import NoSearch

BLOCK = 1 << 23   # the input is read in blocks of at least this many bytes
HEAD_SIZE = 1 << 16  # the start of the input, where a capture wrapped at a width shows it


def canonical(block):
    """block, which starts at a line's start, with CR LF line ends as LF, every run of blanks
    one space and no blanks at the starts of its lines. Every step is one pass of bytes's own
    search and copy, and is skipped when it would change nothing. The one blank a line may
    still end with is dropped where the line is taken (program.line_at): the program ends every
    line of a listing with one, and dropping those would cost a copy of the whole input."""
    if b"\r" in block:
        block = block.replace(b"\r\n", b"\n")
    if b"\t" in block:
        block = block.replace(b"\t", b" ")
    while b"  " in block:
        block = block.replace(b"  ", b" ")
    if b"\n " in block:
        block = block.replace(b"\n ", b"\n")
    return block[1:] if block[:1] == b" " else block


def wrap_hint(line, width):
    """The refusal of a capture whose line line, of width characters, may have been wrapped."""
    return NoSearch(f"line {line} is {width} characters long and line {line + 1} continues it: "
                    f"was the capture wrapped? Capture with script(1) or redirect the output to "
                    f"a file")


def _wrap_width(head):
    """The width a capture was wrapped at, from its start, or None, and the line (from 1) that
    may have been cut at the width of its longest lines when that is in doubt, or None: the
    width of its first pair prompt when that prompt is cut before its end and no whole line is
    longer; else, when that prompt is whole, the width of the longest lines if they are cut
    there (_widest_cut)."""
    lines = [line.rstrip(b"\r") for line in head.split(b"\n")[:-1]]
    prompt = next((line for line in lines if _is_prompt(line)), None)
    if prompt is None:
        return None, None
    if any(whole in blanks_gone(prompt) for whole in (b"then return):", b"(inclusive)")):
        return _widest_cut(lines)
    width = _width(prompt)
    if any(len(line) > width and _width(line) > width for line in lines):
        return None, None
    return width, None


def _is_prompt(line):
    """Whether a line of the input starts a pair prompt, or holds the count's prompt and the
    NOTE after it. Most lines hold neither word, and are not made canonical to tell."""
    if b"Enter" not in line and b"graph(ex:" not in line:
        return False
    line = blanks_gone(line)
    return line.startswith(PAIR_PROMPT[:14]) or b"graph(ex: 6)? NOTE:" in line


def _width(line):
    """How many characters a line of the input shows."""
    return len(line) if line.isascii() else len(line.decode("utf-8", "replace"))


def _widest_cut(lines):
    """The width of the longest of lines when they are cut there rather than ended, or None;
    and, when one is cut but that is in doubt, that line (from 1) and the width, or None.
    A line ends there when the next is one the program writes. It is cut when the next is none
    the program writes and the logical line joined with it begins as one it writes: surely,
    when that is a list (a dump, a listing's line, a trace's) and the next holds ids alone.
    They are cut when some surely are and no fewer are cut than end, or when two or more are
    cut (the others end there by chance). A capture that is not wrapped has a line the program
    writes after each of its longest, but where text was typed after one."""
    widths = [_width(line) for line in lines]
    width = max(widths, default=0)
    surely = cut = ended = 0
    first = None  # the first line cut
    start = b""  # the logical line so far, when the line before was cut
    for i in range(len(lines) - 1):
        if widths[i] != width:
            start = b""
            continue
        start += lines[i]
        before, after = blanks_gone(start), blanks_gone(lines[i + 1])
        joined = blanks_gone(start + lines[i + 1])
        if _whole(before) or is_program_line(after, before):
            ended += 1
            start = b""
        elif joined.startswith(PROGRAM_LINES) or LIST_LINE.match(joined) or \
                DUMP_START.match(joined):
            cut += 1
            first = i + 1 if first is None else first
            surely += (DUMP_START.match(joined) or LIST_LINE.match(joined) or
                       joined.startswith(NEIGHBOURS[:15])) is not None and \
                IDS.fullmatch(after) is not None
        else:
            return None, None
    if (surely and cut >= ended) or cut >= 2:
        return width, None
    return None, (first, width) if first is not None else None


IDS = re.compile(rb"[-0-9, ]+")  # what is left of a list cut at a width


def _whole(line):
    """Whether a canonical line is one the program writes whole and always ends: one of
    WHOLE_LINES, or the line that ends with the vertex count."""
    return line in WHOLE_LINES or line.endswith(b" (inclusive)")


class Source:
    """The input as canonical bytes for the reader: a UTF-8 byte-order mark dropped, UTF-16
    with its mark read as such, and a capture wrapped at a fixed width joined again; line_of
    gives the input's line number of a line of what it hands over."""

    def __init__(self, stream):
        self.stream = stream
        self.decoder = None
        self.started = False
        self.width = None        # the width the capture was wrapped at, once known
        self.decided = False     # whether the start was looked at for a wrap
        self.doubt = None        # a line that may have been cut at a width, and the width
        self.carry = b""         # a wrapped capture's last line, not whole yet
        self.pieces = []         # the lines of that capture's logical line so far
        self.joined = array("q")  # the reader's line numbers after which lines were joined
        self.physical = 0        # the input's lines handed over so far

    def line_of(self, line):
        """The line of the input where the reader's line begins."""
        if not self.joined:
            return line
        low, high = 0, len(self.joined)
        while low < high:  # how many joins stand before the line
            middle = (low + high) // 2
            if self.joined[middle] < line:
                low = middle + 1
            else:
                high = middle
        return line + low

    def read(self, size):
        while True:
            data = self.stream.read(size)
            eof = not data
            if not self.started:
                self.started = True
                if data.startswith(codecs.BOM_UTF8):
                    data = data[3:]
                elif data.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
                    self.decoder = codecs.getincrementaldecoder("utf-16")("replace")
            if self.decoder is not None:
                data = self.decoder.decode(data, eof).encode("utf-8", "replace")
            if not self.decided and data:
                self.decided = True
                self.width, self.doubt = _wrap_width(data[:HEAD_SIZE])
            if self.width is not None:
                data = self._unwrapped(data, eof)
            if data or eof:
                return data

    def _unwrapped(self, data, eof):
        """The logical lines of a capture wrapped at self.width that data completes."""
        lines = (self.carry + data).split(b"\n")
        self.carry = b"" if eof else lines.pop()
        if eof and lines and not lines[-1]:
            lines.pop()
        out, width = [], self.width
        for raw in lines:
            line = raw.rstrip(b"\r")
            self.physical += 1
            if self.pieces:
                before = blanks_gone(b"".join(self.pieces))
                full = _width(self.pieces[-1]) == width
                if full and line and not line.strip(b" \t"):  # the blanks that ended it
                    self.pieces.append(line)
                    self.joined.append(self.physical - 1 - len(self.joined))
                    continue
                if full and not _whole(before):
                    if not is_program_line(blanks_gone(line), before):
                        self.pieces.append(line)
                        self.joined.append(self.physical - 1 - len(self.joined))
                        continue
                    raise wrap_hint(self.physical - 1, width)
                out.append(b"".join(self.pieces) + b"\n")
            self.pieces = [line]
        if eof and self.pieces:
            out.append(b"".join(self.pieces) + b"\n")
            self.pieces = []
        return b"".join(out)
