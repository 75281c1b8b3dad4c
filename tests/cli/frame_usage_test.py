"""quillfen-frame's command line as a user meets it: help, version and usage errors.

Usage: frame_usage_test.py QUILLFEN_FRAME [unittest arguments]
"""
import subprocess
import sys
import unittest

FRAME = None

DEFAULT_SCENE = "-225,-225,-225,0,0,225,225,225,-160,160"


def run(*args, stdin=b""):
    return subprocess.run([FRAME, *args], input=stdin, capture_output=True, timeout=30)


class UsageErrors(unittest.TestCase):
    # Each bad command line, the one line it must print on standard error, and status 2.
    CASES = [
        (["--width", "abc"], "--width: 'abc' is not a whole number from 1 to 16384"),
        (["--height=0"], "--height: '0' is not a whole number from 1 to 16384"),
        (["--width", "16385"], "--width: '16385' is not a whole number from 1 to 16384"),
        (["--width", "-5"], "--width: '-5' is not a whole number from 1 to 16384"),
        (["--width"], "--width needs a value: --width W"),
        (["--svg", "--box"], "--svg needs a value: --svg FILE"),
        (["--points", "--"], "--points needs a value: --points X0,Y0,...,QX,QY"),
        (["--", "--box"], "unexpected argument '--box' (see --help)"),
        (["--box", "--", "scene.txt"], "unexpected argument 'scene.txt' (see --help)"),
        (["--svg="], "--svg: the file name is empty"),
        (["--points", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"],
         "--points: '2' is a separate argument; join the ten numbers with commas: "
         "--points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY"),
        (["--points", DEFAULT_SCENE, "--points", DEFAULT_SCENE], "--points is given twice"),
        (["--box", "--box"], "--box is given twice"),
        (["--box=yes"], "--box takes no value"),
        (["--bogus"], "unknown option '--bogus' (see --help)"),
        (["--bogus=1"], "unknown option '--bogus' (see --help)"),
        (["-x"], "unknown option '-x' (see --help)"),
        (["scene.txt"], "unexpected argument 'scene.txt' (see --help)"),
        (["--points", "1,2,3"], "--points: expected 10 numbers, found 3"),
        (["--points", "1,2,3,4,5,6,7,8,9,nan"], "--points: not finite: 'nan'"),
        (["--points", "1,2,3,4,5,6,7,8,9,1e400"],
         "--points: beyond the coordinate bound of 1e6: '1e400'"),
        (["--points", "1,2,3,4,5,6,7,8,9,\x1b[31m"], "--points: not a number: '\\x1b[31m'"),
        (["--batch", "--points", DEFAULT_SCENE],
         "--batch reads its scenes from standard input; it cannot take --points"),
        (["--batch", "--svg", "x.svg"],
         "--svg writes a single frame; it cannot be used with --batch"),
        (["--summary"], "--summary needs --batch"),
        (["--all-nearest=-1"],
         "--all-nearest: the tolerance must be a number of at least 0, not '-1'"),
        (["--all-nearest=nan"],
         "--all-nearest: the tolerance must be a number of at least 0, not 'nan'"),
        (["--all-nearest="], "--all-nearest: the tolerance must be a number of at least 0, not ''"),
        (["--all-nearest", "1e-3"], "unexpected argument '1e-3' (see --help)"),
        (["--batch", "--summary", "--all-nearest"],
         "--all-nearest reports each scene; it cannot be used with --summary"),
        (["--batch", "--summary", "--box"],
         "--summary reports capsules and rounded boxes side by side; leave out --box"),
    ]

    def test_each_bad_command_line_names_option_and_value(self):
        for args, message in self.CASES:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), "quillfen-frame: " + message + "\n")
                self.assertEqual(result.stdout, b"")


class GoodCommandLines(unittest.TestCase):
    def test_values_in_either_form_and_negative_first_number(self):
        joined = run("--points=" + DEFAULT_SCENE, "--width=640")
        apart = run("--points", DEFAULT_SCENE, "--width", "640")
        spaced = run("--points", DEFAULT_SCENE.replace(",", " "))
        for result in (joined, apart, spaced):
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(joined.stdout, apart.stdout)
        self.assertEqual(joined.stdout, spaced.stdout)
        self.assertEqual(joined.stdout, run().stdout)
        self.assertEqual(run("--", stdin=b"").stdout, joined.stdout)

    def test_numbers_too_small_for_a_double_read_as_the_nearest_double(self):
        # 1e-310 is a subnormal, 1e-400 underflows to zero: both are accepted.
        for tiny, shown in (("1e-310", "1e-310"), ("1e-400", "0"), ("-1e-400", "-0.0")):
            with self.subTest(tiny=tiny):
                result = run("--points", "0,0,10,20,20,20,30,0,5," + tiny)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(b"[5," + shown.encode() + b"]]", result.stdout)

    def test_help_lines_up_every_option_in_columns(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        option_lines = [l for l in text.splitlines() if l.startswith("  -")]
        self.assertEqual(len(option_lines), 13)
        columns = {len(l) - len(l[2:].split("  ", 1)[1].lstrip()) for l in option_lines}
        self.assertEqual(len(columns), 1, option_lines)
        self.assertIn("141", text)
        self.assertEqual(run("--box", "-h").stdout, result.stdout)
        self.assertEqual(run("--width", "0", "--help").stdout, result.stdout)

    def test_all_nearest_lists_both_ends_of_an_arch_seen_from_its_axis(self):
        import json
        arch = "-100,0,-100,300,100,300,100,0,"
        on_axis = json.loads(run("--points", arch + "0,0", "--exact", "--all-nearest").stdout)
        self.assertEqual(on_axis["exact"]["t"], 0)
        self.assertEqual([p["t"] for p in on_axis["allNearest"]], [0, 1])
        self.assertEqual([p["distance"] for p in on_axis["allNearest"]], [100, 100])
        # Off the axis by 5e-4 the far end is 1e-5 of the distance farther: in with a
        # tolerance of 1e-4, out with the default.
        off = arch + "0.0005,0"
        self.assertEqual(len(json.loads(run("--points", off, "--all-nearest").stdout)["allNearest"]), 1)
        wide = json.loads(run("--points=" + off, "--all-nearest=1e-4").stdout)
        self.assertEqual([p["t"] for p in wide["allNearest"]], [0, 1])
        self.assertNotIn("exact", wide)
        batch = run("--batch", "--all-nearest", stdin=(arch + "0,0\n").encode())
        self.assertEqual(json.loads(batch.stdout)["allNearest"], on_axis["allNearest"])

    def test_version(self):
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout.decode(), r"^quillfen-frame \d+\.\d+")


if __name__ == "__main__":
    FRAME = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
