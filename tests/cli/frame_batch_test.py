"""quillfen-frame --batch as a filter and as a coprocess, and --summary.

Usage: frame_batch_test.py QUILLFEN_FRAME [unittest arguments]
"""
import json
import os
import random
import resource
import select
import subprocess
import sys
import tempfile
import unittest

FRAME = None

DEFAULT_SCENE = b"-225,-225,-225,0,0,225,225,225,-160,160"


def batch(data, *args):
    return subprocess.run([FRAME, "--batch", *args], input=data, capture_output=True, timeout=60)


class Coprocess(unittest.TestCase):
    def test_each_answer_arrives_before_the_next_scene_is_written(self):
        expected = batch(DEFAULT_SCENE + b"\n").stdout
        with subprocess.Popen([FRAME, "--batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL) as child:
            self.addCleanup(child.kill)
            for line, answer in ((DEFAULT_SCENE, expected), (b"1,2,3", b'{"line":2,"error"'),
                                 (DEFAULT_SCENE, expected)):
                child.stdin.write(line + b"\n")
                child.stdin.flush()
                ready, _, _ = select.select([child.stdout], [], [], 10)
                self.assertTrue(ready, "no answer while the input stays open")
                self.assertTrue(child.stdout.readline().startswith(answer))
            child.stdin.close()
            self.assertEqual(child.wait(timeout=10), 1)


class BadInput(unittest.TestCase):
    def test_table_of_awkward_inputs(self):
        answer = batch(DEFAULT_SCENE + b"\n").stdout
        too_long = b"longer than 65536 bytes; the line was skipped"
        cases = [
            # input, expected standard output, expected standard error, status
            (b"\xef\xbb\xbf# a comment after a byte-order mark\n" + DEFAULT_SCENE + b"\n",
             answer, b"", 0),
            (b"\xef\xbb\xbf" + DEFAULT_SCENE, answer, b"", 0),
            (b"1" * 70000 + b"\n" + DEFAULT_SCENE + b"\n",
             b'{"line":1,"error":"' + too_long + b'"}\n' + answer,
             b"quillfen-frame: line 1: " + too_long + b"\n", 1),
            (DEFAULT_SCENE + b"\n" + b" " * 70000,
             answer + b'{"line":2,"error":"' + too_long + b'"}\n',
             b"quillfen-frame: line 2: " + too_long + b"\n", 1),
            (b"1,2,3,4,5,6,7,8,9,\x1b[2J\n", b'{"line":1,"error":"not a number: \'\\\\x1b[2J\'"}\n',
             b"quillfen-frame: line 1: not a number: '\\x1b[2J'\n", 1),
        ]
        for data, out, err, status in cases:
            with self.subTest(data=data[:60]):
                result = batch(data)
                self.assertEqual(result.stdout, out)
                self.assertEqual(result.stderr, err)
                self.assertEqual(result.returncode, status)

    def test_a_huge_line_is_answered_without_being_held(self):
        # 100 MB in one line; the program's peak memory stays far below it.
        chunk = b"9" * (1 << 20)
        with subprocess.Popen([FRAME, "--batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL) as child:
            for _ in range(100):
                child.stdin.write(chunk)
            child.stdin.write(b"\n" + DEFAULT_SCENE + b"\n")
            child.stdin.close()
            out = child.stdout.read()
            self.assertEqual(child.wait(timeout=60), 1)
        self.assertEqual(out.count(b"\n"), 2)
        self.assertTrue(out.startswith(b'{"line":1,"error":"longer than'))
        peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertLess(peak_kib, 32 * 1024)


def nearest_rank(values, percent):
    ordered = sorted(values)
    rank = -(-len(ordered) * percent // 100)
    return ordered[max(rank, 1) - 1]


def statistics(values):
    if not values:
        return None
    return {"min": min(values), "median": nearest_rank(values, 50),
            "mean": sum(sorted(values)) / len(values), "p99": nearest_rank(values, 99),
            "max": max(values)}


class Summary(unittest.TestCase):
    def scene_file(self):
        rng = random.Random(5)
        lines = [b"# random scenes, a far query point and two bad lines"]
        for _ in range(300):
            lines.append(b",".join(str(rng.randint(-400, 400)).encode() for _ in range(10)))
        lines[40] = b"0,0,10,20,20,20,30,0,1e6,1e6"
        lines[77] = b"1,2,3"
        lines[150] = b"1,2,3,4,5,6,7,8,9,inf"
        lines.append(b"0.5 0.25 0.5 0.75 0.125 0.5 0.5 0.5 0.3 0.4")
        return b"\n".join(lines) + b"\n"

    def test_summary_is_what_the_per_scene_lines_add_up_to(self):
        data = self.scene_file()
        result = batch(data, "--summary", "--exact")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.count(b"\n"), 1)
        summary = json.loads(result.stdout)
        self.assertEqual(list(summary), ["capsule", "box", "failed"])
        failed = []
        for shape, args in (("capsule", ["--exact"]), ("box", ["--box", "--exact"])):
            reports = [json.loads(l) for l in batch(data, *args).stdout.splitlines()]
            failed = [r["line"] for r in reports if "line" in r]
            answered = [r for r in reports if "shape" in r and r["nearest"] is not None]
            expected = {"answered": len(answered),
                        "outOfReach": sum(1 for r in reports
                                          if "shape" in r and r["nearest"] is None)}
            for key in ("expansions", "discarded", "retired", "maxQueue"):
                expected[key] = statistics([r[key] for r in answered])
            expected["error"] = statistics([r["exact"]["error"] for r in answered])
            with self.subTest(shape=shape):
                self.assertEqual(summary[shape], expected)
        self.assertEqual(summary["failed"], {"count": 2, "lines": failed})
        self.assertEqual(failed, [78, 151])
        self.assertEqual(summary["capsule"]["outOfReach"], 1)

    def test_no_scene_at_all(self):
        result = batch(b"# nothing\n", "--summary")
        self.assertEqual(result.returncode, 0)
        empty = {"answered": 0, "outOfReach": 0, "expansions": None, "discarded": None,
                 "retired": None, "maxQueue": None}
        self.assertEqual(json.loads(result.stdout),
                         {"capsule": empty, "box": empty, "failed": {"count": 0, "lines": []}})


if __name__ == "__main__":
    FRAME = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
