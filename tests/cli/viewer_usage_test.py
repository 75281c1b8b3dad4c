"""The viewer's command line, with no X server at all: help, version, usage errors,
a display that cannot be opened.

Usage: viewer_usage_test.py QUILLFEN [unittest arguments]
"""
import os
import subprocess
import sys
import unittest

VIEWER = None


def run(*args, stdout=subprocess.PIPE, display=None):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    if display is not None:
        env["DISPLAY"] = display
    return subprocess.run([VIEWER, *args], stdout=stdout, stderr=subprocess.PIPE, timeout=30,
                          env=env)


# A display no X server answers: its socket would be /tmp/.X11-unix/X64999.
NO_SERVER = ":64999"


class ViewerUsage(unittest.TestCase):
    def test_help_and_version_print_and_need_no_display(self):
        help_text = run("--help")
        self.assertEqual(help_text.returncode, 0, help_text.stderr)
        self.assertTrue(help_text.stdout.startswith(b"Usage: quillfen "))
        for word in (b"--points", b"--box", b"--hide-outlines", b"-geometry", b"Escape"):
            self.assertIn(word, help_text.stdout)
        self.assertIn(b"\n  3 ", help_text.stdout)
        self.assertEqual(run("--box", "-h").stdout, help_text.stdout)
        version = run("--version")
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertRegex(version.stdout.decode(), r"^quillfen \d+\.\d+")

    def test_help_that_cannot_be_written_is_status_3(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option), open("/dev/full", "wb") as full:
                result = run(option, stdout=full)
                self.assertEqual(result.returncode, 3)
                self.assertEqual(result.stderr, b"quillfen: writing standard output failed\n")

    def test_a_display_that_cannot_be_opened_is_status_3(self):
        cases = [
            (["-display", NO_SERVER], None, "cannot open display '" + NO_SERVER + "'"),
            ([], NO_SERVER, "cannot open display '" + NO_SERVER + "'"),
            (["--box"], None, "cannot open a display: DISPLAY is not set (or give -display)"),
        ]
        for args, display, message in cases:
            with self.subTest(args=args, display=display):
                result = run(*args, display=display)
                self.assertEqual(result.returncode, 3)
                self.assertEqual(result.stderr.decode(), "quillfen: " + message + "\n")

    def test_bad_command_lines_end_before_a_window_with_one_line(self):
        cases = [
            (["--bogus"], "unknown option '--bogus' (see --help)"),
            (["-bogus"], "unknown option '-bogus' (see --help)"),
            (["scene"], "unexpected argument 'scene' (see --help)"),
            (["--box", "--box"], "--box is given twice"),
            (["--hide-outlines=1"], "--hide-outlines takes no value"),
            (["--points"], "--points needs a value: --points X0,Y0,...,QX,QY"),
            (["--points", "1,2,3"], "--points: expected 10 numbers, found 3"),
            (["--points", "1", "2"],
             "--points: '2' is a separate argument; join the ten numbers with commas: "
             "--points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY"),
            (["--points=1,2,3,4,5,6,7,8,9,2e6"],
             "--points: beyond the coordinate bound of 1e6: '2e6'"),
            (["-geometry"], "-geometry needs a value: -geometry WxH+X+Y"),
            (["--points", "--"], "--points needs a value: --points X0,Y0,...,QX,QY"),
            (["--", "--box"], "unexpected argument '--box' (see --help)"),
            (["-display", ":0", "-display", ":1"], "-display is given twice"),
            (["-sync=1"], "-sync takes no value"),
            (["-geometry", "banana"],
             "-geometry: 'banana' is not a geometry such as 600x600, =600x600+10+20 or -0-0"),
            (["-geometry=0x0"], "-geometry: '0x0': width and height must be from 1 to 16384"),
            (["-geometry", "32767x32767"],
             "-geometry: '32767x32767': width and height must be from 1 to 16384"),
            (["-geometry", "40000x40000+0+0"],
             "-geometry: '40000x40000+0+0': width and height must be from 1 to 16384"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                # A display is set, though none answers: the command line is read first.
                result = run(*args, display=NO_SERVER)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), "quillfen: " + message + "\n")
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    VIEWER = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
