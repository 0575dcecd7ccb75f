// The replay page's script: reads the run's data block and shows the world at any moment of game
// time. What it shows is worked out from the data alone: the event log, the player's track, the
// clock's changes and the plug-in's cycle states; nothing is simulated again here. The map marks
// what the events left behind; the script shows each mark from its event on.
"use strict";

(function () {
  const kSpeeds = [1, 10, 60, 600];
  const kCaptionSeconds = 4;   // a line shows this long, or until the next line begins
  const kQuietSeconds = 5;     // a longer stretch without events is quiet and can be skipped
  const kLeadIn = 1;           // a skip lands this long before the next event
  const kLeadOut = 1;          // and leaves this long after the last one
  const kAddressDelayMs = 250;  // the address is brought up to date this long after a change
  const kMinViewUnits = 30;    // the closest zoom shows this many world units across
  const kMarkerPx = { player: 8, member: 4, ring: 16 };
  const kFormationUnits = 4;   // members stand this far from their site at most, where they appear
  // Around the player: the plug-in's reach for a trigger, for clearing a body, for removing a
  // straggler, in world units.
  const kReach = [[50, "50: trigger"], [100, "100: bodies cleared"], [150, "150: stragglers removed"]];
  const kCycleStates = ["live", "active", "after-death"];
  const kMarkKinds = {
    "ambush": "ambush", "victory": "victory", "player-dead": "death",
    "cooldown-reset": "reset", "scan-resumed": "reset",
  };
  const kSvgNs = "http://www.w3.org/2000/svg";

  const byId = (id) => document.getElementById(id);

  // ---- The data ----

  function finite(value) { return typeof value === "number" && Number.isFinite(value); }

  function readData() {
    const block = byId("replay-data");
    if (!block) throw new Error("the page has no data block");
    const data = JSON.parse(block.textContent);
    const fail = (what) => { throw new Error(what); };
    if (typeof data !== "object" || data === null) fail("the data is not an object");
    const map = data.map;
    if (!map || !["minX", "maxY", "scale", "top"].every((k) => finite(map[k])) || map.scale <= 0)
      fail("the map's transform is missing");
    if (!finite(data.end) || data.end < 0) fail("the run's end is missing");
    const points = (list, name) => {
      if (!Array.isArray(list) || list.length === 0) fail("the " + name + " is missing");
      for (const p of list) {
        if (!Array.isArray(p) || !p.every(finite)) fail("the " + name + " holds a bad point");
      }
    };
    points(data.track, "player's track");
    points(data.clock, "clock");
    if (!finite(data.framesPerSecond) || data.framesPerSecond <= 0) fail("the frame rate is missing");
    if (!Array.isArray(data.events)) fail("the event list is missing");
    let last = 0;
    for (const e of data.events) {
      if (typeof e !== "object" || e === null || !finite(e.t) || e.t < last || typeof e.event !== "string")
        fail("the event list holds a bad event");
      last = e.t;
    }
    if (!Array.isArray(data.cycle) || data.cycle.length === 0) fail("the cycle's states are missing");
    let previous = { t: 0, n: 0 };
    for (const r of data.cycle) {
      if (typeof r !== "object" || r === null || !finite(r.t) || !Number.isInteger(r.n) || r.t < previous.t ||
          r.n < previous.n || !kCycleStates.includes(r.state) ||
          (r.state === "active" && (!Number.isInteger(r.ambush) || typeof r.since !== "string")) ||
          (r.state === "after-death" && !(Array.isArray(r.triggered) && r.triggered.every((s) => typeof s === "string"))))
        fail("the cycle's states hold a bad one");
      previous = r;
    }
    return data;
  }

  // ---- Text ----

  const pad = (n) => (n < 10 ? "0" : "") + n;

  function gameTime(seconds) {
    const tenths = Math.floor(seconds * 10 + 0.5);
    return Math.floor(tenths / 36000) + ":" + pad(Math.floor(tenths / 600) % 60) + ":" +
      pad(Math.floor(tenths / 10) % 60) + "." + (tenths % 10);
  }

  function clockText(minutes) {
    return "day " + (Math.floor(minutes / 1440) + 1) + " " + pad(Math.floor(minutes % 1440 / 60)) + ":" + pad(minutes % 60);
  }

  const cycleText = window.campspawnView.cycleText;

  // ---- Time ----

  // The last index whose time is at or before t, or -1.
  function lastAtOrBefore(list, t, timeOf) {
    let low = 0, high = list.length - 1, found = -1;
    while (low <= high) {
      const mid = (low + high) >> 1;
      if (timeOf(list[mid]) <= t + 1e-9) {
        found = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return found;
  }

  function start() {
    let data;
    try {
      data = readData();
    } catch (error) {
      byId("app").hidden = true;
      const box = byId("failure");
      box.textContent = "This replay cannot be shown: its data block is damaged (" + error.message +
        "). Write the page again with campspawn-sim --replay.";
      box.hidden = false;
      window.replay = { ready: true, failed: true, message: box.textContent };
      return;
    }

    const events = data.events;
    const track = data.track;
    const cycle = data.cycle;
    const end = data.end;
    const tf = data.map;
    const pointAt = (p) => p[0];
    const ambushSites = new Map();
    for (const e of events) if (e.event === "ambush" && Array.isArray(e.site)) ambushSites.set(e.ambush, e.site);

    const toSvg = (x, y) => [(x - tf.minX) * tf.scale, tf.top + (tf.maxY - y) * tf.scale];

    function playerAt(t) {
      const i = Math.max(0, lastAtOrBefore(track, t, pointAt));
      const a = track[i], b = track[i + 1];
      if (!b || b[0] <= a[0]) return [a[1], a[2]];
      const f = Math.min(1, Math.max(0, (t - a[0]) / (b[0] - a[0])));
      return [a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f];
    }

    // The clock at the end of the frame under way at t, from its runs of changes.
    function clockAt(t) {
      // Times are rounded to the millisecond, a fiftieth of a frame at most.
      const frame = Math.floor(t * data.framesPerSecond + 0.02);
      const run = data.clock[Math.max(0, lastAtOrBefore(data.clock, frame, pointAt))];
      const [first, minutes, every, count] = run;
      const k = every > 0 ? Math.min(count - 1, Math.max(0, Math.floor((frame - first) / every))) : 0;
      return minutes + k;
    }

    // The plug-in's cycle at an event, by the events before each change; between events, by time.
    function cycleAt(t, event, atEvent) {
      const i = atEvent ? lastAtOrBefore(cycle, event, (r) => r.n) : lastAtOrBefore(cycle, t, (r) => r.t);
      return cycle[Math.max(0, i)];
    }

    // What the log says of the world once event `last` has happened, at game time t.
    function worldAfter(last, t) {
      const members = new Map();
      let dead = false, hold = false, asleep = false, speech = -1;
      for (let i = 0; i <= last; i++) {
        const e = events[i];
        switch (e.event) {
          case "created":
            members.set(e.ped, { ped: e.ped, ambush: e.ambush, pos: e.pos, dead: false });
            break;
          case "member-dead": {
            const m = members.get(e.ped);
            if (m) m.dead = true;
            break;
          }
          case "deleted": members.delete(e.ped); break;
          case "player-dead": dead = true; break;
          case "player-respawned": dead = false; break;
          case "hold-on": hold = true; break;
          case "hold-off": hold = false; break;
          case "sleep": asleep = true; break;
          case "wake": asleep = false; break;
          case "speech": speech = i; break;
        }
      }
      let caption = null;
      if (speech >= 0 && t - events[speech].t < kCaptionSeconds) caption = events[speech];
      return { members, dead, hold, asleep, caption };
    }

    // ---- The map ----

    const host = byId("map-host");
    const svg = host.querySelector("svg");
    const wholeBox = svg.viewBox.baseVal;
    const whole = { x: wholeBox.x, y: wholeBox.y, w: wholeBox.width, h: wholeBox.height };
    let view = Object.assign({}, whole);
    const mapLayer = svg.querySelector("g[clip-path]") || svg;
    // What marks an event, shown from that event on.
    const eventMarks = [...svg.querySelectorAll("[data-event]")].map((el) => ({ el, event: Number(el.dataset.event) }));
    let marksAt = null;
    const live = document.createElementNS(kSvgNs, "g");
    live.id = "live";
    live.setAttribute("class", "live");
    mapLayer.appendChild(live);
    // The sites' labels, over the live layer: readable over the path and the tethers.
    const labelLayer = svg.querySelector("g.labels");
    if (labelLayer) mapLayer.appendChild(labelLayer);
    const make = (tag, attributes, parent) => {
      const element = document.createElementNS(kSvgNs, tag);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      (parent || live).appendChild(element);
      return element;
    };
    const nonScaling = { "vector-effect": "non-scaling-stroke" };
    const reach = make("g", { id: "reach" });
    const reachRings = kReach.map(([units, text]) => ({
      units,
      circle: make("circle", Object.assign({ class: "reach", "stroke-width": 1.5, "data-units": units }, nonScaling), reach),
      label: Object.assign(make("text", { class: "reach-label", "text-anchor": "middle" }, reach), { textContent: text }),
    }));
    const pathLine = make("path", Object.assign({ class: "path", "stroke-width": 3, id: "path" }, nonScaling));
    const ring = make("circle", Object.assign({ class: "ring", "stroke-width": 3, id: "active-ring" }, nonScaling));
    const tethers = make("g", {});
    const memberLayer = make("g", {});
    const player = make("circle", Object.assign({ class: "player", "stroke-width": 2, id: "player" }, nonScaling));
    const cross = make("path", Object.assign({ class: "cross", "stroke-width": 2 }, nonScaling));
    const memberMarks = new Map();

    // What the map draws at a size on screen (symbols and labels, placed by a translate to their
    // point, site dots, ambush rings) is shown at that size in screen pixels at any zoom and in a
    // map area of any size; what it draws to scale (trigger circles, the route) scales.
    const symbols = [...svg.querySelectorAll("[transform^='translate(']")].map((el) => ({ el, base: el.getAttribute("transform") }));
    const labels = [...svg.querySelectorAll("g.labels text")].map((el) => ({ el, dx: Number(el.getAttribute("x")) }));
    const dots = [...svg.querySelectorAll("g[clip-path] circle")]
      .filter((el) => !el.hasAttribute("fill-opacity") && !live.contains(el))
      .map((el) => ({ el, r: Number(el.getAttribute("r")) }));
    let drawnZoom = 1;

    function applyView() {
      svg.setAttribute("viewBox", view.x + " " + view.y + " " + view.w + " " + view.h);
      const k = zoom();
      if (k === drawnZoom) return;
      drawnZoom = k;
      for (const s of symbols) s.el.setAttribute("transform", k === 1 ? s.base : s.base + " scale(" + 1 / k + ")");
      for (const d of dots) d.el.setAttribute("r", d.r / k);
      // Zoomed in, a label moves out beside the members that may stand around its site.
      const clear = kFormationUnits * tf.scale * k + kMarkerPx.member + 4;
      for (const l of labels) l.el.setAttribute("x", Math.sign(l.dx) * Math.max(Math.abs(l.dx), clear));
    }

    // A scale bar for the present zoom: a round length at most 160 pixels long. Rounds as
    // scaleBarUnits in sim/cli/svg_map.cpp does for the map's own scale bar.
    function scaleBar() {
      const pxPerUnit = zoom() * tf.scale;
      const most = 160 / pxPerUnit;
      const power = Math.pow(10, Math.floor(Math.log10(most)));
      const units = [5, 2, 1].map((k) => k * power).find((u) => u <= most);
      byId("scale-line").style.width = units * pxPerUnit + "px";
      byId("scale-text").textContent = units + " units";
    }

    // Screen pixels per SVG pixel at the present zoom.
    function zoom() {
      const m = svg.getScreenCTM();
      return m && m.a > 0 ? m.a : 1;
    }

    // The view centred on an SVG point, as wide as it is.
    function centreOn(sx, sy) {
      view = { x: sx - view.w / 2, y: sy - view.h / 2, w: view.w, h: view.h };
      applyView();
    }

    const follow = byId("follow");
    function stopFollowing() { follow.checked = false; }

    function fitRoute() {
      stopFollowing();
      let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
      const include = (x, y) => {
        const [sx, sy] = toSvg(x, y);
        minX = Math.min(minX, sx); maxX = Math.max(maxX, sx);
        minY = Math.min(minY, sy); maxY = Math.max(maxY, sy);
      };
      for (const p of track) include(p[1], p[2]);
      for (const site of ambushSites.values()) include(site[0], site[1]);
      const margin = 60 * tf.scale;
      const w = Math.max(maxX - minX + 2 * margin, 200 * tf.scale);
      const h = Math.max(maxY - minY + 2 * margin, 200 * tf.scale);
      view = { x: (minX + maxX - w) / 2, y: (minY + maxY - h) / 2, w, h };
      applyView();
      render();
    }

    // Centres the view on a world point, `units` across.
    function zoomTo(x, y, units) {
      const [sx, sy] = toSvg(x, y);
      const w = Math.max(kMinViewUnits, units) * tf.scale;
      const h = w * whole.h / whole.w;
      view = { x: sx - w / 2, y: sy - h / 2, w, h };
      applyView();
      render();
    }

    function showWhole() {
      stopFollowing();
      view = Object.assign({}, whole);
      applyView();
      render();
    }

    function zoomAt(clientX, clientY, factor) {
      const m = svg.getScreenCTM();
      if (!m) return;
      const p = new DOMPoint(clientX, clientY).matrixTransform(m.inverse());
      const minW = kMinViewUnits * tf.scale, maxW = whole.w * 4;
      const w = Math.min(maxW, Math.max(minW, view.w / factor));
      const k = w / view.w;
      view = { x: p.x - (p.x - view.x) * k, y: p.y - (p.y - view.y) * k, w, h: view.h * k };
      applyView();
      render();
    }

    host.addEventListener("wheel", (event) => {
      event.preventDefault();
      // Some browsers count the wheel in lines or pages, not pixels.
      const pixels = event.deltaY * (event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1);
      zoomAt(event.clientX, event.clientY, Math.exp(-pixels * 0.0015));
    }, { passive: false });

    // A drag pans the view, and the view no longer follows the player.
    let drag = null;
    host.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      drag = { x: event.clientX, y: event.clientY, view: Object.assign({}, view), zoom: zoom() };
      host.setPointerCapture(event.pointerId);
      host.classList.add("dragging");
    });
    host.addEventListener("pointermove", (event) => {
      if (!drag || (event.clientX === drag.x && event.clientY === drag.y)) return;
      stopFollowing();
      view.x = drag.view.x - (event.clientX - drag.x) / drag.zoom;
      view.y = drag.view.y - (event.clientY - drag.y) / drag.zoom;
      applyView();
    });
    const endDrag = () => { drag = null; host.classList.remove("dragging"); };
    host.addEventListener("pointerup", endDrag);
    host.addEventListener("pointercancel", endDrag);

    // ---- The event list and the scrubber's marks ----

    const list = byId("events");
    const items = [];
    const kinds = new Map();
    const fragment = document.createDocumentFragment();
    events.forEach((e, i) => {
      const li = document.createElement("li");
      li.dataset.index = i;
      li.dataset.kind = e.event;
      const when = document.createElement("span");
      when.className = "when";
      when.textContent = "day " + e.day + " " + e.clock + "  " + gameTime(e.t) + "  ";
      li.append(when, e.text || e.event);
      fragment.appendChild(li);
      items.push(li);
      kinds.set(e.event, (kinds.get(e.event) || 0) + 1);
    });
    list.appendChild(fragment);
    list.addEventListener("click", (event) => {
      const li = event.target.closest("li");
      if (li) seekEvent(Number(li.dataset.index));
    });

    const filters = byId("filters");
    const shown = new Set(kinds.keys());
    const isShown = (i) => shown.has(events[i].event);
    function applyFilters() {
      for (const li of items) li.hidden = !shown.has(li.dataset.kind);
      byId("filter-summary").textContent =
        shown.size === kinds.size ? "all kinds" : shown.size + " of " + kinds.size + " kinds";
      highlight();
    }
    for (const [kind, count] of kinds) {
      const label = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      box.checked = true;
      box.dataset.kind = kind;
      box.addEventListener("change", () => {
        if (box.checked) shown.add(kind); else shown.delete(kind);
        applyFilters();
      });
      label.append(box, " " + kind + " (" + count + ")");
      filters.appendChild(label);
    }

    const marks = byId("marks");
    events.forEach((e, i) => {
      const kind = kMarkKinds[e.event];
      if (!kind) return;
      const mark = document.createElement("button");
      mark.type = "button";
      mark.className = "mark " + kind;
      mark.style.left = (end > 0 ? e.t / end * 100 : 0) + "%";
      mark.title = (e.text || e.event) + " (day " + e.day + " " + e.clock + ")";
      mark.tabIndex = -1;
      mark.addEventListener("click", () => seekEvent(i));
      marks.appendChild(mark);
    });

    // ---- The moment shown ----

    const scrubber = byId("scrubber");
    scrubber.max = String(end);
    byId("end-time").textContent = gameTime(end);
    document.title = (data.title || "campspawn") + " - campspawn replay";
    byId("title").textContent = (data.title || "") + (data.variant ? " (" + data.variant + " variant)" : "");
    byId("title").title = byId("title").textContent;

    // `byEvent`: the moment was chosen as an event, which the address then names.
    const now = { t: 0, event: -1, byEvent: false, playing: false, speed: 60, skip: false };
    let highlighted = -1;

    // The event list marks the event of the moment shown, or the last one before it of a kind shown.
    function highlight() {
      let i = now.event;
      while (i >= 0 && !isShown(i)) i--;
      if (i === highlighted) return;
      if (highlighted >= 0) items[highlighted].classList.remove("current");
      highlighted = i;
      if (i < 0) return;
      const li = items[i];
      li.classList.add("current");
      const top = li.offsetTop, bottom = top + li.offsetHeight;
      if (top < list.scrollTop || bottom > list.scrollTop + list.clientHeight)
        list.scrollTop = top - list.clientHeight / 3;
    }

    function render() {
      const t = now.t;
      const world = worldAfter(now.event, t);
      const atEvent = now.event >= 0 && Math.abs(events[now.event].t - t) < 1e-6;
      byId("clock").textContent = atEvent
        ? "day " + events[now.event].day + " " + events[now.event].clock
        : clockText(clockAt(t));
      byId("game-time").textContent = gameTime(t);
      byId("hold").hidden = !world.hold;
      byId("sleep").hidden = !world.asleep;
      const state = byId("player-state");
      state.textContent = world.dead ? "player dead" : "player alive";
      state.classList.toggle("dead", world.dead);
      const cycleState = cycleAt(t, now.event, atEvent);
      const cycleLine = byId("cycle");
      cycleLine.textContent = cycleText(cycleState);
      cycleLine.title = "the plug-in's cooldown cycle: " + cycleLine.textContent;
      cycleLine.dataset.state = cycleState.state;
      cycleLine.classList.toggle("active", cycleState.state === "active");

      const caption = byId("caption");
      if (world.caption) {
        const c = world.caption;
        window.campspawnView.showCaption(caption, c);
        caption.dataset.line = c.line;
      } else {
        caption.hidden = true;
        delete caption.dataset.line;
      }

      const [px0, py0] = toSvg(...playerAt(t));
      if (now.playing && follow.checked) centreOn(px0, py0);
      scaleBar();
      if (marksAt !== now.event) {
        for (const m of eventMarks) m.el.style.display = m.event <= now.event ? "" : "none";
        marksAt = now.event;
      }

      // The live layer, sized in screen pixels.
      const px = 1 / zoom();
      player.setAttribute("cx", px0);
      player.setAttribute("cy", py0);
      player.setAttribute("r", kMarkerPx.player * px);
      player.classList.toggle("dead", world.dead);
      player.dataset.dead = world.dead ? "1" : "0";
      const arm = kMarkerPx.player * 0.5 * px;
      cross.setAttribute("d", world.dead
        ? "M" + (px0 - arm) + " " + (py0 - arm) + "l" + 2 * arm + " " + 2 * arm + "m0 " + -2 * arm + "l" + -2 * arm + " " + 2 * arm
        : "");

      reach.style.display = byId("rings").checked ? "" : "none";
      for (const r of reachRings) {
        const radius = r.units * tf.scale;
        r.circle.setAttribute("cx", px0);
        r.circle.setAttribute("cy", py0);
        r.circle.setAttribute("r", radius);
        r.label.setAttribute("x", px0);
        r.label.setAttribute("y", py0 - radius - 3 * px);
        r.label.setAttribute("font-size", 11 * px);
      }

      // The path travelled: the track up to the moment, a jump where he was put somewhere else.
      const last = Math.max(0, lastAtOrBefore(track, t, pointAt));
      let d = "";
      for (let i = 0; i <= last; i++) {
        const [sx, sy] = toSvg(track[i][1], track[i][2]);
        const jump = i > 0 && track[i][0] === track[i - 1][0];
        d += (i === 0 || jump ? "M" : "L") + sx.toFixed(1) + " " + sy.toFixed(1);
      }
      pathLine.setAttribute("d", d + "L" + px0.toFixed(1) + " " + py0.toFixed(1));

      for (const [ped, mark] of memberMarks) {
        if (!world.members.has(ped)) {
          mark.circle.remove();
          mark.tether.remove();
          memberMarks.delete(ped);
        }
      }
      for (const m of world.members.values()) {
        let mark = memberMarks.get(m.ped);
        if (!mark) {
          const [mx, my] = toSvg(m.pos[0], m.pos[1]);
          mark = {
            circle: make("circle", Object.assign({ class: "member", cx: mx, cy: my, "stroke-width": 1, "data-ped": m.ped }, nonScaling), memberLayer),
            tether: make("line", Object.assign({ class: "tether", x1: mx, y1: my, "stroke-width": 1 }, nonScaling), tethers),
          };
          const title = make("title", {}, mark.circle);
          title.textContent = "member " + m.ped + " (ambush #" + (m.ambush + 1) + ")";
          const site = ambushSites.get(m.ambush);
          const [sx, sy] = site ? toSvg(site[0], site[1]) : [mx, my];
          mark.tether.setAttribute("x2", sx);
          mark.tether.setAttribute("y2", sy);
          memberMarks.set(m.ped, mark);
        }
        mark.circle.setAttribute("r", kMarkerPx.member * px);
        mark.circle.setAttribute("class", "member " + (m.dead ? "dead" : "standing"));
        mark.circle.dataset.dead = m.dead ? "1" : "0";
      }
      const activeSite = cycleState.state === "active" ? ambushSites.get(cycleState.ambush) : null;
      if (activeSite) {
        const [rx, ry] = toSvg(activeSite[0], activeSite[1]);
        ring.setAttribute("cx", rx);
        ring.setAttribute("cy", ry);
        ring.setAttribute("r", kMarkerPx.ring * px);
        ring.style.display = "";
      } else {
        ring.style.display = "none";
      }

      highlight();
      if (document.activeElement !== scrubber || !now.playing) scrubber.value = String(t);
      byId("play").textContent = now.playing ? "pause" : "play";
      byId("play").setAttribute("aria-pressed", now.playing ? "true" : "false");
    }

    // The address follows the moment shown, also while playing, at most a few times a second:
    // the browser throttles a page that rewrites its address on every frame. A moment chosen as
    // an event is named by the event's place in the log, from 1 (its line in the --json file),
    // which tells apart the events of one moment.
    let addressTimer = null;
    function addressOfNow() {
      return now.byEvent ? "#e=" + (now.event + 1) : "#t=" + String(Math.round(now.t * 1000) / 1000);
    }
    function writeAddress() {
      addressTimer = null;
      const text = addressOfNow();
      if (location.hash !== text) {
        try {
          history.replaceState(null, "", text);
        } catch (ignored) {
          // An address that cannot change (a sandboxed frame) keeps its moment in the page.
        }
      }
    }
    function keepInAddress() {
      if (addressTimer === null) addressTimer = setTimeout(writeAddress, kAddressDelayMs);
    }

    function seek(t, event) {
      now.t = Math.min(end, Math.max(0, Number.isFinite(t) ? t : 0));
      now.byEvent = event !== undefined;
      now.event = event === undefined ? lastAtOrBefore(events, now.t, (e) => e.t) : event;
      render();
      keepInAddress();
    }

    function seekEvent(i) {
      if (events.length === 0) return;
      i = Math.min(events.length - 1, Math.max(0, i));
      seek(events[i].t, i);
    }

    // ---- Playing ----

    let lastFrame = null;
    function tick(stamp) {
      if (!now.playing) return;
      const dt = lastFrame === null ? 0 : Math.min(0.25, (stamp - lastFrame) / 1000);
      lastFrame = stamp;
      let t = now.t + dt * now.speed;
      if (now.skip) {
        const next = events.find((e) => e.t > now.t + 1e-9);
        const previous = now.event >= 0 ? events[now.event].t : 0;
        const target = next ? next.t : end;
        if (target - previous > kQuietSeconds && now.t >= previous + kLeadOut && target - now.t > kLeadIn)
          t = Math.max(t, target - (next ? kLeadIn : 0));
      }
      if (t >= end) {
        t = end;
        now.playing = false;
      }
      seek(t);
      if (now.playing) requestAnimationFrame(tick);
    }

    function play() {
      if (now.playing) return;
      if (now.t >= end) seek(0);
      now.playing = true;
      lastFrame = null;
      render();
      requestAnimationFrame(tick);
    }

    function pause() {
      if (!now.playing) return;
      now.playing = false;
      render();
      keepInAddress();
    }

    function setSpeed(speed) {
      now.speed = speed;
      byId("speed").value = String(speed);
    }

    function stepSpeed(by) {
      const i = kSpeeds.indexOf(now.speed);
      setSpeed(kSpeeds[Math.min(kSpeeds.length - 1, Math.max(0, i + by))]);
    }

    // The event of a kind shown before or after the moment shown. Between events, the one before
    // is the last at or before the moment.
    function previousEvent() {
      const between = now.event >= 0 && Math.abs(events[now.event].t - now.t) > 1e-6;
      let i = between ? now.event : now.event - 1;
      while (i >= 0 && !isShown(i)) i--;
      if (i >= 0) seekEvent(i);
    }

    function nextEvent() {
      let i = now.event + 1;
      while (i < events.length && !isShown(i)) i++;
      if (i < events.length) seekEvent(i);
    }

    // ---- Controls ----

    byId("play").addEventListener("click", () => (now.playing ? pause() : play()));
    byId("prev").addEventListener("click", previousEvent);
    byId("next").addEventListener("click", nextEvent);
    byId("speed").addEventListener("change", (event) => setSpeed(Number(event.target.value)));
    byId("skip-quiet").addEventListener("change", (event) => { now.skip = event.target.checked; });
    byId("fit-route").addEventListener("click", fitRoute);
    byId("whole-map").addEventListener("click", showWhole);
    follow.addEventListener("change", () => {
      if (follow.checked) centreOn(...toSvg(...playerAt(now.t)));
      render();
    });
    byId("rings").addEventListener("change", render);
    scrubber.addEventListener("input", () => seek(Number(scrubber.value)));

    document.addEventListener("keydown", (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      const target = event.target;
      if (target instanceof HTMLSelectElement && event.key !== " ") return;
      switch (event.key) {
        case " ": now.playing ? pause() : play(); break;
        case "ArrowLeft": previousEvent(); break;
        case "ArrowRight": nextEvent(); break;
        case "Home": seek(0); break;
        case "End": seek(end); break;
        case "+": case "=": stepSpeed(1); break;
        case "-": case "_": stepSpeed(-1); break;
        default: return;
      }
      event.preventDefault();
    });
    // A focused button or box would take the space's keyup as a click as well.
    document.addEventListener("keyup", (event) => { if (event.key === " ") event.preventDefault(); });

    // A moment, "#t=104.3", or an event by its place in the log, "#e=42".
    function seekAddress() {
      const moment = /^#t=([0-9]+(?:\.[0-9]*)?)$/.exec(location.hash);
      if (moment) {
        const t = Number(moment[1]);
        if (now.byEvent || Math.abs(t - now.t) > 1e-6) seek(t);
        return true;
      }
      const event = /^#e=([0-9]+)$/.exec(location.hash);
      const i = event ? Number(event[1]) - 1 : -1;
      if (i >= 0 && i < events.length) {
        if (!now.byEvent || i !== now.event) seekEvent(i);
        return true;
      }
      return false;
    }
    window.addEventListener("hashchange", seekAddress);
    window.addEventListener("resize", () => {
      applyView();
      render();
    });

    window.replay = {
      ready: false,
      failed: false,
      transform: tf,
      end,
      events,
      seek: (t) => seek(t),
      seekEvent,
      play,
      pause,
      fitRoute,
      showWhole,
      zoomTo,
      get time() { return now.t; },
      get eventIndex() { return now.event; },
      get playing() { return now.playing; },
      get speed() { return now.speed; },
    };

    applyView();
    setSpeed(now.speed);
    seek(0);
    seekAddress();
    requestAnimationFrame(() => {
      window.replay.readyMs = performance.now();
      window.replay.ready = true;
    });
  }

  start();
})();
