"""quillfen-frame --svg on every kind of target: nothing that was at the path is lost.

Usage: frame_output_test.py QUILLFEN_FRAME [unittest arguments]
"""
import os
import random
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

FRAME = None


def run(*args, timeout=30):
    return subprocess.run([FRAME, *args], capture_output=True, timeout=timeout)


def kind_and_mode(path):
    info = os.lstat(path)
    return stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode)


class SvgTargets(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="quillfen-svg-")
        self.addCleanup(self.dir.cleanup)
        self.old_umask = os.umask(0o022)
        self.addCleanup(os.umask, self.old_umask)
        frame = run("--svg", "-")
        self.assertEqual(frame.returncode, 0, frame.stderr)
        self.svg = frame.stdout
        self.json_line = run().stdout

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def entries(self):
        return sorted(os.listdir(self.dir.name))

    def test_new_file_regular_file_and_links_keep_their_kind_and_mode(self):
        # name, how to prepare it, the file whose content must become the SVG.
        def regular(path):
            with open(path, "wb") as f:
                f.write(b"old")
            os.chmod(path, 0o640)

        def link_to_file(path):
            regular(self.path("target.svg"))
            os.symlink("target.svg", path)

        def link_to_link(path):
            regular(self.path("deep.svg"))
            os.symlink("deep.svg", self.path("middle.svg"))
            os.symlink("middle.svg", path)

        cases = [
            ("new.svg", lambda p: None, "new.svg"),
            ("regular.svg", regular, "regular.svg"),
            ("link.svg", link_to_file, "target.svg"),
            ("chain.svg", link_to_link, "deep.svg"),
            ("dangling.svg", lambda p: os.symlink("made.svg", p), "made.svg"),
        ]
        for name, prepare, written in cases:
            with self.subTest(target=name):
                path = self.path(name)
                prepare(path)
                before = kind_and_mode(path) if os.path.lexists(path) else None
                result = run("--svg", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, self.json_line)
                if before is not None:
                    self.assertEqual(kind_and_mode(path), before)
                else:
                    self.assertEqual(kind_and_mode(path), (stat.S_IFREG, 0o644))
                with open(self.path(written), "rb") as f:
                    self.assertEqual(f.read(), self.svg)
                if written != name and before is not None and name != "dangling.svg":
                    self.assertEqual(stat.S_IMODE(os.stat(self.path(written)).st_mode), 0o640)
        self.assertFalse([e for e in self.entries() if ".qf" in e], self.entries())

    def test_fifo_with_a_reader_gets_the_svg_and_stays_a_fifo(self):
        path = self.path("pipe")
        os.mkfifo(path, 0o600)
        received = []
        reader = threading.Thread(target=lambda: received.append(open(path, "rb").read()))
        reader.start()
        result = run("--svg", path)
        reader.join(timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(received, [self.svg])
        self.assertEqual(kind_and_mode(path), (stat.S_IFIFO, 0o600))
        self.assertEqual(self.entries(), ["pipe"])

    def test_dash_and_a_link_to_standard_output_write_the_svg_there(self):
        result = run("--svg", "-")
        self.assertTrue(result.stdout.startswith(b"<svg "))
        self.assertNotIn(b'"shape"', result.stdout)  # no JSON line after the document
        link = self.path("out")
        os.symlink("/proc/self/fd/1", link)
        result = run("--svg", link)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, self.svg + self.json_line)
        self.assertTrue(os.path.islink(link))

    @unittest.skipUnless(os.geteuid() == 0, "making a device node needs root")
    def test_character_devices_are_written_into_not_replaced(self):
        # Copies of /dev/null (1, 3) and /dev/full (1, 7), made for the test.
        for name, minor, status, message in (("null", 3, 0, None),
                                             ("full", 7, 3, "No space left on device")):
            with self.subTest(device=name):
                path = self.path(name)
                os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
                os.chmod(path, 0o666)
                result = run("--svg", path)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(kind_and_mode(path), (stat.S_IFCHR, 0o666))
                self.assertEqual(os.stat(path).st_rdev, os.makedev(1, minor))
                if message:
                    self.assertEqual(result.stderr.decode(),
                                     f"quillfen-frame: --svg '{path}': {message}\n")
                    self.assertEqual(result.stdout, b"")
        self.assertEqual(self.entries(), ["full", "null"])

    def test_targets_that_are_refused_are_left_as_they_were(self):
        read_only = self.path("read-only.svg")
        with open(read_only, "wb") as f:
            f.write(b"keep")
        os.chmod(read_only, 0o444)
        os.mkdir(self.path("directory"))
        cases = [
            (read_only, "the file is not writable; it was left as it is"),
            (self.path("directory"), "is a directory"),
            (self.path("missing/frame.svg"), "No such file or directory"),
            (self.path("bad\x1bname/f.svg"), "No such file or directory"),
        ]
        for path, reason in cases:
            with self.subTest(path=path):
                result = run("--svg", path)
                self.assertEqual(result.returncode, 3)
                shown = path.replace("\x1b", "\\x1b")
                self.assertEqual(result.stderr.decode(),
                                 f"quillfen-frame: --svg '{shown}': {reason}\n")
                self.assertEqual(result.stdout, b"")
        with open(read_only, "rb") as f:
            self.assertEqual(f.read(), b"keep")
        self.assertEqual(kind_and_mode(read_only), (stat.S_IFREG, 0o444))
        self.assertEqual(self.entries(), ["directory", "read-only.svg"])

    def test_name_of_the_longest_length_a_directory_takes(self):
        path = self.path("f" * 251 + ".svg")
        for _ in range(2):  # new, then replaced
            result = run("--svg", path)
            self.assertEqual(result.returncode, 0, result.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.svg)
        self.assertEqual(len(self.entries()), 1)


class Interrupts(unittest.TestCase):
    # A frame with many rounded boxes, so the write takes a while.
    SCENE = "-100,0,-100,0,100,0,100,0,0,0"

    def test_signal_while_writing_leaves_old_or_whole_new_and_no_temporary(self):
        with tempfile.TemporaryDirectory(prefix="quillfen-signal-") as directory:
            path = os.path.join(directory, "frame.svg")
            args = [FRAME, "--box", "--points", self.SCENE, "--width", "16384",
                    "--height", "16384", "--svg", path]
            expected = run(*args[1:-2], "--svg", "-").stdout
            rng = random.Random(9)
            interrupted = 0
            for sig in (signal.SIGINT, signal.SIGTERM):
                for i in range(80):
                    with open(path, "wb") as f:
                        f.write(b"old")
                    child = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                    time.sleep(rng.uniform(0.0, 0.02))
                    child.send_signal(sig)
                    status = child.wait(timeout=30)
                    interrupted += status == -sig
                    self.assertIn(status, (0, -sig))
                    self.assertEqual(os.listdir(directory), ["frame.svg"],
                                     f"{sig.name}, run {i}")
                    with open(path, "rb") as f:
                        content = f.read()
                    self.assertIn(content, (b"old", expected), f"{sig.name}, run {i}")
            self.assertGreater(interrupted, 0, "no run was interrupted")


if __name__ == "__main__":
    FRAME = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
