#!/usr/bin/python3
"""Frame cost of the browser edition in headless Chromium.

Usage: web_frame_bench.py SITE_DIR [FRAMES]

For each scene, draws FRAMES frames (after a warm-up) through quillfen.drawNow() and
times each with performance.now(): "draw" is the search plus every canvas call until
they return; "draw + raster" also reads one pixel back, which makes Chromium rasterize
the frame's drawing before it answers. Prints the median and the 95th percentile.

Then steps through the worst scene's search as a scrubbing slider does: every step from
0 to the end, each shown with quillfen.setStep(k) and drawn at once, pixel read back.

Last, the effort map of the default scene with capsules, both layers, over the whole
800 x 800 view: made as the page makes it (slices between the page's other work, coarse
to fine), timed by the page from the start to the last pixel; EFFORT_RUNS runs.
"""
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SCENES = [
    ("default (capsules)", [-225, -225, -225, 0, 0, 225, 225, 225, -160, 160], "capsule"),
    ("worst capsules (645 outlines)", [-5, 0, -2, 0, -7, 0, -1, 0, -4, 399], "capsule"),
    ("worst boxes (1023 outlines)", [29, -124, -13, 57, -173, 185, -358, 186, -361, -214], "box"),
]
WARM_UP = 20
EFFORT_RUNS = 5

TIMING = """
const frames = arguments[0], warmUp = arguments[1], readBack = arguments[2];
const ctx = document.getElementById('canvas').getContext('2d');
const times = [];
for (let i = 0; i < warmUp + frames; ++i) {
  const t0 = performance.now();
  quillfen.drawNow();
  if (readBack) ctx.getImageData(0, 0, 1, 1);
  const t1 = performance.now();
  if (i >= warmUp) times.push(t1 - t0);
}
return times;
"""

STEPPING = """
const ctx = document.getElementById('canvas').getContext('2d');
const n = quillfen.figures().expansions;
const times = [];
for (let round = 0; round < 2; ++round) {
  for (let k = 0; k <= n; ++k) {
    const t0 = performance.now();
    quillfen.setStep(k);
    quillfen.drawNow();
    ctx.getImageData(0, 0, 1, 1);
    const t1 = performance.now();
    if (round > 0) times.push(t1 - t0);
  }
}
quillfen.setStep(n);
return times;
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def effort_map_times(driver, scene):
    """Milliseconds the page takes from switching the map on to its last pixel."""
    _, points, shape = scene
    driver.execute_script("quillfen.setScene(arguments[0], arguments[1], false);", points, shape)
    times = []
    for _ in range(EFFORT_RUNS):
        driver.execute_script("quillfen.setEffortMap(false); quillfen.setEffortMap(true);")
        deadline = time.monotonic() + 300
        while not driver.execute_script("return quillfen.effortMap().done;"):
            if time.monotonic() > deadline:
                sys.exit("bench-web: the effort map did not finish")
            time.sleep(0.02)
        times.append(driver.execute_script("return quillfen.effortMap().milliseconds;"))
    driver.execute_script("quillfen.setEffortMap(false);")
    return times


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    port = free_port()
    server = subprocess.Popen(
        [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(port), "--directory",
         site], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix="quillfen-bench-web-")
    options = webdriver.ChromeOptions()
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                "--window-size=1400,1000", "--force-device-scale-factor=1",
                "--user-data-dir=" + profile):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(300)
    try:
        time.sleep(0.3)
        driver.get("http://127.0.0.1:%d/index.html" % port)
        deadline = time.monotonic() + 10
        while not driver.execute_script("return !!(window.quillfen && quillfen.ready);"):
            if time.monotonic() > deadline:
                sys.exit("bench-web: the page did not become ready")
            time.sleep(0.05)
        print("bench-web: %s, %d frames per scene, times in ms" % (
            driver.capabilities.get("browserVersion", "chromium"), frames))
        print("%-32s %14s %14s %14s %14s" % ("scene", "draw median", "draw p95",
                                             "+raster median", "+raster p95"))
        for name, points, shape in SCENES:
            driver.execute_script("quillfen.setScene(arguments[0], arguments[1], false);",
                                  points, shape)
            row = []
            for read_back in (False, True):
                times = driver.execute_script(TIMING, frames, WARM_UP, read_back)
                row += [statistics.median(times), percentile(times, 95)]
            print("%-32s %14.3f %14.3f %14.3f %14.3f" % (name, *row))
        name, points, shape = SCENES[-1]
        driver.execute_script("quillfen.setScene(arguments[0], arguments[1], false);",
                              points, shape)
        times = driver.execute_script(STEPPING)
        print("stepping through %s, %d steps: step + draw + raster median %.3f, p95 %.3f" % (
            name, len(times), statistics.median(times), percentile(times, 95)))
        effort_times = effort_map_times(driver, SCENES[0])
        print("effort map, %s, 800 x 800, both layers, %d runs: median %.0f ms (%s)" % (
            SCENES[0][0], len(effort_times), statistics.median(effort_times),
            ", ".join("%.0f" % t for t in effort_times)))
    finally:
        driver.quit()
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
