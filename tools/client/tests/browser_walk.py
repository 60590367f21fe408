"""Walks the client's login road in a real browser: headless chromium, driven over its DevTools
protocol, opens the page the client serves with --view, reads the login screen's texts, types the
account into the form, clicks through to the main city and waits for its button bar, with a
screenshot of each step. Also checks that requests without the page's token are refused, that
the debug marks are hidden until the page's toggle (the checkbox or F2) shows them, and that the
sprites whose atlas has an image are drawn from it.

Usage: browser_walk.py ADDRESS SHOTS_DIR WORK_DIR USER PASSWORD
Prints what it does; exits 1 on the first failure.
"""
import itertools
import json
import os
import sys
import time
import urllib.error
import urllib.request

# The DevTools driver the web display's own page tests use.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "platform", "webdisplay", "tests"))
from headless import Browser, fail  # noqa: E402

address, shots, work, user, password = sys.argv[1:6]
# The stage's size: the window holds it and the dump beside it.
size = sys.argv[6] if len(sys.argv) > 6 else "1280x720"
stage_width, stage_height = (int(v) for v in size.split("x"))
os.makedirs(shots, exist_ok=True)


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
    ("no token, an image", base + "/texture/1", {}, None),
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
browser = Browser(work, size=(stage_width + 480, stage_height + 180))
call, evaluate = browser.call, browser.evaluate
# A wait's limit only guards against a hang: minutes beyond what a loaded machine takes.
GUARD = 300


def until(what, test, limit=GUARD):
    return browser.until(what, test, limit)


client_out = os.path.join(work, "client.out")


def client_lines():
    try:
        with open(client_out, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


# The client's "view: " lines that are its own; the others tell of what the page sent it
# ("view: click ...", "view: the back key", "view: input locked").
OWN_LINES = ("view: settled at version ", "view: http", "view: port", "view: the login road",
             "view: stopped")


def is_input(line):
    return line.startswith("view: ") and not line.startswith(OWN_LINES)


def heard():
    return sum(1 for line in client_lines() if is_input(line))


def acknowledged(before):
    """Until the client told of the input sent after `before` lines of it: what the page shows
    next is its answer. An input the client names nothing for goes on after the guard."""
    end = time.monotonic() + 30
    while heard() <= before and time.monotonic() < end:
        time.sleep(0.05)
try:
    step = itertools.count(1)

    def shot(name):
        browser.screenshot(os.path.join(shots, f"{next(step):02d}-{name}.png"))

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
        before = heard()
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            call("Input.dispatchMouseEvent", type=kind, x=at["x"], y=at["y"], button="left",
                 clickCount=1)
        acknowledged(before)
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
        """The page's version once the client said that what it shows there settled (nothing it
        set going still to come, the same for a third of a second of game time), after the last
        input the page sent it: an event of the client's frames, not a moment of the real clock."""
        lines = [line for line in client_lines() if line.startswith("view: ")]
        for line in reversed(lines):
            if is_input(line):
                return None
            if line.startswith("view: settled at version "):
                version = line.rsplit(" ", 1)[1]
                return version if version == evaluate("document.body.dataset.version") else None
        return None

    def art(where):
        """Once the images the page names are in: how many widgets name one and how many were
        drawn from one. Drawn ones must hold pixels; no image may fail to load."""
        def loaded():
            d = evaluate("({...document.body.dataset})")
            named, painted = int(d.get("named", 0)), int(d.get("painted", 0))
            if int(d.get("imagesFailed", 0)):
                fail(f"{where}: an image the page names does not load")
            return (named, painted) if painted >= named else None
        named, painted = until(f"{where}: the sprites' images are not drawn", loaded)
        inked = evaluate("""[...document.querySelectorAll('#stage .w.art canvas.paint')]
            .filter(c => { const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
                           for (let i = 3; i < d.length; i += 4) if (d[i]) return true;
                           return false; }).length""")
        print(f"{where}: {named} widgets name an image, {painted} drawn from one, {inked} with "
              "pixels", flush=True)
        # Before the placeholder atlases exist nothing names an image: the boxes stay.
        if named and not inked:
            fail(f"{where}: the sprites drawn from images hold no pixels")
        # A sprite without pixels still shows as a box, debug marks or not.
        unframed = evaluate("""[...document.querySelectorAll('#stage .w.noart')]
            .filter(e => getComputedStyle(e).borderTopStyle === 'none').length""")
        if unframed:
            fail(f"{where}: {unframed} sprites without an image show no box")
        return named, painted

    def marks():
        """Whether the debug marks show: the pivot dots, and the page's own word."""
        return evaluate("""(() => {
            const p = document.querySelector('#stage .w .pivot');
            return {shown: !!p && getComputedStyle(p).display !== 'none',
                    said: document.body.dataset.debug,
                    box: document.getElementById('debug-marks').checked}; })()""")

    def text_faults(where):
        """The texts as the browser drew them, above the topmost shade or backdrop over the whole
        stage (what lies under it is covered): each inside the stage, no two on one spot. A fight's
        floating values ("+600") follow their roles, rise over one another and fade: not layout."""
        faults = evaluate("""(() => {
            const stage = document.getElementById('stage').getBoundingClientRect();
            const z = e => Number(e.style.zIndex || 0);
            const cover = Math.max(0, ...[...document.querySelectorAll(
                    '#stage .w.Sprite, #stage .w.Texture')]
                .filter(e => { const r = e.getBoundingClientRect();
                               return Number(getComputedStyle(e).opacity) >= 0.5 &&
                                      r.left <= stage.left + 2 && r.right >= stage.right - 2 &&
                                      r.top <= stage.top + 2 && r.bottom >= stage.bottom - 2; })
                .map(z));
            const shown = [...document.querySelectorAll('#stage .w.Label')]
                .filter(e => e.textContent.trim() && getComputedStyle(e).opacity !== '0' &&
                             z(e) > cover && !/^[+-]\d+$/.test(e.textContent.trim()))
                .map(e => ({t: e.textContent.trim(), r: e.querySelector('.lines')
                                                          .getBoundingClientRect()}));
            const out = [];
            for (const a of shown)
                if (a.r.left < stage.left - 1 || a.r.right > stage.right + 1 ||
                    a.r.top < stage.top - 1 || a.r.bottom > stage.bottom + 1)
                    out.push(`"${a.t}" lies beyond the stage's edge`);
            for (let i = 0; i < shown.length; i++)
                for (let j = i + 1; j < shown.length; j++) {
                    const a = shown[i].r, b = shown[j].r;
                    const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
                    const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
                    if (w > 1 && h > 1) out.push(`"${shown[i].t}" lies on "${shown[j].t}"`);
                }
            return out; })()""")
        if faults:
            fail(f"{where}: " + "; ".join(faults))
        print(f"{where}: every text on the stage, none on another", flush=True)

    def sprites_of(eid):
        """The names of the sprites drawn on the widget's box (alpha above 0), as the dump's
        lines the page shows as their titles name them."""
        return evaluate(f"""(() => {{
            const e = document.querySelector('#stage [data-eid="{eid}"]');
            if (!e) return null;
            const r = e.getBoundingClientRect();
            return [...document.querySelectorAll('#stage .w.Sprite')].filter(s => {{
                const b = s.getBoundingClientRect();
                return getComputedStyle(s).opacity !== '0' && b.left >= r.left - 1 &&
                       b.right <= r.right + 1 && b.top >= r.top - 1 && b.bottom <= r.bottom + 1;
            }}).map(s => (s.title.match(/sprite="([^"]*)"/) || [, ''])[1]).sort(); }})()""")

    def gone(eid):
        return lambda: not box(eid)

    def press_key(key, code):
        before = heard()
        browser.press_key(key, code)
        acknowledged(before)
    shot_names = []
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
    art("login screen")
    shot("login-screen")

    # The stage fills the screen it is given: the 1280 x 720 layout scaled to fit it whole, a
    # wider screen's extra width laid out at one pixel a unit. The side columns keep 20 units
    # from the stage's edges at every size.
    ui_scale = min(stage_width / 1280, stage_height / 720)
    fitted = evaluate("""(() => { const s = document.getElementById('stage').getBoundingClientRect();
        const at = (eid) => { const e = document.querySelector(`#stage [data-eid="${eid}"]`);
                              return e ? e.getBoundingClientRect() : null; };
        const l = at('26'), r = at('21');
        return {w: s.width, h: s.height, left: l && l.left - s.left, right: r && s.right - r.right};
        })()""")
    if abs(fitted["w"] - stage_width) > 1 or abs(fitted["h"] - stage_height) > 1:
        fail(f"the stage is {fitted['w']} x {fitted['h']}, not the screen's {size}")
    for side in ("left", "right"):
        if fitted[side] is None or abs(fitted[side] - 20 * ui_scale) > 1.5:
            fail(f"the login's {side} column lies {fitted[side]} px from the stage's edge, "
                 f"not {20 * ui_scale}")
    print(f"stage: {size} filled, the layout at {ui_scale:g} px a unit, the side columns at its "
          "edges", flush=True)

    # The debug marks: hidden at first, shown by F2 or the checkbox, hidden again.
    if marks() != {"shown": False, "said": "off", "box": False}:
        fail(f"the debug marks show before the toggle asks: {marks()}")
    press_key("F2", 113)
    until("F2 does not show the debug marks",
          lambda: marks() == {"shown": True, "said": "on", "box": True})
    shot("login-screen-debug")
    press_key("F2", 113)
    until("F2 again does not hide the debug marks", lambda: not marks()["shown"])
    evaluate("document.getElementById('debug-marks').click()")
    until("the checkbox does not show the debug marks", lambda: marks()["shown"])
    evaluate("document.getElementById('debug-marks').click()")
    until("the checkbox does not hide the debug marks", lambda: not marks()["shown"])
    print("debug marks: hidden, shown and hidden by F2 and by the checkbox", flush=True)

    text_faults("login screen")

    # The agreement toggle draws its state: the ticked box while on, the empty one while off.
    for press, expect in ((False, ["check_box", "toggle_on"]), (True, ["check_box"]),
                          (True, ["check_box", "toggle_on"])):
        if press:
            click("800")
        until(f"the agreement toggle does not draw {expect}: {sprites_of('800')}",
              lambda: sprites_of("800") == expect)
    print("agreement toggle: drawn ticked, empty and ticked again", flush=True)

    # The agreement and the age notice open from their buttons, readable, and close by theirs.
    for button, name in (("21", "agreement"), ("26", "age-notice")):
        click(button)
        until(f"the {name} does not show", lambda: box("11"))
        until(f"the {name} does not settle", settled)
        text_faults(name)
        shot(name)
        click("11")
        until(f"the {name} does not close", gone("11"))
        until("the login screen does not settle again", settled)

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
    fighting = []

    def in_city():
        if box("1020"):
            return True
        # The fight's screen, once, while its roles stand on the field.
        dump = evaluate("document.getElementById('dump').textContent")
        if not fighting and 'Object "FightView"' in dump and 'Widget "GeneralShow"' not in dump:
            time.sleep(1.0)
            text_faults("fight")
            shot("fight")
            fighting.append(True)
            # No portrait without its picture stands on the field (the banners rest unseen).
            empty = evaluate("""[...document.querySelectorAll(
                '#stage .w.Texture.noart, #stage .w.Texture.nopicture')]
                .filter(e => getComputedStyle(e).opacity !== '0' &&
                             e.getBoundingClientRect().width >= 100)
                .map(e => e.title)""")
            if empty:
                fail("the fight shows empty portraits: " + "; ".join(empty))
        # A new account's tutorial opens with a fight: its result panel is left for the city.
        if not fought and box("680061"):
            until("the fight's result panel does not settle", settled)
            art("fight result")
            text_faults("fight result")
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
    until("the main city's button bar does not show", in_city, limit=2 * GUARD)
    until("the main city does not settle", settled)
    buttons = evaluate("[...document.querySelectorAll('#stage [data-eid^=\"10\"]')]"
                       ".map(e => e.dataset.eid)")
    for group in ("1020", "1021"):
        if group not in buttons:
            fail(f"the main city's button bar has no group #{group}")
    art("main city")
    shot("main-city")
    print("browser walk: the main city shows", flush=True)

    # ----- the main city: the first lesson, then every screen its buttons open, and back
    def dump_text():
        return evaluate("document.getElementById('dump').textContent") or ""

    def drawn(name):
        """The box of the last drawn object of that name, in the browser's pixels, when shown."""
        return evaluate(f"""(() => {{
            const all = [...document.querySelectorAll('#stage [data-name="{name}"]')]
                .filter(e => getComputedStyle(e).opacity !== '0');
            if (!all.length) return null;
            const r = all[all.length - 1].getBoundingClientRect();
            return {{x: r.left + r.width / 2, y: r.top + r.height / 2, l: r.left, t: r.top,
                     r: r.right, b: r.bottom}};
        }})()""")

    def click_at(at, what):
        before = heard()
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            call("Input.dispatchMouseEvent", type=kind, x=at["x"], y=at["y"], button="left",
                 clickCount=1)
        acknowledged(before)
        print(f"clicked {what}", flush=True)

    def click_named(name):
        click_at(until(f"{name} does not show", lambda: drawn(name)), name)

    def drawn_button(name):
        """The box of the smallest shown object of that name: the button, where a screen's
        backdrop bears the same name (the bag's "Back" panel under its window frame's Back)."""
        return evaluate(f"""(() => {{
            const all = [...document.querySelectorAll('#stage [data-name="{name}"]')]
                .filter(e => getComputedStyle(e).opacity !== '0')
                .map(e => e.getBoundingClientRect()).filter(r => r.width > 0 && r.height > 0)
                .sort((a, b) => a.width * a.height - b.width * b.height);
            if (!all.length) return null;
            const r = all[0];
            return {{x: r.left + r.width / 2, y: r.top + r.height / 2, l: r.left, t: r.top,
                     r: r.right, b: r.bottom}};
        }})()""")

    def shows(screen):
        return f'"{screen}"' in dump_text()

    def input_free():
        return not evaluate("document.getElementById('stage').classList.contains('locked')")

    def ready():
        """Still and taking input: a press made while a screen loads is dropped by the game, as
        it would be under a player's finger."""
        version = settled()
        return version if version and input_free() else None

    stage = evaluate("""(() => { const r = document.getElementById('stage').getBoundingClientRect();
        return {l: r.left, t: r.top, r: r.right, b: r.bottom}; })()""")

    def on_stage(b):
        return (b["l"] >= stage["l"] - 0.5 and b["r"] <= stage["r"] + 0.5 and
                b["t"] >= stage["t"] - 0.5 and b["b"] <= stage["b"] + 0.5)

    # The lesson: its dialogs tapped through (the first over the city, the others over the quests
    # and the bag the pointers opened), its pointers pressed where they point.
    seen, quiet = [], 0
    while quiet < 4 and len(seen) < 40:
        until("the lesson does not settle", settled)
        if shows("GuideDialog"):
            if "dialog" not in seen:
                until("the lesson's dialog shows no line", lambda: "Welcome," in dump_text())
                shot("lesson-dialog")
                if "AdvisorPortrait" not in dump_text():
                    fail("the lesson's dialog shows no portrait")
            seen.append("dialog")
            click_named("Tap")
        elif shows("GuideFunction"):
            def pointed():
                """The pointer's press area, once it lies on the stage on a button of the city
                (it follows the button, which a new button's arrival moves) or on the close of
                the screen the lesson leaves."""
                press = drawn("Press")
                if not press or not on_stage(press):
                    return None
                under = evaluate(f"""[...document.querySelectorAll(
                        '#stage [data-name^="Function"], #stage [data-name="Close"]')]
                    .filter(e => {{ const r = e.getBoundingClientRect();
                        return r.left <= {press['x']} && {press['x']} <= r.right &&
                               r.top <= {press['y']} && {press['y']} <= r.bottom; }})
                    .map(e => e.dataset.name)""")
                return (press, under[0]) if under else None
            press, under = until("the lesson's pointer does not lie on a button of the city",
                                 pointed)
            if "pointer" not in seen:
                shot("lesson-pointer")
            seen.append("pointer")
            click_at(press, f"the pointer on {under}")
        elif shows("MessageDialog"):
            click_named("Ok")
        elif 'Object "Bag"' in dump_text() and seen.count("dialog") >= 5:
            # The lesson ends over the bag its last pointer opened: the player leaves it by its
            # window frame's Back button.
            if "bag" not in seen:
                shot("lesson-bag")
            seen.append("bag")
            click_at(until("the bag's Back does not show", lambda: drawn_button("Back")), "Back")
        else:
            # Settled with nothing of the lesson on it: a step's next screen comes a moment after
            # the last (45 frames); four looks half a second apart without one end the lesson.
            quiet += 1
            time.sleep(0.5)
            continue
        quiet = 0
    if seen.count("pointer") < 2 or seen.count("dialog") < 5:
        fail(f"the lesson did not walk its dialogs and pointers: {seen}")
    print(f"browser walk: the lesson walked ({len(seen)} steps)", flush=True)

    # Every button of the city lies on the stage; each opens its screen or says it is not open
    # yet; a screen is left by Escape (the service screen also by its Back button), the message by
    # its OK.
    until("the city does not settle after the lesson", settled)
    names = sorted(set(evaluate("""[...document.querySelectorAll('#stage [data-name^="Function"]')]
        .filter(e => getComputedStyle(e).opacity !== '0').map(e => e.dataset.name)""")))
    if "Function1001" not in names or "Function1010" not in names:
        fail(f"the city's buttons do not show after the lesson: {names}")
    for name in names:
        b = drawn(name)
        if not on_stage(b):
            fail(f"{name} lies off the stage: {b}")
    shot("main-city-bare")
    # The screen that stands under the HUD once the last one closes; it comes back a frame after
    # the city does, and opens while the next press would be made.
    until("the city does not take input after the lesson", ready)
    home = "ConquestMap" if shows("ConquestMap") else None
    print(f"browser walk: under the HUD stands {home or 'no screen'}", flush=True)

    # What each function's press must bring, from the function table: a row whose command names a
    # screen covers the city with it, a row without a command says "not open yet". The screen may
    # arrive late under load, so the walk waits for it before leaving it.
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content",
                         "tables", "FunctionItemList.json")
    with open(table, encoding="utf-8") as f:
        rows = {f"Function{r['id']}": r for r in json.load(f)["rows"]}

    def arrived(name):
        row = rows.get(name)
        if row is None:
            return True
        if "cmd" not in row:
            # The return button opens the city map of the default map kind, under the HUD.
            return shows("MessageDialog") or shows("DungeonCity")
        if '"Sid"' in row["cmd"]:
            return shows("CustomerService") or not drawn(name)
        return True

    left = {"Back": 0, "Escape": 0}
    for name in names:
        for way in (("Back", "Escape") if name == "Function1010" else ("",)):
            until(f"{name}: the city does not stand ready for its press",
                  lambda: (not home or shows(home)) and ready())
            click_named(name)
            until(f"{name}: what its press opens does not show", lambda: arrived(name))
            until(f"{name}: the city does not settle", settled)
            if shows("MessageDialog"):
                if not any(n in shot_names for n in ("not-open",)):
                    shot_names.append("not-open")
                    shot("not-open")
                # A message the game raised by itself may close on its own before the Ok is
                # clicked; one that stays is closed by its Ok.
                at = until(f"{name}: its message neither shows its Ok nor closes",
                           lambda: drawn("Ok") or
                           (not shows("MessageDialog") and {"closed": True}))
                if "x" in at:
                    click_at(at, "Ok")
                until(f"{name}: its message stays", lambda: not shows("MessageDialog"))
            elif shows("CustomerService"):
                until("the service screen does not settle", settled)
                if "Customer service" not in dump_text():
                    fail("the service screen shows no title")
                shot(f"service-{way.lower()}")
                if way == "Back":
                    click_named("Back")
                else:
                    press_key("Escape", 27)
                until(f"the service screen stays after {way}", lambda: not shows("CustomerService"))
                # The gold button's recharge function opens it too; only 1010's two ways count.
                if way:
                    left[way] += 1
            elif shows("DungeonCity"):
                # The city map keeps the HUD over it: Escape leaves it.
                shot(f"screen-{name}")
                press_key("Escape", 27)
                until(f"{name}: the city map stays", lambda: not shows("DungeonCity"))
            elif not drawn(name):
                # Another screen covers the city: Escape leaves it.
                shot(f"screen-{name}")
                press_key("Escape", 27)
            until(f"{name}: the city's buttons do not show again",
                  lambda: drawn("Function1001") and drawn(name))
            print(f"browser walk: {name} {way or 'pressed'} and back on the city", flush=True)
    if left != {"Back": 1, "Escape": 1}:
        fail(f"the service screen was not left by its Back button and by Escape: {left}")
    shot("main-city-again")
    print("browser walk: every screen of the city's buttons left again", flush=True)
finally:
    browser.close()
