#!/usr/bin/python3
"""The page's effort map in headless Chromium.

Usage: web_effort_test.py SITE_DIR QUILLFEN_FRAME [unittest arguments]

The pages, the server and the helpers are web_page_test.py's.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page_test as page  # noqa: E402

DEFAULT = "-225,-225,-225,0,0,225,225,225,-160,160"
# With rounded boxes the search stops on a sample that is not the nearest one.
NOT_NEAREST = "349,-50,-253,339,290,-388,77,248,211,-179"
MARK_COLOR = (0, 200, 255)
MAP_SECONDS = 120  # a whole map on a loaded machine


class EffortCase(page.BrowserCase):

    def open_scene(self, points, box=False):
        self.open("#points=" + points + ("&shape=box" if box else ""))

    def state(self):
        return self.js("return quillfen.effortMap();")

    def wait_for_map(self):
        """Waits for the map to finish; returns the strides it was seen refining at."""
        strides = set()
        deadline = time.monotonic() + MAP_SECONDS
        while True:
            state = self.state()
            if state["done"]:
                self.settle()
                return strides
            strides.add(state["stride"])
            if time.monotonic() > deadline:
                self.fail("the effort map did not finish")
            time.sleep(0.01)

    def overlay_pixel(self, x, y):
        return tuple(self.js(
            "const d = document.getElementById('effort-canvas').getContext('2d')"
            ".getImageData(arguments[0], arguments[1], 1, 1).data; return [d[0], d[1], d[2]];",
            x, y))

    def tool_expansions(self, points, box):
        return page.frame_tool(points.split(","), box)[0]["expansions"]


class EffortMapTest(EffortCase):

    def test_each_pixel_counts_the_search_with_q_there_and_the_frame_stays(self):
        self.open_scene(DEFAULT)
        frame = self.image()
        self.assertIsNone(self.state())
        self.assertFalse(self.pressed("effort-map"))
        self.driver.find_element(page.By.ID, "effort-map").click()
        self.assertTrue(self.pressed("effort-map"))
        strides = self.wait_for_map()
        # Made coarse to fine: the page saw it refining before it was done.
        self.assertTrue(strides & {8, 4, 2}, strides)
        state = self.state()
        self.assertEqual(self.image(), frame)  # the frame itself is untouched
        curve = DEFAULT.split(",")[:8]
        # Q at pixel (x, y) is (x - 400, 400 - y) at 1:1: the search there, as
        # quillfen-frame runs it, makes the expansions the map holds.
        for x, y in ((0, 0), (240, 240), (400, 400), (613, 511), (799, 799), (175, 175)):
            with self.subTest(pixel=(x, y)):
                points = ",".join(curve + [str(x - 400), str(400 - y)])
                want = self.tool_expansions(points, False)
                got = self.js("return quillfen.effortPixel(arguments[0], arguments[1]);", x, y)
                self.assertEqual(got, {"expansions": want, "notNearest": False})
                self.assertGreaterEqual(want, state["least"])
                self.assertLessEqual(want, state["most"])
        self.assertEqual(state["marked"], 0)  # capsules: every answer the nearest sample
        # The scale's two ends are the legend's, and their colours differ on the overlay.
        self.assertEqual(self.js("return document.getElementById('effort-least').textContent;"),
                         str(state["least"]))
        self.assertEqual(self.js("return document.getElementById('effort-most').textContent;"),
                         str(state["most"]))
        self.assertIn("Every pixel searched", self.js(
            "return document.getElementById('effort-status').textContent;"))
        # The cheapest pixel is painted in the scale's palest colour, the dearest in its
        # darkest.
        ends = self.js("""
            const s = quillfen.effortMap(), found = {};
            for (let y = 0; y < 800; ++y)
              for (let x = 0; x < 800; ++x) {
                const e = quillfen.effortPixel(x, y).expansions;
                if (e === s.least && !found.least) found.least = [x, y];
                if (e === s.most && !found.most) found.most = [x, y];
              }
            return [found.least, found.most];""")
        self.assertEqual(self.overlay_pixel(*ends[0]), (255, 255, 204))
        self.assertEqual(self.overlay_pixel(*ends[1]), (128, 0, 38))
        box = self.js("""
            const c = document.getElementById('canvas').getBoundingClientRect();
            const o = document.getElementById('effort-canvas').getBoundingClientRect();
            return [o.left - c.left, o.top - c.top, o.width - c.width, o.height - c.height];""")
        self.assertEqual([round(v, 3) for v in box], [0, 0, 0, 0])

        # Download PNG saves what is shown: the map multiplied over the frame, channel by
        # channel (within one step of rounding).
        self.png_pixels(self.download_png("quillfen.png"))
        worst = self.js("""
            const pixels = id => document.getElementById(id).getContext('2d')
                .getImageData(0, 0, 800, 800).data;
            const frame = pixels('canvas'), map = pixels('effort-canvas');
            const got = quillfenTestPicture.getContext('2d').getImageData(0, 0, 800, 800).data;
            let worst = 0;
            for (let i = 0; i < got.length; ++i)
              if (i % 4 !== 3)
                worst = Math.max(worst, Math.abs(got[i] - frame[i] * map[i] / 255));
            return [quillfenTestPicture.width, quillfenTestPicture.height, worst];""")
        self.assertEqual(worst[:2], [800, 800])
        self.assertLessEqual(worst[2], 1)

        # Off: no overlay, no state, the frame as before.
        self.driver.find_element(page.By.ID, "effort-map").click()
        self.assertIsNone(self.state())
        self.assertFalse(self.js("return !document.getElementById('effort-canvas').hidden;"))
        self.assertTrue(self.js("return document.getElementById('effort-legend').hidden;"))
        self.assertEqual(self.image(), frame)
        # The map is the curve mode's: the path mode takes it away.
        self.js("quillfen.setEffortMap(true); quillfen.setMode('path');")
        self.assertIsNone(self.state())
        self.assertFalse(self.js("return !document.getElementById('effort-canvas').hidden;"))

    def test_marks_where_the_boxes_answer_is_not_the_nearest_sample(self):
        self.open_scene(NOT_NEAREST, box=True)
        self.js("quillfen.setEffortMap(true);")
        self.wait_for_map()
        q = (611, 579)  # Q = (211, -179)
        got = self.js("return quillfen.effortPixel(arguments[0], arguments[1]);", *q)
        self.assertEqual(got, {"expansions": self.tool_expansions(NOT_NEAREST, True),
                               "notNearest": True})
        self.assertGreater(self.state()["marked"], 0)
        self.assertEqual(self.overlay_pixel(*q), MARK_COLOR)
        # The marks can be hidden; the counts stay.
        self.driver.find_element(page.By.ID, "effort-marks").click()
        self.settle()
        self.assertNotEqual(self.overlay_pixel(*q), MARK_COLOR)
        self.driver.find_element(page.By.ID, "effort-marks").click()
        self.settle()
        self.assertEqual(self.overlay_pixel(*q), MARK_COLOR)

        # A new bound makes a new map: capsules find the nearest sample there.
        boxes_most = self.state()["most"]
        self.driver.find_element(page.By.ID, "shape-capsule").click()
        self.settle()
        self.wait_for_map()
        got = self.js("return quillfen.effortPixel(arguments[0], arguments[1]);", *q)
        self.assertEqual(got, {"expansions": self.tool_expansions(NOT_NEAREST, False),
                               "notNearest": False})
        self.assertNotEqual(self.state()["most"], boxes_most)

    def test_a_new_view_or_curve_makes_a_new_map_and_moving_q_does_not(self):
        self.open_scene(DEFAULT)
        self.js("quillfen.setEffortMap(true);")
        self.wait_for_map()
        before = self.js("return quillfen.effortPixel(400, 400);")
        # Q moved: the same map, not made again.
        self.js("quillfen.setScene(arguments[0], 'capsule', false);",
                [-225, -225, -225, 0, 0, 225, 225, 225, 100, -100])
        self.settle()
        self.assertTrue(self.state()["done"])
        # Zoomed in 2x about the centre: pixel (400 + 2 dx, 400 + 2 dy) now shows Q at
        # (dx, -dy), which the 1:1 map held at (400 + dx, 400 + dy).
        one_to_one = self.js("return quillfen.effortPixel(450, 430);")
        self.driver.find_element(page.By.ID, "zoom-in").click()
        self.settle()
        self.wait_for_map()
        self.assertEqual(self.js("return quillfen.effortPixel(500, 460);"), one_to_one)
        self.assertEqual(self.js("return quillfen.effortPixel(400, 400);"), before)
        # A control point moved: a new map.
        self.js("quillfen.setScene(arguments[0], 'capsule', false);",
                [-225, -225, 0, 300, 0, 225, 225, 225, 100, -100])
        self.settle()
        self.wait_for_map()
        # Q at the centre pixel is (0, 0) after 1:1.
        self.driver.find_element(page.By.ID, "zoom-1to1").click()
        self.settle()
        self.wait_for_map()
        self.assertEqual(self.js("return quillfen.effortPixel(400, 400);")["expansions"],
                         self.tool_expansions("-225,-225,0,300,0,225,225,225,0,0", False))


class EffortLaptopTest(EffortCase):
    """A 1366 x 768 laptop window: the map and its legend need no scrollbar."""

    WINDOW = "1366,768"

    def test_the_map_covers_the_canvas_and_fits_the_window(self):
        self.open_scene(NOT_NEAREST, box=True)
        self.js("quillfen.setEffortMap(true);")
        self.wait_for_map()
        fits = self.js("""
            const e = document.documentElement, p = document.getElementById('panel');
            const c = document.getElementById('canvas').getBoundingClientRect();
            const o = document.getElementById('effort-canvas').getBoundingClientRect();
            return [e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,
                    p.scrollHeight <= p.clientHeight,
                    Math.abs(o.left - c.left) + Math.abs(o.top - c.top) +
                    Math.abs(o.width - c.width) + Math.abs(o.height - c.height) < 0.01];""")
        self.assertEqual(fits, [True] * 4)


class EffortPhoneTest(page.OnAPhone, EffortCase):
    """A 390 x 844 phone: the map covers the canvas; its button is on the page."""

    def test_the_map_covers_the_canvas(self):
        self.open_scene(DEFAULT)
        self.js("quillfen.setEffortMap(true);")
        self.wait_for_map()
        box = self.js("""
            const c = document.getElementById('canvas').getBoundingClientRect();
            const o = document.getElementById('effort-canvas').getBoundingClientRect();
            return [o.left - c.left, o.top - c.top, o.width - c.width, o.height - c.height,
                    c.width];""")
        self.assertEqual([round(v, 3) for v in box[:4]], [0, 0, 0, 0])
        self.assertLessEqual(box[4], 390)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"), 390)


if __name__ == "__main__":
    page.main_of(__doc__)
