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
  let screen = [1280, 720];
  let locks = [false, false, false];
  let version = 0;
  let scale = 1;

  function css(node) {
    const [x0, y0, x1, y1] = node.rect;
    return { left: x0 + screen[0] / 2, top: screen[1] / 2 - y1, width: x1 - x0, height: y1 - y0 };
  }

  function hex(color, alpha) {
    if (alpha === undefined || alpha >= 1) return color;
    const a = Math.round(Math.max(0, Math.min(1, alpha)) * 255);
    return color + a.toString(16).padStart(2, "0");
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
    s.opacity = node.alpha;
    s.borderColor = node.color;
    s.color = node.color;
    s.backgroundColor = "";
    if (node.kind === "Sprite" || node.kind === "Texture") {
      s.backgroundColor = hex(node.color, 0.25);
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = node.kind === "Sprite" ? (node.atlas || "?") + "/" + node.sprite
                                                 : "texture " + (node.texture || "?");
      el.appendChild(name);
      if (node.fill !== undefined) {
        const fill = document.createElement("div");
        fill.className = "fill";
        fill.style.width = node.fill * 100 + "%";
        fill.style.backgroundColor = hex(node.color, 0.5);
        el.appendChild(fill);
      }
    }
    if (node.runs) {
      const text = document.createElement("span");
      text.className = "text";
      text.style.fontSize = (node.font || 20) + "px";
      for (const run of node.runs) {
        const span = document.createElement("span");
        span.textContent = run.t;
        span.style.color = hex(run.c, run.a);
        if (run.b) span.style.fontWeight = "bold";
        if (run.i) span.style.fontStyle = "italic";
        const lines = [run.u ? "underline" : "", run.s ? "line-through" : ""].join(" ").trim();
        if (lines) span.style.textDecoration = lines;
        if (run.url) span.dataset.url = run.url;
        text.appendChild(span);
      }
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
      const top = Math.max(0, (screen[1] / 2 - cy1) - box.top);
      const left = Math.max(0, (cx0 + screen[0] / 2) - box.left);
      const right = Math.max(0, box.left + box.width - (cx1 + screen[0] / 2));
      const bottom = Math.max(0, box.top + box.height - (screen[1] / 2 - cy0));
      s.clipPath = `inset(${top}px ${right}px ${bottom}px ${left}px)`;
    }
  }

  // Panel depth, then widget depth, then the tree's order: later draws on top.
  function stack() {
    const drawn = order.filter((id) => boxes.has(id));
    const rank = new Map(order.map((id, i) => [id, i]));
    drawn.sort((a, b) => {
      const da = nodes.get(a).depth, db = nodes.get(b).depth;
      return da[0] - db[0] || da[1] - db[1] || rank.get(a) - rank.get(b);
    });
    drawn.forEach((id, i) => {
      const el = boxes.get(id);
      if (el.style.zIndex !== String(i + 1)) el.style.zIndex = String(i + 1);
    });
  }

  function layout() {
    const room = Math.max(200, window.innerWidth - (dump.classList.contains("hidden") ? 20 : 420));
    scale = Math.min(1, room / screen[0]);
    stage.style.width = screen[0] + "px";
    stage.style.height = screen[1] + "px";
    stage.style.transform = `scale(${scale})`;
    frame.style.width = screen[0] * scale + "px";
    frame.style.height = screen[1] * scale + "px";
    sizeView.textContent = `${screen[0]} x ${screen[1]}`;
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
      for (const el of boxes.values()) el.remove();
      boxes.clear();
      nodes.clear();
      screen = update.screen;
      locks = update.locks;
      order = update.nodes.map((n) => n.id);
      layout();
      for (const n of update.nodes) { nodes.set(n.id, n); draw(n); }
    } else {
      if (update.v !== version + 1) { reconnect(); return; }
      if (update.screen) { screen = update.screen; layout(); for (const n of nodes.values()) draw(n); }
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
    if (e.target instanceof HTMLInputElement) return;
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === "Backspace" || e.key === "Enter") send({ kind: "key", key: e.key });
    else if (e.key.length === 1 || [...e.key].length === 1) send({ kind: "text", text: e.key });
    else return;
    e.preventDefault();
  });
  document.getElementById("show-dump").addEventListener("change", (e) => {
    dump.classList.toggle("hidden", !e.target.checked);
    layout();
  });
  window.addEventListener("resize", layout);
  layout();
  showLocks();
  connect();
})();
