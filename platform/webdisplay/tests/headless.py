"""Headless chromium driven over its DevTools protocol, for the tests that look at the web page.

Browser(work): starts chromium with a profile in WORK, connects to its first page; then call(),
evaluate(), until(), press_key(), screenshot(); close() ends it. fail() ends the test.
"""
import base64
import itertools
import json
import os
import subprocess
import sys
import time
import urllib.request

import websocket

LIMIT = 60  # seconds any one wait may take; only a broken run waits that long


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Browser:
    def __init__(self, work, size=(1760, 900)):
        profile = os.path.join(work, "browser-profile")
        args = ["chromium", "--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--no-default-browser-check", "--remote-debugging-port=0",
                "--user-data-dir=" + profile, f"--window-size={size[0]},{size[1]}",
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(work, "browser.err"), "w"))
        active = os.path.join(profile, "DevToolsActivePort")
        self.until("the browser opened no DevTools port", lambda: os.path.exists(active) and
                   len(open(active).read().split()) >= 2)
        port = open(active).read().split()[0]

        def page_target():
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
                    pages = [t for t in json.load(r) if t.get("type") == "page"]
                    return pages[0] if pages else None
            except OSError:
                return None

        target = self.until("the browser shows no page", page_target)
        self.ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=LIMIT,
                                              suppress_origin=True)
        self.ids = itertools.count(1)
        self.call("Page.enable")
        self.call("Runtime.enable")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def until(self, what, test, limit=LIMIT):
        end = time.monotonic() + limit
        while True:
            value = test()
            if value:
                return value
            if time.monotonic() > end or self.process.poll() is not None:
                fail(what)
            time.sleep(0.1)

    def call(self, method, **params):
        mid = next(self.ids)
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mid:
                if "error" in message:
                    fail(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def press_key(self, key, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=key,
                      windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print(f"screenshot {path}", flush=True)
