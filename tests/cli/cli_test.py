#!/usr/bin/env python3
"""Every way of running the program that the README names, run as a person would: the built
program itself, the shots script and the browser build's server, each kept short.

Usage: cli_test.py ROADHOLD SOURCE_ROOT GROUP, GROUP one of headless, screenshot, shots, server.
A group that needs what this machine lacks (Xvfb, node) exits 77, which CTest reports as skipped.
"""
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.request

BIN = ""
ROOT = ""
SKIP = 77
LEVEL_LINE = re.compile(r"^level (\d+): waves \d+/\d+, zombies \d+/\d+, (win|defeat)")


def run(args, env=None, stdin=None, timeout=300):
    return subprocess.run([BIN] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          env=env, timeout=timeout)


def without_display():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    return struct.unpack(">II", head[16:24])


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="roadhold-cli-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def data(self, name="data"):
        return os.path.join(self.dir, name)

    def script(self, lines, name="script.jsonl"):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in lines))
        return path


class Headless(Folder):
    def test_make_play_without_a_display_runs_the_demo_bot(self):
        # What `make play` runs, with no display: the program alone (a data folder of its own and
        # one level, to stay short).
        done = run(["--data-dir", self.data(), "--levels", "1"], env=without_display())
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertIn("no display found; running the headless demo bot", lines[0])
        self.assertRegex(lines[1], LEVEL_LINE)
        self.assertEqual(len(lines), 2, done.stdout)

    def test_autoplay_plays_on_from_the_profile_one_line_a_level(self):
        cases = [
            ("from a first profile", "shared", ["--levels", "2"], [1, 2]),
            ("on from the level it reached", "shared", ["--levels", "1", "--tap-rate", "6"], [3]),
            # The gunner alone wins the first level.
            ("the gunner alone, no videos", "idle", ["--levels", "1", "--idle", "--no-videos"], [1]),
        ]
        for what, folder, args, levels in cases:
            with self.subTest(what):
                done = run(["--headless", "--autoplay", "--data-dir", self.data(folder)] + args)
                self.assertEqual(done.returncode, 0, done.stderr)
                lines = done.stdout.splitlines()
                self.assertTrue(all(LEVEL_LINE.match(l) for l in lines), done.stdout)
                self.assertEqual([int(LEVEL_LINE.match(l).group(1)) for l in lines], levels, done.stdout)
                self.assertTrue(all(LEVEL_LINE.match(l).group(2) == "win" for l in lines), done.stdout)
                if "--no-videos" in args:
                    self.assertIn("videos 0", lines[0])

    def test_script_from_a_file_and_from_standard_input_answers_each_line(self):
        lines = [{"cmd": "until", "scene": "MainHome", "timeout": 10}, {"cmd": "frames", "count": 3},
                 {"cmd": "state"}, {"cmd": "no-such-command"}]
        text = "".join(json.dumps(line) + "\n" for line in lines)
        for source, args, stdin in (("file", [self.script(lines)], None), ("standard input", ["-"], text)):
            with self.subTest(source):
                done = run(["--headless", "--data-dir", self.data(source), "--script"] + args, stdin=stdin)
                self.assertEqual(done.returncode, 0, done.stderr)
                replies = [json.loads(l) for l in done.stdout.splitlines()]
                self.assertEqual(len(replies), 4, done.stdout[:2000])
                self.assertEqual([r.get("ok") for r in replies[:2]], [True, True])
                self.assertEqual(replies[2]["scene"], "MainHome")
                self.assertFalse(replies[3]["ok"])

    def test_data_dir_holds_the_store_and_the_log(self):
        data = self.data("given")
        done = run(["--headless", "--data-dir", data, "--script", self.script([{"cmd": "until", "scene": "MainHome",
                                                                                 "timeout": 10}])])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.isfile(os.path.join(data, "roadhold.db")))
        with open(os.path.join(data, "roadhold.log")) as f:
            self.assertIn("Start Connect With", f.read())
        # The next run finds the profile it left there.
        state = run(["--headless", "--data-dir", data, "--script", "-"], stdin='{"cmd":"state"}\n')
        self.assertEqual(json.loads(state.stdout.splitlines()[0])["store"]["key_user_data"]["level"], 1)

    def test_verbose_puts_every_line_on_the_terminal(self):
        wait = self.script([{"cmd": "wait", "seconds": 1}])
        quiet = run(["--headless", "--data-dir", self.data("quiet"), "--script", wait])
        loud = run(["--headless", "--data-dir", self.data("loud"), "--script", wait, "--verbose"])
        self.assertEqual((quiet.returncode, loud.returncode), (0, 0), quiet.stderr + loud.stderr)
        self.assertNotIn("[info]", quiet.stderr)
        self.assertIn("[info] Start Connect With", loud.stderr)
        # Standard output stays the driver's replies alone.
        self.assertEqual(loud.stdout, quiet.stdout)


def have_xvfb():
    return shutil.which("xvfb-run") is not None


def with_display(args, **kw):
    """Under a virtual display; the GL driver keeps a few allocations for the life of the process."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + args, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, env=env, **kw)


class Screenshot(Folder):
    def test_the_frame_after_the_script_is_written_as_a_picture(self):
        png = os.path.join(self.dir, "home.png")
        script = self.script([{"cmd": "until", "scene": "MainHome", "timeout": 10}, {"cmd": "wait", "seconds": 0.5}])
        done = with_display([BIN, "--data-dir", self.data(), "--script", script, "--screenshot", png], timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        self.assertEqual(png_size(png), (540, 960))
        self.assertGreater(os.path.getsize(png), 10000, "a blank picture")


class Shots(Folder):
    def test_the_shots_script_writes_every_picture_and_the_contact_sheet(self):
        # The whole set: some 40 s with the sanitizer build, 10 s with the release one.
        done = with_display([sys.executable, os.path.join(ROOT, "scripts", "shots.py"), "--bin", BIN, "--out",
                             self.dir], timeout=600)
        self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
        with open(os.path.join(self.dir, "contact-sheet.txt")) as f:
            listed = f.read().splitlines()[1:]
        self.assertEqual(len(listed), 17)
        for name in listed:
            self.assertEqual(png_size(os.path.join(self.dir, name)), (540, 960), name)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "contact-sheet.png")))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server(Folder):
    def test_make_webs_server_answers_the_page_and_the_program(self):
        site = os.path.join(self.dir, "web")
        os.makedirs(site)
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!doctype html><title>Roadhold</title>")
        with open(os.path.join(site, "roadhold.wasm"), "wb") as f:
            f.write(b"\x00asm\x01\x00\x00\x00")
        port = free_port()
        server = subprocess.Popen(["node", os.path.join(ROOT, "tools", "web", "serve.js"), site, "--port", str(port)],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            said = server.stdout.readline()
            self.assertIn("127.0.0.1:%d" % port, said)
            for path in ("/", "/index.html", "/roadhold.wasm"):
                with self.subTest(path):
                    with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path), timeout=10) as reply:
                        self.assertEqual(reply.status, 200)
        finally:
            server.terminate()
            server.wait(timeout=10)


GROUPS = {"headless": Headless, "screenshot": Screenshot, "shots": Shots, "server": Server}


def main():
    global BIN, ROOT
    if len(sys.argv) != 4 or sys.argv[3] not in GROUPS:
        sys.exit(__doc__)
    BIN, ROOT, group = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if group in ("screenshot", "shots") and not have_xvfb():
        print("SKIPPED: xvfb-run is not installed (scripts/setup.sh installs it)")
        return SKIP
    if group == "server" and shutil.which("node") is None:
        print("SKIPPED: node is not installed (scripts/setup.sh installs it)")
        return SKIP
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(GROUPS[group])
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
