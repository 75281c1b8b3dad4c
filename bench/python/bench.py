#!/usr/bin/python3
"""The Python module's nearest_points against the C++ batch call it wraps, in one
process: 100,000 queries on the first curve of the C++ benchmark's random set
(quillfen-bench-scenes writes it), drawn as that set draws its query points (whole
numbers in [-400, 400]). quillfen._time_cpp_nearest_points times the C++ call itself on
the same queries. Rounds alternate between the two; each side's time is its median.

Usage: PYTHONPATH=build-python/site /usr/bin/python3 bench.py SCENES_JSON [ROUNDS]
"""
import json
import statistics
import sys
import time

import numpy as np

import quillfen

QUERY_COUNT = 100_000
SEED = 20261211


def main():
    scenes = json.load(open(sys.argv[1]))["scenes"]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    curve = np.array(scenes[0]["curve"], dtype=np.float64).reshape(4, 2)
    queries = np.random.default_rng(SEED).integers(-400, 401, size=(QUERY_COUNT, 2)).astype(np.float64)

    python_seconds, cpp_seconds = [], []
    answers = quillfen.nearest_points(curve, queries)  # warm up
    for _ in range(rounds):
        start = time.perf_counter()
        answers = quillfen.nearest_points(curve, queries)
        python_seconds.append(time.perf_counter() - start)
        seconds, cpp_answers = quillfen._time_cpp_nearest_points(curve, queries, 1)
        cpp_seconds.extend(seconds)

    same = all(np.array_equal(answers[k].view(np.uint64), cpp_answers[k].view(np.uint64))
               for k in ("t", "point", "distance"))
    python_ms = statistics.median(python_seconds) * 1e3
    cpp_ms = statistics.median(cpp_seconds) * 1e3
    print("python: nearest_points %.2f ms, the C++ batch call %.2f ms for %d queries on one curve"
          " (median of %d rounds)" % (python_ms, cpp_ms, QUERY_COUNT, rounds))
    print("python: nearest_points / C++ batch = %.3f (goal <= 1.2)" % (python_ms / cpp_ms))
    print("python: answers equal to the C++ batch call's to the bit: %s" % ("all" if same else "NOT ALL"))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
