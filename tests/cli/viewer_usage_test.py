"""The viewer's command line, with no X server at all: help, version, usage errors.

Usage: viewer_usage_test.py QUILLFEN [unittest arguments]
"""
import os
import subprocess
import sys
import unittest

VIEWER = None


def run(*args):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    return subprocess.run([VIEWER, *args], capture_output=True, timeout=30, env=env)


class ViewerUsage(unittest.TestCase):
    def test_help_and_version_print_and_need_no_display(self):
        help_text = run("--help")
        self.assertEqual(help_text.returncode, 0, help_text.stderr)
        self.assertTrue(help_text.stdout.startswith(b"Usage: quillfen "))
        for word in (b"--points", b"--box", b"--hide-outlines", b"-geometry", b"Escape"):
            self.assertIn(word, help_text.stdout)
        version = run("--version")
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertRegex(version.stdout.decode(), r"^quillfen \d+\.\d+")

    def test_bad_command_lines_end_before_a_window_with_one_line(self):
        cases = [
            (["--bogus"], "unknown option '--bogus' (see --help)"),
            (["-bogus"], "unknown option '-bogus' (see --help)"),
            (["scene"], "unexpected argument 'scene' (see --help)"),
            (["--box", "--box"], "--box is given twice"),
            (["--hide-outlines=1"], "--hide-outlines takes no value"),
            (["--points"], "--points needs a value: --points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY"),
            (["--points", "1,2,3"], "--points: expected 10 numbers, found 3"),
            (["--points", "1", "2"],
             "--points: '2' is a separate argument; join the ten numbers with commas: "
             "--points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY"),
            (["--points=1,2,3,4,5,6,7,8,9,2e6"],
             "--points: beyond the coordinate bound of 1e6: '2e6'"),
            (["-geometry"], "-geometry needs a value"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), "quillfen: " + message + "\n")
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    VIEWER = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
