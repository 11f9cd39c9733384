#!/usr/bin/python3
"""The browser build played as on a phone: headless Chromium at a phone's screen with touch.

It serves the web build on 127.0.0.1, loads it, taps through the front end into Level1 (tap to
play, Play, level 1, the objective's OK), holds the gas pedal with one finger while a second
finger turns the steering wheel, and checks from the game's own state that the taxi moved and
turned. Then, in a fresh Level1, the phone is turned upright (the game must pause behind the
page's notice) and back (Resume plays on), the taxi earns a fare (the level autopilot drives; the
game's own code pays and saves it), the page is reloaded and the tab closed and opened again,
and the fare must still be there. Every tap is aimed at a widget's rect as the game reports it,
never at fixed pixels.

Also writes a screenshot of the game in the emulated phone and the figures: what the page
downloads (raw, gzip, brotli), the time from navigation to the game's first frame, and the frame
rate while driving.

    /usr/bin/python3 tests/web/phone_test.py --build build/web/app [--screenshot docs/screenshot-web-phone.png]
"""

import argparse
import gzip
import json
import math
import os
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import BrowserError, Chromium, Server  # noqa: E402

# A phone held in landscape: CSS pixels and device pixels per CSS pixel.
PHONE = (915, 412, 2.6)


class Failure(AssertionError):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


class Game:
    """The page's hook (window.taxi) and the screen: engine pixels to the page's CSS pixels."""

    def __init__(self, browser):
        self.b = browser

    def stats(self):
        """The page's figures (frame, firstFrameMs, fps, failed), or None before the page runs."""
        return self.b.eval("window.taxi ? taxi.stats : null")

    def wait_ready(self, timeout):
        """Waits for the first frame; returns the page's figures."""
        deadline = time.monotonic() + timeout
        while True:
            st = self.stats()
            if st and st.get("firstFrameMs") is not None:
                return st
            self.fail_on_page_errors()
            check(time.monotonic() < deadline, "the game drew no frame within %d s of loading" % timeout)
            time.sleep(0.05)

    def state(self):
        """The game's state as `taxi --dump` writes it."""
        return json.loads(self.b.eval("taxi.state()"))

    def frame(self):
        return self.b.eval("taxi.frame()")

    def fail_on_page_errors(self):
        check(not self.b.exceptions, "the page threw: %s" % "; ".join(self.b.exceptions[:3]))
        failed = self.b.eval("window.taxi ? taxi.stats.failed : null")
        check(not failed, "the game stopped: %s" % failed)

    def canvas(self):
        return self.b.eval("(() => { const c = document.querySelector('canvas'); const r = c.getBoundingClientRect();"
                           " return [r.left, r.top, r.width, r.height]; })()")

    def to_css(self, state, x, y, y_up=True):
        """An engine screen point (pixels; y up unless told) as a CSS point on the page."""
        sw, sh = state["ui"]["screen"]
        left, top, w, h = self.canvas()
        return (left + x * w / sw, top + ((sh - y) if y_up else y) * h / sh)

    def tap(self, state, item):
        x, y = self.to_css(state, item["x"] + item["w"] / 2, item["y"] + item["h"] / 2)
        self.b.touch("touchStart", {0: (x, y)})
        time.sleep(0.12)  # a finger rests for a few frames
        self.b.touch("touchEnd", {})


def item(state, path):
    for i in state["ui"]["items"]:
        if i["path"] == path:
            return i
    return None


def live_button(state, path):
    i = item(state, path)
    return i if i and i.get("interactable") and i["type"] == "Button" else None


def component(state, name, type_name):
    for o in state["objects"]:
        if o["name"] == name or o["path"] == name:
            for c in o["components"]:
                if c["type"] == type_name:
                    return o, c
    return None, None


def taxi(state):
    for o in state["objects"]:
        if o["name"] == "NewCar_Lighting" and o["active"]:
            return o
    raise Failure("no taxi (NewCar_Lighting) in the level's state")


def turn_between(before, after):
    """Degrees the object turned about the vertical, right positive, within (-180, 180]."""
    d = (after["rotation"][1] - before["rotation"][1]) % 360
    return d - 360 if d > 180 else d


# What to tap on the way from the splash to driving, in the order it is looked for: dialogs sit
# over the panels.
FRONT_END = [
    "UI/Dialogs/Rate Dialog/Card/Later",
    "UI/Dialogs/Exit Dialog/Card/No",
    "UI/Dialogs/Lock Dialog/Card/OK",
    "UI/Tap Panel/Tap Button",
    "UI/Main Menu Panel/Play",
    "UI/Level Selection Panel/Row/Level 1",
    "Level Flow/Objective Dialog/Card/OK",
]


def play_to_level1(game, timeout):
    """Taps through the front end until Level1's pedals are on screen; returns the taps made.
    Each tap must take its button away (a panel change, a dialog closing, a scene loading)."""
    taps = []
    deadline = time.monotonic() + timeout
    while True:
        game.fail_on_page_errors()
        s = game.state()
        if s["scene"] == "Level1" and live_button(s, "Player/Driving Controls/Gas") and not item(s, FRONT_END[-1]):
            return taps
        check(time.monotonic() < deadline, "not driving in Level1 within %d s; scene \"%s\", taps so far: %s; on screen: %s" % (
            timeout, s["scene"], taps, [i["path"] for i in s["ui"]["items"] if i["type"] == "Button"]))
        path = next((p for p in FRONT_END if live_button(s, p)), None)
        if not path:
            time.sleep(0.3)
            continue
        game.tap(s, live_button(s, path))
        taps.append(path)
        gone = time.monotonic() + 15
        while live_button(game.state(), path):
            game.fail_on_page_errors()
            check(time.monotonic() < gone, "a tap on \"%s\" did nothing for 15 s (taps so far: %s)" % (path, taps))
            time.sleep(0.3)


def drive_with_two_fingers(game, browser, screenshot):
    """Finger 0 holds the gas pedal; finger 1 turns the wheel clockwise at once, so that the taxi
    turns right out of the crossing it starts in into the street there, where there is room
    (the avenue ahead is narrow, with kiosks on its pavements)."""
    s = game.state()
    gas = live_button(s, "Player/Driving Controls/Gas")
    _, wheel = component(s, "Player/Steering Wheel", "Rotation")
    check(gas is not None and wheel is not None, "Level1 shows no gas pedal or no steering wheel")
    start = taxi(s)
    gas_at = game.to_css(s, gas["x"] + gas["w"] / 2, gas["y"] + gas["h"] / 2)
    # The wheel's rect is in GUI space (y down); its centre is the pivot the finger turns about.
    wx, wy, ww, wh = wheel["fields"]["steeringRect"]
    centre = (wx + ww / 2, wy + wh / 2)
    radius = ww * 0.35

    def on_wheel(degrees):  # degrees counter-clockwise from the right, as on a clock face
        a = math.radians(degrees)
        return game.to_css(s, centre[0] + radius * math.cos(a), centre[1] - radius * math.sin(a), y_up=False)

    def ended(state):
        return "the level ended while driving: scene \"%s\", on screen %s, log: %s" % (
            state["scene"], [i["path"] for i in state["ui"]["items"] if i["type"] == "Button"], state["log"][-5:])

    browser.touch("touchStart", {0: gas_at})
    # The second finger: down at the top of the wheel, round its right side, a few degrees a step.
    browser.touch("touchStart", {0: gas_at, 1: on_wheel(90)})
    for deg in range(90, -61, -6):
        browser.touch("touchMove", {0: gas_at, 1: on_wheel(deg)})
        time.sleep(0.03)
    s1 = game.state()
    gas1 = item(s1, "Player/Driving Controls/Gas")
    check(gas1 is not None, ended(s1))
    check(gas1["held"], "the gas pedal is not held under the first finger while the second turns the wheel")
    _, w1 = component(s1, "Player/Steering Wheel", "Rotation")
    total = w1["fields"]["total"]
    check(total > 30, "the wheel did not turn under the second finger (total %.1f)" % total)
    # How far the taxi turned: the most seen while the wheel is held, until it is round the corner.
    turned, deadline = 0, time.monotonic() + 4
    while turned < 60 and time.monotonic() < deadline:
        time.sleep(0.25)
        s2 = game.state()
        check(item(s2, "Player/Driving Controls/Gas") is not None, ended(s2))
        turned = max(turned, turn_between(start, taxi(s2)))
    if screenshot:  # both fingers down, the wheel turned, the taxi turning into the street
        browser.screenshot(screenshot)
    browser.touch("touchMove", {0: gas_at})  # the wheel finger lifts: the wheel springs back
    # The frame rate while driving on: the game's own frame count, with nothing else asked of it.
    f0, t0 = game.frame(), time.monotonic()
    time.sleep(2)
    f1, t1 = game.frame(), time.monotonic()
    browser.touch("touchEnd", {})
    end = game.state()
    check(item(end, "Player/Driving Controls/Gas") is not None, ended(end))
    travelled = math.dist(start["position"], taxi(end)["position"])
    check(travelled > 3, "the taxi hardly moved (%.2f m) with the gas held" % travelled)
    check(turned > 10, "the taxi did not turn right with the wheel turned clockwise (%.1f degrees)" % turned)
    return {"metres": round(travelled, 1), "turnedDegrees": round(turned, 1), "wheelTotal": total,
            "fps": round((f1 - f0) / (t1 - t0), 1), "framesCounted": f1 - f0, "seconds": round(t1 - t0, 1)}


def turn_the_phone(game, browser, scale):
    """Upright, the game pauses behind the page's notice; back sideways, Resume plays on."""
    w, h, _ = PHONE
    browser.emulate_phone(h, w, scale, landscape=False)
    deadline = time.monotonic() + 10
    while game.state()["timeScale"] != 0:
        check(time.monotonic() < deadline, "the game played on with the phone upright")
        time.sleep(0.2)
    check(browser.eval("getComputedStyle(document.getElementById('turn')).display") != "none",
          "upright, the page does not ask to turn the phone sideways")
    browser.emulate_phone(w, h, scale)
    deadline = time.monotonic() + 10
    while True:
        s = game.state()
        go_on = live_button(s, "Level Flow/Pause Panel/Card/Resume")
        if go_on:
            break
        check(time.monotonic() < deadline, "back sideways, no pause panel to resume from: %s" % [
            i["path"] for i in s["ui"]["items"] if i["type"] == "Button"])
        time.sleep(0.2)
    game.tap(s, go_on)
    deadline = time.monotonic() + 10
    while game.state()["timeScale"] != 1:
        check(time.monotonic() < deadline, "a tap on \"%s\" did not resume the level" % go_on["path"])
        time.sleep(0.2)


def earn_a_fare(game, timeout):
    before = game.state()["prefs"].get("Earning", 0)
    check(game.b.eval("taxi.autopilot()"), "the page's autopilot hook did not start in Level1")
    deadline = time.monotonic() + timeout
    while True:
        prefs = game.state()["prefs"]
        if prefs.get("Earning", 0) >= before + 100:
            return prefs
        game.fail_on_page_errors()
        check(time.monotonic() < deadline, "no fare within %d s of the autopilot driving (Earning %s)" % (timeout, prefs.get("Earning")))
        time.sleep(0.5)


def sizes(build, urls, with_brotli):
    """Bytes of every file the page fetched from the build: raw, gzip -9, and brotli -q 11 when
    asked for (slow: most of a minute on two cores)."""
    brotli = None
    if with_brotli:
        try:
            import brotli
        except ImportError:
            pass
    out = {"files": {}, "raw": 0, "gzip": 0, "brotli": 0 if brotli else None}
    for url in sorted(urls):
        path = urllib.parse.unquote(urllib.parse.urlparse(url).path).lstrip("/") or "index.html"
        full = os.path.join(build, path)
        if not os.path.isfile(full):
            continue
        data = open(full, "rb").read()
        entry = {"raw": len(data), "gzip": len(gzip.compress(data, 9))}
        if brotli:
            entry["brotli"] = len(brotli.compress(data, quality=11))
            out["brotli"] += entry["brotli"]
        out["files"][path] = entry
        out["raw"] += entry["raw"]
        out["gzip"] += entry["gzip"]
    return out


def steps(args, browser, server, figures):
    game = Game(browser)
    browser.emulate_phone(*PHONE)
    browser.setup("Network.enable")
    url = server.url + args.page
    took = figures["seconds"] = {}
    clock = [time.monotonic()]

    def lap(name):  # seconds each part of the test took, for whoever keeps CI's time in view
        now = time.monotonic()
        took[name] = round(now - clock[0], 1)
        clock[0] = now

    browser.navigate(url)
    # From the navigation's start (the page's clock) to the first frame the game drew.
    figures["firstFrameMs"] = round(game.wait_ready(args.timeout)["firstFrameMs"])
    figures["screen"] = game.state()["ui"]["screen"]
    # What the page fetched before its first frame is the download.
    fetched = set(browser.responses)
    lap("load")

    figures["taps"] = play_to_level1(game, args.timeout)
    lap("frontEnd")
    figures["drive"] = drive_with_two_fingers(game, browser, args.screenshot)
    lap("drive")
    # The fare is earned from the level's start (the taxi may now stand off the street, where no
    # route begins): a reload, the front end again, then the level autopilot drives. It steers
    # once a frame, and SwiftShader drawing 2.6 device pixels per CSS pixel on two CPU cores gives
    # it too few frames to keep to the streets; at one device pixel it gets two to three times more.
    browser.emulate_phone(PHONE[0], PHONE[1], 1)
    browser.reload()
    game.wait_ready(args.timeout)
    play_to_level1(game, args.timeout)
    lap("frontEndAgain")
    turn_the_phone(game, browser, 1)
    lap("turnThePhone")
    earning = earn_a_fare(game, args.fare_timeout)["Earning"]
    figures["earning"] = earning
    lap("fare")

    browser.reload()
    game.wait_ready(args.timeout)
    after = game.state()["prefs"].get("Earning")
    check(after == earning, "the fare did not survive a reload: Earning %s before, %s after" % (earning, after))

    browser.reopen(url)
    game.wait_ready(args.timeout)
    after = game.state()["prefs"].get("Earning")
    check(after == earning, "the fare did not survive closing the tab: Earning %s before, %s after" % (earning, after))
    game.fail_on_page_errors()
    lap("reloadAndNewTab")
    figures["download"] = sizes(args.build, fetched, with_brotli=bool(args.figures))


def run(args):
    figures = {}
    server = Server(args.build)
    try:
        with Chromium(args.chromium) as browser:
            try:
                steps(args, browser, server, figures)
            except (Failure, BrowserError):
                # What the phone showed and what the page said, for whoever reads the failure.
                if args.artifacts:
                    os.makedirs(args.artifacts, exist_ok=True)
                    try:
                        browser.screenshot(os.path.join(args.artifacts, "failure.png"))
                    except BrowserError:
                        pass
                    with open(os.path.join(args.artifacts, "console.txt"), "w") as f:
                        f.write("\n".join(browser.console) + "\n")
                print("web test: the page's last console lines:\n  " + "\n  ".join(browser.console[-25:]), file=sys.stderr)
                raise
    finally:
        server.close()
    return figures


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", required=True, help="the web build's output folder (served as the site root)")
    p.add_argument("--page", default="index.html", help="the page to open, relative to --build")
    p.add_argument("--screenshot", help="PNG of the game while it is driven")
    p.add_argument("--figures", help="JSON file for the measured figures")
    p.add_argument("--artifacts", help="folder for a failure's screenshot and the page's console")
    p.add_argument("--chromium", help="the browser to run (default $CHROMIUM or chromium on PATH)")
    p.add_argument("--timeout", type=float, default=90, help="seconds for each step")
    p.add_argument("--fare-timeout", type=float, default=120, help="seconds for the autopilot to earn a fare")
    args = p.parse_args()
    try:
        figures = run(args)
    except (Failure, BrowserError) as e:
        print("web test: FAILED: %s" % e, file=sys.stderr)
        return 1
    text = json.dumps(figures, indent=1)
    if args.figures:
        with open(args.figures, "w") as f:
            f.write(text + "\n")
    d = figures["download"]
    print("web test: passed; first frame %d ms after navigation; %.1f frames/s while driving; download %.1f MB raw, "
          "%.1f MB gzip%s" % (figures["firstFrameMs"], figures["drive"]["fps"], d["raw"] / 1e6, d["gzip"] / 1e6,
                              ", %.1f MB brotli" % (d["brotli"] / 1e6) if d["brotli"] is not None else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
