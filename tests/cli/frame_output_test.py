"""quillfen-frame --svg on every kind of target: nothing that was at the path is lost.

Usage: frame_output_test.py QUILLFEN_FRAME [unittest arguments]
"""
import os
import random
import re
import resource
import select
import signal
import socket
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


# A frame of 3 MB (1023 outlines): more than a pipe or a socket holds, and a write
# that lasts long enough to be caught in the middle.
LARGE_FRAME = ["--box", "--points", "29,-124,-13,57,-173,185,-358,186,-361,-214"]


def set_limits(file_size=None):
    """A preexec_fn: no core files from the signals that dump one; a file-size limit."""
    def apply():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
    return apply


class FailedWrites(unittest.TestCase):
    """A write that fails half way is status 3 and one line, and leaves no temporary file."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="quillfen-fail-")
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def file_size_limit(self):
        with open(self.path("keep.svg"), "wb") as f:
            f.write(b"old")
        return subprocess.run([FRAME, *LARGE_FRAME, "--svg", self.path("keep.svg")],
                              capture_output=True, timeout=60,
                              preexec_fn=set_limits(file_size=20 * 1024))

    def fifo_whose_reader_left(self):
        path = self.path("pipe")
        os.mkfifo(path)
        reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        child = subprocess.Popen([FRAME, *LARGE_FRAME, "--svg", path], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, preexec_fn=set_limits())
        self.assertTrue(select.select([reader], [], [], 30)[0], "the frame wrote nothing")
        os.read(reader, 100)
        os.close(reader)
        stdout, stderr = child.communicate(timeout=60)
        return subprocess.CompletedProcess(child.args, child.returncode, stdout, stderr)

    def socket_whose_reader_left(self):
        path = self.path("socket")
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as server:
            server.bind(path)
            server.listen(1)
            server.settimeout(30)
            child = subprocess.Popen([FRAME, *LARGE_FRAME, "--svg", path],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     preexec_fn=set_limits())
            connection, _ = server.accept()
            connection.recv(100)
            connection.close()
        stdout, stderr = child.communicate(timeout=60)
        return subprocess.CompletedProcess(child.args, child.returncode, stdout, stderr)

    def test_each_failure_is_status_3_with_one_line_and_no_temporary(self):
        cases = [
            (self.file_size_limit, "keep.svg", "File too large"),
            (self.fifo_whose_reader_left, "pipe", "Broken pipe"),
            (self.socket_whose_reader_left, "socket", "(Broken pipe|Connection reset by peer)"),
        ]
        for make, name, reason in cases:
            with self.subTest(case=make.__name__):
                result = make()
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertRegex(result.stderr.decode(),
                                 f"^quillfen-frame: --svg '{re.escape(self.path(name))}': "
                                 f"{reason}\n$")
                self.assertEqual(result.stdout, b"")
                self.assertIn(name, os.listdir(self.dir.name))
                self.assertFalse([e for e in os.listdir(self.dir.name) if ".qf" in e])
        with open(self.path("keep.svg"), "rb") as f:
            self.assertEqual(f.read(), b"old")

    def test_standard_output_whose_reader_left_is_still_sigpipe(self):
        # A reader of standard output that stops early is no failure: status 141 as
        # for any program in a pipeline.
        child = subprocess.Popen([FRAME, *LARGE_FRAME, "--svg", "-"], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        child.stdout.read(100)
        child.stdout.close()
        self.assertEqual(child.wait(timeout=60), -signal.SIGPIPE)
        self.assertEqual(child.stderr.read(), b"")
        child.stderr.close()

    def test_a_path_as_long_as_the_system_takes(self):
        # A file whose whole path is 4,086 bytes (the limit is 4,096 with its NUL), a
        # name too long for ".NAME.qfXXXXXX" on top: it is written and replaced.
        directory = self.dir.name
        while len(directory) < 3700:
            directory = os.path.join(directory, "d" * 200)
        os.makedirs(directory)
        path = os.path.join(directory, "f" * (4086 - len(directory) - 1))
        self.assertEqual(len(path), 4086)
        with open(path, "wb") as f:  # as a shell redirection would
            f.write(b"old")
        expected = run(*LARGE_FRAME, "--svg", "-").stdout
        for _ in range(2):
            result = run(*LARGE_FRAME, "--svg", path)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), expected)
            self.assertEqual(os.listdir(directory), [os.path.basename(path)])


class Signals(unittest.TestCase):
    # Every signal a program can catch whose default action ends it.
    FATAL = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
             "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT",
             "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGPOLL", "SIGPWR", "SIGSYS",
             "SIGRTMIN", "SIGRTMAX"]

    def test_every_fatal_signal_removes_the_temporary_then_ends_the_program(self):
        # The signal is sent once the temporary file is there, and the frame is large
        # enough (written and flushed to disk) that the program is still writing it.
        whole = run(*LARGE_FRAME, "--svg", "-").stdout
        with tempfile.TemporaryDirectory(prefix="quillfen-signal-") as top:
            for name in self.FATAL:
                if not hasattr(signal, name):
                    continue
                sig = getattr(signal, name)
                directory = os.path.join(top, name)
                os.mkdir(directory)
                path = os.path.join(directory, "frame.svg")
                with self.subTest(signal=name):
                    for attempt in range(20):
                        with open(path, "wb") as f:
                            f.write(b"old")
                        child = subprocess.Popen([FRAME, *LARGE_FRAME, "--svg", path],
                                                 stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.PIPE,
                                                 preexec_fn=set_limits())
                        deadline = time.monotonic() + 30
                        while (child.poll() is None and time.monotonic() < deadline and
                               len(os.listdir(directory)) < 2):
                            pass
                        child.send_signal(sig)
                        status = child.wait(timeout=30)
                        stderr = child.stderr.read()
                        child.stderr.close()
                        if b"Sanitizer" in stderr:
                            break  # a sanitizer's own handler has this one (make sanitize)
                        self.assertEqual(os.listdir(directory), ["frame.svg"])
                        with open(path, "rb") as f:
                            written = f.read()
                        if status == 0 or written == whole:
                            # It had finished, or had put the whole frame in place and
                            # was on its way out when the signal came: try again.
                            continue
                        self.assertEqual(status, -sig, stderr)
                        with open(path, "rb") as f:
                            self.assertEqual(f.read(), b"old")
                        break
                    else:
                        self.fail(f"{name}: no run was caught while writing")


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
