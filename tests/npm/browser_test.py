#!/usr/bin/python3
"""The npm package in headless Chromium: a page imports it with <script type="module">
from a private HTTP server on 127.0.0.1 and answers as the C++ library does.

Usage: browser_test.py PACKAGE_DIR REFERENCE_ANSWERS [unittest arguments]
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PACKAGE = None
REFERENCE = None
WAIT_SECONDS = 20

PAGE = """<!doctype html>
<meta charset="utf-8">
<title>quillfen package</title>
<script type="module">
import * as quillfen from './quillfen/index.js';
window.quillfen = quillfen;
</script>
"""

# [curve (eight numbers), q]: the start-up scene, a cusp, a scene far out, beyond reach.
SCENES = [
    [[-225, -225, -225, 0, 0, 225, 225, 225], [-160, 160]],
    [[0, 0, 100, 100, 0, 100, 100, 0], [50, 75]],
    [[999998, -999999, 1000000, -999997, 999999.5, -999996, 1000000, -1000000], [-1e6, 1e6]],
    [[0, 0, 10, 20, 20, 20, 30, 0], [1e6, 1e6]],
]


def reference(questions):
    out = subprocess.run([REFERENCE], input=json.dumps(questions), capture_output=True,
                         text=True, check=True, timeout=30).stdout
    return json.loads(out)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PackageInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.mkdtemp(prefix="quillfen-npm-site-")
        shutil.copytree(PACKAGE, os.path.join(cls.site, "quillfen"))
        with open(os.path.join(cls.site, "index.html"), "w") as page:
            page.write(PAGE)
        cls.port = free_port()
        cls.server = subprocess.Popen(
            [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(cls.port),
             "--directory", cls.site],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        options = webdriver.ChromeOptions()
        for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                    "--user-data-dir=" + os.path.join(cls.site, ".profile")):
            options.add_argument(arg)
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        deadline = time.monotonic() + WAIT_SECONDS
        while True:  # the server takes a moment to listen
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        cls.driver.get("http://127.0.0.1:%d/index.html" % cls.port)
        while not cls.driver.execute_script("return !!window.quillfen;"):
            if time.monotonic() > deadline:
                raise AssertionError("the page never imported the package")
            time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.terminate()
        cls.server.wait(timeout=10)
        shutil.rmtree(cls.site, ignore_errors=True)

    def test_answers_as_the_library(self):
        questions = [{"call": call, "curve": curve, "q": q}
                     for curve, q in SCENES for call in ("nearestPoint", "searchNearest")]
        answers = self.driver.execute_script(
            "return arguments[0].map(({call, curve, q}) =>"
            " quillfen[call](curve, {x: q[0], y: q[1]}));", questions)
        self.assertEqual(answers, reference(questions))

    def test_a_path_answers_as_the_library_and_frees_its_memory(self):
        d = "M0 0 C 3 -2 7 -2 10 0 L 10 10 H 0 Z M 20 0 Q 30 10 40 0 T 60 0"
        queries = [[12, 5], [5, -3], [30, 20], [-1e6, 1e6]]
        answers = self.driver.execute_script(
            "const path = new quillfen.Path(arguments[0]);"
            "const near = arguments[1].map(([x, y]) => path.nearestPoint({x, y}));"
            "const within = path.pointsWithin({x: 10, y: 5}, 15);"
            "path.dispose();"
            "let after; try { path.nearestPoint({x: 0, y: 0}); } catch (e) { after = e.message; }"
            "let bad; try { new quillfen.Path('M0 0 L 10'); } catch (e) { bad = [e.name, e.message]; }"
            "return [near, within, after, bad];", d, queries)
        want = reference([{"call": "pathNearestPoint", "d": d, "q": q} for q in queries]
                         + [{"call": "pathPointsWithin", "d": d, "q": [10, 5], "radius": 15}])
        self.assertEqual(answers[:2], [want[:-1], want[-1]])
        self.assertEqual(answers[2], "Path: used after dispose(), which freed its memory")
        self.assertEqual(answers[3], ["RangeError", "d: byte 9: expected a number"])

    def test_bad_input_throws_naming_the_argument(self):
        error = self.driver.execute_script(
            "try { quillfen.nearestPoint([0, 0, 1, 1, 2, 2, 3, 3], {x: 0, y: 2e6}); }"
            " catch (e) { return [e.name, e.message]; }")
        self.assertEqual(error, ["RangeError", "q.y: beyond the coordinate bound of 1e6: 2000000"])


if __name__ == "__main__":
    PACKAGE, REFERENCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
