#!/usr/bin/python3
"""The browser edition in headless Chromium, driven through Selenium.

Usage: web_page_test.py SITE_DIR QUILLFEN_FRAME QUILLFEN_SCREENSHOT QUILLFEN_PATH
                         [unittest arguments]

QUILLFEN_SCREENSHOT saves the desktop viewer's default frame (tests/e2e), which the
page's 1:1 frame is compared with.

Each test opens a fresh page from a private HTTP server on 127.0.0.1. The canvas sits at
the page's top left in a window large enough to show all of it, so a canvas pixel (x, y)
is the client position (x, y), and the scene point (x - 400, 400 - y).
"""
import base64
import json
import os
import random
import re
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = None
FRAME_TOOL = None
VIEWER_SCREENSHOT_TOOL = None
PATH_TOOL = None

DEFAULT_POINTS = [-225, -225, -225, 0, 0, 225, 225, 225, -160, 160]
WAIT_SECONDS = 10

RED = (255, 0, 0)
DARK_GREEN = (0, 128, 0)
WHITE = (255, 255, 255)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pixel_of(x, y):
    """Canvas pixel of scene point (x, y) at 1:1."""
    return 400 + int(x), 400 - int(y)


def is_orange(rgb):
    r, g, b = rgb
    return r >= 200 and 60 <= g <= 200 and b <= 90


def path_tool(data, q):
    """quillfen-path's answer for path data and Q ("X,Y"), parsed."""
    out = subprocess.run([PATH_TOOL, "--path", data, "--query", q], check=True,
                         capture_output=True, text=True, timeout=30).stdout
    return json.loads(out)


def frame_tool(points, box=False):
    """quillfen-frame --exact for a scene: (parsed values, raw number texts)."""
    args = [FRAME_TOOL, "--exact", "--points=" + ",".join(points)]
    if box:
        args.append("--box")
    out = subprocess.run(args, check=True, capture_output=True, text=True, timeout=30).stdout
    return json.loads(out), json.loads(out, parse_float=str, parse_int=str)


class BrowserCase(unittest.TestCase):
    """A headless Chromium and a private server for a class of tests; a fresh page each."""

    WINDOW = "1400,1000"  # the whole 800 x 800 canvas and the panel beside it
    SCALE = 1

    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.server = subprocess.Popen(
            [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(cls.port),
             "--directory", SITE],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.profile = tempfile.mkdtemp(prefix="quillfen-web-")
        options = webdriver.ChromeOptions()
        for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                    "--window-size=" + cls.WINDOW, "--force-device-scale-factor=%d" % cls.SCALE,
                    "--user-data-dir=" + cls.profile):
            options.add_argument(arg)
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.set_script_timeout(WAIT_SECONDS)
        deadline = time.monotonic() + WAIT_SECONDS
        while True:  # the server takes a moment to listen
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.terminate()
        cls.server.wait(timeout=10)
        shutil.rmtree(cls.profile, ignore_errors=True)

    # ---- page helpers ----

    def open(self, hash_text=""):
        """A fresh page load (never a same-page hash change), then wait for its frame."""
        self.driver.get("about:blank")
        self.driver.get("http://127.0.0.1:%d/index.html%s" % (self.port, hash_text))
        self.wait_for("window.quillfen && quillfen.ready === true")
        self.settle()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, condition):
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.js("return !!(%s);" % condition):
            if time.monotonic() > deadline:
                self.fail("timed out waiting for " + condition)
            time.sleep(0.02)

    def settle(self):
        """Anything the last input asked for has been drawn (two animation frames later),
        and the link shows it."""
        self.driver.execute_async_script(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
        self.wait_for("!quillfenPage.linkPending()")

    def frames(self):
        return self.js("return quillfen.frames;")

    def figures(self):
        return self.js("return quillfen.figures();")

    def points(self):
        return [v for p in self.figures()["points"] for v in p]

    def pixel(self, x, y):
        return tuple(self.js(
            "const d = document.getElementById('canvas').getContext('2d')"
            ".getImageData(arguments[0], arguments[1], 1, 1).data; return [d[0], d[1], d[2]];",
            x, y))

    def image(self):
        return self.js("return document.getElementById('canvas').toDataURL();")

    def canvas(self):
        return self.driver.find_element(By.ID, "canvas")

    def at(self, x, y):
        """ActionChains positioned on canvas pixel (x, y): offsets count from its centre."""
        return ActionChains(self.driver).move_to_element_with_offset(self.canvas(), x - 400,
                                                                     y - 400)

    def drag(self, start, end):
        before = self.frames()
        self.at(*start).click_and_hold().move_by_offset(end[0] - start[0], end[1] - start[1]) \
            .release().perform()
        self.settle()
        return before

    def pressed(self, button_id):
        return self.driver.find_element(By.ID, button_id).get_attribute("aria-pressed") == "true"

    def message(self):
        return self.driver.find_element(By.ID, "message").text

    def download_png(self, name):
        """Clicks Download PNG and returns the bytes of the file saved as `name`."""
        folder = tempfile.mkdtemp(prefix="quillfen-download-")
        try:
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                        {"behavior": "allow", "downloadPath": folder})
            self.driver.find_element(By.ID, "download").click()
            path = os.path.join(folder, name)
            deadline = time.monotonic() + WAIT_SECONDS
            while not os.path.exists(path):
                self.assertLess(time.monotonic(), deadline, "no %s downloaded" % name)
                time.sleep(0.05)
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
            return data
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def png_pixels(self, data):
        """Decodes PNG bytes in the page: an unsaved canvas holding the picture, as a
        name for later scripts (window.quillfenTestPicture)."""
        error = self.driver.execute_async_script(
            "const done = arguments[1];"
            "const image = new Image();"
            "image.onload = () => {"
            "  const c = document.createElement('canvas');"
            "  c.width = image.width; c.height = image.height;"
            "  c.getContext('2d').drawImage(image, 0, 0);"
            "  window.quillfenTestPicture = c; done(null); };"
            "image.onerror = () => done('the PNG does not decode');"
            "image.src = 'data:image/png;base64,' + arguments[0];",
            base64.b64encode(data).decode("ascii"))
        self.assertIsNone(error)

    def clipboard_after_clicking(self, button_id):
        self.driver.find_element(By.ID, button_id).click()
        self.wait_for("document.getElementById('copy-status').textContent.startsWith('Copied')")
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('' + e));")


class PageTest(BrowserCase):

    # ---- the frame's pixels ----

    def test_default_frame_pixels(self):
        self.open()
        self.assertEqual(self.pixel(5, 5), WHITE)
        self.assertEqual(self.pixel(790, 790), WHITE)
        for i in range(4):
            x, y = pixel_of(DEFAULT_POINTS[2 * i], DEFAULT_POINTS[2 * i + 1])
            self.assertEqual(self.pixel(x, y), RED, "control point %d" % i)
            self.assertEqual(self.pixel(x - 1, y - 1), RED, "control point %d" % i)
        self.assertEqual(self.pixel(*pixel_of(-160, 160)), DARK_GREEN)
        # Orange along the connector from Q (240, 240) to the nearest sample at
        # (315.625, 315.625): its middle third, on the diagonal.
        self.assertTrue(all(is_orange(self.pixel(k, k)) for k in range(265, 292, 4)))
        blue = self.js("""
            const d = document.getElementById('canvas').getContext('2d')
                .getImageData(0, 0, 800, 800).data;
            let n = 0;
            for (let i = 0; i < d.length; i += 4)
                if (d[i + 2] >= 200 && d[i + 2] - d[i] >= 30 && d[i + 1] <= d[i]) ++n;
            return n;""")
        self.assertGreater(blue, 500)
        # Control: the checks above can fail. A pixel the frame does not colour is white,
        # and neither red, green nor orange.
        untouched = self.pixel(700, 400)
        self.assertEqual(untouched, WHITE)
        self.assertNotIn(untouched, (RED, DARK_GREEN))
        self.assertFalse(is_orange(untouched))

    def test_default_frame_is_the_desktop_viewers(self):
        # Antialiasing differs between the GL driver and the canvas, so edge pixels may
        # differ a little; a vertex half a pixel off, a flipped axis or a wrong colour
        # leaves pixels that differ by far more.
        folder = tempfile.mkdtemp(prefix="quillfen-viewer-")
        try:
            shot = os.path.join(folder, "viewer.png")
            subprocess.run([VIEWER_SCREENSHOT_TOOL, shot], check=True, timeout=60,
                           capture_output=True)
            with open(shot, "rb") as f:
                png = base64.b64encode(f.read()).decode()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.open()
        counts = self.driver.execute_async_script("""
            const done = arguments[1];
            const img = new Image();
            img.onload = () => {
              const c = document.createElement('canvas');
              c.width = 800;
              c.height = 800;
              const x = c.getContext('2d');
              x.drawImage(img, 0, 0);
              const a = x.getImageData(0, 0, 800, 800).data;
              const b = document.getElementById('canvas').getContext('2d')
                  .getImageData(0, 0, 800, 800).data;
              let far = 0, inkViewer = 0, inkPage = 0;
              for (let i = 0; i < a.length; i += 4) {
                let d = 0;
                for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(a[i + k] - b[i + k]));
                if (d > 100) ++far;
                if (Math.min(a[i], a[i + 1], a[i + 2]) < 250) ++inkViewer;
                if (Math.min(b[i], b[i + 1], b[i + 2]) < 250) ++inkPage;
              }
              done([far, inkViewer, inkPage]);
            };
            img.onerror = () => done(null);
            img.src = 'data:image/png;base64,' + arguments[0];""", png)
        self.assertIsNotNone(counts, "the viewer's screenshot did not load")
        far, ink_viewer, ink_page = counts
        self.assertEqual(far, 0)
        self.assertGreater(ink_viewer, 3000)
        self.assertLess(abs(ink_viewer - ink_page), ink_viewer * 0.05)

    # ---- the figures against quillfen-frame ----

    SCENES = [
        ("default, capsules", "-225,-225,-225,0,0,225,225,225,-160,160", False),
        ("default, boxes", "-225,-225,-225,0,0,225,225,225,-160,160", True),
        ("ordinary", "-300,0,-100,300,100,-300,300,0,10,40", False),
        ("ordinary, boxes", "-300,0,-100,300,100,-300,300,0,10,40", True),
        ("loop", "-200,-100,300,250,-300,250,200,-100,0,80", False),
        ("loop, boxes", "-200,-100,300,250,-300,250,200,-100,0,80", True),
        ("four equal points", "50,50,50,50,50,50,50,50,-20,10", False),
        ("Q out of reach", "0,0,10,20,20,20,30,0,1e6,1e6", False),
        ("fractions and exponents", "-12.5,3e2,.5,-7.25e1,100,100,1e-3,-0.0,0.1,0.2", True),
        ("subnormal, underflow to -0", "1e-310,-1e-400,3,4,5,6,7,8,9,10", False),
        # Hard to round near the smallest subnormals (-1e-323 and 5e-324): the page reads
        # numbers as the tool does.
        ("hard to round", "-7.410984687618698162648531893023321e-324,"
         "2.4703282292062328e-324,3,4,5,6,7,8,9,10", False),
        ("worst capsules", "-5,0,-2,0,-7,0,-1,0,-4,399", False),
        ("worst boxes", "29,-124,-13,57,-173,185,-358,186,-361,-214", True),
    ]

    def test_figures_equal_quillfen_frame_and_the_panel_shows_them(self):
        for name, text, box in self.SCENES:
            with self.subTest(name):
                self.open("#points=" + text + ("&shape=box" if box else ""))
                self.assertEqual(self.message(), "")
                expected, raw = frame_tool(text.split(","), box)
                got = self.figures()
                self.assertEqual(got, expected)
                # Signs of zero too (WebDriver's JSON drops them): quillfen-frame prints -0
                # as -0.0.
                signs = self.js("return quillfen.figures().points.flat().map(v => 1 / v < 0);")
                self.assertEqual(signs, [v.startswith("-") for p in raw["points"] for v in p])
                panel = {key: self.driver.find_element(By.ID, "fig-" + key).text
                         for key in ("shape", "expansions", "discarded", "retired", "maxQueue")}
                self.assertEqual(panel["shape"], raw["shape"])
                for key in ("expansions", "discarded", "retired", "maxQueue"):
                    self.assertEqual(panel[key], raw[key])
                for group in ("nearest", "exact"):
                    for key in ("x", "y", "t", "distance", "error"):
                        if group == "nearest" and key == "error":
                            continue
                        value = raw[group][key] if raw[group] is not None else None
                        cell = self.driver.find_element(By.ID, "fig-%s-%s" % (group, key)).text
                        if value is None:
                            self.assertEqual(cell, "—", group + "." + key)
                        else:  # the same double; the panel's digits are the shortest
                            self.assertEqual(float(cell), float(value), group + "." + key)
                # A scene out of the search's reach says so in words.
                reach = self.driver.find_element(By.ID, "out-of-reach")
                self.assertEqual(reach.is_displayed(), raw["nearest"] is None)
                if raw["nearest"] is None:
                    self.assertEqual(reach.text, "no sample within 30000 of Q")

    def test_set_scene_opens_numbers_and_rejects_what_is_out_of_bounds(self):
        self.open()
        frames = self.frames()
        self.js("quillfen.setScene([-300,0,-100,300,100,-300,300,0,10,40], 'box', true);")
        self.wait_for("quillfen.frames > %d" % frames)
        expected, _ = frame_tool("-300,0,-100,300,100,-300,300,0,10,40".split(","), True)
        self.assertEqual(self.figures(), expected)
        self.assertTrue(self.pressed("shape-box"))
        self.assertFalse(self.pressed("outlines"))
        for bad in ("[1,2,3]", "[0,0,0,0,0,0,0,0,0,2e6]", "[0,0,0,0,0,0,0,0,0,NaN]",
                    "[0,0,0,0,0,0,0,0,0,'1']"):
            with self.subTest(bad):
                error = self.js("try { quillfen.setScene(%s, 'capsule', false); return null; }"
                                " catch (e) { return String(e); }" % bad)
                self.assertIsNotNone(error)
        self.assertEqual(self.figures(), expected)

    def test_figures_describe_the_scene_last_set_before_any_frame(self):
        # Many scenes set in one script, each one's figures read at once: no animation
        # frame comes between, so figures kept from the last drawn frame would be stale.
        rng = random.Random(18)
        scenes = []
        for i in range(120):
            numbers = [rng.choice((rng.randint(-400, 400), round(rng.uniform(-400, 400), 3)))
                       for _ in range(10)]
            scenes.append((numbers, "box" if i % 3 == 0 else "capsule"))
        scenes.append(scenes[-1])  # the same scene again, as its predecessor's report
        self.open()
        got = self.js("""
            return arguments[0].map(s => {
              quillfen.setScene(s[0], s[1], false);
              return quillfen.figures();
            });""", scenes)
        expected = []
        for shape in ("capsule", "box"):
            lines = "".join(",".join(repr(v) for v in n) + "\n" for n, sh in scenes if sh == shape)
            args = [FRAME_TOOL, "--batch", "--exact"] + (["--box"] if shape == "box" else [])
            out = subprocess.run(args, input=lines, check=True, capture_output=True, text=True,
                                 timeout=60).stdout
            expected.append(iter([json.loads(line) for line in out.splitlines()]))
        for i, (numbers, shape) in enumerate(scenes):
            want = next(expected[shape == "box"])
            self.assertEqual(got[i], want, "scene %d" % i)
        # The panel, once drawn, shows the last of them.
        self.settle()
        self.assertEqual(self.driver.find_element(By.ID, "fig-expansions").text,
                         str(got[-1]["expansions"]))

    # ---- pointer and keys ----

    def test_dragging_moves_points_under_the_pointer_and_updates_figures_and_link(self):
        self.open()
        before = self.figures()
        self.drag(pixel_of(-160, 160), (300, 200))  # Q to the scene point (-100, 200)
        self.assertEqual(self.points()[8:], [-100, 200])
        self.assertEqual(self.pixel(300, 200), DARK_GREEN)
        self.drag(pixel_of(225, 225), (700, 150))  # P3 to (300, 250)
        after = self.figures()
        self.assertEqual(self.points(), [-225, -225, -225, 0, 0, 225, 300, 250, -100, 200])
        self.assertNotEqual(after["nearest"], before["nearest"])
        expected, _ = frame_tool([str(v) for v in self.points()])
        self.assertEqual(after, expected)
        self.assertEqual(self.js("return location.hash;"),
                         "#points=-225,-225,-225,0,0,225,300,250,-100,200")
        # A drag goes on outside the canvas, as under a window's grab.
        self.drag((300, 200), (900, 100))
        self.assertEqual(self.points()[8:], [500, 300])

    def test_drag_from_empty_space_changes_nothing(self):
        self.open()
        frames = self.frames()
        self.drag((700, 400), (650, 350))
        self.assertEqual(self.points(), DEFAULT_POINTS)
        self.assertEqual(self.frames(), frames)  # nothing changed, nothing drawn

    def test_right_button_resets_and_keys_and_buttons_stay_in_step(self):
        self.open("#points=1,2,3,4,5,6,7,8,9,10")
        ActionChains(self.driver).context_click(self.canvas()).perform()
        self.settle()
        self.assertEqual(self.points(), DEFAULT_POINTS)
        self.assertFalse(self.js(  # no context menu over the canvas
            "return arguments[0].dispatchEvent(new MouseEvent('contextmenu',"
            " {bubbles: true, cancelable: true}));", self.canvas()))
        self.assertEqual(self.figures()["shape"], "capsule")

        body = ActionChains(self.driver)
        body.send_keys(Keys.ENTER).perform()
        self.settle()
        self.assertEqual(self.figures()["shape"], "box")
        self.assertTrue(self.pressed("shape-box"))
        self.assertFalse(self.pressed("shape-capsule"))
        ActionChains(self.driver).send_keys("`").perform()
        self.settle()
        self.assertFalse(self.pressed("outlines"))
        self.assertIn("outlines=hidden", self.js("return location.hash;"))

        self.driver.find_element(By.ID, "shape-capsule").click()
        self.driver.find_element(By.ID, "outlines").click()
        self.settle()
        self.assertEqual(self.figures()["shape"], "capsule")
        self.assertTrue(self.pressed("outlines"))
        # Keys still reach the picture after a button was clicked.
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.settle()
        self.assertEqual(self.figures()["shape"], "box")
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()  # nothing to quit
        self.settle()
        self.assertTrue(self.js("return quillfen.ready;"))

        self.drag(pixel_of(-160, 160), (300, 300))
        self.driver.find_element(By.ID, "reset").click()
        self.settle()
        self.assertEqual(self.points(), DEFAULT_POINTS)
        self.assertEqual(self.figures()["shape"], "box")  # a reset keeps the flags

    def test_zoom_drag_and_back_to_1to1(self):
        self.open()
        q = pixel_of(-160, 160)
        # Zoom in about Q: it stays under the pointer.
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(self.canvas(), q[0] - 400, q[1] - 400), 0, -600).perform()
        self.settle()
        self.assertNotEqual(self.js("return document.getElementById('zoom-level').textContent;"),
                            "1:1")
        self.assertEqual(self.pixel(*q), DARK_GREEN)
        self.drag(q, (q[0] + 20, q[1] + 12))
        self.assertEqual(self.pixel(q[0] + 20, q[1] + 12), DARK_GREEN)  # under the pointer
        dropped = self.points()[8:]
        # At zoom 20 pixels are less than 20 units, and need not be whole.
        self.assertTrue(-160 < dropped[0] < -150, dropped)
        self.assertTrue(150 < dropped[1] < 160, dropped)
        self.assertNotEqual(dropped[0], int(dropped[0]))

        self.driver.find_element(By.ID, "zoom-1to1").click()
        self.settle()
        self.assertEqual(self.points()[8:], dropped)
        zoomed_back = self.image()
        link = self.js("return location.hash;")
        self.open(link)
        self.assertEqual(self.points()[8:], dropped)
        self.assertEqual(self.image(), zoomed_back)

    def test_copied_link_and_command_reproduce_the_scene(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "http://127.0.0.1:%d" % self.port,
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.open("#points=-300,0,-100,300,100,-300,300,0,10,40.5&shape=box")
        self.drag(pixel_of(-300, 0), (120, 390))
        command = self.clipboard_after_clicking("copy-command").split()
        self.assertEqual(command[0], "quillfen-frame")
        out = subprocess.run([FRAME_TOOL] + command[1:], check=True, capture_output=True,
                             text=True, timeout=30).stdout
        self.assertEqual(json.loads(out), self.figures())
        link = self.clipboard_after_clicking("copy-link")
        self.assertEqual(link, self.js("return location.href;"))
        figures = self.figures()
        self.driver.get("about:blank")
        self.driver.get(link)
        self.wait_for("window.quillfen && quillfen.ready === true")
        self.assertEqual(self.figures(), figures)

    def test_download_png_saves_the_canvas(self):
        self.open()
        data = self.download_png("quillfen.png")
        self.assertEqual(data[16:24], (800).to_bytes(4, "big") * 2)  # width, height
        self.png_pixels(data)
        self.assertEqual(self.js("return quillfenTestPicture.toDataURL();"), self.image())

    # ---- links that are someone else's input ----

    def test_malformed_links_say_why_and_open_the_default_scene(self):
        cases = [
            ("#points=1,2,3", "expected 10 numbers, found 3"),
            ("#points=1,2,3,4,5,6,7,8,9,ten", "not a number: 'ten'"),
            ("#points=1,2,3,4,5,6,7,8,9,2e6", "beyond the coordinate bound of 1e6"),
            ("#points=1,2,3,4,5,6,7,8,9,10&shape=star", "shape must be capsule or box"),
            ("#points=%E0%A4%A", "not properly encoded"),
            # A NUL byte does not end the text: what follows it is still read.
            ("#points=1,2,3,4,5,6,7,8,9,10%00,11", "not a number: '10\\x00'"),
            # A key given twice is refused, as quillfen-frame refuses an option given twice.
            ("#points=1,2,3,4,5,6,7,8,9,10&points=1,2,3,4,5,6,7,8,9,10", "'points' is given twice"),
            ("#shape=box&shape=box", "'shape' is given twice"),
            # Every quoted text is escaped alike: control and direction characters too.
            ("#points=1,2,3,4,5,6,7,8,9,10&shape=%E2%80%AEbox%00", "not '\\xe2\\x80\\xaebox\\x00'"),
            ("#outlines=%1B%5B31m", "not '\\x1b[31m'"),
            ("#%E2%80%AEpoints=1", "unknown setting in the link: '\\xe2\\x80\\xaepoints'"),
        ]
        for link, words in cases:
            with self.subTest(link):
                self.open(link)
                self.assertIn(words, self.message())
                self.assertFalse(any(ord(c) < 32 or 0x202A <= ord(c) <= 0x202E
                                     for c in self.message()))
                self.assertEqual(self.points(), DEFAULT_POINTS)
                self.assertEqual(self.pixel(*pixel_of(-160, 160)), DARK_GREEN)

    def test_a_bad_link_stays_to_be_mended_and_its_warning_goes_with_it(self):
        self.open("#points=1,2")
        self.assertIn("expected 10 numbers, found 2", self.message())
        self.assertEqual(self.js("return location.hash;"), "#points=1,2")
        # Mended in the address bar: the scene opens and the warning goes.
        self.js("location.hash = '#points=1,2,3,4,5,6,7,8,9,10';")
        self.wait_for("quillfen.figures().points[4][1] === 10")
        self.settle()
        self.assertEqual(self.message(), "")
        # Broken again, then the scene changed by hand: the link follows the scene.
        self.js("location.hash = '#points=1,2,3&shape=box';")
        self.wait_for("document.getElementById('message').textContent !== ''")
        self.settle()
        self.assertEqual(self.js("return location.hash;"), "#points=1,2,3&shape=box")
        self.drag(pixel_of(-160, 160), (300, 200))
        self.assertEqual(self.message(), "")
        self.assertEqual(self.js("return location.hash;"),
                         "#points=-225,-225,-225,0,0,225,225,225,-100,200")

    def test_the_last_link_navigated_to_wins(self):
        self.open()
        scenes = ["#points=%d,0,0,%d,50,50,100,0,%d,%d" % (i, i, -i, 2 * i) for i in range(1, 21)]
        for trial, (gap_ms, count) in enumerate([(0, 2), (16, 20), (0, 2), (16, 20), (1, 5)]):
            with self.subTest(trial=trial, gap=gap_ms, count=count):
                chosen = scenes[:count] if trial % 2 == 0 else scenes[-count:]
                self.driver.execute_async_script("""
                    const [links, gap, done] = arguments;
                    links.forEach((h, k) => setTimeout(() => { location.hash = h; }, k * gap));
                    setTimeout(done, links.length * gap + 50);""", chosen, gap_ms)
                self.settle()
                time.sleep(0.3)  # longer than the link's own interval
                self.settle()
                self.assertEqual(self.js("return location.hash;"), chosen[-1])
                expected = [float(v) for v in chosen[-1].split("=")[1].split(",")]
                self.assertEqual(self.points(), expected)
                self.assertEqual(self.message(), "")

    def test_colouring_outlines_by_level_changes_only_the_outlines_and_goes_back(self):
        self.open()
        before = self.image()
        self.driver.find_element(By.ID, "outline-levels").click()
        self.settle()
        self.assertTrue(self.pressed("outline-levels"))
        self.assertNotEqual(self.image(), before)
        self.assertEqual(self.pixel(*pixel_of(-160, 160)), DARK_GREEN)
        self.assertTrue(self.driver.find_element(By.ID, "level-scale").is_displayed())
        self.driver.find_element(By.ID, "outline-levels").click()
        self.settle()
        self.assertEqual(self.image(), before)

    def test_markup_in_the_link_is_shown_as_text_and_runs_nothing(self):
        for link in ("#points=<img src=x onerror=window.pwned=1>",
                     "#points=1,2&shape=<script>window.pwned=1</script>",
                     "#" + "<b>" * 20000 + "points=" + "9," * 50000):
            with self.subTest(link[:40]):
                self.open(urllib.parse.quote(link, safe="#=&,"))
                self.assertTrue(self.message())
                self.assertIsNone(self.js("return window.pwned;"))
                self.assertEqual(self.js(
                    "return document.querySelectorAll('#message *, img, b').length;"), 0)
                self.assertEqual(self.points(), DEFAULT_POINTS)
        self.open("#points=<img src=x onerror=window.pwned=1>")
        self.assertIn("<img", self.message())


class PathModeTest(BrowserCase):
    # A square of 100 units: the page fits its box to 90% of the canvas, 7.2 pixels a unit,
    # its middle (50, 50) at the canvas centre, y down as in the data.
    SQUARE = "M0 0 L 100 0 L 100 100 L 0 100 Z"
    PATH_GREEN = (0, 100, 0)

    @staticmethod
    def square_pixel(x, y):
        return round(400 + 7.2 * (x - 50)), round(400 + 7.2 * (y - 50))

    def open_path(self, data, q, extra=""):
        self.open("#path=" + urllib.parse.quote(data, safe=",") + "&q=" + q + extra)

    def path_figures(self):
        return self.js("return quillfen.pathFigures();")

    def query_text(self):
        """Q as the link holds it: numbers that read back to the same doubles."""
        return urllib.parse.unquote(self.js("return location.hash;")).split("&q=")[1].split("&")[0]

    def samples(self):
        return self.js("return quillfenSamples.samples;")

    def test_the_mode_switch_shows_a_glyph_and_leaves_the_curve_as_it_was(self):
        self.open()
        curve_image, curve_figures = self.image(), self.figures()
        self.driver.find_element(By.ID, "mode-path").click()
        self.settle()
        self.assertEqual(self.js("return quillfen.mode();"), "path")
        self.assertTrue(self.pressed("mode-path"))
        self.assertFalse(self.pressed("mode-curve"))
        self.assertTrue(self.driver.find_element(By.ID, "path-figures").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "figures").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "shape-box").is_displayed())
        first = self.samples()[0]["path"]
        self.assertEqual(self.driver.find_element(By.ID, "path-data").get_attribute("value"),
                         first)
        self.assertTrue(self.js("return location.hash;").startswith("#path=M"))
        self.assertIn("Bitstream Vera", self.driver.find_element(By.ID, "font-license").text)
        # The glyph in black, the regions in blue, Q in the path's green.
        counts = self.js("""
            const d = document.getElementById('canvas').getContext('2d')
                .getImageData(0, 0, 800, 800).data;
            let black = 0, blue = 0, green = 0;
            for (let i = 0; i < d.length; i += 4) {
              if (d[i] < 60 && d[i + 1] < 60 && d[i + 2] < 60) ++black;
              if (d[i + 2] >= 170 && d[i + 2] - d[i] >= 40) ++blue;
              if (d[i] === 0 && d[i + 1] === 100 && d[i + 2] === 0) ++green;
            }
            return [black, blue, green];""")
        self.assertGreater(counts[0], 1000)
        self.assertGreater(counts[1], 1000)
        self.assertGreater(counts[2], 10)
        # Back to the curve: its frame, figures and link as they were.
        self.driver.find_element(By.ID, "mode-curve").click()
        self.settle()
        self.assertEqual(self.image(), curve_image)
        self.assertEqual(self.figures(), curve_figures)
        self.assertEqual(self.js("return location.hash;"), "#points=" + ",".join(
            str(v) for v in DEFAULT_POINTS))

    def test_sample_glyph_answers_equal_quillfen_paths(self):
        self.open()
        self.driver.find_element(By.ID, "mode-path").click()
        for sample in self.samples():
            with self.subTest(sample["name"]):
                self.driver.find_element(
                    By.CSS_SELECTOR, '#samples button[data-sample="%s"]' % sample["name"]).click()
                self.settle()
                self.assertEqual(self.js("return document.getElementById('path-data').value;"),
                                 sample["path"])
                first = [float(v) for v in re.split("[A-Za-z]", sample["path"][1:])[0].split()]
                for q in ([807.5, 1156.25], [-300, 40], [1e5, -1e5], first):
                    self.js("quillfen.setPath(arguments[0], arguments[1]);", sample["path"], q)
                    self.settle()
                    text = self.query_text()
                    self.assertEqual([float(v) for v in text.split(",")], q)
                    got = self.path_figures()
                    self.assertEqual(got["nearest"], path_tool(sample["path"], text), text)
                    self.assertLessEqual(got["solved"], got["segments"])
                    panel = {key: self.driver.find_element(By.ID, "path-" + key).text
                             for key in ("segment", "command", "t", "x", "y", "distance")}
                    for key, cell in panel.items():
                        self.assertEqual(float(cell), got["nearest"][key], key)
                    self.assertEqual(self.driver.find_element(By.ID, "path-solved").text,
                                     "%d of %d" % (got["solved"], got["segments"]))
                # Q on the outline's first point: distance 0.
                self.assertEqual(got["nearest"]["distance"], 0)

    def test_dragging_q_moves_it_under_the_pointer_and_the_answer_follows(self):
        self.open_path(self.SQUARE, "50,50")
        self.assertEqual(self.message(), "")
        start = self.square_pixel(50, 50)
        self.assertEqual(self.pixel(*start), self.PATH_GREEN)
        self.drag(start, self.square_pixel(80, 45))
        x, y = (float(v) for v in self.query_text().split(","))
        self.assertAlmostEqual(x, 80, delta=0.2)
        self.assertAlmostEqual(y, 45, delta=0.2)
        self.assertEqual(self.path_figures()["nearest"], path_tool(self.SQUARE, self.query_text()))
        self.assertEqual(self.path_figures()["nearest"]["segment"], 1)  # the right side
        # Orange from Q to the right side, at Q's height.
        x, y = self.square_pixel(90, 45)
        self.assertTrue(any(is_orange(self.pixel(x, row)) for row in (y - 1, y)))
        # A press away from Q moves nothing; the right button puts Q back in the middle.
        moved = self.query_text()
        self.drag(self.square_pixel(20, 20), self.square_pixel(30, 30))
        self.assertEqual(self.query_text(), moved)
        ActionChains(self.driver).context_click(self.canvas()).perform()
        self.settle()
        self.assertEqual(self.query_text(), "50,50")
        # Backquote hides the regions and only them.
        shown = self.image()
        ActionChains(self.driver).send_keys("`").perform()
        self.settle()
        self.assertFalse(self.pressed("outlines"))
        self.assertNotEqual(self.image(), shown)
        self.assertEqual(self.pixel(*start), self.PATH_GREEN)
        self.assertTrue(self.js("return location.hash;").endswith("&outlines=hidden"))

    def test_bad_path_data_says_where_as_text_and_keeps_the_last_path(self):
        self.open_path(self.SQUARE, "60,50")
        image, figures, link = self.image(), self.path_figures(), self.js("return location.hash;")
        box = self.driver.find_element(By.ID, "path-data")
        cases = [
            ("M 0 0 L 5 <img src=x onerror=window.pwned=1>",
             "byte 10: expected a number, at '<img src=x onerr...'"),
            ("M 0 0 L 5 5 \u202e Z", "byte 12: expected a command letter"),
            ("   ", "byte 3: expected a moveto (M or m); the path data is empty, at the end"),
        ]
        for data, words in cases:
            with self.subTest(data):
                box.clear()
                box.send_keys(data + Keys.ENTER)  # Enter applies, and adds no line
                self.settle()
                message = self.driver.find_element(By.ID, "path-message").text
                self.assertIn(words, message)
                self.assertFalse(any(ord(c) < 32 or 0x202A <= ord(c) <= 0x202E for c in message))
                self.assertEqual(self.js(
                    "return document.querySelectorAll('#path-message *, img').length;"), 0)
                self.assertIsNone(self.js("return window.pwned;"))
                self.assertEqual(self.image(), image)
                self.assertEqual(self.path_figures(), figures)
                self.assertEqual(self.js("return location.hash;"), link)
        box.clear()
        box.send_keys("M0 0 H 10")
        self.driver.find_element(By.ID, "path-apply").click()
        self.settle()
        self.assertEqual(self.driver.find_element(By.ID, "path-message").text, "")
        self.assertEqual(self.path_figures()["segments"], 1)

    def test_bad_path_links_say_why_and_show_a_sample(self):
        cases = [
            ("#path=M0%200%20L", "the link's path: byte 6: expected a number, at the end"),
            ("#path=M0%200%20L1%201&q=1,2,3", "the link's q: expected 2 numbers X,Y, found 3"),
            ("#path=M0%200%20L1%201&q=2e6,0", "beyond the coordinate bound"),
            ("#q=1,2", "q is the query point of a path"),
            ("#points=1,2,3,4,5,6,7,8,9,10&path=M0%200%20L1%201", "points and path do not go together"),
        ]
        for link, words in cases:
            with self.subTest(link):
                self.open(link)
                self.assertIn(words, self.message())
                self.assertEqual(self.js("return location.hash;"), link)  # left to be mended

    def test_the_link_holds_path_and_q_and_opens_them_again(self):
        data = "M10 10 H 90 A 40 30 0 0 1 10 10 Z M 20,20 q 30,-20 60,0"
        link = "#path=" + urllib.parse.quote(data, safe=",") + "&q=50,-5&outlines=hidden"
        self.open(link)
        self.assertEqual(self.message(), "")
        self.assertEqual(self.js("return location.hash;"), link)  # the page's own form
        self.assertEqual(self.path_figures()["nearest"], path_tool(data, "50,-5"))
        self.assertFalse(self.pressed("outlines"))
        self.assertEqual(self.js("return document.getElementById('path-data').value;"), data)
        # Once Q moves the link has it; opened again it shows the same picture.
        self.js("quillfen.setPath(arguments[0], [33.25, 61]);", data)
        self.settle()
        written, image = self.js("return location.hash;"), self.image()
        self.assertTrue(written.endswith("&q=33.25,61&outlines=hidden"), written)
        self.open(written)
        self.assertEqual(self.image(), image)
        self.assertEqual(self.path_figures()["nearest"], path_tool(data, "33.25,61"))
        # A curve's link navigated to goes back to the curve.
        self.js("location.hash = '#points=1,2,3,4,5,6,7,8,9,10';")
        self.wait_for("quillfen.mode() === 'curve'")
        self.settle()
        self.assertEqual(self.points(), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10])

    def test_the_copied_command_answers_as_the_page_does(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "http://127.0.0.1:%d" % self.port,
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        data = "M0 0 L 100 0 L 100 100 L 0 100 Z M 20 20 Q 50 -10 80 20"
        self.open_path(data, "50,12.5")
        command = shlex.split(self.clipboard_after_clicking("copy-path-command"))
        self.assertEqual(command[:3], ["quillfen-path", "--path", data])
        out = subprocess.run([PATH_TOOL] + command[1:], check=True, capture_output=True,
                             text=True, timeout=30).stdout
        self.assertEqual(json.loads(out), self.path_figures()["nearest"])
        self.assertEqual(command[-2:], ["--query", "50,12.5"])


class SmallDenseScreenTest(BrowserCase):
    """A 1366 x 768 laptop window on a screen of two device pixels per CSS pixel."""

    WINDOW = "1366,768"
    SCALE = 2

    def test_canvas_fits_stays_sharp_and_maps_the_pointer(self):
        self.open()
        layout = self.js("""
            const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect();
            const p = document.getElementById('panel').getBoundingClientRect();
            return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
                    left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                    viewWidth: innerWidth, viewHeight: innerHeight,
                    panelLeft: p.left, panelTop: p.top, ratio: devicePixelRatio};""")
        self.assertEqual(layout["ratio"], 2)
        self.assertEqual((layout["width"], layout["height"]), (1600, 1600))
        self.assertLessEqual(layout["bottom"], layout["viewHeight"] + 0.5)
        self.assertLessEqual(layout["right"], layout["viewWidth"] + 0.5)
        self.assertAlmostEqual(layout["cssWidth"], layout["cssHeight"], delta=0.5)
        self.assertTrue(layout["panelLeft"] >= layout["right"] - 0.5
                        or layout["panelTop"] >= layout["bottom"] - 0.5, layout)
        # Nothing to scroll: the page fits the window, panel and all.
        self.assertEqual(self.js(
            "const e = document.documentElement, p = document.getElementById('panel');"
            "return [e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,"
            " p.scrollHeight <= p.clientHeight];"), [True, True, True])
        # Q at (240, 240) of the 800-pixel frame is at (480, 480) in the backing store.
        self.assertEqual(self.pixel(480, 480), DARK_GREEN)

        # Drag Q in CSS pixels of the shrunk canvas; it lands on the frame pixel under the
        # pointer.
        scale = layout["cssWidth"] / 800
        start = (240 * scale - layout["cssWidth"] / 2, 240 * scale - layout["cssHeight"] / 2)
        ActionChains(self.driver).move_to_element_with_offset(
            self.canvas(), round(start[0]), round(start[1])).click_and_hold() \
            .move_by_offset(60, -40).release().perform()
        self.settle()
        q = self.points()[8:]
        self.assertAlmostEqual(q[0], -160 + 60 / scale, delta=2)
        self.assertAlmostEqual(q[1], 160 + 40 / scale, delta=2)
        self.assertEqual(q, [int(q[0]), int(q[1])])  # whole units at 1:1

    def test_path_mode_fits_as_well(self):
        self.open()
        self.driver.find_element(By.ID, "mode-path").click()
        self.driver.find_element(By.CSS_SELECTOR, '#samples button[data-sample="@"]').click()
        self.settle()
        self.assertEqual(self.js(
            "const e = document.documentElement, p = document.getElementById('panel');"
            "return [e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,"
            " p.scrollHeight <= p.clientHeight];"), [True, True, True])


class OnAPhone:
    """Mixed in before a case: a 390 x 844 phone with a touch screen (Chromium's touch
    emulation). touch() sends one touch event with any number of fingers."""

    WINDOW = "390,844"

    def open(self, hash_text=""):
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        super().open(hash_text)

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i}
                                          for i, (x, y) in enumerate(points)]})


class PhoneTest(OnAPhone, BrowserCase):
    """The phone: fingers drag and zoom, and the canvas fits the screen."""

    def canvas_box(self):
        return self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                       "return [r.left, r.top, r.width];")

    def test_a_finger_drags_the_point_nearest_it_and_two_fingers_zoom(self):
        self.open()
        left, top, width = self.canvas_box()
        self.assertGreaterEqual(width, 370)  # the canvas spans the phone's width
        scale = width / 800

        def client(px, py):
            return left + px * scale, top + py * scale

        # A fingertip 8 CSS pixels off Q (more than the mouse's reach at this size).
        qx, qy = client(*pixel_of(-160, 160))
        self.touch("touchStart", [(qx + 6, qy + 5)])
        for k in range(1, 6):
            self.touch("touchMove", [(qx + 6 + 10 * k, qy + 5 - 8 * k)])
        self.touch("touchEnd", [])
        self.settle()
        q = self.points()[8:]
        self.assertAlmostEqual(q[0], -160 + (6 + 50) / scale, delta=3)
        self.assertAlmostEqual(q[1], 160 - (5 - 40) / scale, delta=3)
        self.assertEqual(self.points()[:8], DEFAULT_POINTS[:8])

        # A finger on empty canvas moves nothing.
        before = self.points()
        x, y = client(700, 700)
        self.touch("touchStart", [(x, y)])
        self.touch("touchMove", [(x - 40, y - 40)])
        self.touch("touchEnd", [])
        self.settle()
        self.assertEqual(self.points(), before)

        # Two fingers spread apart zoom in; the scene stays as it was.
        cx, cy = client(400, 400)
        self.touch("touchStart", [(cx - 20, cy), (cx + 20, cy)])
        for k in range(1, 6):
            self.touch("touchMove", [(cx - 20 - 10 * k, cy), (cx + 20 + 10 * k, cy)])
        self.touch("touchEnd", [])
        self.settle()
        self.assertEqual(self.js("return document.getElementById('zoom-level').textContent;"),
                         "3.5×")
        self.assertEqual(self.points(), before)

    def test_a_finger_drags_q_in_path_mode(self):
        self.open("#path=M0%200%20L%20100%200%20L%20100%20100%20L%200%20100%20Z&q=50,50")
        left, top, width = self.canvas_box()
        scale = width / 800
        qx, qy = left + 400 * scale, top + 400 * scale
        self.touch("touchStart", [(qx + 8, qy - 6)])  # beside Q, within a finger's reach
        for k in range(1, 6):
            self.touch("touchMove", [(qx + 8 + 6 * k, qy - 6)])
        self.touch("touchEnd", [])
        self.settle()
        q = urllib.parse.unquote(self.js("return location.hash;")).split("&q=")[1].split(",")
        # Q is where the finger left it: 38 CSS pixels right of the middle and 6 up, in frame
        # pixels 1 / scale each, 7.2 of them a unit.
        self.assertAlmostEqual(float(q[0]), 50 + 38 / scale / 7.2, delta=0.3)
        self.assertAlmostEqual(float(q[1]), 50 - 6 / scale / 7.2, delta=0.3)

    def test_the_legend_speaks_of_fingers_and_the_canvas_stays_usable(self):
        self.open()
        shown = [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, "#usage dt")
                 if e.is_displayed()]
        self.assertIn("drag with a finger", shown)
        self.assertNotIn("right button", shown)
        self.assertNotIn("wheel", shown)
        # The whole canvas is on screen and the page only scrolls down, to the panel.
        left, top, width = self.canvas_box()
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(left + width, 390.5)
        self.assertLessEqual(top + width, 844)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"), 390)


def main_of(doc):
    """The main() of the other page test modules: SITE_DIR QUILLFEN_FRAME [unittest
    arguments], the cases taken from the module run as the script."""
    global SITE, FRAME_TOOL
    if len(sys.argv) < 3:
        sys.exit(doc)
    SITE, FRAME_TOOL = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)


def main():
    global SITE, FRAME_TOOL, VIEWER_SCREENSHOT_TOOL, PATH_TOOL
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    SITE, FRAME_TOOL, VIEWER_SCREENSHOT_TOOL, PATH_TOOL = (os.path.abspath(a)
                                                           for a in sys.argv[1:5])
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)


if __name__ == "__main__":
    main()
