"""Debian's Chromium, headless, driven over the DevTools protocol on a pipe, and a local web server.

The pipe (--remote-debugging-pipe: commands on fd 3, replies and events on fd 4, each message
JSON ended by a NUL) needs no port and no extra package. Only what the browser tests need:
a phone's screen and touch, several fingers at once, script evaluation, screenshots, network
sizes and console errors.
"""

import fcntl
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class BrowserError(RuntimeError):
    pass


def find_chromium():
    """$CHROMIUM, else chromium (or chromium-browser) on PATH."""
    named = os.environ.get("CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    raise BrowserError("no chromium on PATH (apt-get install chromium, or set CHROMIUM)")


class Server:
    """Serves `root` on 127.0.0.1 at a free port, on a thread, without logging every request."""

    class _Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

        def log_message(self, *args):
            pass

        def end_headers(self):
            # A reload must fetch the build again, not a copy from the cache.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

    def __init__(self, root):
        handler = functools.partial(self._Handler, directory=str(root))
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


class Chromium:
    """One headless Chromium with a fresh profile and one page attached in flat mode."""

    def __init__(self, binary=None, width=915, height=412, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="taxi-chromium-")
        flags = [
            "--headless=new",
            # WebGL 2 on the CPU: no GPU in CI.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
            "--disable-default-apps", "--disable-dev-shm-usage", "--mute-audio",
            # Frames at full rate although no one looks at the screen.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
            "--remote-debugging-pipe",
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        flags += list(extra_flags)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def child_fds():
            # Out of the way first: either end may itself be fd 3 or 4.
            r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self._stderr = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([binary or find_chromium()] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self._stderr, pass_fds=(3, 4),
                                     preexec_fn=child_fds)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._replies = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        self.console = []      # console lines and uncaught exceptions of the page, in order
        self.exceptions = []
        self.responses = []    # the address of every response the page received
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None
        self._setup = []       # commands a new tab gets again (emulation)
        self.session = self._attach()

    # --- the protocol -------------------------------------------------------------------------

    def _read(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._cond:
                    self._closed = True
                    self._cond.notify_all()
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._cond:
                        self._replies[msg["id"]] = msg
                        self._cond.notify_all()
                else:
                    self._event(msg)

    def _event(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append("%s: %s" % (params.get("type"), text))
        elif method == "Network.responseReceived":
            self.responses.append(params.get("response", {}).get("url"))
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            text = d.get("exception", {}).get("description") or d.get("text", "")
            self.exceptions.append(text)
            self.console.append("exception: " + text)
        self.events.put(msg)

    def send(self, method, params=None, timeout=60, session=True):
        """Runs one command and returns its result; BrowserError with the browser's message."""
        with self._cond:
            self._next_id += 1
            mid = self._next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        data = json.dumps(msg).encode() + b"\0"
        try:
            os.write(self._to_browser, data)
        except OSError as e:
            raise BrowserError("chromium is gone (%s): %s" % (e, self.stderr_tail())) from e
        deadline = time.monotonic() + timeout
        with self._cond:
            while mid not in self._replies:
                if self._closed:
                    raise BrowserError("chromium closed the pipe during %s: %s" % (method, self.stderr_tail()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise BrowserError("no reply to %s within %d s" % (method, timeout))
                self._cond.wait(left)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise BrowserError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def _attach(self, target=None):
        deadline = time.monotonic() + 30
        while target is None:
            pages = [t for t in self.send("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page"]
            if pages:
                target = pages[0]["targetId"]
                break
            if time.monotonic() > deadline:
                raise BrowserError("chromium opened no page")
            time.sleep(0.1)
        self.target = target
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        self.session = session
        self.send("Runtime.enable")
        self.send("Page.enable")
        for command, params in self._setup:
            self.send(command, params)
        return session

    def stderr_tail(self, lines=20):
        self._stderr.seek(0)
        return b"\n".join(self._stderr.read().splitlines()[-lines:]).decode(errors="replace")

    # --- what the tests use -------------------------------------------------------------------

    def setup(self, command, params=None):
        """A command for this tab and again for every tab that reopen() opens (the last of each)."""
        self._setup = [(c, p) for c, p in self._setup if c != command] + [(command, params or {})]
        return self.send(command, params)

    def emulate_phone(self, width, height, scale, landscape=True):
        """A phone's screen in CSS pixels at `scale` device pixels each, with touch and no mouse."""
        self.setup("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
            "screenWidth": width, "screenHeight": height,
            "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary", "angle": 90 if landscape else 0}})
        self.setup("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.setup("Emulation.setUserAgentOverride", {
            "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/120.0 Mobile Safari/537.36",
            "platform": "Android"})

    def navigate(self, url, timeout=60):
        """Loads `url` and waits for its load event."""
        while not self.events.empty():
            self.events.get_nowait()
        self.send("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired", timeout)

    def reload(self, timeout=60):
        while not self.events.empty():
            self.events.get_nowait()
        self.send("Page.reload", {"ignoreCache": True})
        self.wait_event("Page.loadEventFired", timeout)

    def reopen(self, url, timeout=60):
        """Closes the tab and opens `url` in a new one (same profile), as a player coming back."""
        old = self.target
        blank = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.send("Target.closeTarget", {"targetId": old}, session=False)
        self._attach(blank)
        self.navigate(url, timeout)

    def wait_event(self, method, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("no %s within %d s" % (method, timeout))
            try:
                msg = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if msg.get("method") == method and msg.get("sessionId") == self.session:
                return msg.get("params", {})

    def eval(self, expression, timeout=60):
        """The value of a JavaScript expression (awaited when it is a promise)."""
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise BrowserError("%s: %s" % (expression[:80], d.get("exception", {}).get("description") or d.get("text")))
        return r.get("result", {}).get("value")

    def touch(self, kind, points):
        """One touch event: kind is "touchStart", "touchMove", "touchEnd" or "touchCancel";
        `points` maps each finger still on the screen (id) to its CSS position. Chromium
        compares with the last event: a new id goes down, a moved one moves, a missing one lifts."""
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": i, "radiusX": 6, "radiusY": 6, "force": 1} for i, (x, y) in sorted(points.items())]})

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=10)
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
