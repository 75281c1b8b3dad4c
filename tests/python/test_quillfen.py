"""The Python module under pytest: every answer is the C++ library's to the bit, bad
input raises ValueError in the programs' words naming the argument, and the module
installs where the interpreter looks.

Environment: PYTHONPATH holds the built module; QUILLFEN_REFERENCE_ANSWERS names
tests/bindings/reference_answers; QUILLFEN_BUILD_DIR the build tree (for the install).
"""
import json
import math
import os
import pathlib
import random
import struct
import subprocess
import sys
import sysconfig
import threading
import time

import numpy as np
import pytest

import quillfen

HERE = pathlib.Path(__file__).resolve().parent
SCENES = [(curve, q) for curve, q, _ in
          json.loads((HERE.parent / "bindings" / "scenes.json").read_text())["scenes"]]


def random_scenes(count, seed):
    rng = random.Random(seed)

    def coordinate():
        return round(rng.uniform(-400, 400)) + (rng.random() if rng.random() < 0.3 else 0)

    return [([coordinate() for _ in range(8)], [coordinate(), coordinate()])
            for _ in range(count)]


ALL_SCENES = SCENES + random_scenes(200, 22)


def reference(questions):
    out = subprocess.run([os.environ["QUILLFEN_REFERENCE_ANSWERS"]], input=json.dumps(questions),
                         capture_output=True, text=True, check=True, timeout=30).stdout
    return json.loads(out)


def bits(value):
    """A number's bits (so -0.0 differs from 0.0); None and ints as they are."""
    return struct.pack("<d", value) if isinstance(value, float) else value


def pairs(curve):
    return [curve[i:i + 2] for i in range(0, 8, 2)]


def test_nearest_point_answers_as_the_library_to_the_bit():
    expected = reference([{"call": "nearestPoint", "curve": c, "q": q} for c, q in ALL_SCENES])
    for i, ((curve, q), want) in enumerate(zip(ALL_SCENES, expected)):
        # Lists, tuples and arrays of any numeric type are all read as doubles.
        for given in (pairs(curve), np.array(curve, dtype=np.float64).reshape(4, 2)):
            got = quillfen.nearest_point(given, tuple(q))
            assert isinstance(got, quillfen.NearestPoint)
            assert [bits(v) for v in got] == [bits(float(want[k])) for k in ("x", "y", "t", "distance")], i
    near = quillfen.nearest_point(np.array([[0, 0], [10, 20], [20, 20], [30, 0]], dtype=np.int32), [15, 30])
    assert near == quillfen.nearest_point([[0.0, 0.0], [10.0, 20.0], [20.0, 20.0], [30.0, 0.0]], (15.0, 30.0))
    assert near.x == near[0] and near._fields == ("x", "y", "t", "distance")


def test_nearest_points_answers_as_the_library_batch_and_single_calls():
    rng = np.random.default_rng(22)
    for curve, q in SCENES:
        queries = np.vstack([q, rng.integers(-400, 401, size=(300, 2)) + rng.random((300, 2))])
        got = quillfen.nearest_points(pairs(curve), queries)
        assert set(got) == {"t", "point", "distance"}
        assert got["t"].shape == (301,) and got["point"].shape == (301, 2)
        want = reference([{"call": "nearestPoints", "curve": curve,
                           "pairs": queries.ravel().tolist()}])[0]
        for key, column in (("t", got["t"]), ("x", got["point"][:, 0]),
                            ("y", got["point"][:, 1]), ("distance", got["distance"])):
            assert np.array_equal(column.view(np.uint64),
                                  np.array(want[key], dtype=np.float64).view(np.uint64)), key
        single = quillfen.nearest_point(pairs(curve), queries[0])
        assert [got["point"][0, 0], got["point"][0, 1], got["t"][0], got["distance"][0]] == list(single)
    empty = quillfen.nearest_points(pairs(SCENES[0][0]), np.zeros((0, 2)))
    assert empty["t"].shape == (0,) and empty["point"].shape == (0, 2)


@pytest.mark.parametrize("batch", [
    lambda queries: quillfen.nearest_points(pairs(SCENES[1][0]), queries),
    lambda queries: quillfen.Path("M0 0 C 3 -2 7 -2 10 0 L 10 10 H 0 Z").nearest_points(queries),
], ids=["curve", "path"])
def test_a_batch_lets_other_threads_run(batch):
    """While a long batch runs, the main thread keeps running Python: it is never held up
    for most of the batch, as it would be if the batch kept the GIL."""
    queries = np.random.default_rng(1).uniform(-400, 400, size=(1_000_000, 2))
    timing = {}

    def run():
        start = time.perf_counter()
        batch(queries)
        timing["batch"] = time.perf_counter() - start

    worker = threading.Thread(target=run)
    longest_gap, last = 0.0, time.perf_counter()
    worker.start()
    while worker.is_alive():
        now = time.perf_counter()
        longest_gap, last = max(longest_gap, now - last), now
    worker.join()
    assert longest_gap < 0.5 * timing["batch"], (longest_gap, timing["batch"])


@pytest.mark.parametrize("bound", ["capsule", "box"])
def test_search_nearest_answers_and_counts_as_the_library(bound):
    expected = reference([{"call": "searchNearest", "curve": c, "q": q, "bound": bound}
                          for c, q in ALL_SCENES])
    keys = ("found", "x", "y", "t", "distance", "expansions", "discarded", "retired", "maxQueue")
    for i, ((curve, q), want) in enumerate(zip(ALL_SCENES, expected)):
        got = (quillfen.search_nearest(pairs(curve), q) if bound == "capsule"
               else quillfen.search_nearest(pairs(curve), q, bound=bound))
        want_values = [float(want[k]) if k in ("x", "y", "t", "distance") and want[k] is not None
                       else want[k] for k in keys]
        assert [bits(v) for v in got] == [bits(v) for v in want_values], i
    assert quillfen.search_nearest(pairs(SCENES[8][0]), SCENES[8][1]).found is False


CURVE = [[0, 0], [10, 20], [20, 20], [30, 0]]
PATH = quillfen.Path("M0 0 L 10 0")


@pytest.mark.parametrize("call, message", [
    (lambda: quillfen.nearest_point(CURVE[:3], (0, 0)),
     "curve: expected four points, shape (4, 2), got shape (3, 2)"),
    (lambda: quillfen.nearest_point([0, 0, 10, 20, 20, 20, 30, 0], (0, 0)),
     "curve: expected four points, shape (4, 2), got shape (8,)"),
    (lambda: quillfen.nearest_point([[0, 0], [1, 1], [2, "x"], [3, 3]], (0, 0)),
     "curve: expected numbers"),
    (lambda: quillfen.nearest_point([[0, 0], [1, 1], [2, 2e6], [3, 3]], (0, 0)),
     "curve[2][1]: beyond the coordinate bound of 1e6: 2e+06"),
    (lambda: quillfen.nearest_point([[0, 0], [1, 1], [2, 2], [-math.inf, 3]], (0, 0)),
     "curve[3][0]: not finite: -inf"),
    (lambda: quillfen.nearest_point(CURVE, (math.nan, 0)), "q[0]: not finite: nan"),
    (lambda: quillfen.nearest_point(CURVE, (0, 0, 0)), "q: expected a point, shape (2,), got shape (3,)"),
    (lambda: quillfen.nearest_point(CURVE, None), "q: expected a point, shape (2,), got shape ()"),
    (lambda: quillfen.search_nearest(CURVE, (0, -1000000.5)),
     "q[1]: beyond the coordinate bound of 1e6: -1000000.5"),
    (lambda: quillfen.nearest_points(CURVE, [[1, 2], [3, math.inf]]),
     "queries[1][1]: not finite: inf"),
    (lambda: quillfen.nearest_points(CURVE, [1, 2]),
     "queries: expected points, shape (N, 2), got shape (2,)"),
    (lambda: quillfen.nearest_points(CURVE[1:], [[1, 2]]),
     "curve: expected four points, shape (4, 2), got shape (3, 2)"),
    (lambda: quillfen.search_nearest(CURVE, (0, 0), bound="circle"),
     "bound: expected 'capsule' or 'box', got 'circle'"),
    # A path: the reader's own words, the byte they name counted from 0.
    (lambda: quillfen.Path("M0 0 L 10"), "d: byte 9: expected a number"),
    (lambda: quillfen.Path(" \n"), "d: byte 2: expected a moveto (M or m); the path data is empty"),
    (lambda: quillfen.Path("L 1 1"), "d: byte 0: expected a moveto (M or m) at the start"),
    (lambda: quillfen.Path("M0 0 l 999999 0 1.5 0"),
     "d: byte 16: the point lies beyond the coordinate bound (1e6)"),
    (lambda: PATH.nearest_point((0, math.inf)), "q[1]: not finite: inf"),
    (lambda: PATH.nearest_points([[1, 2], [3, 2e6]]),
     "queries[1][1]: beyond the coordinate bound of 1e6: 2e+06"),
    (lambda: PATH.nearest_points([1, 2]), "queries: expected points, shape (N, 2), got shape (2,)"),
    (lambda: PATH.points_within((0, 0, 0), 1), "q: expected a point, shape (2,), got shape (3,)"),
    (lambda: PATH.points_within((0, 0), -0.5),
     "radius: expected a distance (a finite number from 0 up), got -0.5"),
    (lambda: PATH.points_within((0, 0), math.nan),
     "radius: expected a distance (a finite number from 0 up), got nan"),
    (lambda: PATH.points_within((0, 0), math.inf),
     "radius: expected a distance (a finite number from 0 up), got inf"),
])
def test_bad_input_raises_value_error_naming_the_argument(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


def test_the_coordinate_bound_itself_is_inside():
    quillfen.nearest_point([[-1e6, -1e6], [1e6, 1e6], [0, 0], [1, 1]], (1e6, -1e6))


def test_install_puts_the_module_where_the_interpreter_looks(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", os.environ["QUILLFEN_BUILD_DIR"], "--prefix", str(prefix)],
                   check=True, capture_output=True, timeout=120)
    scheme = sysconfig.get_default_scheme()
    if scheme == "posix_local":  # Debian's: its tree is named from the parent prefix
        scheme = "posix_prefix"
    site = sysconfig.get_path("platlib", scheme, vars={"base": str(prefix), "platbase": str(prefix)})
    assert (pathlib.Path(site) / ("quillfen" + sysconfig.get_config_var("EXT_SUFFIX"))).is_file()
    out = subprocess.run([sys.executable, "-c", "import quillfen; print(quillfen.__file__)"],
                         env={"PYTHONPATH": site}, capture_output=True, text=True, check=True,
                         timeout=60).stdout
    assert out.strip().startswith(site)


# Paths: the shared ones, and a many-sided flower of lines, quadratics and cubics whose
# index is several levels deep.
def flower(sides=240):
    def point(k):
        a = 2 * math.pi * k / sides
        r = 100 + 40 * math.cos(5 * a)
        return "%.3f %.3f" % (150 + r * math.cos(a), 150 + r * math.sin(a))

    parts = ["M" + point(0)]
    for k in range(1, sides + 1):
        kind = k % 3
        parts.append("L" + point(k) if kind == 0 else
                     "Q" + point(k - 0.5) + " " + point(k) if kind == 1 else
                     "C" + point(k - 0.7) + " " + point(k - 0.3) + " " + point(k))
    return " ".join(parts) + "Z"


PATHS = [d for d, _ in json.loads((HERE.parent / "bindings" / "paths.json").read_text())["paths"]]
PATHS.append(flower())


def path_queries(count, seed):
    rng = np.random.default_rng(seed)
    return np.round(rng.uniform(-50, 350, size=(count, 2)), 1)


PATH_KEYS = ("segment", "command", "t", "x", "y", "distance")


def path_answer_bits(answer):
    return [bits(float(answer[k])) if k not in ("segment", "command") else answer[k]
            for k in PATH_KEYS]


@pytest.mark.parametrize("d", PATHS, ids=lambda d: d[:24])
def test_path_answers_as_the_library_to_the_bit(d):
    path = quillfen.Path(d)
    queries = path_queries(300, 22)
    want = reference([{"call": "pathNearestPoints", "d": d, "pairs": queries.ravel().tolist()}])[0]
    got = path.nearest_points(queries)
    assert set(got) == {"t", "point", "distance", "segment", "command"}
    assert got["segment"].dtype == np.int32 and got["point"].shape == (300, 2)
    for key, column in (("t", got["t"]), ("x", got["point"][:, 0]), ("y", got["point"][:, 1]),
                        ("distance", got["distance"])):
        assert np.array_equal(column.view(np.uint64),
                              np.array(want[key], dtype=np.float64).view(np.uint64)), key
    for key in ("segment", "command"):
        assert got[key].tolist() == want[key], key
    # One query at a time, as the library answers it, and as the batch did.
    singles = reference([{"call": "pathNearestPoint", "d": d, "q": q} for q in queries[:60].tolist()])
    for i, (q, single) in enumerate(zip(queries[:60], singles)):
        near = path.nearest_point(q)
        assert isinstance(near, quillfen.PathNearestPoint) and near._fields == PATH_KEYS
        assert [bits(v) if isinstance(v, float) else v for v in near] == path_answer_bits(single), i
        assert list(near) == [got["segment"][i], got["command"][i], got["t"][i],
                              got["point"][i, 0], got["point"][i, 1], got["distance"][i]], i


@pytest.mark.parametrize("d", PATHS, ids=lambda d: d[:24])
def test_points_within_answers_as_the_library_nearest_first(d):
    path = quillfen.Path(d)
    questions = [{"call": "pathPointsWithin", "d": d, "q": q, "radius": radius}
                 for q in path_queries(20, 7).tolist() + [[10, 80], [150, 150]]
                 for radius in (0, 5, 30, 1000)]
    for question, want in zip(questions, reference(questions)):
        hits = path.points_within(question["q"], question["radius"])
        assert [path_answer_bits(h._asdict()) for h in hits] == \
            [path_answer_bits(w) for w in want], question
        assert [(h.distance, h.segment) for h in hits] == sorted((h.distance, h.segment) for h in hits)


def test_a_path_of_no_segments_answers_none():
    path = quillfen.Path("M 5 5 m 1 1")  # movetos draw nothing
    assert path.nearest_point((0, 0)) == (-1, -1, 0.0, 0.0, 0.0, math.inf)
    assert path.points_within((0, 0), 100) == []
    assert path.nearest_points(np.zeros((2, 2)))["segment"].tolist() == [-1, -1]
