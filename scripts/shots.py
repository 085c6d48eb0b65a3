#!/usr/bin/env python3
"""Every screen of the game in one picture: build/shots/contact-sheet.png.

Each screen is one run of the release program with a driver script and --screenshot (run under
Xvfb by `make shots`). Profiles are prepared by a first run and an edit of its store; a few
screens use an edited copy of the content folder (a wave of all eight kinds, a wave that wins).
"""
import argparse
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "release", "src", "app", "roadhold")
OUT = os.path.join(ROOT, "build", "shots")
KINDS = 8


def cmd(name, **args):
    return dict(cmd=name, **args)


HOME = [cmd("clock", date="2030-03-10"), cmd("until", scene="MainHome", timeout=10), cmd("wait", seconds=0.5)]
CLOSE_DAILY = [cmd("press", button="UIDailyLogin.PressButtonCloseDailyLogin"), cmd("wait", seconds=0.6)]
PLAY = [cmd("press", button="UIHomeManager.PressButtonPlay")]


def level(scene):
    return [cmd("until", scene=scene, timeout=10)]


def run(name, script, data, content=None, size=(540, 960)):
    os.makedirs(data, exist_ok=True)
    path = os.path.join(OUT, "scripts", name + ".jsonl")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        for line in script:
            f.write(json.dumps(line) + "\n")
    png = os.path.join(OUT, name + ".png")
    args = [BIN, "--data-dir", data, "--script", path, "--screenshot", png, "--seed", "7",
            "--screen", "%dx%d" % size]
    if content:
        args += ["--content", content]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    # The daily popup opens only on some visits; closing it when it is not there is fine.
    failed = [l for l in done.stdout.splitlines() if '"ok":false' in l and "CloseDailyLogin" not in l]
    if done.returncode != 0 or failed or not os.path.exists(png):
        print("shots: %s failed (exit %d)\n%s\n%s" % (name, done.returncode, "\n".join(failed), done.stderr[-2000:]))
        return None
    print("shots: " + png)
    return png


def edit_profile(data, upgraded=False, **fields):
    db = sqlite3.connect(os.path.join(data, "roadhold.db"))
    (value,) = db.execute("select value from saves where key='key_user_data'").fetchone()
    user = json.loads(value)
    user.update(fields)
    if upgraded:  # past the gun shop's first-upgrade hint
        user["listGun"][0]["level"] = 2
        user["gunEquip"]["level"] = 2
    db.execute("update saves set value=? where key='key_user_data'", (json.dumps(user),))
    db.commit()
    db.close()


def profile(name, **fields):
    """A data folder whose first run reached home, with the profile then edited."""
    data = os.path.join(OUT, "data", name)
    shutil.rmtree(data, ignore_errors=True)
    run("prep-" + name, HOME, data)
    os.remove(os.path.join(OUT, "prep-" + name + ".png"))
    if fields:
        edit_profile(data, **fields)
    return data


def content_with_waves(name, first_level_rows, source=None, keep_rest=True):
    """A copy of a content folder (ours by default) whose first level is the given waves; with
    keep_rest False those waves are the whole table."""
    folder = os.path.join(OUT, "content", name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(source or os.path.join(ROOT, "content"), folder)
    with open(os.path.join(folder, "waves.csv")) as f:
        lines = f.read().splitlines()
    header, rows = lines[0], lines[1:]
    # Drop the shipped first level (rows up to the next waveid 1).
    rest = rows[1:] if keep_rest else []
    while rest and not rest[0].startswith("1,"):
        rest = rest[1:]
    with open(os.path.join(folder, "waves.csv"), "w") as f:
        f.write("\n".join([header] + first_level_rows + rest) + "\n")
    return folder


def week_profile():
    """The third day of the week with the first two claimed: ticks, today framed, later days ahead."""
    week = profile("week", level=3, upgraded=True)
    db = sqlite3.connect(os.path.join(week, "roadhold.db"))
    (value,) = db.execute("select value from saves where key='key_reward_data'").fetchone()
    reward = json.loads(value)
    reward["rewardReceived"] = [True, True] + [False] * 5
    db.execute("update saves set value=? where key='key_reward_data'", (json.dumps(reward),))
    db.commit()
    db.close()
    return week


def wave_row(wave_id, each):
    return ",".join([str(wave_id)] + [str(each)] * KINDS + [str(each * KINDS)])


# --- PNG in and out (our writer's PNGs: 8-bit RGBA, filter none) -----------------------------

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            raise ValueError(path + ": only unfiltered rows are read")
        rows.append(row[1:])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def contact_sheet(pictures, path, columns=6, step=2, gap=8):
    tile_w, tile_h = 540 // step, 960 // step
    rows_n = (len(pictures) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * gap
    height = rows_n * tile_h + (rows_n + 1) * gap
    sheet = [bytearray(b"\x20\x20\x24\xff" * width) for _ in range(height)]
    for i, picture in enumerate(pictures):
        w, h, rows = read_png(picture)
        x0 = gap + (i % columns) * (tile_w + gap)
        y0 = gap + (i // columns) * (tile_h + gap)
        for ty in range(min(tile_h, h // step)):
            src = rows[ty * step]
            line = bytearray()
            for tx in range(min(tile_w, w // step)):
                line += src[tx * step * 4:tx * step * 4 + 4]
            sheet[y0 + ty][x0 * 4:x0 * 4 + len(line)] = line
    write_png(path, width, height, sheet)


def main():
    global BIN, OUT
    parser = argparse.ArgumentParser(description="Every screen of the game in one picture.")
    parser.add_argument("--bin", default=BIN, help="the program to run (default: the release build's)")
    parser.add_argument("--out", default=OUT, help="folder of the pictures (default: build/shots)")
    options = parser.parse_args()
    BIN, OUT = os.path.abspath(options.bin), os.path.abspath(options.out)
    if not os.path.exists(BIN):
        sys.exit("shots: build the release program first (make build-release)")
    os.makedirs(OUT, exist_ok=True)
    no_interstitial = cmd("ads", interstitial=False)
    shots = []

    def add(name, script, data, content=None, size=(540, 960)):
        png = run(name, script, data, content, size)
        if png:
            shots.append(png)

    fresh = os.path.join(OUT, "data", "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    add("01-loading", [cmd("wait", seconds=1.0)], fresh)
    veteran = profile("veteran", level=6, gold=25000, upgraded=True)
    week = week_profile()
    add("02-daily-login", [cmd("clock", date="2030-03-12"), cmd("until", scene="MainHome", timeout=10),
                           cmd("wait", seconds=0.6)], week)
    add("03-home", HOME + CLOSE_DAILY, veteran)
    add("04-gun-shop", HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonEquip"), cmd("wait", seconds=0.5)],
        veteran)
    add("05-skin-shop", HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonSkin"), cmd("wait", seconds=0.5)],
        veteran)
    add("06-settings", HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonSetting"),
                                             cmd("wait", seconds=0.5)], veteran)
    for n in range(1, 5):
        add("%02d-road-%d" % (6 + n, n), HOME + CLOSE_DAILY + [no_interstitial, cmd("load", scene="Level_%d" % n)] +
            level("Level_%d" % n) + [cmd("wait", seconds=4.0)], veteran)

    eight = content_with_waves("eight", [wave_row(1, 3), wave_row(2, 3)])
    eight_data = profile("eight", level=1)
    add("11-all-eight-kinds", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("wait", seconds=9.0)], eight_data, eight)
    support = profile("support", level=5, upgraded=True)
    add("12-cannons-and-air-strike", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("wait", seconds=5.0), cmd("press", button="UIInGameManager.PressButtonCanon"),
         cmd("press", button="UIInGameManager.PressButtonAirCraft"), cmd("wait", seconds=1.2)], support)
    add("13-pause", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("wait", seconds=2.0), cmd("press", button="UIInGameManager.PressButtonPause"), cmd("wait", seconds=0.6)],
        support)
    won = profile("won", level=1)
    add("14-victory", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("until", ui="UIInGameManager.endGamePanel", timeout=240), cmd("wait", seconds=1.5)], won)
    swarm = content_with_waves("swarm", [wave_row(1, 12)])
    lost = profile("lost", level=1)
    add("15-defeat", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("until", ui="UIInGameManager.endGamePanel", timeout=400), cmd("wait", seconds=1.5)], lost, swarm)
    add("16-rewarded-video", HOME + CLOSE_DAILY + [cmd("ads", rewarded=True, watch="complete", seconds=30),
                                                   cmd("press", button="UIHomeManager.PressButtonVideoGold"),
                                                   cmd("wait", seconds=0.3),
                                                   cmd("press", button="UIHomeManager.PressButtonVideo"),
                                                   cmd("wait", seconds=0.5)], veteran)
    add("17-interstitial", HOME + CLOSE_DAILY + [cmd("ads", interstitial=True)] + PLAY + level("Level_2") +
        [cmd("wait", seconds=2.0), cmd("press", button="UIInGameManager.PressButtonPause"), cmd("wait", seconds=0.5)],
        support)
    for ratio, size in (("9x19.5", (540, 1170)), ("3x4", (720, 960))):
        run("ratio-home-" + ratio, HOME + CLOSE_DAILY, veteran, size=size)
        run("ratio-battle-" + ratio, HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
            [cmd("wait", seconds=3.0)], support, size=size)

    # The support buttons in each of their states (issue screenshots).
    locked = profile("locked", level=1)
    run("support-locked", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") + [cmd("wait", seconds=2.0)],
        locked)
    run("support-ready", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") + [cmd("wait", seconds=2.0)],
        support)
    run("support-active", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("wait", seconds=2.0), cmd("press", button="UIInGameManager.PressButtonCanon"),
         cmd("press", button="UIInGameManager.PressButtonAirCraft"), cmd("wait", seconds=2.0)], support)
    run("support-video-and-relocked", HOME + CLOSE_DAILY + [no_interstitial] + PLAY + level("Level_2") +
        [cmd("wait", seconds=2.0), cmd("press", button="UIInGameManager.PressButtonCanon"),
         cmd("press", button="UIInGameManager.PressButtonAirCraft"), cmd("wait", seconds=5.5)], support)

    sheet = os.path.join(OUT, "contact-sheet.png")
    contact_sheet(shots, sheet)
    with open(os.path.join(OUT, "contact-sheet.txt"), "w") as f:
        f.write("left to right, top to bottom:\n" + "\n".join(os.path.basename(s) for s in shots) + "\n")
    print("shots: " + sheet)
    return 0 if len(shots) == 17 else 1


if __name__ == "__main__":
    sys.exit(main())
