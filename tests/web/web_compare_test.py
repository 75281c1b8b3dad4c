#!/usr/bin/python3
"""The page's compare view in headless Chromium: capsules and rounded boxes side by side.

Usage: web_compare_test.py SITE_DIR QUILLFEN_FRAME [unittest arguments]

The pages, the server and the helpers are web_page_test.py's.
"""
import os
import sys

from selenium.common.exceptions import JavascriptException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page_test as page  # noqa: E402

DEFAULT = "-225,-225,-225,0,0,225,225,225,-160,160"
WORST_BOXES = "29,-124,-13,57,-173,185,-358,186,-361,-214"
OUT_OF_REACH = "0,0,10,0,20,0,30,0,40000,0"
CANVASES = ("canvas", "canvas-box")


class CompareCase(page.BrowserCase):

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()
        self.settle()

    def comparing(self):
        return self.pressed("compare")

    def images(self):
        return [self.js("return document.getElementById(arguments[0]).toDataURL();", c)
                for c in CANVASES]

    def rect(self, element_id):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,"
                       " width: r.width, height: r.height};", element_id)

    def offset(self, canvas_id, x, y):
        """The offset from the canvas's centre of frame pixel (x, y), in CSS pixels."""
        r = self.rect(canvas_id)
        scale = r["width"] / 800
        return round((x - 400) * scale), round((y - 400) * scale), scale

    def single_frames(self):
        """Each bound's frame on the page's canvas alone, at the same size and view; the
        compare view, the scene's bound and the scene are left as they were."""
        was_box = self.pressed("shape-box")
        self.click("compare")
        self.click("shape-capsule")
        capsules = self.images()[0]
        self.click("shape-box")
        boxes = self.images()[0]
        self.click("shape-box" if was_box else "shape-capsule")
        self.click("compare")
        self.assertTrue(self.comparing())
        return [capsules, boxes]

    def assert_in_step(self):
        shown = self.images()
        self.assertEqual(shown, self.single_frames())
        return shown

    def compare_figures(self, element_id):
        return self.js("""
            const out = {};
            for (const v of document.getElementById(arguments[0]).querySelectorAll('.value'))
              out[v.dataset.key] = v.textContent;
            return out;""", element_id)


class CompareViewTest(CompareCase):

    def test_each_canvas_is_its_bounds_frame_with_its_figures(self):
        self.open()
        self.assertFalse(self.comparing())
        self.assertFalse(self.driver.find_element(By.ID, "canvas-box").is_displayed())
        for points, zoomed in ((DEFAULT, False), (WORST_BOXES, True), (OUT_OF_REACH, False)):
            with self.subTest(points=points, zoomed=zoomed):
                self.open("#points=" + points)
                if zoomed:
                    self.click("zoom-in")
                capsules = self.images()[0]
                self.click("shape-box")
                boxes = self.images()[0]
                self.click("compare")
                self.assertTrue(self.comparing())
                self.assertTrue(self.driver.find_element(By.ID, "canvas-box").is_displayed())
                self.assertEqual(self.images(), [capsules, boxes])
                for element_id, box in (("compare-capsule", False), ("compare-box", True)):
                    _, raw = page.frame_tool(points.split(","), box)
                    want = {key: raw[key]
                            for key in ("expansions", "discarded", "retired", "maxQueue")}
                    want["nearest"] = ("none within 30000 of Q" if raw["nearest"] is None else
                                       "t %s, distance %s" % (raw["nearest"]["t"],
                                                              raw["nearest"]["distance"]))
                    self.assertEqual(self.compare_figures(element_id), want)
                # Off again: the scene's own bound alone, as before.
                self.click("compare")
                self.assertFalse(self.driver.find_element(By.ID, "canvas-box").is_displayed())
                self.assertEqual(self.images()[0], boxes)

    def test_either_canvas_moves_the_one_scene_and_both_follow(self):
        self.open("#points=" + DEFAULT + "&compare=1")
        first = self.assert_in_step()
        # Drag Q on the boxes' canvas.
        ox, oy, scale = self.offset("canvas-box", *page.pixel_of(-160, 160))
        ActionChains(self.driver).move_to_element_with_offset(
            self.driver.find_element(By.ID, "canvas-box"), ox, oy).click_and_hold() \
            .move_by_offset(60, -40).release().perform()
        self.settle()
        q = self.points()[8:]
        self.assertAlmostEqual(q[0], -160 + 60 / scale, delta=3)
        self.assertAlmostEqual(q[1], 160 + 40 / scale, delta=3)
        dragged = self.assert_in_step()
        self.assertNotEqual(dragged[0], first[0])
        # The wheel over the boxes zooms both; a drag on the capsules moves the scene both show.
        ox, oy, scale = self.offset("canvas-box", 400, 400)
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(self.driver.find_element(By.ID, "canvas-box"), ox, oy),
            0, -300).perform()
        self.settle()
        self.assertNotEqual(self.js("return document.getElementById('zoom-level').textContent;"),
                            "1:1")
        zoomed = self.assert_in_step()
        self.assertNotEqual(zoomed, dragged)
        # The right button on the boxes puts the points back.
        ActionChains(self.driver).move_to_element(
            self.driver.find_element(By.ID, "canvas-box")).context_click().perform()
        self.settle()
        self.assertEqual(self.points(), page.DEFAULT_POINTS)
        self.assert_in_step()

    def test_stepping_waits_while_both_ends_are_shown(self):
        self.open("#points=" + DEFAULT + "&compare=1")
        n = self.figures()["expansions"]
        self.assertFalse(self.driver.find_element(By.ID, "step-controls").is_displayed())
        # The usage lines no longer offer the step keys.
        step_keys = self.driver.find_elements(By.CSS_SELECTOR, "#usage .step-keys")
        self.assertTrue(step_keys)
        self.assertFalse(any(e.is_displayed() for e in step_keys))
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT).perform()
        self.settle()
        self.assertEqual(self.js("return quillfen.step;"), n)
        with self.assertRaises(JavascriptException):
            self.js("quillfen.setStep(0);")
        # Turned on at a step before the end, the view shows both ends.
        self.click("compare")
        self.assertTrue(all(e.is_displayed() for e in step_keys))
        self.js("quillfen.setStep(3);")
        self.settle()
        self.click("compare")
        self.assertEqual(self.js("return quillfen.step;"), n)
        self.assert_in_step()

    def test_download_saves_both_canvases_side_by_side(self):
        self.open("#points=" + WORST_BOXES + "&compare=1")
        data = self.download_png("quillfen-compare.png")
        self.assertEqual(data[16:24], (1608).to_bytes(4, "big") + (800).to_bytes(4, "big"))
        self.png_pixels(data)
        # Pixels of the picture that differ from the canvas (or the white gap) they show.
        differing = self.js(
            "const picture = quillfenTestPicture.getContext('2d');"
            "const count = (id, left) => {"
            "  const want = document.getElementById(id).getContext('2d')"
            "    .getImageData(0, 0, 800, 800).data;"
            "  const got = picture.getImageData(left, 0, 800, 800).data;"
            "  let n = 0;"
            "  for (let i = 0; i < want.length; i += 4)"
            "    if (want[i] !== got[i] || want[i + 1] !== got[i + 1] ||"
            "        want[i + 2] !== got[i + 2]) ++n;"
            "  return n; };"
            "const gap = picture.getImageData(800, 0, 8, 800).data;"
            "return [count('canvas', 0), count('canvas-box', 808),"
            "        gap.every(v => v === 255)];")
        self.assertEqual(differing, [0, 0, True])

    def test_the_link_holds_the_compare_view(self):
        self.open("#points=" + DEFAULT + "&shape=box&compare=1")
        self.assertTrue(self.comparing())
        self.assertEqual(self.js("return location.hash;"),
                         "#points=" + DEFAULT + "&shape=box&compare=1")
        self.click("compare")
        self.assertEqual(self.js("return location.hash;"), "#points=" + DEFAULT + "&shape=box")
        for link, why in (("#points=" + DEFAULT + "&compare=yes", "compare must be 1 or 0"),
                          ("#compare=1&compare=1", "given twice"),
                          ("#path=M0,0L100,100&compare=1", "compare is a setting of a curve")):
            with self.subTest(link=link):
                self.open(link)
                self.assertIn(why, self.message())
                self.assertFalse(self.comparing())
        self.open("#compare=0")
        self.assertEqual(self.message(), "")
        self.assertFalse(self.comparing())
        # The effort map is of one bound: it and the compare view take each other's place.
        self.click("effort-map")
        self.assertFalse(self.comparing())
        self.click("compare")
        self.assertFalse(self.pressed("effort-map"))
        self.assertFalse(self.driver.find_element(By.ID, "effort-canvas").is_displayed())
        # A path has no bounds to compare: path mode leaves the view.
        self.open("#compare=1")
        self.click("mode-path")
        self.assertFalse(self.driver.find_element(By.ID, "canvas-box").is_displayed())
        self.assertNotIn("compare", self.js("return location.hash;"))
        self.click("mode-curve")
        self.assertFalse(self.comparing())


class CompareLaptopTest(CompareCase):
    """A 1366 x 768 laptop window: both canvases side by side, no scrollbar."""

    WINDOW = "1366,768"

    def test_side_by_side_fits_the_window(self):
        self.open("#points=" + WORST_BOXES + "&shape=box&compare=1")
        fits = self.js("""
            const e = document.documentElement, p = document.getElementById('panel');
            return [e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,
                    p.scrollHeight <= p.clientHeight];""")
        self.assertEqual(fits, [True] * 3)
        left, right = self.rect("canvas"), self.rect("canvas-box")
        panel = self.rect("panel")
        figures = [self.rect("compare-capsule"), self.rect("compare-box")]
        self.assertAlmostEqual(left["width"], right["width"], delta=0.5)
        self.assertGreaterEqual(left["width"], 250)
        self.assertAlmostEqual(left["top"], right["top"], delta=0.5)
        self.assertGreaterEqual(right["left"], left["right"])
        self.assertGreaterEqual(panel["left"], right["right"] - 0.5)
        height = self.js("return innerHeight;")
        for canvas, below in zip((left, right), figures):
            self.assertGreaterEqual(below["top"], canvas["bottom"] - 0.5)
            self.assertLessEqual(below["bottom"], height + 0.5)
        self.assert_in_step()


class ComparePhoneTest(page.OnAPhone, CompareCase):
    """A 390 x 844 phone: one canvas above the other, each across the width, by touch."""

    def test_stacked_and_a_finger_drags_on_either(self):
        self.open("#points=" + DEFAULT + "&compare=1")
        top, below, bottom = (self.rect(i) for i in ("canvas", "compare-capsule", "canvas-box"))
        self.assertGreaterEqual(top["width"], 370)
        self.assertAlmostEqual(bottom["width"], top["width"], delta=0.5)
        self.assertGreaterEqual(below["top"], top["bottom"] - 0.5)
        self.assertGreaterEqual(bottom["top"], below["bottom"] - 0.5)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"), 390)
        # A finger on Q of the lower canvas drags it.
        self.js("document.getElementById('canvas-box').scrollIntoView();")
        r = self.rect("canvas-box")
        scale = r["width"] / 800
        px, py = page.pixel_of(-160, 160)
        x, y = r["left"] + px * scale, r["top"] + py * scale
        for kind, points in (("touchStart", [(x, y)]), ("touchMove", [(x + 30, y + 20)]),
                             ("touchMove", [(x + 60, y + 40)]), ("touchEnd", [])):
            self.touch(kind, points)
        self.settle()
        q = self.points()[8:]
        self.assertAlmostEqual(q[0], -160 + 60 / scale, delta=3)
        self.assertAlmostEqual(q[1], 160 - 40 / scale, delta=3)
        self.assert_in_step()


if __name__ == "__main__":
    page.main_of(__doc__)
