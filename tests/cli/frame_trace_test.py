"""quillfen-frame --trace: the trace replayed as a search must tell the same story as
the line's own figures.

Usage: frame_trace_test.py QUILLFEN_FRAME [unittest arguments]
"""
import json
import subprocess
import sys
import unittest

FRAME = None
REACH = 30000.0
FINEST = 10

SCENES = [
    None,  # the default scene
    "29,-124,-13,57,-173,185,-358,186,-361,-214",  # the boxes' worst known
    "349,-50,-253,339,290,-388,77,248,211,-179",  # boxes end on a sample not the nearest
    "0,0,10,0,20,0,30,0,40000,0",  # Q out of reach: the queue runs dry
]


def run(*args, stdin=None):
    return subprocess.run([FRAME, *args], capture_output=True, input=stdin, timeout=30)


def traced(scene, box):
    args = ["--trace"] + (["--points", scene] if scene else []) + (["--box"] if box else [])
    result = run(*args)
    assert result.returncode == 0, result.stderr
    return result.stdout


class Trace(unittest.TestCase):
    def replay(self, line):
        """Re-runs the search from the trace alone, checking each step against the last."""
        d = json.loads(line)
        self.assertEqual(list(d)[-3:], ["start", "trace", "end"])
        root = d["start"]["root"]
        self.assertEqual((root["t0"], root["t1"], root["level"]), (0, 1, 0))
        waiting = [(root["t0"], root["t1"], root["level"], root["key"])]
        best = d["start"]["best"]
        discarded = 0
        max_queue = 1
        for i, step in enumerate(d["trace"]):
            with self.subTest(step=i):
                split = step["split"]
                piece = (split["t0"], split["t1"], split["level"], split["key"])
                self.assertIn(piece, waiting)
                self.assertEqual(piece[3], min(p[3] for p in waiting), "not the smallest key")
                self.assertLess(piece[2], FINEST)
                waiting.remove(piece)
                mid = step["midpoint"]
                self.assertEqual(mid["t"], (piece[0] + piece[1]) / 2)
                if mid["distance"] < (best["distance"] if best else REACH):
                    best = mid
                self.assertEqual(step["best"], best)
                left, right = step["children"]
                self.assertEqual((left["t0"], left["t1"], right["t0"], right["t1"]),
                                 (piece[0], mid["t"], mid["t"], piece[1]))
                bound = best["distance"] if best else REACH
                for child in (left, right):
                    fate = "discarded" if child["key"] > bound else "queued"
                    self.assertEqual(child["fate"], fate)
                    if fate == "queued":
                        waiting.append((child["t0"], child["t1"], piece[2] + 1, child["key"]))
                    else:
                        discarded += 1
                self.assertEqual(step["queue"], len(waiting))
                max_queue = max(max_queue, len(waiting))
        end = d["end"]
        if end["reason"] == "finest":
            piece = end["piece"]
            self.assertEqual(piece["level"], FINEST)
            self.assertEqual(piece["key"], min(p[3] for p in waiting))
        else:
            self.assertEqual((end["reason"], end["piece"], waiting), ("empty", None, []))
        self.assertEqual(d["expansions"], len(d["trace"]))
        self.assertEqual(d["discarded"], discarded)
        self.assertEqual(d["retired"], discarded + len(waiting))
        self.assertEqual(d["maxQueue"], max_queue)
        nearest = d["nearest"]
        if best is None:
            self.assertIsNone(nearest)
        else:
            self.assertEqual((nearest["t"], nearest["x"], nearest["y"], nearest["distance"]),
                             (best["t"], best["x"], best["y"], best["distance"]))
        return d

    def test_trace_replays_as_the_search_reported(self):
        for scene in SCENES:
            for box in (False, True):
                with self.subTest(scene=scene, box=box):
                    line = traced(scene, box)
                    d = self.replay(line)
                    # Without --trace the line is the same line minus the three keys.
                    plain = json.loads(run(*(["--points", scene] if scene else []),
                                           *(["--box"] if box else [])).stdout)
                    self.assertEqual(plain, {k: v for k, v in d.items()
                                             if k not in ("start", "trace", "end")})

    def test_batch_lines_equal_single_runs(self):
        lines = "\n".join(s.replace(",", " ") for s in SCENES[1:]) + "\n"
        result = run("--batch", "--trace", "--box", stdin=lines.encode())
        self.assertEqual(result.returncode, 0, result.stderr)
        out = result.stdout.decode().splitlines()
        self.assertEqual(out, [traced(s, True).decode().rstrip("\n") for s in SCENES[1:]])

    def test_options_that_leave_no_line_for_it_are_refused(self):
        for args in (["--batch", "--summary", "--trace"], ["--trace", "--svg", "-"]):
            with self.subTest(args=args):
                result = run(*args, stdin=b"")
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"--trace", result.stderr)


if __name__ == "__main__":
    FRAME = sys.argv.pop(1)
    unittest.main()
