#!/usr/bin/env python3
"""The moments of a fight and the shop screens at two phone sizes, for judging by eye.

python3 scripts/feel_shots.py OUT_DIR [PROGRAM CONTENT] (under xvfb-run, after make build-release):
a hit, a kill, a blast, the gunner hit, both shops, the daily popup and both tutorial panels, at
390x844 and 540x960; another build's program and content folder may be given to compare.
"""
import os
import shutil
import sys

import shots
from shots import CLOSE_DAILY, HOME, PLAY, cmd, level

SIZES = ((390, 844), (540, 960))


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(shots.ROOT, "build", "feel-shots"))
    shots.OUT = out
    source = os.path.join(shots.ROOT, "content")
    if len(sys.argv) > 3:
        shots.BIN = os.path.abspath(sys.argv[2])
        given = source = os.path.abspath(sys.argv[3])
        run = shots.run
        shots.run = lambda name, script, data, content=None, size=(540, 960): run(name, script, data, content or given,
                                                                                  size)
    os.makedirs(out, exist_ok=True)
    quiet = cmd("ads", interstitial=False)
    veteran = shots.profile("veteran", level=6, gold=25000, upgraded=True)
    support = shots.profile("support", level=5, upgraded=True)
    tut2 = shots.profile("tut2", level=2, upgraded=True)
    tut3 = shots.profile("tut3", level=3, upgraded=True)
    swarm = shots.content_with_waves("swarm", [shots.wave_row(1, 12)], source)
    lost = shots.profile("lost", level=1)
    week = shots.week_profile()
    # Levels of three one-zombie waves, so the tutorials come after a few seconds.
    short = shots.content_with_waves(
        "short", [shots.wave_row(w, 0).replace(",0,0,0,0,0,0,0,0,0", ",1,0,0,0,0,0,0,0,1")
                  for _ in range(6) for w in (1, 2, 3)], source, keep_rest=False)
    # Taps on the road where the first zombies walk, a few frames apart.
    taps = []
    for i in range(6):
        taps += [cmd("tap_world", x=0.0, y=0.5, z=14.0 - i), cmd("wait", seconds=0.06)]
    made = []
    for w, h in SIZES:
        tag = "%dx%d" % (w, h)
        fight = HOME + CLOSE_DAILY + [quiet] + PLAY + level("Level_2")
        support_fight = fight + [cmd("wait", seconds=4.0), cmd("press", button="UIInGameManager.PressButtonCanon"),
                                 cmd("press", button="UIInGameManager.PressButtonAirCraft")]
        scripts = {
            "hit": (fight + [cmd("wait", seconds=4.0)] + taps, support, None),
            # The support weapons' shells and rockets: the first blasts, then the first kills.
            "blast": (support_fight + [cmd("wait", seconds=2.5)], support, None),
            "kill": (support_fight + [cmd("wait", seconds=3.2)], support, None),
            "gunner-hit": (HOME + CLOSE_DAILY + [quiet] + PLAY + level("Level_2") +
                           [cmd("until", ui="UIInGameManager.iAlert", timeout=120), cmd("wait", seconds=1.0)], lost,
                           swarm),
            "daily": ([cmd("clock", date="2030-03-12"), cmd("until", scene="MainHome", timeout=10),
                       cmd("wait", seconds=0.6)], week, None),
            "gun-shop": (HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonEquip"),
                                               cmd("wait", seconds=0.5)], veteran, None),
            "skin-shop": (HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonSkin"),
                                                cmd("wait", seconds=0.5)], veteran, None),
            "skin-shop-next": (HOME + CLOSE_DAILY + [cmd("press", button="UIHomeManager.PressButtonSkin"),
                                                     cmd("wait", seconds=0.3), cmd("press", button="UISkin.PressButtonNext"),
                                                     cmd("wait", seconds=0.5)], veteran, None),
            "tutorial-cannon": (HOME + CLOSE_DAILY + [quiet] + PLAY + level("Level_3") +
                                [cmd("until", ui="UIInGameManager.pLv2Tutorial", timeout=600),
                                 cmd("wait", seconds=0.4)], tut2, short),
            "tutorial-air": (HOME + CLOSE_DAILY + [quiet] + PLAY + level("Level_4") +
                             [cmd("until", ui="UIInGameManager.pLv3Tutorial", timeout=600),
                              cmd("wait", seconds=0.4)], tut3, short),
        }
        for name, (script, data, content) in scripts.items():
            # Each run starts from the same prepared profile.
            copy = data + "-run"
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(data, copy)
            png = shots.run(name + "-" + tag, script, copy, content, size=(w, h))
            if png:
                made.append(png)
    shutil.rmtree(os.path.join(out, "data"), ignore_errors=True)
    for name in os.listdir(out):
        if name.startswith("prep-"):
            os.remove(os.path.join(out, name))
    print("feel shots: %d pictures in %s" % (len(made), out))
    return 0 if len(made) == 2 * len(scripts) else 1


if __name__ == "__main__":
    sys.exit(main())
