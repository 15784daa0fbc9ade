#!/usr/bin/env python3
"""The end-to-end checks' clock (tests/e2e/harness.py) on made-up frame
logs: it runs at the game's pace, the frames a second over 35 (the game's
time runs at most 1/35 s a frame), at the wall clock's when the game draws
nothing, and never slower than a sixth of it."""
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import GameClock  # noqa: E402


class GameClockTest(unittest.TestCase):
    def pace(self, lines, age=0.0):
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "frames.log")
            with open(log, "w") as f:
                f.write("first frame 1765000000000\n" + "".join(line + "\n" for line in lines))
            os.utime(log, (time.time() - age, time.time() - age))
            clock = GameClock()
            clock.follow(log)
            return clock.pace()

    def test_a_slow_game_slows_the_clock(self):
        self.assertAlmostEqual(0.2, self.pace(["35.0", "7.0", "7.0", "7.0"]))
        self.assertAlmostEqual(1.0, self.pace(["60.0", "90.0", "35.0"]), msg="a fast game's time runs at most 1/35 s a frame")
        self.assertAlmostEqual(1 / 6.0, self.pace(["0.5", "1.0", "2.0"]), msg="never slower than a sixth")

    def test_no_frames_drawn_leaves_the_wall_clock(self):
        self.assertEqual(1.0, self.pace([]), "before the first frame")
        self.assertEqual(1.0, self.pace(["7.0", "7.0"], age=10.0), "a game that has ended or draws nothing")
        self.assertEqual(1.0, GameClock().pace(), "no game started")

    def test_a_sleep_lasts_longer_by_the_pace(self):
        clock = GameClock()
        clock.pace_was, clock.pace_at = 0.5, time.monotonic() + 60  # the pace held at one half
        t0 = time.monotonic()
        clock.sleep(0.3)
        self.assertGreaterEqual(time.monotonic() - t0, 0.55)


if __name__ == "__main__":
    unittest.main()
