#!/usr/bin/python3
"""The page's step view in headless Chromium: stepping through one search.

Usage: web_step_test.py SITE_DIR QUILLFEN_FRAME [unittest arguments]

The pages, the server and the helpers are web_page_test.py's.
"""
import json
import os
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page_test as page  # noqa: E402

DEFAULT = "-225,-225,-225,0,0,225,225,225,-160,160"
WORST_BOXES = "29,-124,-13,57,-173,185,-358,186,-361,-214"
OUT_OF_REACH = "0,0,10,0,20,0,30,0,40000,0"


def tool_trace(points, box, raw=False):
    """The three keys quillfen-frame --trace adds, parsed (raw: numbers kept as text)."""
    args = [page.FRAME_TOOL, "--trace", "--points=" + points] + (["--box"] if box else [])
    out = subprocess.run(args, check=True, capture_output=True, text=True, timeout=30).stdout
    line = json.loads(out, parse_float=str, parse_int=str) if raw else json.loads(out)
    return {key: line[key] for key in ("start", "trace", "end")}


def queue_at(trace, k):
    """The pieces waiting after k expansions, smallest key first (ties: the older piece),
    replayed from the trace alone."""
    waiting = [(trace["start"]["root"], 0)]
    made = 1
    for step in trace["trace"][:k]:
        split = step["split"]
        waiting = [w for w in waiting if (w[0]["t0"], w[0]["t1"]) != (split["t0"], split["t1"])]
        for child in step["children"]:
            if child["fate"] == "queued":
                level = int(split["level"]) + 1
                waiting.append((dict(child, level=type(split["level"])(level)), made))
            made += 1
    waiting.sort(key=lambda w: (float(w[0]["key"]), w[1]))
    return [w[0] for w in waiting]


class StepCase(page.BrowserCase):

    def open_scene(self, points, box=False):
        self.open("#points=" + points + ("&shape=box" if box else ""))

    def step(self):
        return self.js("return quillfen.step;")

    def set_step(self, k):
        frames = self.frames()
        self.js("quillfen.setStep(arguments[0]);", k)
        self.wait_for("quillfen.frames > %d" % frames)
        self.settle()

    def count_pixels(self, condition):
        return self.js("""
            const d = document.getElementById('canvas').getContext('2d')
                .getImageData(0, 0, 800, 800).data;
            let n = 0;
            for (let i = 0; i < d.length; i += 4) {
              const r = d[i], g = d[i + 1], b = d[i + 2];
              if (%s) ++n;
            }
            return n;""" % condition)

    def queue_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#queue-list tbody tr'))"
                       ".map(r => Array.from(r.cells).map(c => c.textContent));")


class StepViewTest(StepCase):

    def test_trace_is_quillfen_frames(self):
        for points, box in ((DEFAULT, False), (DEFAULT, True), (WORST_BOXES, True),
                            (OUT_OF_REACH, False), ("5,5,5,5,5,5,5,5,5,5", False)):
            with self.subTest(points=points, box=box):
                self.open_scene(points, box)
                expected = tool_trace(points, box)
                got = self.js("return quillfen.trace();")
                self.assertEqual(got, expected)
                self.assertEqual(self.step(), len(expected["trace"]))
                # The same text, to the digit, in the panel's queue at a step before the end.
                if expected["trace"]:
                    raw = tool_trace(points, box, raw=True)
                    k = len(raw["trace"]) // 2
                    self.set_step(k)
                    rows = self.queue_rows()
                    want = queue_at(raw, k)
                    # A long queue lists its first 100 pieces and counts the rest.
                    more = self.js("const m = document.getElementById('queue-more');"
                                   "return m.hidden ? null : m.textContent;")
                    if len(want) > 100:
                        self.assertEqual(more, "and %d more, with larger keys" % (len(want) - 100))
                        want = want[:100]
                    else:
                        self.assertIsNone(more)
                    self.assertEqual([r[:3] for r in rows],
                                     [[p["t0"], p["t1"], p["level"]] for p in want])
                    self.assertEqual([float(r[3]) for r in rows],
                                     [float("%.6g" % float(p["key"])) for p in want])

    def test_the_last_step_is_the_frame_pixel_for_pixel(self):
        for points, box in ((DEFAULT, False), (WORST_BOXES, True), (OUT_OF_REACH, False)):
            with self.subTest(points=points, box=box):
                self.open_scene(points, box)
                frame = self.image()
                n = self.figures()["expansions"]
                self.assertEqual(self.step(), n)
                self.set_step(0)
                self.assertEqual(self.step(), 0)
                self.assertNotEqual(self.image(), frame)
                self.set_step(n)
                self.assertEqual(self.step(), n)
                self.assertEqual(self.image(), frame)

    def test_a_step_shows_the_queue_the_next_split_and_the_best_circle(self):
        self.open_scene(DEFAULT)
        magenta = "r >= 180 && g <= 60 && b >= 120"
        teal = "r <= 40 && g >= 120 && g <= 175 && b >= 90 && b <= 140"
        self.assertEqual(self.count_pixels(magenta), 0)
        self.set_step(3)
        self.assertGreater(self.count_pixels(magenta), 50)
        self.assertGreater(self.count_pixels(teal), 50)
        # The best circle passes straight above Q at the best distance: an orange line one
        # pixel wide, blended with the white around it (green well above blue).
        trace = self.js("return quillfen.trace();")
        best = trace["trace"][2]["best"]["distance"]
        x, y = page.pixel_of(-160, 160 + best)
        column = [self.pixel(x, y + dy) for dy in range(-2, 3)]
        self.assertTrue(any(r > 230 and g - b >= 40 for r, g, b in column), column)
        # The panel says what step 3 did and lists the queue, the next piece first.
        self.assertTrue(self.driver.find_element(By.ID, "step-view").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "legend").is_displayed())
        split = trace["trace"][2]["split"]
        self.assertIn("Split t %s to %s" % (split["t0"], split["t1"]),
                      self.driver.find_element(By.ID, "step-split").text)
        rows = self.queue_rows()
        nxt = trace["trace"][3]["split"]
        self.assertEqual([float(v) for v in rows[0][:2]], [nxt["t0"], nxt["t1"]])
        self.assertEqual(len(rows), trace["trace"][2]["queue"])
        # Pointing at a row marks its piece; leaving the list takes the mark away.
        before = self.image()
        ActionChains(self.driver).move_to_element(
            self.driver.find_element(By.CSS_SELECTOR, "#queue-list tbody tr")).perform()
        self.settle()
        marked = self.image()
        self.assertNotEqual(marked, before)
        ActionChains(self.driver).move_to_element(self.canvas()).perform()
        self.settle()
        self.assertEqual(self.image(), before)
        # At the end the panel's legend is back.
        self.set_step(len(trace["trace"]))
        self.assertFalse(self.driver.find_element(By.ID, "step-view").is_displayed())
        self.assertTrue(self.driver.find_element(By.ID, "legend").is_displayed())

    def test_set_step_refuses_what_is_not_a_step(self):
        self.open_scene(DEFAULT)
        n = self.figures()["expansions"]
        self.set_step(4)
        for bad in ("-1", str(n + 1), "1.5", "NaN", "Infinity", "'3'", "undefined", "null"):
            with self.subTest(bad):
                error = self.js("try { quillfen.setStep(%s); return null; }"
                                " catch (e) { return [e.name, e.message]; }" % bad)
                self.assertIsNotNone(error)
                self.assertEqual(error[0], "RangeError")
                self.assertIn("from 0 to %d" % n, error[1])
                self.assertEqual(self.step(), 4)

    def test_keys_buttons_slider_and_play(self):
        self.open_scene(DEFAULT)
        n = self.figures()["expansions"]
        body = self.driver.find_element(By.TAG_NAME, "body")
        ActionChains(self.driver).send_keys_to_element(body, Keys.ARROW_LEFT).perform()
        self.settle()
        self.assertEqual(self.step(), n - 1)
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT * 3).perform()
        self.settle()
        self.assertEqual(self.step(), n - 4)
        ActionChains(self.driver).send_keys(Keys.ARROW_RIGHT).perform()
        self.settle()
        self.assertEqual(self.step(), n - 3)
        self.driver.find_element(By.ID, "step-back").click()
        self.settle()
        self.assertEqual(self.step(), n - 4)
        self.driver.find_element(By.ID, "step-forward").click()
        self.settle()
        self.assertEqual(self.step(), n - 3)
        self.assertEqual(self.js("return document.getElementById('step-label').textContent;"),
                         "%d / %d" % (n - 3, n))
        # The slider spans the steps and follows them.
        slider = self.js("const s = document.getElementById('step-slider');"
                         "return [s.min, s.max, s.value];")
        self.assertEqual(slider, ["0", str(n), str(n - 3)])
        self.js("const s = document.getElementById('step-slider'); s.value = '2';"
                "s.dispatchEvent(new Event('input'));")
        self.settle()
        self.assertEqual(self.step(), 2)
        # The keys still reach the picture: Enter switches the bounds, a new search
        # shows its end.
        ActionChains(self.driver).send_keys_to_element(body, Keys.ENTER).perform()
        self.settle()
        self.assertEqual(self.figures()["shape"], "box")
        self.assertEqual(self.step(), self.figures()["expansions"])
        # Space plays from the start to the end, at the speed chosen, and stops there.
        n = self.figures()["expansions"]
        self.js("document.getElementById('step-speed').value = '60';")
        ActionChains(self.driver).send_keys_to_element(body, Keys.SPACE).perform()
        self.wait_for("quillfen.step > 0 && quillfen.step < %d" % n)
        self.wait_for("quillfen.step === %d" % n)
        self.wait_for("document.getElementById('step-play').textContent === 'Play'")
        # Space again pauses a play under way.
        ActionChains(self.driver).send_keys_to_element(body, Keys.SPACE).perform()
        self.wait_for("quillfen.step > 1")
        ActionChains(self.driver).send_keys_to_element(body, Keys.SPACE).perform()
        self.settle()
        paused = self.step()
        time.sleep(0.2)
        self.settle()
        self.assertEqual(self.step(), paused)
        self.assertLess(paused, n)
        self.assertEqual(self.js("return window.scrollY;"), 0)  # space scrolled nothing

    def test_opening_or_changing_the_scene_shows_the_end(self):
        self.open_scene(DEFAULT)
        self.set_step(2)
        self.drag(page.pixel_of(-160, 160), (300, 200))
        self.assertEqual(self.step(), self.figures()["expansions"])
        self.set_step(2)
        self.js("quillfen.setScene(arguments[0], 'capsule', false);",
                [float(v) for v in DEFAULT.split(",")])
        self.settle()
        self.assertEqual(self.step(), self.figures()["expansions"])
        self.set_step(1)
        self.js("location.hash = '#points=%s&shape=box';" % WORST_BOXES)
        self.wait_for("quillfen.figures().shape === 'box'")
        self.settle()
        self.assertEqual(self.step(), self.figures()["expansions"])
        # Hiding the outlines keeps the step.
        self.set_step(5)
        self.driver.find_element(By.ID, "outlines").click()
        self.settle()
        self.assertEqual(self.step(), 5)


class StepLaptopTest(StepCase):
    """A 1366 x 768 laptop window: stepping through the worst scene needs no scrollbar."""

    WINDOW = "1366,768"

    def test_stepping_fits_the_window(self):
        self.open_scene(WORST_BOXES, True)
        for k in (1022, 0, 40, 1021):
            with self.subTest(step=k):
                self.set_step(k)
                fits = self.js("""
                    const e = document.documentElement, p = document.getElementById('panel');
                    const c = document.getElementById('canvas').getBoundingClientRect();
                    const s = document.getElementById('step-controls').getBoundingClientRect();
                    return [e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,
                            p.scrollHeight <= p.clientHeight, s.top >= c.bottom - 0.5,
                            s.bottom <= innerHeight + 0.5, s.right <= c.right + 0.5];""")
                self.assertEqual(fits, [True] * 6)
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR,
                                                 "#queue-list tbody tr").is_displayed())


class StepPhoneTest(page.OnAPhone, StepCase):
    """A 390 x 844 phone: the step control under the canvas, on screen, works by touch."""

    def tap(self, element_id):
        r = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                    "return [r.left + r.width / 2, r.top + r.height / 2];", element_id)
        self.touch("touchStart", [r])
        self.touch("touchEnd", [])
        self.settle()

    def test_the_step_control_is_on_screen_and_answers_a_finger(self):
        self.open_scene(DEFAULT)
        n = self.figures()["expansions"]
        layout = self.js("""
            const c = document.getElementById('canvas').getBoundingClientRect();
            const s = document.getElementById('step-controls').getBoundingClientRect();
            const b = document.getElementById('step-slider').getBoundingClientRect();
            return [c.bottom, s.top, s.bottom, s.right, b.width];""")
        canvas_bottom, top, bottom, right, slider_width = layout
        self.assertGreaterEqual(top, canvas_bottom - 0.5)
        self.assertLessEqual(bottom, 844)
        self.assertLessEqual(right, 390.5)
        self.assertGreaterEqual(slider_width, 300)
        self.tap("step-back")
        self.assertEqual(self.step(), n - 1)
        self.tap("step-back")
        self.tap("step-forward")
        self.assertEqual(self.step(), n - 1)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"), 390)


if __name__ == "__main__":
    page.main_of(__doc__)
