#!/usr/bin/python3
"""The browser harness on its own page: Chromium emulates the phone (size, pixel ratio,
landscape, a coarse pointer, WebGL 2) and two fingers go down, move and lift independently.
Run before the game's test, so that a browser that cannot do this is not blamed on the game."""

import math
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import BrowserError, Chromium, Server  # noqa: E402
from phone_test import PHONE, Failure, check  # noqa: E402


def run():
    server = Server(os.path.join(os.path.dirname(os.path.abspath(__file__)), "touch_page"))
    try:
        with Chromium() as b:
            b.emulate_phone(*PHONE)
            b.navigate(server.url + "index.html")
            info = b.eval("pageInfo()")
            w, h, scale = PHONE
            check(info["w"] == w and info["h"] == h, "the page is %sx%s CSS px, not %sx%s" % (info["w"], info["h"], w, h))
            check(math.isclose(info["dpr"], scale, abs_tol=0.01), "device pixel ratio %s, not %s" % (info["dpr"], scale))
            check(info["landscape"] and info["coarse"], "not a landscape touch screen: %s" % info)
            check(info["maxTouchPoints"] >= 2, "fewer than two touch points: %s" % info)
            check(info["webgl2"], "no WebGL 2 (swiftshader) in this Chromium")

            b.touch("touchStart", {0: (100, 300)})                 # a thumb on the wheel
            b.touch("touchStart", {0: (100, 300), 1: (850, 330)})  # the other on the pedal
            b.touch("touchMove", {0: (130, 270), 1: (850, 330)})   # only the first moves
            b.touch("touchMove", {1: (850, 330)})                  # the first lifts
            b.touch("touchEnd", {})                                # then the second
            got = [(e["type"], [t["id"] for t in e["changed"]], [t["id"] for t in e["touches"]]) for e in b.eval("touchLog")]
            want = [("touchstart", [0], [0]), ("touchstart", [1], [0, 1]), ("touchmove", [0], [0, 1]),
                    ("touchend", [0], [1]), ("touchend", [1], [])]
            check(got == want, "two fingers arrived as %s, not %s" % (got, want))
            moved = b.eval("touchLog[2].changed[0]")
            check((moved["x"], moved["y"]) == (130, 270), "a touch landed at %s, not at (130, 270)" % moved)
            check(not b.exceptions, "the page threw: %s" % b.exceptions)
            return info
    finally:
        server.close()


if __name__ == "__main__":
    try:
        info = run()
    except (Failure, BrowserError) as e:
        print("browser harness: FAILED: %s" % e, file=sys.stderr)
        sys.exit(1)
    print("browser harness: phone emulation and two fingers work (%s)" % info["renderer"])
