"""Walks the client's login road in a real browser: headless chromium, driven over its DevTools
protocol, opens the page the client serves with --view, reads the login screen's texts, types the
account into the form, clicks through to the main city and waits for its button bar, with a
screenshot of each step. Also checks that requests without the page's token are refused.

Usage: browser_walk.py ADDRESS SHOTS_DIR WORK_DIR USER PASSWORD
Prints what it does; exits 1 on the first failure.
"""
import base64
import itertools
import json
import os
import subprocess
import sys
import time
import urllib.error
import urllib.request

import websocket

address, shots, work, user, password = sys.argv[1:6]
os.makedirs(shots, exist_ok=True)
LIMIT = 60  # seconds any one step may take; only a broken run waits that long


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def status_of(url, headers=None, data=None):
    request = urllib.request.Request(url, headers=headers or {}, data=data)
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status
    except urllib.error.HTTPError as e:
        return e.code


# ----- requests without the page's own token, host or origin are refused
origin = address.split("/", 3)
base = origin[0] + "//" + origin[2]
token = origin[3].strip("/")
for what, url, headers, data in [
    ("no token", base + "/", {}, None),
    ("no token, the stream", base + "/events", {}, None),
    ("another token", base + "/" + "0" * len(token) + "/", {}, None),
    ("another site's page", address + "events", {"Origin": "http://example.test"}, None),
    ("another site's input", address + "input", {"Origin": "http://example.test"}, b"{}"),
]:
    got = status_of(url, headers, data)
    if got != 403:
        fail(f"{what}: status {got}, not 403")
    print(f"refused: {what}", flush=True)
if status_of(address) != 200:
    fail("the page itself does not load")

# ----- the browser
profile = os.path.join(work, "browser-profile")
args = ["chromium", "--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
        "--no-first-run", "--no-default-browser-check", "--remote-debugging-port=0",
        "--user-data-dir=" + profile, "--window-size=1760,900", "about:blank"]
if os.geteuid() == 0:
    args.insert(1, "--no-sandbox")
browser = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                           stderr=open(os.path.join(work, "browser.err"), "w"))


def stop_browser():
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()


def until(what, test, limit=LIMIT):
    end = time.monotonic() + limit
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end or browser.poll() is not None:
            fail(what)
        time.sleep(0.1)


try:
    active = os.path.join(profile, "DevToolsActivePort")
    until("the browser opened no DevTools port", lambda: os.path.exists(active) and
          len(open(active).read().split()) >= 2)
    devport = open(active).read().split()[0]

    def page_target():
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{devport}/json/list", timeout=5) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
                return pages[0] if pages else None
        except OSError:
            return None

    target = until("the browser shows no page", page_target)
    ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=LIMIT,
                                     suppress_origin=True)
    ids = itertools.count(1)

    def call(method, **params):
        mid = next(ids)
        ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            message = json.loads(ws.recv())
            if message.get("id") == mid:
                if "error" in message:
                    fail(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(expression):
        result = call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    step = itertools.count(1)

    def shot(name):
        data = call("Page.captureScreenshot", format="png")["data"]
        path = os.path.join(shots, f"{next(step):02d}-{name}.png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print(f"screenshot {path}", flush=True)

    def box(eid):
        """The centre of the drawn widget, in the browser's pixels, when it shows."""
        return evaluate(f"""(() => {{
            const e = document.querySelector('#stage [data-eid="{eid}"]');
            if (!e || getComputedStyle(e).opacity === '0') return null;
            const r = e.getBoundingClientRect();
            return {{x: r.left + r.width / 2, y: r.top + r.height / 2}};
        }})()""")

    def click(eid):
        at = until(f"#{eid} does not show", lambda: box(eid))
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            call("Input.dispatchMouseEvent", type=kind, x=at["x"], y=at["y"], button="left",
                 clickCount=1)
        print(f"clicked #{eid}", flush=True)

    def type_text(text):
        for ch in text:
            call("Input.dispatchKeyEvent", type="keyDown", key=ch, text=ch)
            call("Input.dispatchKeyEvent", type="keyUp", key=ch)

    def controls(eid):
        return evaluate(f"""(() => {{
            const e = document.querySelector('#stage [data-eid="{eid}"]');
            return e ? (e.dataset.controls || '') : null; }})()""")

    def settled():
        """The page's version once it stood still for a moment."""
        first = evaluate("document.body.dataset.version")
        time.sleep(0.3)
        return first if first and first == evaluate("document.body.dataset.version") else None

    call("Page.enable")
    call("Runtime.enable")
    call("Page.navigate", url=address)
    until("the page draws nothing", lambda: evaluate(
        "document.querySelectorAll('#stage .w').length") or None)

    # The login screen: the platform entry's game-account button, or the entry component.
    first = until("the login screen does not show", lambda: next(
        (eid for eid in ("102902", "102002", "102301") if box(eid)), None))
    until("the login screen does not settle", settled)
    texts = evaluate("[...document.querySelectorAll('#stage .w.Label')]"
                     ".map(e => e.textContent).filter(t => t.trim())")
    if not texts:
        fail("the login screen shows no text")
    print("login screen texts: " + " | ".join(texts), flush=True)
    dump = evaluate("document.getElementById('dump').textContent")
    if f"#{first}" not in dump:
        fail(f"the page's screen dump does not hold #{first}")
    shot("login-screen")

    if first == "102902":
        click("102902")
    if first in ("102902", "102002"):
        click("102002")
    until("the account form does not show", lambda: box("102301"))
    until("the account form does not settle", settled)
    shot("account-form")

    # Typing reaches the input fields the clicks select.
    for eid, text, secret in (("102301", user, False), ("102302", password, True)):
        click(eid)
        type_text(text)
        expect = "*" * len(text) if secret else text
        until(f"#{eid} does not hold what was typed",
              lambda: (controls(eid) or "").startswith(f'input="{expect}"'))
        print(f"typed into #{eid}", flush=True)
    shot("account-typed")

    click("102303")  # sign in
    until("the server component does not show", lambda: box("102103"))
    until("the server component does not settle", settled)
    shot("server-component")
    click("102103")
    server = until("the server list does not show", lambda: evaluate(
        "(() => { const e = document.querySelector('#stage [data-eid^=\"server-\"]');"
        " return e ? e.dataset.eid : null; })()"))
    until("the server list does not settle", settled)
    shot("server-list")
    click(server)
    click("102701")  # enter

    fought = []

    def in_city():
        if box("1020"):
            return True
        # A new account's tutorial opens with a fight: its result panel is left for the city.
        if not fought and box("680061"):
            until("the fight's result panel does not settle", settled)
            shot("fight-result")
            fought.append(True)
            click("680061")
            return False
        role = evaluate("(() => { const e = document.querySelector('#stage [data-eid^=\"role-\"]');"
                        " return e ? e.dataset.eid : null; })()")
        if role and box("5012401"):
            click(role)
            click("5012401")
        return False

    # The fight plays at its own pace before the city shows.
    until("the main city's button bar does not show", in_city, limit=240)
    until("the main city does not settle", settled)
    buttons = evaluate("[...document.querySelectorAll('#stage [data-eid^=\"10\"]')]"
                       ".map(e => e.dataset.eid)")
    for group in ("1020", "1021"):
        if group not in buttons:
            fail(f"the main city's button bar has no group #{group}")
    shot("main-city")
    print("browser walk: the main city shows", flush=True)
    ws.close()
finally:
    stop_browser()
