#!/usr/bin/env python3
"""tools/test-slot.sh: a test's output reaches CTest whole and its exit code
is kept; a program the test left holding its output is waited for only a
while in a slot the test had alone, and not at all in the shared main slot,
so a finished test cannot run into its time-out."""
import os
import subprocess
import sys
import tempfile
import unittest

SLOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test-slot.sh")


def run(command, slot="alone", wait_tenths=5, path=None):
    with tempfile.TemporaryDirectory() as slots:
        with open(os.path.join(slots, slot + ".env"), "w") as env:
            env.write("export ZV_SLOT_SEEN=%s WINEPREFIX=%s\n" % (slot, os.path.join(slots, "prefix")))
        environ = dict(os.environ, ZV_TEST_SLOTS=slots, ZV_TEST_SLOT=slot,
                       ZV_TEST_OUTPUT_WAIT=str(wait_tenths))
        environ.pop("CTEST_RESOURCE_GROUP_0_DISPLAY", None)
        if path:
            environ["PATH"] = path + os.pathsep + environ["PATH"]
        done = subprocess.run(["sh", SLOT, "sh", "-c", command], env=environ,
                              capture_output=True, text=True, timeout=60)
        left = os.listdir(slots)
    return done, left


def still_running(marker):
    return subprocess.run(["pgrep", "-f", marker], capture_output=True).returncode == 0


class TestSlot(unittest.TestCase):
    def test_output_and_exit_code_pass_through_in_the_slot(self):
        done, left = run('echo "out $ZV_SLOT_SEEN"; echo err >&2; exit 3')
        self.assertEqual(3, done.returncode)
        self.assertEqual("out alone\nerr\n", done.stdout)
        self.assertEqual("", done.stderr)
        self.assertEqual(["alone.env"], left)

    def test_a_failure_that_printed_nothing_is_named_with_its_code(self):
        done, _ = run("exit 7")
        self.assertEqual(7, done.returncode)
        self.assertEqual("", done.stdout)
        self.assertRegex(done.stderr, r"^zv: sh -c exit 7 exited with code 7 and printed nothing; "
                         r"free on its output's disk: \S+\n$")

    def test_a_process_that_ends_between_its_listing_and_the_read_is_passed_over(self):
        # The first listing of the output's holders names a process that has
        # ended by the time its command line is read.
        with tempfile.TemporaryDirectory() as bin_dir:
            fake = os.path.join(bin_dir, "find")
            with open(fake, "w") as f:
                f.write('#!/bin/sh\n[ -e "%s/listed" ] && exec /usr/bin/find "$@"\n'
                        ': >"%s/listed"\nsleep 60 & p=$!\nkill $p; wait $p 2>/dev/null\n'
                        'echo /proc/$p/fd/1\n' % (bin_dir, bin_dir))
            os.chmod(fake, 0o755)
            done, left = run("echo out", path=bin_dir)
            self.assertTrue(os.path.exists(os.path.join(bin_dir, "listed")))
        self.assertEqual(0, done.returncode)
        self.assertEqual("out\n", done.stdout)
        self.assertEqual("", done.stderr)
        self.assertEqual(["alone.env"], left)

    def test_a_holder_that_ends_soon_is_waited_for_silently(self):
        done, _ = run("(sleep 0.3; echo late) & echo first", wait_tenths=100)
        self.assertEqual(0, done.returncode)
        self.assertEqual("first\n", done.stdout.split("late")[0])
        self.assertEqual("", done.stderr)

    def test_a_holder_that_stays_is_named_after_the_wait(self):
        marker = "sleep 3%d" % os.getpid()
        try:
            done, left = run("%s & echo out; exit 5" % marker, wait_tenths=3)
            self.assertEqual(5, done.returncode)
            self.assertEqual("out\n", done.stdout)
            self.assertIn("still holding the test's output", done.stderr)
            self.assertIn(marker, done.stderr)
            self.assertEqual(["alone.env"], left)
        finally:
            subprocess.run(["pkill", "-f", marker])

    def test_the_shared_main_slot_does_not_wait_for_holders(self):
        marker = "sleep 4%d" % os.getpid()
        try:
            done, _ = run("%s & echo out" % marker, slot="main", wait_tenths=600)
            self.assertEqual(0, done.returncode)
            self.assertEqual("out\n", done.stdout)
            self.assertEqual("", done.stderr)
            self.assertTrue(still_running(marker), "returned while the holder runs")
        finally:
            subprocess.run(["pkill", "-f", marker])


if __name__ == "__main__":
    sys.exit(unittest.main())
