#!/usr/bin/env python3
"""graph-paths-draw's pieces, called directly: reading long lists in pieces, the queue's short
form, and main writing only to the streams it is given.

usage: draw_unit_test.py TOOL
"""

import contextlib
import io
import sys
import unittest

from draw_properties_test import load_tool

TOOL = None


class Entries(unittest.TestCase):
    def test_a_list_longer_than_a_piece_is_read_whole(self):
        ids = list(range(1_000_000, 1_030_000))  # about 270 KB: several pieces
        text = "".join(f"{v}, " for v in ids).encode()
        values, count = TOOL._entries(text)
        self.assertEqual(values.tolist(), ids)
        self.assertEqual(count, len(ids))

    def test_a_bad_entry_far_into_a_long_list_is_counted_from_the_start(self):
        text = b"1, " * 40_000 + b"1x, " + b"2, " * 10
        values, count = TOOL._entries(text)
        self.assertIsNone(values)
        self.assertEqual(count, 40_000)

    def test_a_long_run_of_digits_is_no_list(self):
        for text in (b"7" * 100_000, b"7" * 100_000 + b", "):
            self.assertIsNone(TOOL._entries(text)[0])

    def test_the_dump_takes_minus_one_and_lists_do_not(self):
        self.assertEqual(TOOL._entries(b"-1, 0, ", TOOL.DUMP_ENTRIES)[0].tolist(), [-1, 0])
        self.assertIsNone(TOOL._entries(b"-1, 0, ")[0])
        self.assertIsNone(TOOL._entries(b"01, ")[0])


class QueueText(unittest.TestCase):
    def test_short_form_from_twenty_one_vertices(self):
        self.assertEqual(TOOL.queue_text([]), "queue empty")
        self.assertEqual(TOOL.queue_text(list(range(1, 21))),
                         "queue: " + ", ".join(map(str, range(1, 21))))
        self.assertEqual(TOOL.queue_text(list(range(1, 31))),
                         "queue: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ..., 21, 22, 23, 24, 25, 26, "
                         "27, 28, 29, 30 (30 in the queue)")


class Streams(unittest.TestCase):
    def run_main(self, *argv):
        out, err, real_out, real_err = (io.StringIO() for _ in range(4))
        with contextlib.redirect_stdout(real_out), contextlib.redirect_stderr(real_err):
            status = TOOL.main(list(argv), io.BytesIO(b""), out, err)
        self.assertEqual((real_out.getvalue(), real_err.getvalue()), ("", ""))
        return status, out.getvalue(), err.getvalue()

    def test_help_goes_to_the_given_output(self):
        status, out, err = self.run_main("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("usage: graph-paths-draw", out)
        self.assertIn(TOOL.STATUS_TEXT.split(";")[0], " ".join(out.split()))

    def test_usage_errors_go_to_the_given_error_stream(self):
        status, out, err = self.run_main("--frobnicate")
        self.assertEqual((status, out), (2, ""))
        self.assertTrue(err.startswith("graph-paths-draw: unrecognized arguments"))

    def test_a_refusal_goes_to_the_given_error_stream(self):
        status, out, err = self.run_main()
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, "graph-paths-draw: no completed search: the input holds no "
                              "graph-paths session\n")


if __name__ == "__main__":
    TOOL = load_tool(sys.argv.pop(1))
    unittest.main()
