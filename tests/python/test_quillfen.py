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


def test_a_batch_lets_other_threads_run():
    """While a long batch runs, the main thread keeps running Python: it is never held up
    for most of the batch, as it would be if the batch kept the GIL."""
    queries = np.random.default_rng(1).uniform(-400, 400, size=(1_000_000, 2))
    timing = {}

    def batch():
        start = time.perf_counter()
        quillfen.nearest_points(pairs(SCENES[1][0]), queries)
        timing["batch"] = time.perf_counter() - start

    worker = threading.Thread(target=batch)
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
