"""The web page's drawing, looked at in headless chromium: the page's own files are served with a
fixed stream of widgets on an atlas image made here, and the pixels the page drew are read back
over DevTools: sliced, simple with paddings, tinted, filled, tiled, turned and texture widgets, a sprite
without pixels as a box, an image that does not load, a label's alignment, and the debug marks
behind their toggle.

Usage: page_draws.py PAGE_DIR SHOTS_DIR
"""
import http.server
import json
import os
import struct
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless import Browser, fail  # noqa: E402

page_dir, shots = sys.argv[1:3]
os.makedirs(shots, exist_ok=True)

RED, WHITE, BLUE, GREEN, BLACK = (255, 0, 0, 255), (255,) * 4, (0, 0, 255, 255), \
    (0, 255, 0, 255), (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def png(width, height, pixel):
    """A PNG (8-bit RGBA) with pixel(x, y) for each pixel."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + \
        chunk(b"IEND", b"")


def atlas_pixel(x, y):
    """32 x 16: a frame (red border of 4, white inside) on the left, a blue disc on the right."""
    if x < 16:
        return RED if x < 4 or x >= 12 or y < 4 or y >= 12 else WHITE
    return BLUE if (x - 24) ** 2 + (y - 8) ** 2 < 36 else CLEAR


ATLAS = png(32, 16, atlas_pixel)
FRAME, DISC = [0, 0, 16, 16], [16, 0, 16, 16]


def node(i, name, kind, x, y, w, h, **more):
    """A widget of w x h with its top-left corner at (x, y) of the 1280 x 720 screen, y down."""
    n = {"id": i, "indent": 0, "line": f'{kind} "{name}"', "name": name, "kind": kind,
         "rect": [x - 640, 360 - y - h, x - 640 + w, 360 - y], "pivot": [0.5, 0.5],
         "color": "#ffffff", "alpha": 1, "depth": [0, i]}
    if kind == "Sprite":
        n.update(atlas="Art", sprite=name.lower())
    n.update(more)
    return n


NODES = [
    node(1, "Frame", "Sprite", 20, 20, 200, 150, img="7", uv=FRAME, border=[4, 4, 4, 4],
         type="sliced"),
    node(2, "Tinted", "Sprite", 240, 20, 100, 100, img="7", uv=FRAME, color="#00ff00"),
    node(3, "Padded", "Sprite", 360, 20, 100, 50, img="7", uv=FRAME, pad=[16, 0, 0, 0],
         color="#ff00ff"),
    node(4, "Bar", "Sprite", 20, 200, 300, 50, img="7", uv=FRAME, type="filled", fill=0.3,
         fillDir="horizontal"),
    node(5, "Back", "Sprite", 20, 260, 300, 50, img="7", uv=FRAME, type="filled", fill=0.3,
         fillDir="horizontal", invert=True),
    node(6, "Pie", "Sprite", 340, 200, 100, 100, img="7", uv=FRAME, type="filled", fill=0.5,
         fillDir="radial360", color="#00ff00"),
    node(7, "Tiles", "Sprite", 460, 200, 160, 32, img="7", uv=DISC, type="tiled"),
    node(8, "Photo", "Texture", 640, 200, 100, 100, img="7", texture="art.png",
         uvRect=[0.5, 0, 0.5, 1]),
    node(9, "Missing", "Sprite", 20, 400, 150, 100, missing=True),
    node(10, "Broken", "Sprite", 200, 400, 150, 100, img="9", uv=FRAME),
    node(11, "Caption", "Label", 400, 400, 400, 100, align=["right", "bottom"], font=24,
         runs=[{"t": "Right and low", "c": "#ffcc00"}],
         effect={"kind": "shadow", "c": "#000000", "d": [1, 1]}),
    # 40 x 20 turned a quarter: the box around it stands 20 wide and 40 high.
    node(12, "Turned", "Sprite", 900, 20, 20, 40, img="7", uv=FRAME, turn=[90, 40, 20]),
]
WHOLE = {"v": 1, "full": True, "screen": [1280, 720], "locks": [False, False, False],
         "nodes": NODES}
# What the stream sends a page that opens it: the same stage on a larger screen once asked.
stream = {"whole": WHOLE}
done = threading.Event()


class Page(http.server.BaseHTTPRequestHandler):
    def send(self, body, kind, status=200):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/") or "index.html"
        if name == "events":
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.end_headers()
            self.wfile.write(b"data: " + json.dumps(stream["whole"]).encode() + b"\n\n")
            self.wfile.flush()
            done.wait(120)
        elif name == "texture/7":
            self.send(ATLAS, "image/png")
        elif name in ("index.html", "page.js", "page.css"):
            with open(os.path.join(page_dir, name), "rb") as f:
                kind = {"html": "text/html", "js": "text/javascript", "css": "text/css"}
                self.send(f.read(), kind[name.rsplit(".", 1)[1]] + "; charset=utf-8")
        else:
            self.send(b"none\n", "text/plain", 404)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
work = tempfile.mkdtemp()
browser = Browser(work, size=(1760, 900))
try:
    b = browser
    b.call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/")
    b.until("the page draws nothing from the atlas", lambda: b.evaluate(
        "document.body.dataset.painted === '9' && document.body.dataset.imagesFailed === '1'"))

    def pixel(name, x, y):
        return tuple(b.evaluate(f"""(() => {{
            const c = document.querySelector('#stage [data-name="{name}"] canvas.paint');
            return c ? [...c.getContext('2d').getImageData({x}, {y}, 1, 1).data] : null; }})()""")
            or ())

    failures = []
    for name, x, y, want, why in [
        ("Frame", 2, 2, RED, "a sliced corner keeps its border"),
        ("Frame", 10, 75, WHITE, "a sliced border keeps its width of 4"),
        ("Frame", 196, 146, RED, "the far corner too"),
        ("Frame", 100, 75, WHITE, "the middle stretches"),
        ("Tinted", 50, 50, GREEN, "white times the widget's green"),
        ("Tinted", 5, 50, BLACK, "red times green"),
        ("Padded", 25, 25, CLEAR, "the trimmed padding stays empty, tinted or not"),
        ("Padded", 75, 25, (255, 0, 255, 255), "the pixels sit beside it, tinted"),
        ("Bar", 60, 25, RED, "filled: the first 30% shows"),
        ("Bar", 150, 25, CLEAR, "filled: the rest does not"),
        ("Back", 60, 25, CLEAR, "inverted: the start is empty"),
        ("Back", 290, 25, RED, "inverted: the end shows"),
        ("Pie", 60, 50, GREEN, "radial: the first half turn shows, tinted"),
        ("Pie", 25, 50, CLEAR, "radial: the second does not, tinted or not"),
        ("Tiles", 8 + 16 * 5, 8, BLUE, "tiled: the disc again at each tile"),
        ("Tiles", 0, 0, CLEAR, "tiled: between the discs"),
        ("Photo", 50, 50, BLUE, "a texture shows the part its rectangle names"),
        ("Photo", 2, 2, CLEAR, "and nothing of the rest"),
    ]:
        got = pixel(name, x, y)
        near = len(got) == 4 and all(abs(a - b) <= 8 for a, b in zip(got, want))
        print(f"{'ok' if near else 'WRONG'}: {name} ({x}, {y}) {got}: {why}", flush=True)
        if not near:
            failures.append(f"{name} ({x}, {y}) is {got}, not {want}: {why}")

    boxes = b.evaluate("""[...document.querySelectorAll('#stage .w.noart')].map(e =>
        e.dataset.name + ':' + getComputedStyle(e).borderTopStyle).sort()""")
    if boxes != ["Broken:solid"]:
        failures.append(f"the sprite whose pixels did not come is not the only box: {boxes}")
    # A sprite without a picture shows nothing: no box, no border, until the debug marks.
    def missing_style():
        return b.evaluate("""(() => { const s = getComputedStyle(
            document.querySelector('#stage [data-name="Missing"]'));
            return [s.backgroundColor, s.borderTopStyle]; })()""")
    if missing_style() != ["rgba(0, 0, 0, 0)", "none"]:
        failures.append(f"the sprite without a picture shows: {missing_style()}")

    # A turned widget: drawn at its own size, turned about the centre of its box.
    turned = b.evaluate("""(() => {
        const e = document.querySelector('#stage [data-name="Turned"]');
        const r = e.getBoundingClientRect(), s = document.getElementById('stage');
        const k = s.getBoundingClientRect().width / 1280;
        return {w: e.offsetWidth, h: e.offsetHeight, bw: r.width / k, bh: r.height / k,
                cx: (r.left - s.getBoundingClientRect().left) / k + r.width / k / 2}; })()""")
    if (turned["w"], turned["h"]) != (40, 20) or abs(turned["bw"] - 20) > 1 or \
            abs(turned["bh"] - 40) > 1 or abs(turned["cx"] - 910) > 1:
        failures.append(f"the turned sprite is not drawn turned in its box: {turned}")

    # The label's text sits on the side of its pivot.
    place = b.evaluate("""(() => {
        const e = document.querySelector('#stage [data-name="Caption"]');
        const t = e.querySelector('.lines'), r = e.getBoundingClientRect();
        const l = t.getBoundingClientRect();
        return {right: r.right - l.right, bottom: r.bottom - l.bottom, left: l.left - r.left,
                shadow: getComputedStyle(t).textShadow}; })()""")
    if abs(place["right"]) > 1 or abs(place["bottom"]) > 1 or place["left"] < 100:
        failures.append(f"the label is not at the bottom right: {place}")
    if "1px 1px" not in place["shadow"]:
        failures.append(f"the label has no shadow: {place}")

    def marks():
        """Whether the pivot dots, the sprite names and the frame of a drawn sprite show."""
        return b.evaluate("""[...['.w .pivot', '.w .name'].map(s => {
            const e = document.querySelector('#stage ' + s);
            return !!e && getComputedStyle(e).display !== 'none'; }),
            getComputedStyle(document.querySelector('#stage [data-name="Frame"]'))
                .borderTopStyle !== 'none']""")

    b.screenshot(os.path.join(shots, "page-draws.png"))
    if marks() != [False, False, False]:
        failures.append(f"debug marks show before the toggle: {marks()}")
    b.press_key("F2", 113)
    b.until("F2 does not show the debug marks", lambda: marks() == [True, True, True])
    if missing_style()[1] != "dotted":
        failures.append(f"the debug marks do not outline the sprite without a picture: "
                        f"{missing_style()}")
    b.screenshot(os.path.join(shots, "page-draws-debug.png"))
    b.press_key("F2", 113)
    b.until("F2 again does not hide the debug marks", lambda: marks() == [False, False, False])

    # A 1600 x 900 screen holding the 1280 x 720 stage: the page fills the screen's pixels (shrunk
    # to the window), the layout 1.25 times as large as on a 1280 x 720 screen.
    stream["whole"] = dict(WHOLE, pixels=[1600, 900])
    b.evaluate("location.reload()")
    b.until("the larger screen's stage does not show", lambda: b.evaluate(
        "document.getElementById('size').textContent === '1600 x 900 (UI 1280 x 720)' && "
        "document.body.dataset.painted === '9'"))
    fitted = b.evaluate("""(() => { const s = document.getElementById('stage').getBoundingClientRect();
        const f = document.querySelector('#stage [data-name="Frame"]').getBoundingClientRect();
        const room = window.innerWidth - 420;
        return {fit: Math.min(1, room / 1600), w: s.width, h: s.height, x: f.left - s.left,
                y: f.top - s.top, fw: f.width}; })()""")
    unit = 1.25 * fitted["fit"]
    for what, got, want in [("stage width", fitted["w"], 1600 * fitted["fit"]),
                            ("stage height", fitted["h"], 900 * fitted["fit"]),
                            ("Frame's left", fitted["x"], 20 * unit),
                            ("Frame's top", fitted["y"], 20 * unit),
                            ("Frame's width", fitted["fw"], 200 * unit)]:
        if abs(got - want) > 1:
            failures.append(f"on a 1600 x 900 screen the {what} is {got}, not {want}")
    b.screenshot(os.path.join(shots, "page-draws-1600x900.png"))

    if failures:
        fail("; ".join(failures))
    print("page draws: the atlas's sprites, the boxes, the label, the debug marks and a larger "
          "screen filled", flush=True)
finally:
    done.set()
    browser.close()
    server.shutdown()
