// The playground's script: the simulator's WebAssembly module, inlined in the page, run as
// campspawn-sim runs (a scenario in, its timeline, event log and replay page out) and ridden live.
// The module does every bit of the simulation; this script only feeds it and shows what it says.
//
// For scripts that drive the page:
//   window.playground.ready             true once the module is loaded
//   await playground.run(text, name)    runs the scenario as `campspawn-sim NAME --json -` would:
//                                       {status, error, log}, the exit status, the error line
//                                       without "campspawn-sim: " ("" when none) and the log
//   playground.ride                     the live ride (see the "Live ride" section below)
"use strict";

(function () {
  const kVariants = [6, 8, 12, 24, 48, 72];
  const kFramesPerSecond = 30;    // the simulator's frames of game time (sim/engine/game_time.h)
  const kTurnDegrees = 15;        // a turn key turns the player this far
  const kCaptionSeconds = 4;      // a line shows this long, as on the replay page
  const kMaxFramesPerDraw = 30;   // a slow browser plays on slower rather than skipping frames
  const kReach = [50, 100, 150];  // around the player: trigger, bodies cleared, stragglers removed
  const kErrorPrefix = "campspawn-sim: ";
  const kWarningPrefix = "campspawn-sim: warning: ";

  const byId = (id) => document.getElementById(id);
  const api = window.playground = { ready: false };

  // ---- The module ----

  function bytesOf(base64) {
    const text = atob(base64.replace(/\s+/g, ""));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  let compiled = null;    // the module, compiled once
  let runs = null;        // runs scenarios: in a worker, so that a long one leaves the page alive

  // Runs scenarios in a worker made of the page's own scripts. Where a page cannot start one,
  // they run here, and the page waits for each.
  function makeRunner() {
    const workerBody = `
      let runner = null;
      const decoder = new TextDecoder();
      onmessage = async (message) => {
        const m = message.data;
        if (m.module) {
          runner = await CampspawnRunner.load(createCampspawnSim, m.module);
          postMessage({ ready: true });
          return;
        }
        try {
          const run = m.name === null ? await runner.run(m.args) : await runner.runScenario(m.name, m.text, m.args);
          const files = {};
          for (const name of m.files) {
            const bytes = run.readFile(name);
            files[name] = bytes ? decoder.decode(bytes) : null;
          }
          postMessage({ id: m.id, status: run.status, stdout: run.stdout, stderr: run.stderr, files });
        } catch (error) {
          postMessage({ id: m.id, crash: String(error) });
        }
      };`;
    const source = byId("module-script").textContent + "\n" + byId("runner-script").textContent + "\n" + workerBody;
    let worker = null;
    const waiting = new Map();
    let next = 1;
    let local = null;

    function start() {
      return new Promise((resolve) => {
        try {
          worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
        } catch (error) {
          worker = null;
        }
        if (!worker) return resolve(false);
        worker.onmessage = (event) => {
          const m = event.data;
          if (m.ready) return resolve(true);
          const done = waiting.get(m.id);
          waiting.delete(m.id);
          if (done) m.crash ? done.reject(new Error(m.crash)) : done.resolve(m);
        };
        worker.onerror = (event) => {
          event.preventDefault();
          resolve(false);
        };
        worker.postMessage({ module: compiled });
      });
    }

    return {
      async load() {
        if (!(await start())) {
          worker = null;
          local = await CampspawnRunner.load(createCampspawnSim, compiled);
        }
      },
      // Runs the command line on `name` holding `text`, with `args` after it (or `args` alone for
      // a null name); resolves to {status, stdout, stderr, files: {name: text}} for the `files`
      // the run writes.
      run(name, text, args, files) {
        if (local) {
          const running = name === null ? local.run(args) : local.runScenario(name, text, args);
          return running.then((run) => {
            const out = {};
            for (const f of files) {
              const bytes = run.readFile(f);
              out[f] = bytes ? new TextDecoder().decode(bytes) : null;
            }
            return { status: run.status, stdout: run.stdout, stderr: run.stderr, files: out };
          });
        }
        const id = next++;
        return new Promise((resolve, reject) => {
          waiting.set(id, { resolve, reject });
          worker.postMessage({ id, name, text, args, files });
        });
      },
      // Stops whatever runs, as a closed program would stop; the next run gets a new worker.
      async cancel() {
        if (!worker) return;
        worker.terminate();
        for (const done of waiting.values()) done.reject(new Error("cancelled"));
        waiting.clear();
        await this.load();
      },
    };
  }

  // The error line of a run, without the program's name: the last line that is no warning.
  function errorLine(stderr) {
    const lines = stderr.split("\n").filter((line) => line.startsWith(kErrorPrefix) && !line.startsWith(kWarningPrefix));
    return lines.length ? lines[lines.length - 1].slice(kErrorPrefix.length) : "";
  }

  api.run = async function (text, name) {
    if (!api.ready) throw new Error("the playground is still loading");
    const run = await runs.run(name || "scenario.json", String(text), ["--json", "-"], []);
    return { status: run.status, error: errorLine(run.stderr), log: run.stdout };
  };

  // A fresh instance of the module, its plug-in of the variant whose cooldown is given.
  function instance(cooldownMinutes) {
    return createCampspawnSim({
      cooldownMinutes,
      noInitialRun: true,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled));
        return {};
      },
      stdin: () => null,
      stdout: () => {},
      stderr: () => {},
    });
  }

  // ---- Saving ----

  function save(text, name, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---- The editor ----

  const editor = byId("scenario");
  const gutter = byId("gutter");
  let fileName = "default.json";
  let markedLine = 0;

  function drawGutter() {
    const lines = editor.value.split("\n").length;
    let text = "";
    for (let i = 1; i <= lines; i++) text += (i === markedLine ? '<span class="marked">' + i + "</span>" : i) + "\n";
    gutter.innerHTML = text;
    gutter.scrollTop = editor.scrollTop;
  }

  // Selects line n of the editor and marks it.
  function showLine(n) {
    const lines = editor.value.split("\n");
    n = Math.max(1, Math.min(n, lines.length));
    let start = 0;
    for (let i = 0; i < n - 1; i++) start += lines[i].length + 1;
    markedLine = n;
    editor.focus();
    editor.setSelectionRange(start, start + lines[n - 1].length);
    const lineHeight = editor.scrollHeight / lines.length;
    editor.scrollTop = Math.max(0, (n - 3) * lineHeight);
    drawGutter();
  }

  function setText(text, name) {
    editor.value = text;
    fileName = name;
    markedLine = 0;
    byId("messages").innerHTML = "";
    drawGutter();
    showVariant();
  }

  // The variant picker shows the scenario's variant; choosing one writes it into the scenario.
  const variantPattern = /("variant"\s*:\s*")([^"]*)(")/;
  function showVariant() {
    const match = variantPattern.exec(editor.value);
    byId("variant").value = match ? match[2] : "";
  }
  function chooseVariant(variant) {
    if (variantPattern.test(editor.value)) {
      editor.value = editor.value.replace(variantPattern, (all, before, old, after) => before + variant + after);
    } else {
      const brace = editor.value.indexOf("{");
      editor.value = brace < 0 ? '{"variant": "' + variant + '"}' :
        editor.value.slice(0, brace + 1) + '\n  "variant": "' + variant + '",' + editor.value.slice(brace + 1);
    }
    drawGutter();
  }

  // The line of the text at which a field of a message ("route[1].pos") begins: the JSON walked
  // as far as it reads, each value's path noted with the line of its key, or of itself in a list.
  function lineOfField(text, field) {
    const lines = new Map();
    let i = 0, line = 1;
    const space = () => {
      while (i < text.length && /\s/.test(text[i])) {
        if (text[i] === "\n") line++;
        i++;
      }
    };
    const string = () => {
      let out = "";
      i++;
      while (i < text.length && text[i] !== '"') {
        if (text[i] === "\\") i++;
        if (text[i] === "\n") line++;
        out += text[i++];
      }
      i++;
      return out;
    };
    const value = (path, at) => {
      space();
      if (!lines.has(path)) lines.set(path, at === undefined ? line : at);
      const c = text[i];
      if (c === "{") {
        i++;
        for (;;) {
          space();
          if (text[i] !== '"') break;
          const keyLine = line;
          const key = string();
          space();
          if (text[i] !== ":") return;
          i++;
          if (!value(path ? path + "." + key : key, keyLine)) return;
          space();
          if (text[i] !== ",") break;
          i++;
        }
        if (text[i] !== "}") return false;
        i++;
      } else if (c === "[") {
        i++;
        for (let k = 0; ; k++) {
          space();
          if (text[i] === "]") break;
          if (!value(path + "[" + k + "]")) return false;
          space();
          if (text[i] !== ",") break;
          i++;
        }
        if (text[i] !== "]") return false;
        i++;
      } else if (c === '"') {
        string();
      } else {
        const match = /^[-+0-9.eEa-z]+/.exec(text.slice(i, i + 40));
        if (!match) return false;
        i += match[0].length;
      }
      return true;
    };
    value("");
    for (let f = field; f; f = f.replace(/(\.[^.[\]]*|\[\d+\])$/, "")) {
      if (lines.has(f)) return lines.get(f);
      if (!/(\.[^.[\]]*|\[\d+\])$/.test(f)) break;
    }
    return lines.has(field.split(/[.[]/)[0]) ? lines.get(field.split(/[.[]/)[0]) : null;
  }

  // The line a message of the command points at, or null: the parser's own line, or its field's.
  function lineOfMessage(message) {
    const parse = /at line (\d+), column \d+/.exec(message);
    if (parse) return Number(parse[1]);
    const prefix = fileName + ": ";
    if (!message.startsWith(prefix)) return null;
    const field = message.slice(prefix.length).split(": ")[0];
    if (field === "(top level)") return 1;
    return /^[A-Za-z(][A-Za-z0-9_.[\]]*$/.test(field) ? lineOfField(editor.value, field) : null;
  }

  function showMessages(stderr, status) {
    const list = byId("messages");
    list.innerHTML = "";
    for (const text of stderr.split("\n").filter(Boolean)) {
      const item = document.createElement("li");
      item.textContent = text;
      const warning = text.startsWith(kWarningPrefix);
      if (warning) item.className = "warning";
      const message = text.slice(warning ? kWarningPrefix.length : text.startsWith(kErrorPrefix) ? kErrorPrefix.length : 0);
      const at = lineOfMessage(message);
      if (at !== null) {
        item.dataset.line = at;
        item.title = "line " + at;
        item.addEventListener("click", () => showLine(at));
      }
      list.appendChild(item);
    }
    const done = document.createElement("li");
    done.className = "status" + (status === 0 ? " done" : "");
    done.textContent = ["done", "the simulation could not run", "refused: nothing was written",
      "cut at the limit of game time"][status] || "exit status " + status;
    list.appendChild(done);
    const first = list.querySelector("li[data-line]");
    if (first && status !== 0) showLine(Number(first.dataset.line));
  }

  // ---- Results ----

  const results = { timeline: "", log: "", name: "run" };
  let replayUrl = null;

  function showResults(timeline, log, page, name) {
    results.timeline = timeline;
    results.log = log || "";
    results.name = name.replace(/\.json$/i, "");
    byId("timeline").textContent = timeline;
    byId("log").textContent = results.log;
    byId("save-timeline").disabled = byId("save-log").disabled = false;
    if (replayUrl) URL.revokeObjectURL(replayUrl);
    replayUrl = null;
    const frame = byId("replay-frame");
    if (page) {
      replayUrl = URL.createObjectURL(new Blob([page], { type: "text/html" }));
      frame.src = replayUrl;
    }
    frame.hidden = !page;
    byId("replay-empty").hidden = Boolean(page);
  }

  function selectTab(name) {
    for (const button of document.querySelectorAll(".tabs button"))
      button.setAttribute("aria-selected", String(button.dataset.tab === name));
    for (const tab of document.querySelectorAll(".tab")) tab.hidden = tab.id !== "tab-" + name;
  }

  async function runEditor() {
    const button = byId("run");
    button.disabled = true;
    byId("cancel").hidden = false;
    byId("status").textContent = "running " + fileName + "…";
    markedLine = 0;
    drawGutter();
    try {
      const run = await runs.run(fileName, editor.value, ["--json", "events.jsonl", "--replay", "replay.html"],
        ["events.jsonl", "replay.html"]);
      showMessages(run.stderr, run.status);
      if (run.status === 0 || run.status === 3) {
        showResults(run.stdout, run.files["events.jsonl"], run.files["replay.html"], fileName);
        if (byId("tab-ride").hidden === false) selectTab("replay");
      }
      byId("status").textContent = "ready";
    } catch (error) {
      byId("status").textContent = error.message === "cancelled" ? "cancelled" : "the module failed: " + error.message;
    } finally {
      button.disabled = false;
      byId("cancel").hidden = true;
    }
  }

  // ---- Live ride ----

  let sites = [];          // [{group, row, x, y}] as --list-sites gives them
  const ride = {
    module: null,          // the instance the ride plays on
    running: false,
    manual: false,         // frames are played by ride.play(), not by the clock
    heading: 180,
    gait: 2,               // 1 walk, 2 ride while moving
    moving: false,
    state: null,
    dead: false, hold: false, asleep: false, caption: null,
    map: null, view: null, layer: null,
    last: 0, owed: 0,
    cost: { draws: 0, ms: 0, most: 0 },   // time in the module per drawn frame that played any
  };

  const call = (name, ...args) =>
    ride.module.ccall(name, "string", args.map((a) => (typeof a === "number" ? "number" : "string")), args);

  function svgPoint(x, y) {
    const t = ride.map.map;
    return [(x - t.minX) * t.scale, t.top + (t.maxY - y) * t.scale];
  }

  function svgElement(tag, attributes, parent) {
    const element = document.createElementNS("http://www.w3.org/2000/svg", tag);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    parent.appendChild(element);
    return element;
  }

  // The sites' dots and names, at their own size on screen: drawn again when the zoom changes.
  function drawSites(k) {
    if (ride.sitesDrawnAt === k) return;
    ride.sitesDrawnAt = k;
    const layer = ride.sitesLayer;
    layer.innerHTML = "";
    for (const circle of ride.siteCircles) {
      const x = Number(circle.getAttribute("cx")), y = Number(circle.getAttribute("cy"));
      const colour = circle.parentNode.getAttribute("fill");
      svgElement("circle", { cx: x, cy: y, r: 2 * k, fill: colour }, layer);
      const label = svgElement("text", { x: x + 6 * k, y: y - 6 * k, "font-size": 12 * k, fill: "#222",
        stroke: "#f4efe4", "stroke-width": 3 * k, "paint-order": "stroke" }, layer);
      label.textContent = circle.dataset.site;
    }
  }

  function drawRide() {
    const s = ride.state;
    if (!s || !ride.map) return;
    const svg = byId("ride-map").querySelector("svg");
    const [px, py] = svgPoint(s.player[0], s.player[1]);
    const w = ride.view * ride.map.map.scale;
    const box = svg.getBoundingClientRect();
    const h = box.width > 0 ? w * box.height / box.width : w;
    svg.setAttribute("viewBox", (px - w / 2) + " " + (py - h / 2) + " " + w + " " + h);
    const k = box.width > 0 ? w / box.width : 1;   // SVG pixels per screen pixel
    drawSites(k);
    const layer = ride.layer;
    layer.innerHTML = "";
    for (const units of kReach)
      svgElement("circle", { class: "reach", cx: px, cy: py, r: units * ride.map.map.scale }, layer);
    for (const m of s.members) {
      const [mx, my] = svgPoint(m.pos[0], m.pos[1]);
      svgElement("circle", { class: "member" + (m.dead ? " dead" : ""), cx: mx, cy: my, r: 4 * k }, layer);
    }
    const radians = ride.heading * Math.PI / 180;
    svgElement("line", { class: "heading", x1: px, y1: py, x2: px + Math.sin(radians) * 16 * k,
      y2: py - Math.cos(radians) * 16 * k, "stroke-width": 2 }, layer);
    svgElement("circle", { class: "player" + (ride.dead ? " dead" : ""), cx: px, cy: py, r: 7 * k, "stroke-width": 2 }, layer);
  }


  // What a state from the module says: the header, the lines told, the caption.
  function takeState(s) {
    ride.state = s;
    const lines = byId("ride-lines");
    if (s.timeline) {
      lines.append(s.timeline);
      lines.scrollTop = lines.scrollHeight;
    }
    for (const e of s.events) {
      switch (e.event) {
        case "player-dead": ride.dead = true; break;
        case "player-respawned": ride.dead = false; break;
        case "hold-on": ride.hold = true; break;
        case "hold-off": ride.hold = false; break;
        case "sleep": ride.asleep = true; break;
        case "wake": ride.asleep = false; break;
        case "speech": ride.caption = e; break;
      }
    }
    byId("ride-clock").textContent = "day " + s.day + " " + s.clock;
    byId("ride-time").textContent = s.time;
    const badges = [];
    if (ride.dead) badges.push('<span class="badge dead">dead</span>');
    if (ride.hold) badges.push('<span class="badge hold">on hold</span>');
    if (ride.asleep) badges.push('<span class="badge sleep">asleep</span>');
    byId("ride-badges").innerHTML = badges.join("");
    const cycle = byId("ride-cycle");
    cycle.textContent = s.cycle ? window.campspawnView.cycleText(s.cycle) : "";
    cycle.title = cycle.textContent;
    cycle.className = "cycle" + (s.cycle && s.cycle.state === "active" ? " active" : "");
    const caption = byId("ride-caption");
    const c = ride.caption;
    if (c && s.t - c.t < kCaptionSeconds) {
      window.campspawnView.showCaption(caption, c);
    } else {
      caption.hidden = true;
    }
    byId("ride-gait").textContent = ride.dead ? "" : (ride.moving ? (ride.gait === 1 ? "walking" : "riding") : "standing") +
      ", heading " + ride.heading + "°";
    drawRide();
  }

  function note(text) { byId("ride-note").textContent = text; }

  function steer() {
    call("live_steer", ride.heading, ride.moving ? ride.gait : 0);
  }

  function happen(event) {
    const why = call("live_happen", JSON.stringify(event));
    note(why);
    return why;
  }

  // A key of the ride, as the keyboard gives it: "ArrowUp", "k", ...
  function press(key, shift) {
    if (!ride.running) return false;
    switch (key.toLowerCase()) {
      case "arrowup": case "w": ride.moving = true; steer(); break;
      case "arrowdown": case "s": ride.moving = false; steer(); break;
      case "arrowleft": case "a":
        ride.heading = (ride.heading + 360 - kTurnDegrees) % 360;
        if (ride.moving) steer();
        break;
      case "arrowright": case "d":
        ride.heading = (ride.heading + kTurnDegrees) % 360;
        if (ride.moving) steer();
        break;
      case "g": ride.gait = ride.gait === 2 ? 1 : 2; if (ride.moving) steer(); break;
      case "k": happen(shift ? { event: "kill-members" } : { event: "kill-members", count: 1 }); break;
      case "p": if (!happen({ event: "kill-player" })) ride.moving = false; break;
      case "b": if (!happen({ event: "respawn-player" })) ride.moving = false; break;
      case "z": happen({ event: "sleep", hours: Math.max(1, Math.min(720, Number(byId("sleep-hours").value) || 8)) }); break;
      case "h": if (happen({ event: "hold-on" })) happen({ event: "hold-off" }); break;
      default: return false;
    }
    if (ride.state) takeState(Object.assign({}, ride.state, { events: [], timeline: "" }));
    return true;
  }

  function play(frames) {
    const began = performance.now();
    const state = JSON.parse(call("live_play", frames));
    const ms = performance.now() - began;
    ride.cost.draws++;
    ride.cost.ms += ms;
    ride.cost.most = Math.max(ride.cost.most, ms);
    takeState(state);
    if (state.status !== "running") finishRide(state);
  }

  function tick(now) {
    if (!ride.running) return;
    if (!ride.manual) {
      ride.owed += Math.min(0.25, Math.max(0, (now - ride.last) / 1000)) * kFramesPerSecond;
      const frames = Math.min(kMaxFramesPerDraw, Math.floor(ride.owed));
      ride.owed -= frames;
      if (frames > 0) play(frames);
    }
    ride.last = now;
    if (ride.running) requestAnimationFrame(tick);
  }

  async function startRide(group, row, variantHours) {
    if (ride.running) stopRide();
    note("");
    byId("ride-lines").textContent = "";
    Object.assign(ride, { heading: 180, gait: 2, moving: false, dead: false, hold: false, asleep: false, caption: null,
      owed: 0, cost: { draws: 0, ms: 0, most: 0 } });
    byId("ride-group").value = group;
    byId("ride-group").dispatchEvent(new Event("change"));
    byId("ride-row").value = String(row);
    byId("ride-variant").value = variantHours + "h";
    ride.module = await instance(variantHours * 60);
    const start = {
      name: "A live ride from " + group + " " + row, variant: variantHours + "h",
      description: "Ridden in the campspawn playground.",
      route: [{ site: { group, row }, offset: [0, 250, 0] }],
    };
    const why = call("live_begin", JSON.stringify(start, null, 2));
    if (why) {
      note(why);
      return false;
    }
    ride.map = JSON.parse(call("live_map"));
    const host = byId("ride-map");
    host.innerHTML = ride.map.svg;
    const svg = host.querySelector("svg");
    svg.setAttribute("preserveAspectRatio", "xMidYMid slice");
    const area = svg.querySelector("g[clip-path]") || svg;
    ride.siteCircles = [...svg.querySelectorAll("circle[data-site]")];
    ride.sitesLayer = svgElement("g", { class: "sites" }, area);
    ride.sitesDrawnAt = null;
    ride.layer = svgElement("g", { class: "live" }, area);
    ride.view = 400;
    ride.running = true;
    byId("ride-idle").hidden = true;
    byId("ride-stop").disabled = false;
    byId("ride-export").disabled = byId("ride-edit").disabled = true;
    takeState(JSON.parse(call("live_play", 0)));
    byId("ride-stage").focus();
    ride.last = performance.now();
    requestAnimationFrame(tick);
    return true;
  }

  function finishRide(state) {
    ride.running = false;
    takeState(state);
    ride.scenario = call("live_output", "scenario");
    showResults(call("live_output", "timeline"), call("live_output", "log"), call("live_output", "replay"),
      "ride.json");
    byId("ride-stop").disabled = true;
    byId("ride-export").disabled = byId("ride-edit").disabled = false;
    note(state.status === "done" ? "The ride is over: see it in Replay, or save it as a scenario." : state.error);
  }

  function stopRide() {
    if (!ride.running) return;
    finishRide(JSON.parse(call("live_stop")));
  }

  // For scripts that drive the page (its tests): the ride, its keys and frames under their control.
  api.ride = {
    // Starts a ride at a site of a group, on a variant ("8h"); frames play only by play().
    async start(group, row, variant) {
      ride.manual = true;
      return startRide(group, row, parseInt(variant, 10));
    },
    // Starts a ride that plays in time, as a person's does.
    async startLive(group, row, variant) {
      ride.manual = false;
      return startRide(group, row, parseInt(variant, 10));
    },
    press(key, shift) { press(key, Boolean(shift)); return byId("ride-note").textContent; },
    play(frames) { play(frames); return ride.state; },
    stop() { stopRide(); return ride.state; },
    scenario() { return ride.scenario; },
    log() { return results.log; },
    // Milliseconds in the module per drawn frame that played: mean and most.
    cost() { return { draws: ride.cost.draws, mean: ride.cost.ms / Math.max(1, ride.cost.draws), most: ride.cost.most }; },
  };

  // ---- Start ----

  function fill(select, values, labels) {
    select.innerHTML = "";
    values.forEach((value, i) => {
      const option = document.createElement("option");
      option.value = value;
      option.textContent = labels ? labels[i] : value;
      select.appendChild(option);
    });
  }

  async function loadSites() {
    const listed = await runs.run(null, "", ["--list-sites"], []);
    sites = [];
    for (const line of listed.stdout.split("\n").slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length >= 5) sites.push({ group: f[0], row: Number(f[1]), x: Number(f[2]), y: Number(f[3]) });
    }
    const groups = [...new Set(sites.map((s) => s.group))];
    fill(byId("ride-group"), groups);
    const rows = () => fill(byId("ride-row"), sites.filter((s) => s.group === byId("ride-group").value).map((s) => s.row));
    byId("ride-group").addEventListener("change", rows);
    // The default scenario's camp to begin with.
    byId("ride-group").value = "Duster";
    rows();
    byId("ride-row").value = "3";
  }

  function wire() {
    const shipped = JSON.parse(byId("shipped-scenarios").textContent);
    const names = Object.keys(shipped).sort((a, b) => (a === "default.json" ? -1 : b === "default.json" ? 1 : a.localeCompare(b)));
    fill(byId("picker"), names);
    byId("picker").addEventListener("change", (event) => setText(shipped[event.target.value], event.target.value));
    const variants = kVariants.map((h) => h + "h");
    fill(byId("variant"), [""].concat(variants), ["(none)"].concat(variants));
    fill(byId("ride-variant"), variants);
    byId("ride-variant").value = "8h";
    byId("variant").addEventListener("change", (event) => event.target.value && chooseVariant(event.target.value));
    setText(shipped["default.json"] || names.map((n) => shipped[n])[0] || "", "default.json");

    editor.addEventListener("input", () => { markedLine = 0; drawGutter(); showVariant(); });
    editor.addEventListener("scroll", () => { gutter.scrollTop = editor.scrollTop; });
    editor.addEventListener("keydown", (event) => {
      if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        if (!byId("run").disabled) runEditor();
      }
    });
    const readFile = (file) => {
      if (!file) return;
      file.text().then((text) => {
        setText(text, file.name);
        byId("picker").value = "";
      });
    };
    byId("open").addEventListener("click", () => byId("file").click());
    byId("file").addEventListener("change", (event) => readFile(event.target.files[0]));
    const box = byId("editor");
    box.addEventListener("dragover", (event) => { event.preventDefault(); box.classList.add("dropping"); });
    box.addEventListener("dragleave", () => box.classList.remove("dropping"));
    box.addEventListener("drop", (event) => {
      event.preventDefault();
      box.classList.remove("dropping");
      readFile(event.dataTransfer.files[0]);
    });
    byId("run").addEventListener("click", runEditor);
    byId("cancel").addEventListener("click", () => runs.cancel());
    for (const button of document.querySelectorAll(".tabs button"))
      button.addEventListener("click", () => selectTab(button.dataset.tab));
    byId("save-timeline").addEventListener("click", () => save(results.timeline, results.name + ".txt", "text/plain"));
    byId("save-log").addEventListener("click", () => save(results.log, results.name + ".jsonl", "application/x-ndjson"));

    byId("ride-start").addEventListener("click", () => {
      ride.manual = false;
      startRide(byId("ride-group").value, Number(byId("ride-row").value), parseInt(byId("ride-variant").value, 10));
    });
    byId("ride-stop").addEventListener("click", stopRide);
    byId("ride-export").addEventListener("click", () => save(ride.scenario, "ride.json", "application/json"));
    byId("ride-edit").addEventListener("click", () => {
      setText(ride.scenario, "ride.json");
      byId("picker").value = "";
    });
    byId("ride-stage").addEventListener("wheel", (event) => {
      event.preventDefault();
      ride.view = Math.min(6000, Math.max(60, ride.view * (event.deltaY > 0 ? 1.25 : 0.8)));
      drawRide();
    }, { passive: false });
    document.addEventListener("keydown", (event) => {
      if (byId("tab-ride").hidden || event.target.closest("input, select, textarea") || event.ctrlKey || event.metaKey ||
          event.altKey)
        return;
      if (press(event.key, event.shiftKey)) event.preventDefault();
    });
    window.addEventListener("resize", drawRide);
  }

  async function load() {
    wire();
    const status = byId("status");
    try {
      compiled = await WebAssembly.compile(bytesOf(byId("module-bytes").textContent));
      runs = makeRunner();
      await runs.load();
      await loadSites();
    } catch (error) {
      status.textContent = "The plug-in could not be loaded in this browser: " + error.message;
      status.classList.add("failed");
      return;
    }
    byId("run").disabled = false;
    byId("ride-start").disabled = false;
    status.textContent = "ready";
    api.ready = true;
  }

  load();
})();
