"""A static server on 127.0.0.1 for a folder, and headless Chromium driven
over WebDriver through chromedriver, with Python's standard library: the
page's tests and its speed page share them."""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    requested = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        QuietHandler.requested.append(self.path)
        super().do_GET()


class WebDriver:
    """The few WebDriver commands the tests use, over urllib."""

    def __init__(self, port, user_data_dir, window_size="1200,900"):
        self.base = f"http://127.0.0.1:{port}"
        args = ["--headless", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                f"--user-data-dir={user_data_dir}", f"--window-size={window_size}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": shutil.which("chromium"), "args": args},
            "goog:loggingPrefs": {"browser": "ALL"},
            "unhandledPromptBehavior": "accept"}}}
        self.session = self.request("POST", "/session", caps)["sessionId"]

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=60) as response:
                return json.loads(response.read()).get("value")
        except urllib.error.HTTPError as error:
            raise AssertionError(f"WebDriver {method} {path}: {error.read().decode()}") from None

    def command(self, method, path, body=None):
        return self.request(method, f"/session/{self.session}{path}", body)

    def go(self, url):
        self.command("POST", "/url", {"url": url})

    def run(self, script, *args):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait(self, script, *args, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.run(script, *args):
                return
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for: {script}")

    def find(self, css):
        found = self.command("POST", "/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def type(self, css, text):
        self.command("POST", f"/element/{self.find(css)}/value", {"text": text})

    def accessible_name(self, css):
        """The name the browser's accessibility tree gives the element."""
        return self.command("GET", f"/element/{self.find(css)}/computedlabel")

    def click(self, css):
        self.command("POST", f"/element/{self.find(css)}/click", {})

    def keys(self, *keys):
        """Presses and releases the keys in order, the earlier ones held."""
        down = [{"type": "keyDown", "value": k} for k in keys]
        up = [{"type": "keyUp", "value": k} for k in reversed(keys)]
        self.command("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": down + up}]})
        self.command("DELETE", "/actions")

    def click_at(self, css, x, y):
        """A left click at (x, y) of the element's box."""
        corner = self.run("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                          "return [r.left, r.top]", css)
        self.command("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "origin": "viewport",
                         "x": round(corner[0] + x), "y": round(corner[1] + y)},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})
        self.command("DELETE", "/actions")

    def right_click(self, css, x=0, y=0):
        """A right click at (x, y) from the element's centre."""
        centre = self.run("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                          "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]",
                          css)
        self.command("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "origin": "viewport",
                         "x": centre[0] + x, "y": centre[1] + y},
                        {"type": "pointerDown", "button": 2},
                        {"type": "pointerUp", "button": 2}]}]})
        self.command("DELETE", "/actions")

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.command("GET", "/screenshot")))

    def console(self):
        return self.command("POST", "/se/log", {"type": "browser"}) or []

    def quit(self):
        try:
            self.command("DELETE", "")
        except Exception:
            pass



class BrowserSession:
    """Serves page_dir, starts chromedriver with a fresh profile and opens a
    browser; close() ends all three."""

    def __init__(self, page_dir, window_size="1200,900"):
        handler = functools.partial(QuietHandler, directory=page_dir)
        # Port 0: the system's own free port, bound at once, so that no other
        # test can take it between the choice and the bind.
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.driver, port = self.start_driver()
        self.profile = tempfile.mkdtemp(prefix="kestrum-chromium-")
        self.browser = WebDriver(port, self.profile, window_size)

    @staticmethod
    def start_driver():
        """chromedriver on a free port, answering on it. The port is free when
        chosen, but another process may take it before chromedriver binds it:
        then chromedriver ends, and it starts again on another."""
        for _ in range(5):
            port = free_port()
            driver = subprocess.Popen([shutil.which("chromedriver"), f"--port={port}"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # A loaded machine can take seconds to start it.
            deadline = time.monotonic() + 60
            while driver.poll() is None and time.monotonic() < deadline:
                try:
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/status", timeout=2) as r:
                        if json.load(r).get("value", {}).get("ready"):
                            return driver, port
                except (OSError, ValueError):
                    pass
                time.sleep(0.1)
            driver.kill()
            driver.wait()
        raise RuntimeError("chromedriver did not start")

    def close(self):
        self.browser.quit()
        self.driver.terminate()
        self.driver.wait(timeout=10)
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)
