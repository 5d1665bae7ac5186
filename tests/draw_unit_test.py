#!/usr/bin/env python3
"""graph-paths-draw's pieces, called directly: reading long lists in pieces, the short form of
the queue and of a step's reached vertices at their bound, the steps of a small search, and main
writing only to the streams it is given.

usage: draw_unit_test.py TOOL
"""

import contextlib
import io
import sys
import unittest

from support.sessions import program_shaped_output
from support.tool import load_tool, run_in_process

TOOL = None


class Entries(unittest.TestCase):
    def test_a_list_longer_than_a_piece_is_read_whole(self):
        ids = list(range(1_000_000, 1_030_000))  # about 270 KB: several pieces
        text = ", ".join(map(str, ids)).encode() + b","
        values, count = TOOL.entries(text)
        self.assertEqual(values.tolist(), ids)
        self.assertEqual(count, len(ids))

    def test_a_bad_entry_far_into_a_long_list_is_counted_from_the_start(self):
        text = b"1, " * 40_000 + b"1x, " + b"2, " * 9 + b"2,"
        values, count = TOOL.entries(text)
        self.assertIsNone(values)
        self.assertEqual(count, 40_000)

    def test_a_long_run_of_digits_is_no_list(self):
        for text in (b"7" * 100_000, b"7" * 100_000 + b","):
            self.assertIsNone(TOOL.entries(text)[0])

    def test_the_dump_takes_minus_one_and_lists_do_not(self):
        self.assertEqual(TOOL.entries(b"-1, 0,", TOOL.DUMP_ENTRIES)[0].tolist(), [-1, 0])
        self.assertIsNone(TOOL.entries(b"-1, 0,")[0])
        self.assertIsNone(TOOL.entries(b"01,")[0])

    def test_ten_digits_are_an_id_and_eleven_are_not(self):
        self.assertEqual(TOOL.entries(b"9999999999,")[0].tolist(), [9999999999])
        self.assertIsNone(TOOL.entries(b"10000000000,")[0])


class ShortForm(unittest.TestCase):
    def test_the_queue_is_whole_up_to_twenty_and_short_from_twenty_one(self):
        self.assertEqual(TOOL.queue_text([]), "queue empty")
        self.assertEqual(TOOL.queue_text(list(range(1, 21))),
                         "queue: " + ", ".join(map(str, range(1, 21))))
        self.assertEqual(TOOL.queue_text(list(range(1, 22))),
                         "queue: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ..., 12, 13, 14, 15, 16, 17, "
                         "18, 19, 20, 21 (21 in the queue)")
        self.assertEqual(TOOL.queue_text(list(range(100)), 70, 90),
                         "queue: " + ", ".join(map(str, range(70, 90))))

    def test_a_step_of_a_large_star_is_one_short_line(self):
        n = 100_000
        search = TOOL.parse(io.BytesIO(program_shaped_output(n, [(0, v) for v in range(1, n)],
                                                             0)))
        lines = TOOL.step_lines(search)
        next(lines)
        self.assertEqual(next(lines),
                         "step 1: dequeue 0 (distance 0), reaches 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                         "..., 99990, 99991, 99992, 99993, 99994, 99995, 99996, 99997, 99998, "
                         "99999 (99999 reached); queue: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ..., "
                         "99990, 99991, 99992, 99993, 99994, 99995, 99996, 99997, 99998, 99999 "
                         "(99999 in the queue)")


class Steps(unittest.TestCase):
    def test_each_step_names_its_vertex_distance_reached_and_queue(self):
        # 0 - 1, 0 - 2, 1 - 3, 2 - 3, 3 - 4; vertex 5 alone.
        data = program_shaped_output(6, [(0, 1), (0, 2), (1, 3), (2, 3), (3, 4)], 0)
        search = TOOL.parse(io.BytesIO(data))
        self.assertEqual(list(TOOL.draw_steps(search)), [
            "step 0: enqueue 0; queue: 0\n",
            "step 1: dequeue 0 (distance 0), reaches 1, 2; queue: 1, 2\n",
            "step 2: dequeue 1 (distance 1), reaches 3; queue: 2, 3\n",
            "step 3: dequeue 2 (distance 1), reaches nothing new; queue: 3\n",
            "step 4: dequeue 3 (distance 2), reaches 4; queue: 4\n",
            "step 5: dequeue 4 (distance 3), reaches nothing new; queue empty\n",
            "not reached: 5", "\n"])


class Streams(unittest.TestCase):
    def run_main(self, *argv, data=b""):
        real_out, real_err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(real_out), contextlib.redirect_stderr(real_err):
            done = run_in_process(TOOL, data, *argv)
        self.assertEqual((real_out.getvalue(), real_err.getvalue()), ("", ""))
        return done

    def test_help_goes_to_the_given_output(self):
        status, out, err = self.run_main("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("usage: graph-paths-draw", out)
        self.assertIn(TOOL.STATUS_TEXT.split(";")[0], " ".join(out.split()))

    def test_the_version_goes_to_the_given_output(self):
        from graph_paths_draw import __version__
        self.assertEqual(self.run_main("--version"),
                         (0, f"graph-paths-draw {__version__}\n", ""))

    def test_usage_errors_go_to_the_given_error_stream(self):
        status, out, err = self.run_main("--frobnicate")
        self.assertEqual((status, out), (2, ""))
        self.assertEqual(err, "graph-paths-draw: unrecognized arguments: --frobnicate "
                              "(see --help)\n")

    def test_a_refusal_goes_to_the_given_error_stream(self):
        self.assertEqual(self.run_main(), (1, "", "graph-paths-draw: no completed search: the "
                                                  "input holds no graph-paths session\n"))


if __name__ == "__main__":
    TOOL = load_tool(sys.argv.pop(1))
    unittest.main()
