"""quillfen-path as a user drives it: answers, hits, batch, SVG, usage and input errors.

Usage: path_tool_test.py QUILLFEN_PATH [unittest arguments]
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

TOOL = None

# A square of lines with a cubic bulge on its bottom side, closed by Z.
SQUARE = "M0 0 C 3 -2 7 -2 10 0 L 10 10 H 0 Z"


def run(*args, stdin=b""):
    return subprocess.run([TOOL, *args], input=stdin, capture_output=True, timeout=30)


class Answers(unittest.TestCase):
    def test_nearest_point_json_names_segment_command_and_t(self):
        result = run("--path", SQUARE, "--query", "12,5")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout,
                         b'{"segment":1,"command":2,"t":0.5,"x":10,"y":5,"distance":2}\n')
        # The closing Z is a command and a segment of its own.
        answer = json.loads(run("--path", SQUARE, "--query=-1,4").stdout)
        self.assertEqual((answer["segment"], answer["command"], answer["t"]), (3, 4, 0.6))
        self.assertEqual(answer["distance"], 1)

    def test_within_lists_every_segment_in_reach_nearest_first(self):
        result = run("--path", SQUARE, "--query", "9,5", "--within", "9.5")
        hits = json.loads(result.stdout)["hits"]
        self.assertEqual([h["segment"] for h in hits], [1, 2, 0, 3])
        self.assertEqual([h["distance"] for h in hits][:2], [1, 5])
        self.assertEqual(json.loads(run("--path", SQUARE, "--query", "5,5", "--within", "1").stdout),
                         {"hits": []})

    def test_path_file_and_standard_input(self):
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "glyph.txt")
            with open(name, "w") as f:
                f.write(SQUARE + "\n")
            self.assertEqual(json.loads(run("--path-file", name, "--query", "12,5").stdout)["distance"], 2)
        result = run("--path-file", "-", "--query", "12,5", stdin=SQUARE.encode())
        self.assertEqual(json.loads(result.stdout)["distance"], 2)

    def test_batch_answers_each_line_and_reports_bad_ones(self):
        lines = b"12,5\n\n# comment\n5 -3\n1,2,3\nnan,0\n-1,4\n"
        result = run("--path", SQUARE, "--batch", stdin=lines)
        self.assertEqual(result.returncode, 1)
        out = [json.loads(line) for line in result.stdout.decode().splitlines()]
        self.assertEqual(len(out), 5)
        self.assertEqual(out[0]["distance"], 2)
        self.assertEqual(out[1]["segment"], 0)
        self.assertEqual(out[2], {"line": 5, "error": "expected 2 numbers X,Y, found 3"})
        self.assertEqual(out[3], {"line": 6, "error": "not finite: 'nan'"})
        self.assertEqual(out[4]["segment"], 3)
        self.assertEqual(result.stderr.decode().splitlines(),
                         ["quillfen-path: line 5: expected 2 numbers X,Y, found 3",
                          "quillfen-path: line 6: not finite: 'nan'"])

    def test_batch_answers_before_the_next_line_arrives(self):
        process = subprocess.Popen([TOOL, "--path", SQUARE, "--batch"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        try:
            for query, distance in ((b"12,5\n", 2), (b"-1,4\n", 1)):
                process.stdin.write(query)
                process.stdin.flush()
                self.assertEqual(json.loads(process.stdout.readline())["distance"], distance)
        finally:
            process.stdin.close()
            process.wait(timeout=10)
            process.stdout.close()
        self.assertEqual(process.returncode, 0)


class Svg(unittest.TestCase):
    def test_svg_draws_path_query_nearest_point_and_regions(self):
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "near.svg")
            result = run("--path", SQUARE, "--query", "12,5", "--svg", name)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(json.loads(result.stdout)["distance"], 2)
            root = ElementTree.parse(name).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        x, y, w, h = map(float, root.get("viewBox").split())
        self.assertLessEqual(x, 0)
        self.assertGreaterEqual(x + w, 12)  # Q is inside the view
        self.assertLessEqual(y, -2)
        self.assertGreaterEqual(y + h, 10)
        self.assertEqual(len(root.findall(f"{ns}path")), 1)
        self.assertGreater(len(root.findall(f".//{ns}g/{ns}rect")), 1)  # regions
        circles = root.findall(f"{ns}circle")
        self.assertEqual([(float(c.get("cx")), float(c.get("cy"))) for c in circles],
                         [(10, 5), (12, 5)])

    # The drawing's bytes, as the tool has always written them: regions grouped, pruned
    # ones dashed, fading in the order they were retired; the path as path data.
    SQUARE_SVG = (
        b'<svg xmlns="http://www.w3.org/2000/svg" width="800" height="800" viewBox="-0.6000000000000001 -2.6 13.2 13.2" preserveAspectRatio="xMidYMid meet">\n'
        b'<rect x="-0.6000000000000001" y="-2.6" width="13.2" height="13.2" fill="white"/>\n'
        b'<g fill="none" stroke-width="1" vector-effect="non-scaling-stroke">\n'
        b'<rect x="0" y="-2" width="10" height="12" stroke="rgb(190,210,255)" vector-effect="non-scaling-stroke"/>\n'
        b'<rect x="0" y="0" width="0" height="10" stroke="rgb(148,173,236)" stroke-dasharray="4 3" vector-effect="non-scaling-stroke"/>\n'
        b'<rect x="10" y="0" width="0" height="10" stroke="rgb(105,135,218)" vector-effect="non-scaling-stroke"/>\n'
        b'<rect x="0" y="-2" width="10" height="2" stroke="rgb(63,98,199)" stroke-dasharray="4 3" vector-effect="non-scaling-stroke"/>\n'
        b'<rect x="0" y="10" width="10" height="0" stroke="rgb(20,60,180)" stroke-dasharray="4 3" vector-effect="non-scaling-stroke"/>\n'
        b'</g>\n'
        b'<path d="M0 0 C3 -2 7 -2 10 0 L10 10 L0 10 L0 0" fill="none" stroke="black" stroke-width="1.5" vector-effect="non-scaling-stroke"/>\n'
        b'<line x1="12" y1="5" x2="10" y2="5" stroke="rgb(255,140,0)" stroke-width="1.5" vector-effect="non-scaling-stroke"/>\n'
        b'<circle cx="10" cy="5" r="0.1056" fill="rgb(255,140,0)"/>\n'
        b'<circle cx="12" cy="5" r="0.1056" fill="rgb(0,100,0)"/>\n'
        b'</svg>\n'
    )

    def test_svg_bytes_are_pinned(self):
        self.assertEqual(run("--path", SQUARE, "--query", "12,5", "--svg", "-").stdout,
                         self.SQUARE_SVG)
        # Quadratics and arcs stay curves in the path data, never flattened.
        out = run("--path", "M0 0 Q 5 -4 10 0 A 5 5 0 0 1 10 10 Z", "--query", "13,5",
                  "--svg", "-").stdout
        self.assertIn(b'<path d="M0 0 Q5 -4 10 0 A5 5 0 0 1 10 10 L0 0" fill="none" '
                      b'stroke="black" stroke-width="1.5" vector-effect="non-scaling-stroke"/>\n',
                      out)

    def test_svg_to_standard_output_replaces_the_json_line(self):
        result = run("--path", SQUARE, "--query", "12,5", "--svg", "-")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"<svg"))
        self.assertNotIn(b'"segment"', result.stdout)

    def test_svg_into_a_directory_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run("--path", SQUARE, "--query", "12,5", "--svg", folder)
        self.assertEqual(result.returncode, 3)
        self.assertTrue(result.stderr.startswith(b"quillfen-path: "))


class Errors(unittest.TestCase):
    CASES = [
        (["--query", "1,2"], "no path: give --path DATA or --path-file FILE (see --help)"),
        (["--path", SQUARE], "no query: give --query X,Y or --batch (see --help)"),
        (["--path", SQUARE, "--path-file", "x"], "--path and --path-file do not go together"),
        (["--path", SQUARE, "--batch", "--query", "1,2"],
         "--batch reads its queries from standard input; it cannot take --query"),
        (["--path-file", "-", "--batch"],
         "--batch reads its queries from standard input; the path cannot come from it too "
         "(--path-file -)"),
        (["--path", SQUARE, "--batch", "--svg", "x.svg"],
         "--svg draws a single query; it cannot be used with --batch"),
        (["--path", SQUARE, "--query", "1"], "--query: expected 2 numbers X,Y, found 1"),
        (["--path", SQUARE, "--query", "1,1e7"],
         "--query: beyond the coordinate bound of 1e6: '1e7'"),
        (["--path", SQUARE, "--query", "1,2", "--within", "-1"],
         "--within: '-1' is not a distance (a number from 0 up)"),
        (["--path", SQUARE, "--query", "1,2", "--query", "1,2"], "--query is given twice"),
        (["--path"], "--path needs a value: --path DATA"),
        (["--bogus"], "unknown option '--bogus' (see --help)"),
        (["--path", "", "--query", "1,2"],
         "--path: byte 0: expected a moveto (M or m); the path data is empty"),
        (["--path", "M 0 0 L 1", "--query", "1,2"], "--path: byte 9: expected a number"),
        (["--path", "M 0 0 L 2e6 0", "--query", "1,2"],
         "--path: byte 8: the point lies beyond the coordinate bound (1e6)"),
    ]

    def test_each_bad_command_line_is_a_usage_error(self):
        for args, message in self.CASES:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.stderr.decode(), "quillfen-path: " + message + "\n")
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")

    def test_bad_path_file_content_is_a_usage_error_naming_the_byte(self):
        result = run("--path-file", "-", "--query", "1,2", stdin=b"M 0 0\nQ 1 2 3")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"quillfen-path: --path-file: byte 13: expected a number\n")

    def test_unreadable_path_file_is_an_input_failure(self):
        result = run("--path-file", "/nonexistent/glyph", "--query", "1,2")
        self.assertEqual(result.returncode, 3)
        self.assertEqual(result.stderr,
                         b"quillfen-path: --path-file: cannot open '/nonexistent/glyph': "
                         b"No such file or directory\n")

    def test_help_and_version(self):
        self.assertTrue(run("--help").stdout.startswith(b"Usage: quillfen-path"))
        self.assertTrue(run("--version").stdout.startswith(b"quillfen-path "))


if __name__ == "__main__":
    TOOL = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
