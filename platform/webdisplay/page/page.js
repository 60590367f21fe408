// Draws the client's visible widgets from its event stream and sends the mouse and keys back.
"use strict";
(() => {
  const stage = document.getElementById("stage");
  const frame = document.getElementById("frame");
  const dump = document.getElementById("dump");
  const link = document.getElementById("link");
  const locksView = document.getElementById("locks");
  const sizeView = document.getElementById("size");
  const nodes = new Map();   // id -> node as sent
  const boxes = new Map();   // id -> element
  let order = [];            // ids in dump order
  let screen = [1280, 720];  // the stage in UI units: the nodes' rectangles lie on it
  let pixels = [1280, 720];  // the screen in pixels: the stage fills it
  let locks = [false, false, false];
  let version = 0;
  let scale = 1;

  // A turned widget: its own size about the centre of the box around it, turned (the page's y
  // runs down, so the turn runs the other way).
  function css(node) {
    const [x0, y0, x1, y1] = node.rect;
    if (node.turn) {
      const [degrees, w, h] = node.turn;
      const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
      return { left: cx - w / 2 + screen[0] / 2, top: screen[1] / 2 - cy - h / 2, width: w,
               height: h, transform: `rotate(${-degrees}deg)` };
    }
    return { left: x0 + screen[0] / 2, top: screen[1] / 2 - y1, width: x1 - x0, height: y1 - y0 };
  }

  function hex(color, alpha) {
    if (alpha === undefined || alpha >= 1) return color;
    const a = Math.round(Math.max(0, Math.min(1, alpha)) * 255);
    return color + a.toString(16).padStart(2, "0");
  }

  // The images the widgets show, by key: fetched once, drawn from then on.
  const images = new Map();  // key -> { img, state: "loading" | "ok" | "failed", waiting }

  const namesImage = (node) => !!node.img && !!(node.uv || node.uvRect);

  function imageOf(node) {
    if (!namesImage(node)) return null;
    let entry = images.get(node.img);
    if (!entry) {
      const img = new Image();
      entry = { img, state: "loading", waiting: new Set() };
      images.set(node.img, entry);
      const done = (state) => {
        entry.state = state;
        const waiting = [...entry.waiting];
        entry.waiting.clear();
        for (const id of waiting) if (nodes.has(id)) draw(nodes.get(id));
        showStats();
      };
      img.onload = () => done("ok");
      img.onerror = () => done("failed");
      img.src = "texture/" + encodeURIComponent(node.img);
    }
    if (entry.state === "loading") entry.waiting.add(node.id);
    return entry;
  }

  // A sprite's pixels cut out of its atlas once: scaled, they would blend in their neighbours'.
  const regions = new Map();  // "key:x,y,w,h" -> canvas
  function region(key, img, sx, sy, sw, sh) {
    const id = `${key}:${sx},${sy},${sw},${sh}`;
    let cut = regions.get(id);
    if (!cut) {
      cut = document.createElement("canvas");
      cut.width = sw;
      cut.height = sh;
      cut.getContext("2d").drawImage(img, sx, sy, sw, sh, 0, 0, sw, sh);
      regions.set(id, cut);
    }
    return cut;
  }

  // The part of the widget a filled sprite shows.
  function clipFill(ctx, node, w, h) {
    if (node.fill === undefined) return;
    const f = Math.max(0, Math.min(1, node.fill)), back = !!node.invert;
    ctx.beginPath();
    const pie = (cx, cy, from, sweep) => {
      const r = Math.hypot(w, h);
      ctx.moveTo(cx, cy);
      ctx.arc(cx, cy, r, from, back ? from - sweep * f : from + sweep * f, back);
      ctx.closePath();
    };
    switch (node.fillDir) {
      case "vertical":
        if (back) ctx.rect(0, 0, w, h * f); else ctx.rect(0, h * (1 - f), w, h * f);
        break;
      case "radial90": pie(0, h, back ? 0 : -Math.PI / 2, Math.PI / 2); break;
      case "radial180": pie(w / 2, h, back ? 0 : Math.PI, Math.PI); break;
      case "radial360": pie(w / 2, h / 2, -Math.PI / 2, 2 * Math.PI); break;
      default:
        if (back) ctx.rect(w * (1 - f), 0, w * f, h); else ctx.rect(0, 0, w * f, h);
    }
    ctx.clip();
  }

  // Nine parts: the corners keep their size, the edges stretch one way, the middle both.
  function nineSlice(ctx, img, [sx, sy, sw, sh], [l, r, t, b], [dx, dy, dw, dh]) {
    const kx = Math.min(1, dw / Math.max(1, l + r)), ky = Math.min(1, dh / Math.max(1, t + b));
    const xs = [sx, sx + l, sx + sw - r, sx + sw], ys = [sy, sy + t, sy + sh - b, sy + sh];
    const dxs = [dx, dx + l * kx, dx + dw - r * kx, dx + dw];
    const dys = [dy, dy + t * ky, dy + dh - b * ky, dy + dh];
    for (let i = 0; i < 3; i++) {
      for (let j = 0; j < 3; j++) {
        const w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
        const tw = dxs[i + 1] - dxs[i], th = dys[j + 1] - dys[j];
        if (w > 0 && h > 0 && tw > 0 && th > 0)
          ctx.drawImage(img, xs[i], ys[j], w, h, dxs[i], dys[j], tw, th);
      }
    }
  }

  function paintSprite(ctx, img, node, w, h) {
    const [sx, sy, sw, sh] = node.uv;
    if (sw <= 0 || sh <= 0) return;
    const cut = region(node.img, img, sx, sy, sw, sh);
    const [pl, pr, pt, pb] = node.pad || [0, 0, 0, 0];
    const type = node.type || "simple";
    if (type === "sliced" || type === "tiled") {
      const d = [pl, pt, w - pl - pr, h - pt - pb];
      if (d[2] <= 0 || d[3] <= 0) return;
      if (type === "sliced") {
        // Stretched parts would blend in the next part's pixels when smoothed.
        ctx.imageSmoothingEnabled = false;
        nineSlice(ctx, cut, [0, 0, sw, sh], node.border || [0, 0, 0, 0], d);
        return;
      }
      ctx.save();
      ctx.translate(d[0], d[1]);
      ctx.fillStyle = ctx.createPattern(cut, "repeat");
      ctx.fillRect(0, 0, d[2], d[3]);
      ctx.restore();
      return;
    }
    // The trimmed border is part of the widget's size: the pixels sit inside it.
    const kx = w / (sw + pl + pr), ky = h / (sh + pt + pb);
    ctx.drawImage(cut, pl * kx, pt * ky, sw * kx, sh * ky);
  }

  function paintTexture(ctx, img, node, w, h) {
    const [u, v, uw, vh] = node.uvRect || [0, 0, 1, 1];
    const iw = img.naturalWidth, ih = img.naturalHeight;
    const sx = Math.round(u * iw), sy = Math.round((1 - v - vh) * ih);
    const sw = Math.round(uw * iw), sh = Math.round(vh * ih);
    if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > iw || sy + sh > ih) return;
    ctx.drawImage(region(node.img, img, sx, sy, sw, sh), 0, 0, w, h);
  }

  // The art in the widget's colour: multiplied by it, then cut back to the art's own shape (the
  // multiplied colour covers the art's empty pixels too).
  function paint(canvas, node, img, w, h) {
    const art = document.createElement("canvas");
    art.width = canvas.width = w;
    art.height = canvas.height = h;
    const a = art.getContext("2d");
    clipFill(a, node, w, h);
    if (node.kind === "Texture") paintTexture(a, img, node, w, h);
    else paintSprite(a, img, node, w, h);
    const ctx = canvas.getContext("2d");
    // The greyed look: the art's colour taken out and its lightness dimmed (as the pictures
    // draw it, render::DrawView), so that a greyed caption still reads on a greyed button.
    if (node.gray) ctx.filter = "grayscale(1) brightness(0.55)";
    ctx.drawImage(art, 0, 0);
    ctx.filter = "none";
    if (node.color === "#ffffff") return;
    ctx.globalCompositeOperation = "multiply";
    ctx.fillStyle = node.color;
    ctx.fillRect(0, 0, w, h);
    ctx.globalCompositeOperation = "destination-in";
    ctx.drawImage(art, 0, 0);
    ctx.globalCompositeOperation = "source-over";
  }

  const kJustify = { left: "flex-start", center: "center", right: "flex-end", justify: "stretch" };
  const kVertical = { top: "flex-start", middle: "center", bottom: "flex-end" };

  function effectShadow(effect) {
    if (!effect) return "";
    const c = hex(effect.c, effect.a);
    const [dx, dy] = effect.d;
    if (effect.kind === "shadow") return `${dx}px ${dy}px 0 ${c}`;
    // An outline is the four diagonal copies; "outline8" adds the four straight ones.
    const around = [[-1, -1], [1, -1], [-1, 1], [1, 1]];
    if (effect.kind === "outline8") around.push([-1, 0], [1, 0], [0, -1], [0, 1]);
    return around.map(([x, y]) => `${x * dx}px ${y * dy}px 0 ${c}`).join(", ");
  }

  function draw(node) {
    let el = boxes.get(node.id);
    if (!node.kind) {
      if (el) { el.remove(); boxes.delete(node.id); }
      return;
    }
    if (!el) {
      el = document.createElement("div");
      boxes.set(node.id, el);
      stage.appendChild(el);
    }
    el.replaceChildren();
    el.className = "w " + node.kind;
    if (node.missing) el.classList.add("missing");
    if (node.collider) el.classList.add("input");
    if (node.selected) el.classList.add("selected");
    el.dataset.id = node.id;
    el.dataset.name = node.name;
    el.dataset.kind = node.kind;
    if (node.eid) el.dataset.eid = node.eid; else delete el.dataset.eid;
    if (node.controls) el.dataset.controls = node.controls; else delete el.dataset.controls;
    el.title = node.line;
    const box = css(node);
    const s = el.style;
    s.left = box.left + "px";
    s.top = box.top + "px";
    s.width = box.width + "px";
    s.height = box.height + "px";
    s.transform = box.transform || "";
    s.opacity = node.alpha;
    s.borderColor = node.color;
    s.color = node.color;
    s.backgroundColor = "";
    if (node.kind === "Sprite" || node.kind === "Texture") {
      const art = imageOf(node);
      const w = Math.round(box.width), h = Math.round(box.height);
      if (art && art.state === "ok" && w > 0 && h > 0) {
        el.classList.add("art");
        // A move or a fade keeps the pixels: paint again only when what they show changed.
        const shows = JSON.stringify([node.img, node.uv, node.pad, node.border, node.type,
          node.fill, node.fillDir, node.invert, node.uvRect, node.color, w, h]);
        if (!el.paint || el.paint.shows !== shows) {
          const canvas = document.createElement("canvas");
          canvas.className = "paint";
          paint(canvas, node, art.img, w, h);
          el.paint = { shows, canvas };
        }
        el.appendChild(el.paint.canvas);
      } else if (!namesImage(node)) {
        // No picture (none named, or none its atlas holds): nothing shows, as on the device;
        // the debug marks outline where it lies.
        el.classList.add("nopicture");
      } else {
        // Pixels the page has not (yet) fetched: a box in the widget's colour.
        el.classList.add("noart");
        s.backgroundColor = hex(node.color, 0.25);
        if (node.fill !== undefined) {
          const fill = document.createElement("div");
          fill.className = "fill";
          fill.style.width = node.fill * 100 + "%";
          fill.style.backgroundColor = hex(node.color, 0.5);
          el.appendChild(fill);
        }
      }
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = node.kind === "Sprite" ? (node.atlas || "?") + "/" + node.sprite
                                                 : "texture " + (node.texture || "?");
      el.appendChild(name);
    }
    if (node.kind === "SkeletonFigure") {
      // A skeleton's figure has no pixels here: a box in its tint, with its state.
      el.classList.add("noart");
      s.backgroundColor = hex(node.color, 0.25);
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = node.line.replace(/^SkeletonFigure "[^"]*"( #\S+)? /, "");
      el.appendChild(name);
    }
    if (node.runs) {
      const text = document.createElement("div");
      text.className = "text";
      const [ax, ay] = node.align || ["left", "top"];
      text.style.alignItems = kJustify[ax] || "flex-start";
      text.style.justifyContent = kVertical[ay] || "flex-start";
      const lines = document.createElement("div");
      lines.className = "lines";
      lines.style.textAlign = ax;
      const size = node.font || 20;
      lines.style.fontSize = size + "px";
      lines.style.lineHeight = size + (node.spacing || 0) + "px";
      lines.style.textShadow = effectShadow(node.effect);
      for (const run of node.runs) {
        const span = document.createElement("span");
        span.textContent = run.t;
        span.style.color = hex(run.c, run.a);
        if (run.b) span.style.fontWeight = "bold";
        if (run.i) span.style.fontStyle = "italic";
        const marks = [run.u ? "underline" : "", run.s ? "line-through" : ""].join(" ").trim();
        if (marks) span.style.textDecoration = marks;
        if (run.url) span.dataset.url = run.url;
        lines.appendChild(span);
      }
      text.appendChild(lines);
      el.appendChild(text);
    }
    if (node.bar !== undefined) {
      const bar = document.createElement("div");
      bar.className = "bar";
      bar.style.width = node.bar * 100 + "%";
      bar.style.backgroundColor = "#4fb0ff55";
      el.appendChild(bar);
    }
    if (node.controls) {
      const badge = document.createElement("span");
      badge.className = "badge";
      badge.textContent = node.controls;
      el.appendChild(badge);
    }
    const pivot = document.createElement("div");
    pivot.className = "pivot";
    pivot.style.left = node.pivot[0] * 100 + "%";
    pivot.style.top = (1 - node.pivot[1]) * 100 + "%";
    el.appendChild(pivot);
    s.clipPath = "";
    if (node.clip) {
      const [cx0, cy0, cx1, cy1] = node.clip;
      // The panel's region in the element's own pixels: text that runs past its label's box
      // still shows while it is inside the region (an inset would cut it at the box).
      const left = (cx0 + screen[0] / 2) - box.left, right = (cx1 + screen[0] / 2) - box.left;
      const top = (screen[1] / 2 - cy1) - box.top, bottom = (screen[1] / 2 - cy0) - box.top;
      s.clipPath = `polygon(${left}px ${top}px, ${right}px ${top}px, ${right}px ${bottom}px, ` +
                   `${left}px ${bottom}px)`;
    }
  }

  // What the page drew from images, for a person and for tests.
  function showStats() {
    let ok = 0, failed = 0;
    for (const entry of images.values()) {
      if (entry.state === "ok") ok++;
      else if (entry.state === "failed") failed++;
    }
    const d = document.body.dataset;
    d.images = ok;
    d.imagesFailed = failed;
    d.painted = stage.querySelectorAll(".w.art").length;
    // A widget scaled to nothing (a bubble waiting for its news) has no pixels to paint.
    let named = 0;
    for (const [id, el] of boxes) {
      const w = Math.round(parseFloat(el.style.width)), h = Math.round(parseFloat(el.style.height));
      if (namesImage(nodes.get(id)) && w > 0 && h > 0) named++;
    }
    d.named = named;
  }

  // Pivots, collider outlines, widget frames and sprite names: shown only when asked for.
  const debug = document.getElementById("debug-marks");
  function showDebug(on) {
    debug.checked = on;
    stage.classList.toggle("debug", on);
    document.body.dataset.debug = on ? "on" : "off";
  }

  // The camera that draws the widget's layer, its panel's depth, then the depth it draws at in
  // the panel (its own, raised to its parent widget's: a child draws over its parent), then text
  // over art, then the tree's order: later draws on top.
  function stack() {
    const drawn = order.filter((id) => boxes.has(id));
    const rank = new Map(order.map((id, i) => [id, i]));
    const before = (da, db) => {
      for (let i = 0; i < Math.max(da.length, db.length); i++)
        if ((da[i] || 0) !== (db[i] || 0)) return (da[i] || 0) - (db[i] || 0);
      return 0;
    };
    const text = (id) => (nodes.get(id).kind === "Label" ? 1 : 0);
    drawn.sort((a, b) => before(nodes.get(a).depth, nodes.get(b).depth) ||
                         text(a) - text(b) || rank.get(a) - rank.get(b));
    drawn.forEach((id, i) => {
      const el = boxes.get(id);
      if (el.style.zIndex !== String(i + 1)) el.style.zIndex = String(i + 1);
    });
  }

  // The stage is the screen's pixels (shrunk to the window when it is narrower), the UI units
  // scaled to them: a 1280 x 720 layout on a 1600 x 900 screen is drawn 1.25 times as large.
  function layout() {
    const room = Math.max(200, window.innerWidth - (dump.classList.contains("hidden") ? 20 : 420));
    const fit = Math.min(1, room / pixels[0]);
    scale = fit * pixels[0] / screen[0];
    stage.style.width = screen[0] + "px";
    stage.style.height = screen[1] + "px";
    stage.style.transform = `scale(${scale})`;
    frame.style.width = pixels[0] * fit + "px";
    frame.style.height = pixels[1] * fit + "px";
    sizeView.textContent = `${pixels[0]} x ${pixels[1]}` +
      (pixels[0] !== screen[0] || pixels[1] !== screen[1] ? ` (UI ${screen[0]} x ${screen[1]})` : "");
  }

  function showLocks() {
    const names = ["system", "network", "guide"].filter((_, i) => locks[i]);
    locksView.textContent = names.length ? "input locked: " + names.join(", ") : "input free";
    locksView.classList.toggle("held", names.length > 0);
    stage.classList.toggle("locked", names.length > 0);
  }

  function showDump() {
    dump.textContent = order.map((id) => {
      const n = nodes.get(id);
      return "  ".repeat(n.indent) + n.line;
    }).join("\n");
  }

  function apply(update) {
    if (update.full) {
      // A new whole tries the images that failed again.
      for (const [key, entry] of images) if (entry.state === "failed") images.delete(key);
      for (const el of boxes.values()) el.remove();
      boxes.clear();
      nodes.clear();
      screen = update.screen;
      pixels = update.pixels || update.screen;
      locks = update.locks;
      order = update.nodes.map((n) => n.id);
      layout();
      for (const n of update.nodes) { nodes.set(n.id, n); draw(n); }
    } else {
      if (update.v !== version + 1) { reconnect(); return; }
      if (update.screen) {
        screen = update.screen;
        pixels = update.pixels || update.screen;
        layout();
        for (const n of nodes.values()) draw(n);
      }
      if (update.locks) locks = update.locks;
      for (const id of update.del || []) {
        nodes.delete(id);
        const el = boxes.get(id);
        if (el) { el.remove(); boxes.delete(id); }
      }
      for (const n of update.set || []) { nodes.set(n.id, n); draw(n); }
      if (update.order) order = update.order;
    }
    version = update.v;
    document.body.dataset.version = version;
    stack();
    showLocks();
    showDump();
    showStats();
  }

  let source = null;
  function connect() {
    source = new EventSource("events");
    source.onopen = () => { link.textContent = "live"; link.className = "on"; };
    source.onerror = () => { link.textContent = "reconnecting"; link.className = "off"; };
    source.onmessage = (e) => apply(JSON.parse(e.data));
  }
  function reconnect() {
    if (source) source.close();
    version = 0;
    connect();
  }

  // Input goes out one event at a time, in order.
  let sending = Promise.resolve();
  function send(event) {
    sending = sending.then(() => fetch("input", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(event),
    })).catch(() => {});
  }

  // Moves waiting to go out collapse into the latest one.
  let queuedMove = null;
  function sendMove(p) {
    if (queuedMove) { queuedMove.x = p.x; queuedMove.y = p.y; return; }
    const event = queuedMove = { kind: "move", ...p };
    sending = sending.then(() => {
      queuedMove = null;
      return fetch("input", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(event),
      });
    }).catch(() => {});
  }

  function point(e) {
    const r = stage.getBoundingClientRect();
    const x = (e.clientX - r.left) / scale, y = (e.clientY - r.top) / scale;
    return { x: x - screen[0] / 2, y: screen[1] / 2 - y };
  }

  const kHoldMs = 600, kSlop = 4;
  let down = null, holdTimer = 0;
  stage.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    stage.focus();
    stage.setPointerCapture(e.pointerId);
    const p = point(e);
    down = p;
    send({ kind: "down", ...p });
    holdTimer = setTimeout(() => { if (down) send({ kind: "hold", ...down }); }, kHoldMs);
  });
  stage.addEventListener("pointermove", (e) => {
    const p = point(e);
    if (down && (Math.abs(p.x - down.x) >= kSlop || Math.abs(p.y - down.y) >= kSlop))
      clearTimeout(holdTimer);
    sendMove(p);
  });
  stage.addEventListener("pointerup", (e) => {
    if (e.button !== 0 || !down) return;
    clearTimeout(holdTimer);
    down = null;
    send({ kind: "up", ...point(e) });
  });
  document.addEventListener("keydown", (e) => {
    if (e.key === "F2") {
      showDebug(!debug.checked);
      e.preventDefault();
      return;
    }
    if (e.target instanceof HTMLInputElement) return;
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    // Escape is the game's back key.
    if (e.key === "Backspace" || e.key === "Enter" || e.key === "Escape")
      send({ kind: "key", key: e.key });
    else if (e.key.length === 1 || [...e.key].length === 1) send({ kind: "text", text: e.key });
    else return;
    e.preventDefault();
  });
  document.getElementById("show-dump").addEventListener("change", (e) => {
    dump.classList.toggle("hidden", !e.target.checked);
    layout();
  });
  debug.addEventListener("change", (e) => showDebug(e.target.checked));
  window.addEventListener("resize", layout);
  // The address may ask for them from the start: .../#debug
  showDebug(location.hash === "#debug");
  layout();
  showLocks();
  connect();
})();
