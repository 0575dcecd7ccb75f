#!/usr/bin/python3
"""Opens the replay page of every shipped scenario in headless Chromium and checks what it shows
against the run's event log and the page's data: member markers, the player and his path, the
marks of events, the clock, the cycle's state, the caption, the controls.

  replay_browser_test.py --sim SIM --scenarios DIR --work DIR           the checks
  replay_browser_test.py --sim SIM --scenarios DIR --work DIR --bench   time to become usable
  replay_browser_test.py --sim SIM --scenarios DIR --work DIR --screenshot PNG

The pages are opened from disk with every host name unresolvable, so a request for anything
outside the page would fail and show in the console, which must stay empty.
"""

import argparse
import json
import math
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PX_TOLERANCE = 1.0  # screen pixels between a marker's centre and where the log puts it
FORMATION_UNITS = 4  # members appear at most this far from their site


class Browser:
    """One headless Chromium, fresh profile, network blocked."""

    def __init__(self, width=1400, height=900):
        self.profile = tempfile.mkdtemp(prefix="campspawn-chromium-")
        options = webdriver.ChromeOptions()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         '--host-resolver-rules=MAP * ~NOTFOUND', "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         f"--window-size={width},{height}", f"--user-data-dir={self.profile}"):
            options.add_argument(argument)
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)

    def open(self, path, moment=None, anchor=False):
        """Loads the page from disk, at a moment in game seconds or at an address fragment, and
        waits until it is usable; returns its console messages."""
        url = pathlib.Path(path).resolve().as_uri()
        if moment is not None:
            url += "#" + moment if anchor else f"#t={moment}"
        self.driver.get("about:blank")
        self.driver.get(url)
        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script("return !!(window.replay && window.replay.ready)"))
        return self.driver.get_log("browser")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


# What the page shows at the moment it is at, read off the DOM: marker centres in screen pixels and
# the SVG's pixels-to-screen matrix, so the test places the log's positions itself.
READ_STATE = """
const svg = document.querySelector('#map-host > svg');
const m = svg.getScreenCTM();
const centre = (el) => { const r = el.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; };
const player = document.getElementById('player');
const caption = document.getElementById('caption');
return {
  t: window.replay.time, event: window.replay.eventIndex,
  clock: document.getElementById('clock').textContent,
  ctm: [m.a, m.b, m.c, m.d, m.e, m.f],
  player: {at: centre(player), dead: player.dataset.dead === '1'},
  members: [...document.querySelectorAll('#live circle.member')].map((el) => (
    {ped: Number(el.dataset.ped), dead: el.dataset.dead === '1', at: centre(el)})),
  caption: caption.hidden ? null : caption.dataset.line,
  playerState: document.getElementById('player-state').textContent,
  cycle: document.getElementById('cycle').textContent,
  path: document.getElementById('path').getAttribute('d'),
};
"""

# The events whose marks the page shows at the moment it is at: the data-event of every mark on
# the map that is displayed.
SHOWN_MARKS = """
return [...document.querySelectorAll('#map-host > svg [data-event]')]
  .filter((el) => getComputedStyle(el).display !== 'none').map((el) => Number(el.dataset.event));
"""

# Events that leave a mark on the map where they happened, from the event on.
MARK_KINDS = {"ambush", "player-dead", "player-respawned", "sleep", "cut"}
MARKED_DELETIONS = {"body-cleared", "straggler"}


def cycle_text(record):
    """The header's line for one of the data block's cycle records."""
    if record["state"] == "active":
        return (f"ambush #{record['ambush'] + 1} ({record['site'] or 'away from every site'}) "
                f"active since {record['since']}")
    if record["state"] == "after-death":
        death = "no ambush since the player's death"
        if not record["triggered"]:
            return f"every site live; {death}"
        again = f" at {record['liveAgain']}" if record.get("liveAgain") else ""
        return (f"every site live but {', '.join(record['triggered'])} (triggered this cycle) until the "
                f"cooldown resets{again}; {death}")
    return "every site live"


def path_points(d):
    """A path's 'M x y L x y ...' as a list of subpaths, each a list of points."""
    subpaths = []
    for command, x, y in re.findall(r"([ML])\s*(-?[0-9.]+)[ ,](-?[0-9.]+)", d):
        if command == "M":
            subpaths.append([])
        subpaths[-1].append((float(x), float(y)))
    return subpaths


class Page:
    """A scenario's page and its log, and what the log says the page must show."""

    def __init__(self, html, events, scenario):
        self.html = html
        self.events = events  # the --json log
        self.scenario = scenario
        text = pathlib.Path(html).read_text(encoding="utf-8")
        block = re.search(r'<script type="application/json" id="replay-data">(.*?)</script>', text, re.S)
        self.data = json.loads(block.group(1))
        self.map = self.data["map"]
        self.ambush_of = {e["ped"]: e["ambush"] for e in events if e["event"] == "created"}
        self.text = text

    def to_svg(self, pos):
        m = self.map
        return ((pos[0] - m["minX"]) * m["scale"], m["top"] + (m["maxY"] - pos[1]) * m["scale"])

    @staticmethod
    def to_screen(ctm, point):
        a, b, c, d, e, f = ctm
        return (a * point[0] + c * point[1] + e, b * point[0] + d * point[1] + f)

    def to_world(self, ctm, screen):
        a, b, c, d, e, f = ctm
        det = a * d - b * c
        x, y = screen[0] - e, screen[1] - f
        sx, sy = (d * x - c * y) / det, (-b * x + a * y) / det
        m = self.map
        return (sx / m["scale"] + m["minX"], m["maxY"] - (sy - m["top"]) / m["scale"])

    def members_after(self, last):
        """Members in the world once event `last` has happened: ped -> (pos, dead)."""
        members = {}
        for e in self.events[: last + 1]:
            if e["event"] == "created":
                members[e["ped"]] = [e["pos"], False]
            elif e["event"] == "member-dead" and e["ped"] in members:
                members[e["ped"]][1] = True
            elif e["event"] == "deleted":
                members.pop(e["ped"], None)
        return members

    def player_dead_after(self, last):
        dead = False
        for e in self.events[: last + 1]:
            if e["event"] in ("player-dead", "player-respawned"):
                dead = e["event"] == "player-dead"
        return dead

    def pace_samples(self):
        """(moment, place) pairs along each leg from one waypoint to the next with no hold, sleep
        or death on the way: the player waits out the pause the scenario gives the first, then
        moves straight and evenly to the second, where the log has him arrive."""
        speeds = {"walk": 1.5, "ride": 7.0}
        route = self.scenario["route"]
        top = self.scenario.get("speed", "ride")
        stops = ("hold-on", "sleep", "player-dead", "player-respawned")
        known = [e for e in self.events if e["event"] in ("start", "waypoint")]
        samples = []
        for a, b in zip(known, known[1:]):
            if b["event"] != "waypoint" or any(e["event"] in stops and a["t"] <= e["t"] <= b["t"] for e in self.events):
                continue
            leaves = a["t"] + route[a.get("index", 0)].get("pause", 0)
            speed = route[b["index"]].get("speed", top)
            speed = speeds.get(speed, speed)
            length = math.dist(a["pos"], b["pos"])  # he climbs too
            # Float positions make a step a little short or long; the pace is the log's.
            if length == 0 or abs(length / (b["t"] - leaves) / speed - 1) > 0.01:
                samples.append((None, f"the leg to waypoint {b['index']} took {b['t'] - leaves:.2f} s "
                                      f"for {length:.1f} units at {speed} a second"))
                continue
            for k in range(1, 6):
                moment = round(leaves + (b["t"] - leaves) * k / 6, 3)
                f = (moment - leaves) / (b["t"] - leaves)
                samples.append((moment, (a["pos"][0] + (b["pos"][0] - a["pos"][0]) * f,
                                         a["pos"][1] + (b["pos"][1] - a["pos"][1]) * f)))
        return samples

    def status_after(self):
        """After each event: on hold and asleep, as the log tells them."""
        hold = asleep = False
        for e in self.events:
            kind = e["event"]
            if kind in ("hold-on", "hold-off"):
                hold = kind == "hold-on"
            elif kind in ("sleep", "wake"):
                asleep = kind == "sleep"
            yield [hold, asleep]

    def cycle_at_event(self, i):
        """The plug-in's cycle at event i, as the simulator recorded it: the last change with no
        more than i events before it."""
        return [r for r in self.data["cycle"] if r["n"] <= i][-1]

    def cycle_at_time(self, t):
        return [r for r in self.data["cycle"] if r["t"] <= t + 1e-9][-1]

    def marked(self):
        """The indices of the events that leave a mark on the map."""
        return {i for i, e in enumerate(self.events) if e["event"] in MARK_KINDS or (
            e["event"] == "deleted" and e["reason"] in MARKED_DELETIONS)}

    def travelled(self, t):
        """The player's path up to t from the track, in the map's pixels: a new subpath where the
        track puts him somewhere else at one moment, the last point where he is at t."""
        track = self.data["track"]
        subpaths = []
        for i, (when, x, y) in enumerate(track):
            if when > t + 1e-9:
                break
            if i == 0 or when == track[i - 1][0]:
                subpaths.append([])
            subpaths[-1].append(self.to_svg((x, y)))
        return subpaths

    def last_at(self, t):
        found = -1
        for i, e in enumerate(self.events):
            if e["t"] <= t + 1e-9:
                found = i
        return found


class Checker:
    def __init__(self, browser):
        self.browser = browser
        self.faults = []

    def fault(self, page, what):
        self.faults.append(f"{pathlib.Path(page.html).name}: {what}")

    def console(self, page, messages, when):
        for message in messages:
            self.fault(page, f"console message {when}: {message.get('level')} {message.get('message')}")

    def wait_for(self, condition, seconds=10):
        """Whether the page's `condition` came true within `seconds`."""
        try:
            WebDriverWait(self.browser.driver, seconds, poll_frequency=0.05).until(
                lambda d: d.execute_script("return " + condition))
            return True
        except TimeoutException:
            return False

    def state_at_event(self, i):
        self.browser.js("window.replay.seekEvent(arguments[0])", i)
        return self.browser.js(READ_STATE)

    def state_at(self, t):
        self.browser.js("window.replay.seek(arguments[0])", t)
        return self.browser.js(READ_STATE)

    def check_members(self, page, state, last, where):
        expected = page.members_after(last)
        shown = {m["ped"]: m for m in state["members"]}
        if set(shown) != set(expected):
            self.fault(page, f"{where}: members shown {sorted(shown)}, the log has {sorted(expected)}")
            return
        for ped, (pos, dead) in expected.items():
            want = page.to_screen(state["ctm"], page.to_svg(pos))
            got = shown[ped]["at"]
            if math.dist(want, got) > PX_TOLERANCE:
                self.fault(page, f"{where}: member {ped} at {got}, the log puts it at {want}")
            if shown[ped]["dead"] != dead:
                self.fault(page, f"{where}: member {ped} shown {'dead' if shown[ped]['dead'] else 'standing'}")

    def check_player(self, page, state, where):
        """The player's marker lies on the leg the log says he is on, or where he lies dead."""
        t = state["t"]
        known = [e for e in page.events if e["event"] in ("start", "waypoint", "player-dead", "player-respawned")]
        before = [e for e in known if e["t"] <= t + 1e-9]
        after = [e for e in known if e["t"] > t + 1e-9 and e["event"] != "player-respawned"]
        at = page.to_world(state["ctm"], state["player"]["at"])
        tolerance = max(1.0, 1.5 / (page.map["scale"] * state["ctm"][0]))
        last = before[-1]
        if last["event"] == "player-dead" or not after:
            distance = math.dist(at, last["pos"][:2])
        else:
            distance = distance_to_segment(at, last["pos"][:2], after[0]["pos"][:2])
        if distance > tolerance:
            self.fault(page, f"{where}: player at {at}, {distance:.2f} units off his way from "
                             f"{last['event']} at {last['t']}")
        dead = page.player_dead_after(page.last_at(t)) if state["event"] < 0 else page.player_dead_after(state["event"])
        if state["player"]["dead"] != dead:
            self.fault(page, f"{where}: the player is shown {'dead' if state['player']['dead'] else 'alive'}")

    def check_path(self, page, state, where):
        """The path travelled is the track up to the moment, broken where he was put somewhere
        else, and ends at the player's marker."""
        drawn = path_points(state["path"])
        want = page.travelled(state["t"])
        if not drawn or not want:
            self.fault(page, f"{where}: the path travelled is {state['path']!r}")
            return
        end = drawn[-1].pop()
        if math.dist(page.to_screen(state["ctm"], end), state["player"]["at"]) > PX_TOLERANCE:
            self.fault(page, f"{where}: the path travelled ends at {end}, not at the player")
        if [len(p) for p in drawn] != [len(p) for p in want] or any(
                math.dist(a, b) > 0.075 for p, q in zip(drawn, want) for a, b in zip(p, q)):
            self.fault(page, f"{where}: the path travelled is {drawn}, the track's up to here {want}")

    def check_marks(self, page):
        """Each mark of an event on the map stands at its event's place; the page shows it from
        its event on and not before, at each event and a moment after it."""
        marked = page.marked()
        drawn = {int(i) for i in re.findall(r'data-event="([0-9]+)"', page.text)}
        if drawn != marked:
            self.fault(page, f"marks drawn for events {sorted(drawn)}, the log's events that leave one "
                             f"are {sorted(marked)}")
        number = r"(-?[0-9.]+)"
        for kind, pattern in (
                ("marker", rf'<path transform="translate\({number},{number}\)" data-event="([0-9]+)"'),
                ("ring", rf'<circle data-event="([0-9]+)" cx="{number}" cy="{number}"'),
                ("label", rf'<text transform="translate\({number},{number}\)"[^>]*>[^<]*<tspan data-event="([0-9]+)"')):
            for match in re.finditer(pattern, page.text):
                values = match.groups()
                i, x, y = (values[0], values[1], values[2]) if kind == "ring" else (values[2], values[0], values[1])
                e = page.events[int(i)]
                want = page.to_svg(e.get("pos") or e["site"])
                if math.dist((float(x), float(y)), want) > 0.075:
                    self.fault(page, f"the {kind} of event {i} ({e['event']}) is drawn at {x}, {y}, its place is {want}")
        shown = self.browser.js("""
            const out = [];
            for (let i = 0; i < window.replay.events.length; i++) {
              window.replay.seekEvent(i);
              const at = new Function(arguments[0])();
              window.replay.seek(window.replay.events[i].t + 0.001);
              out.push([at, new Function(arguments[0])()]);
            }
            return out;""", SHOWN_MARKS)
        for i, (at, after) in enumerate(shown):
            for where, last, marks in (("at", i, at), ("just after", page.last_at(page.events[i]["t"] + 0.001), after)):
                want = {j for j in marked if j <= last}
                if set(marks) != want:
                    self.fault(page, f"{where} event {i} ({page.events[i]['event']}): marks shown for events "
                                     f"{sorted(set(marks))}, not {sorted(want)}")

    def check_scenario(self, page):
        b = self.browser
        self.console(page, b.open(page.html), "on load")
        if b.js("return window.replay.failed"):
            self.fault(page, "the page shows its failure message")
            return
        fetched = b.js("return performance.getEntriesByType('resource').map((r) => r.name)")
        if fetched:
            self.fault(page, f"the page fetched {fetched}")
        # The map's own drawing agrees with the transform the page places things by.
        start = page.events[0]["pos"]
        drawn = re.search(r'<circle cx="(-?[0-9.]+)" cy="(-?[0-9.]+)" r="4" fill="#1f4e9c"><title>start', page.text)
        want = page.to_svg(start)
        if not drawn or math.dist((float(drawn[1]), float(drawn[2])), want) > 0.06:
            self.fault(page, f"the start is drawn at {drawn and drawn.groups()}, the transform puts it at {want}")

        # Zoomed in on each ambush, where a unit is several pixels.
        b.driver.find_element(By.ID, "fit-route").click()
        member_events = [i for i, e in enumerate(page.events) if e["event"] in ("created", "member-dead", "deleted")]
        sites = {e["ambush"]: e["site"] for e in page.events if e["event"] == "ambush"}
        for i in member_events:
            e = page.events[i]
            ambush = e.get("ambush", page.ambush_of.get(e["ped"]))
            if ambush in sites:
                b.js("window.replay.zoomTo(arguments[0], arguments[1], 60)", *sites[ambush][:2])
            state = self.state_at_event(i)
            self.check_members(page, state, i, f"at event {i} ({page.events[i]['event']} at {page.events[i]['t']})")
        times = sorted({page.events[i]["t"] for i in member_events})
        for a, c in zip(times, times[1:]):
            state = self.state_at((a + c) / 2)
            self.check_members(page, state, page.last_at((a + c) / 2), f"at {(a + c) / 2:.3f} between events")

        # The player: at sampled moments, and where the log places him.
        end = b.js("return window.replay.end")
        for k in range(41):
            t = round(end * k / 40, 3)
            state = self.state_at(t)
            self.check_player(page, state, f"at {t}")
            self.check_path(page, state, f"at {t}")
        for i, e in enumerate(page.events):
            if e["event"] in ("waypoint", "player-dead", "player-respawned"):
                state = self.state_at_event(i)
                at = page.to_world(state["ctm"], state["player"]["at"])
                # A respawn's frame moves him on a step from the place he was put.
                if math.dist(at, e["pos"][:2]) > max(1.0, 1.5 / (page.map["scale"] * state["ctm"][0])):
                    self.fault(page, f"at event {i} ({e['event']}): player at {at}, the log has {e['pos'][:2]}")
                self.check_player(page, state, f"at event {i} ({e['event']})")

        # His pace: on a leg with nothing to stop him, he is as far from its end as its speed says.
        for moment, want in page.pace_samples():
            if moment is None:
                self.fault(page, want)
                continue
            state = self.state_at(moment)
            at = page.to_world(state["ctm"], state["player"]["at"])
            if math.dist(at, want) > 1.0:
                self.fault(page, f"at {moment}: player at {at}, his pace puts him at {want}")
        # A respawn elsewhere is a jump: the path starts again where he was put.
        state = self.state_at(end)
        for i, e in enumerate(page.events):
            dead = next((d for d in reversed(page.events[:i]) if d["event"] == "player-dead"), None)
            if e["event"] == "player-respawned" and dead and math.dist(e["pos"][:2], dead["pos"][:2]) > 1:
                starts = [page.to_world(state["ctm"], page.to_screen(state["ctm"], p[0])) for p in path_points(state["path"])]
                if not any(math.dist(s, e["pos"][:2]) < 1 for s in starts):
                    self.fault(page, f"the path travelled does not start again at the respawn of event {i}")

        self.check_marks(page)

        # The clock at every event, and a millisecond later, within the event's frame, where the
        # page reads it from the clock's changes. A sleep is logged before the first minute its
        # frame fast-forwards. The cycle's state at each, as the simulator recorded it.
        clocks = b.js("""
            const out = [];
            const clock = () => document.getElementById('clock').textContent;
            const shown = (id) => !document.getElementById(id).hidden;
            const cycle = () => document.getElementById('cycle').textContent;
            for (let i = 0; i < window.replay.events.length; i++) {
              window.replay.seekEvent(i);
              const at = clock();
              const status = [shown('hold'), shown('sleep')];
              const cycleAt = cycle();
              window.replay.seek(window.replay.events[i].t + 0.001);
              out.push([at, clock(), status, cycleAt, cycle()]);
            }
            return out;""")
        for i, status in enumerate(page.status_after()):
            if i < len(clocks) and clocks[i][2] != status:
                self.fault(page, f"at event {i} ({page.events[i]['event']}): hold and sleep shown as "
                                 f"{clocks[i][2]}, the log says {status}")
        for i, e in enumerate(page.events[: len(clocks)]):
            for where, shown, record in (("at", clocks[i][3], page.cycle_at_event(i)),
                                         ("just after", clocks[i][4], page.cycle_at_time(e["t"] + 0.001))):
                if shown != cycle_text(record):
                    self.fault(page, f"{where} event {i} ({e['event']}): the cycle shown as {shown!r}, "
                                     f"the simulator's is {record}")
        for i, e in enumerate(page.events[: len(clocks)]):
            logged = f"day {e['day']} {e['clock']}"
            if clocks[i][0] != logged:
                self.fault(page, f"at event {i} ({e['event']}): clock shows {clocks[i][0]}, the log {logged}")
            if clocks[i][1] != logged and e["event"] != "sleep":
                self.fault(page, f"just after event {i} ({e['event']}): clock shows {clocks[i][1]}, the log {logged}")
        if len(clocks) != len(page.events):
            self.fault(page, f"the page holds {len(clocks)} events")

        self.check_controls(page)
        self.console(page, b.driver.get_log("browser"), "while used")

    def check_controls(self, page):
        b = self.browser
        d = b.driver
        events = page.events
        end = b.js("return window.replay.end")

        # Play moves time on, at the chosen speed.
        b.js("window.replay.seek(0)")
        started = time.monotonic()
        d.find_element(By.ID, "play").click()
        moved = self.wait_for("window.replay.time >= 5")
        d.find_element(By.ID, "play").click()
        played = time.monotonic() - started
        t = b.js("return window.replay.time")
        if not moved or t > 60 * (played + 0.3) or b.js("return window.replay.playing"):
            self.fault(page, f"{played:.2f} s of play at 60x went to {t} s")
        time.sleep(0.4)  # the address follows within a quarter of a second
        if b.js("return location.hash") != "#t=" + f"{t:.3f}".rstrip("0").rstrip("."):
            self.fault(page, f"the address says {b.js('return location.hash')} at {t}")

        # Keys.
        body = d.find_element(By.TAG_NAME, "body")
        b.js("window.replay.seekEvent(3)")
        body.send_keys(Keys.ARROW_RIGHT)
        if b.js("return [window.replay.eventIndex, window.replay.time]") != [4, events[4]["t"]]:
            self.fault(page, "the right arrow did not go to the next event")
        body.send_keys(Keys.ARROW_LEFT)
        body.send_keys(Keys.ARROW_LEFT)
        if b.js("return window.replay.eventIndex") != 2:
            self.fault(page, "the left arrow did not go to the previous event")
        body.send_keys(Keys.END)
        if b.js("return window.replay.time") != end:
            self.fault(page, "End did not go to the end")
        body.send_keys(Keys.HOME)
        if b.js("return window.replay.time") != 0:
            self.fault(page, "Home did not go to the start")
        body.send_keys("+")
        body.send_keys("+")
        speeds = [b.js("return window.replay.speed")]
        body.send_keys("-")
        speeds.append(b.js("return window.replay.speed"))
        if speeds != [600, 60] or d.find_element(By.ID, "speed").get_attribute("value") != "60":
            self.fault(page, f"+ + - gave speeds {speeds}")
        body.send_keys(" ")
        playing = b.js("return window.replay.playing")
        body.send_keys(" ")
        if not playing or b.js("return window.replay.playing"):
            self.fault(page, "space did not start and stop play")
        # Space on a focused button toggles once, not twice.
        d.find_element(By.ID, "next").send_keys(" ")
        if not b.js("return window.replay.playing"):
            self.fault(page, "space on a focused button did not start play")
        b.js("window.replay.pause()")

        # A click on an event in the list goes there and marks it.
        target = next(i for i, e in enumerate(events) if e["event"] == "member-dead") if any(
            e["event"] == "member-dead" for e in events) else len(events) // 2
        item = d.find_element(By.CSS_SELECTOR, f'#events li[data-index="{target}"]')
        b.js("arguments[0].scrollIntoView({block: 'center'})", item)
        item.click()
        if (b.js("return [window.replay.eventIndex, window.replay.time]") != [target, events[target]["t"]]
                or "current" not in item.get_attribute("class")):
            self.fault(page, f"a click on event {target} in the list did not go there")
        # Filtering by kind hides that kind only.
        d.find_element(By.CSS_SELECTOR, "#filters-box summary").click()
        d.find_element(By.CSS_SELECTOR, '#filters input[data-kind="speech"]').click()
        hidden = b.js("return [...document.querySelectorAll('#events li')].filter((li) => li.hidden).map((li) => li.dataset.kind)")
        if len(hidden) != sum(e["event"] == "speech" for e in events) or set(hidden) - {"speech"}:
            self.fault(page, "unticking speech did not hide exactly the spoken lines")
        # The step keys go from event to event of the kinds shown, and the one landed on is marked
        # (the keys pressed in the page, at once: the real keys are checked above).
        shown = [i for i, e in enumerate(events) if e["event"] != "speech"]
        for key, start, order in (("ArrowRight", shown[0], shown[1:9]), ("ArrowLeft", shown[-1], list(reversed(shown[-9:-1])))):
            landed = b.js("""
                window.replay.seekEvent(arguments[0]);
                const landed = [];
                for (let k = 0; k < arguments[1]; k++) {
                  document.body.dispatchEvent(new KeyboardEvent('keydown', {key: arguments[2], bubbles: true}));
                  const li = document.querySelector('#events li.current');
                  landed.push([window.replay.eventIndex, li && !li.hidden && Number(li.dataset.index)]);
                }
                return landed;""", start, len(order), key)
            if landed != [[i, i] for i in order]:
                wrong = next(((got, i) for got, i in zip(landed, order) if got != [i, i]))
                self.fault(page, f"with speech hidden, {key} landed on and marked {wrong[0]} where the next event "
                                 f"shown is {wrong[1]}")

        # Skipping quiet stretches: from just after an event before a long gap, play lands a second
        # before the next event at once, even at 1x.
        gaps = [(i, events[i + 1]["t"] - e["t"]) for i, e in enumerate(events[:-1])]
        i, gap = max(gaps, key=lambda g: g[1])
        if gap > 10:
            b.js("window.replay.seek(arguments[0])", events[i]["t"] + 1.5)
            speed = d.find_element(By.ID, "speed")
            b.js("arguments[0].value = '1'; arguments[0].dispatchEvent(new Event('change'))", speed)
            d.find_element(By.ID, "skip-quiet").click()
            b.js("window.replay.play()")
            self.wait_for(f"window.replay.time > {events[i]['t'] + 1.5}")
            b.js("window.replay.pause()")
            t = b.js("return window.replay.time")
            if not events[i + 1]["t"] - 1.1 <= t <= events[i + 1]["t"]:
                self.fault(page, f"skipping the quiet {gap:.1f} s after event {i} went to {t}, not to the next event")
            d.find_element(By.ID, "skip-quiet").click()

        # Wheel zoom, drag and the two views.
        host = d.find_element(By.ID, "map-host")
        before = b.js("return document.querySelector('#map-host > svg').viewBox.baseVal.width")
        ActionChains(d).scroll_from_origin(ScrollOrigin.from_element(host), 0, -300).perform()
        after = b.js("return document.querySelector('#map-host > svg').viewBox.baseVal.width")
        if not after < before:
            self.fault(page, f"the wheel did not zoom in ({before} -> {after})")
        x0 = b.js("return document.querySelector('#map-host > svg').viewBox.baseVal.x")
        ActionChains(d).move_to_element(host).click_and_hold().move_by_offset(80, 0).release().perform()
        x1 = b.js("return document.querySelector('#map-host > svg').viewBox.baseVal.x")
        if not x1 < x0:
            self.fault(page, f"dragging right did not move the view ({x0} -> {x1})")
        d.find_element(By.ID, "whole-map").click()
        whole = b.js("return document.querySelector('#map-host > svg').viewBox.baseVal.width")
        width = float(re.search(r'<svg xmlns="http://www.w3.org/2000/svg" width="([0-9.]+)"', page.text)[1])
        if abs(whole - width) > 1e-6:
            self.fault(page, f"whole map shows {whole} pixels across, the map is {width}")

        # A link with a moment opens there.
        moment = round(end * 0.6, 1)
        self.console(page, b.open(page.html, moment), "opened at a moment")
        if b.js("return window.replay.time") != moment:
            self.fault(page, f"#t={moment} opened at {b.js('return window.replay.time')}")



def distance_to_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    f = 0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.dist(p, (a[0] + f * dx, a[1] + f * dy))


def make_page(sim, scenario, work):
    name = pathlib.Path(scenario).stem
    html, log = work / f"{name}.html", work / f"{name}.jsonl"
    subprocess.run([sim, str(scenario), "--replay", str(html), "--json", str(log)], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    events = [json.loads(line) for line in log.read_text().splitlines()]
    return Page(str(html), events, json.loads(pathlib.Path(scenario).read_text()))


def check_lines_over_a_dead_player(checker, page):
    """Opened at a moment while the player lies dead and his victory lines go on: the bodies where
    the log puts them, the line being spoken, and the player dead."""
    dead = next((e for e in page.events if e["event"] == "player-dead"), None)
    line = dead and next((e for e in page.events if e["event"] == "speech" and e["sequence"] == "victory"
                          and e["t"] > dead["t"]), None)
    if not line:
        checker.fault(page, "the scenario has no victory line after the player's death")
        return
    moment = round(line["t"] + 0.5, 3)
    checker.console(page, checker.browser.open(page.html, moment), f"opened at {moment}")
    state = checker.browser.js(READ_STATE)
    last = page.last_at(moment)
    bodies = page.members_after(last)
    if not bodies or not all(dead for _, dead in bodies.values()):
        checker.fault(page, f"at {moment} the log has no bodies lying: {bodies}")
    checker.check_members(page, state, last, f"at {moment}, the player dead")
    if state["caption"] != line["line"]:
        checker.fault(page, f"at {moment} the caption is {state['caption']}, the line spoken {line['line']}")
    if not state["player"]["dead"] or state["playerState"] != "player dead":
        checker.fault(page, f"at {moment} the player is not shown dead")


# Screen rectangles of the page's furniture, of the player, and the map's labels with the sites
# they belong to.
READ_VIEW = """
const rect = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const svg = document.querySelector('#map-host > svg');
const m = svg.getScreenCTM();
return {
  ctm: [m.a, m.b, m.c, m.d, m.e, m.f],
  host: rect(document.getElementById('map-host')),
  area: rect(document.getElementById('map-area')),
  legend: rect(document.getElementById('legend')),
  scale: rect(document.getElementById('live-scale')),
  scaleLine: document.getElementById('scale-line').getBoundingClientRect().width,
  scaleText: document.getElementById('scale-text').textContent,
  player: rect(document.getElementById('player')),
  labels: [...svg.querySelectorAll('g.labels text')].map((el) => [el.getAttribute('transform'), rect(el)]),
  reach: [...document.querySelectorAll('#reach circle')].map((el) => [Number(el.dataset.units), rect(el),
    getComputedStyle(document.getElementById('reach')).display !== 'none']),
  follow: document.getElementById('follow').checked,
  time: window.replay.time, hash: location.hash, playing: window.replay.playing,
};
"""


def centre(r):
    return ((r[0] + r[2]) / 2, (r[1] + r[3]) / 2)


def check_view(checker, page):
    """On one page, what does not depend on the run: the view follows the player while playing
    until a drag; the rings around him; the address while playing and at an event; one scale bar,
    right at any zoom; the scale bar and the legend stay put as the map zooms and pans; the labels
    stay by their sites."""
    b = checker.browser
    d = b.driver
    fault = lambda what: checker.fault(page, what)  # noqa: E731
    checker.console(page, b.open(page.html), "on load")
    if 'id="scale-bar"' in page.text or b.js("return document.querySelectorAll('#live-scale').length") != 1:
        fault("the page shows more than one scale bar")

    def check_furniture(view, where):
        units = float(view["scaleText"].split()[0])
        want = units * page.map["scale"] * view["ctm"][0]
        if abs(view["scaleLine"] - want) > 1:
            fault(f"{where}: the scale bar is {view['scaleLine']:.1f} px for {units} units, the map {want:.1f} px")
        if view["legend"][1] < view["area"][3] - 0.5:
            fault(f"{where}: the legend {view['legend']} lies on the map {view['area']}")
        for transform, r in view["labels"]:
            site = page.to_screen(view["ctm"], [float(v) for v in re.match(r"translate\(([^,]+),([^)]+)\)", transform).groups()])
            if not (view["host"][0] <= site[0] <= view["host"][2] and view["host"][1] <= site[1] <= view["host"][3]):
                continue
            # Beside the site, or zoomed in, beside the members that may stand around it.
            gap = math.hypot(max(r[0] - site[0], 0, site[0] - r[2]), max(r[1] - site[1], 0, site[1] - r[3]))
            if gap > 20 + FORMATION_UNITS * page.map["scale"] * view["ctm"][0]:
                fault(f"{where}: a label lies {gap:.0f} px from its site")

    # Still while zooming and panning; the labels by their sites at every zoom, zoomed in on the
    # first one's site.
    host = d.find_element(By.ID, "map-host")
    first = b.js(READ_VIEW)
    check_furniture(first, "the whole map")
    transform = first["labels"][0][0]
    site = page.to_screen(first["ctm"], [float(v) for v in re.match(r"translate\(([^,]+),([^)]+)\)", transform).groups()])
    for step in range(3):
        ActionChains(d).scroll_from_origin(ScrollOrigin.from_viewport(int(site[0]), int(site[1])), 0, -400).perform()
        view = b.js(READ_VIEW)
        check_furniture(view, f"zoomed in {step + 1} times")
        if view["legend"] != first["legend"] or view["scale"][:2] != first["scale"][:2]:
            fault(f"zoomed in {step + 1} times: the legend went from {first['legend']} to {view['legend']}, the "
                  f"scale bar from {first['scale']} to {view['scale']}")
    ActionChains(d).move_to_element(host).click_and_hold().move_by_offset(-70, 40).release().perform()
    view = b.js(READ_VIEW)
    if view["legend"] != first["legend"] or view["scale"][:2] != first["scale"][:2]:
        fault("dragging the map moved the legend or the scale bar")
    if view["follow"]:
        fault("a drag left the view following the player")

    # Following the player while playing, and the address keeping up.
    start = page.events[0]["pos"]
    b.js("window.replay.zoomTo(arguments[0], arguments[1], 300); document.getElementById('follow').click()", *start[:2])
    b.js("window.replay.seek(0); window.replay.play()")
    samples = []
    for _ in range(8):
        time.sleep(0.15)
        samples.append(b.js(READ_VIEW))
    b.js("window.replay.pause()")
    hashes = set()
    for view in samples:
        if not view["playing"]:
            continue
        off = math.dist(centre(view["player"]), centre(view["host"]))
        if off > 1.5:
            fault(f"following at {view['time']:.1f} s, the player is {off:.1f} px from the middle")
        moment = re.fullmatch(r"#t=([0-9.]+)", view["hash"])
        if not moment or not view["time"] - 60 * 0.6 <= float(moment[1]) <= view["time"] + 1e-6:
            fault(f"playing at {view['time']:.1f} s, the address says {view['hash']}")
        hashes.add(view["hash"])
    if len(hashes) < 3:
        fault(f"the address took {len(hashes)} values over {len(samples) * 0.15:.1f} s of play")

    # A drag stops the following: play goes on, the view stays.
    ActionChains(d).move_to_element(host).click_and_hold().move_by_offset(50, 0).release().perform()
    box = b.js("return document.querySelector('#map-host > svg').getAttribute('viewBox')")
    b.js("window.replay.play()")
    t = b.js("return window.replay.time")
    checker.wait_for(f"window.replay.time > {t} + 5")
    b.js("window.replay.pause()")
    if b.js("return document.querySelector('#map-host > svg').getAttribute('viewBox')") != box:
        fault("after a drag the view still followed the player")
    b.js("document.getElementById('follow').click()")
    view = b.js(READ_VIEW)
    if math.dist(centre(view["player"]), centre(view["host"])) > 1.5:
        fault("ticking follow did not bring the player to the middle")

    # The rings around the player, to scale.
    b.js("document.getElementById('rings').click()")
    view = b.js(READ_VIEW)
    if [r[0] for r in view["reach"]] != [50, 100, 150] or not all(r[2] for r in view["reach"]):
        fault(f"the rings around the player: {view['reach']}")
    for units, r, _ in view["reach"]:
        want = units * page.map["scale"] * view["ctm"][0]
        if abs((r[2] - r[0]) / 2 - want) > 1 or math.dist(centre(r), centre(view["player"])) > 1:
            fault(f"the {units}-unit ring is {r}, around the player at {centre(view['player'])} it is {want:.1f} px")
    b.js("document.getElementById('rings').click()")
    if any(r[2] for r in b.js(READ_VIEW)["reach"]):
        fault("unticking rings left them shown")

    # An event chosen is named in the address by its line in the log, which tells it from the
    # other events of its moment; the link opens at that event, and a new one moves there.
    events = page.events
    i = next(i for i in range(1, len(events) - 1) if events[i - 1]["t"] == events[i]["t"] == events[i + 1]["t"])
    b.js("window.replay.seekEvent(arguments[0])", i)
    if not checker.wait_for(f"location.hash === '#e={i + 1}'", 2):
        fault(f"at event {i} the address says {b.js('return location.hash')}")
    checker.console(page, b.open(page.html, f"e={i + 1}", anchor=True), "opened at an event")
    at = b.js("return [window.replay.eventIndex, window.replay.time, document.querySelector('#events li.current').dataset.index]")
    if at != [i, events[i]["t"], str(i)]:
        fault(f"#e={i + 1} opened at event {at[0]}, {at[1]} s, with event {at[2]} marked")
    b.js("location.hash = arguments[0]", f"#e={i}")
    if not checker.wait_for(f"window.replay.eventIndex === {i - 1}", 2):
        fault(f"a new address #e={i} did not go to event {i - 1}")


def check_damaged(checker, page, work):
    """A page whose data block is cut short shows its message, and nothing in the console."""
    damaged = work / "damaged.html"
    text = re.sub(r'(id="replay-data">)(.{200}).*?(</script>)', r"\1\2\3", page.text, count=1, flags=re.S)
    damaged.write_text(text, encoding="utf-8")
    browser = checker.browser
    messages = browser.open(str(damaged))
    checker.console(page, messages, "of the damaged page")
    box = browser.driver.find_element(By.ID, "failure")
    if not browser.js("return window.replay.failed") or not box.is_displayed() or "damaged" not in box.text:
        checker.fault(page, f"the damaged page shows no message: {box.text!r}")
    if browser.driver.find_element(By.ID, "app").is_displayed():
        checker.fault(page, "the damaged page still shows the player")


def usable_ms(browser, page, loads):
    """Milliseconds from navigation to the page ready for use, over several loads."""
    times = []
    for _ in range(loads):
        browser.open(page.html)
        times.append(browser.js("return window.replay.readyMs"))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", required=True)
    parser.add_argument("--scenarios", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--bench", action="store_true", help="time the largest page to become usable")
    parser.add_argument("--screenshot", help="write the default scenario's page as a PNG here")
    parser.add_argument("--only", help="check this one scenario (its file name without .json)")
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    scenarios = sorted(pathlib.Path(args.scenarios).glob(f"{args.only or '*'}.json"))
    if not scenarios:
        print(f"replay test: no scenario in {args.scenarios}", file=sys.stderr)
        return 2

    browser = Browser()
    try:
        if args.screenshot:
            page = make_page(args.sim, pathlib.Path(args.scenarios) / "default.json", work)
            # The fight at the first ambush: members standing and fallen, a line being spoken, the
            # rings around the player.
            fallen = [e for e in page.events if e["event"] == "member-dead"]
            site = next(e for e in page.events if e["event"] == "ambush")["site"]
            browser.open(page.html, round(fallen[1]["t"] + 1, 1))
            browser.js("window.replay.zoomTo(arguments[0] + 10, arguments[1], 190);"
                       "document.getElementById('rings').click()", *site[:2])
            browser.driver.save_screenshot(args.screenshot)
            print(f"screenshot written to {args.screenshot}")
            return 0
        if args.bench:
            pages = [make_page(args.sim, s, work) for s in scenarios]
            page = max(pages, key=lambda p: len(p.text))
            times = usable_ms(browser, page, 11)[1:]  # the first load warms the browser's caches
            print(f"{pathlib.Path(page.html).name}: {len(page.text)} bytes, {len(page.events)} events; usable after "
                  f"{statistics.median(times):.0f} ms (median of {len(times)} loads, "
                  f"{min(times):.0f} to {max(times):.0f} ms)")
            return 0

        checker = Checker(browser)
        for scenario in scenarios:
            page = make_page(args.sim, scenario, work)
            checker.check_scenario(page)
            if scenario.stem == "death-mid-lines":
                check_lines_over_a_dead_player(checker, page)
            if scenario.stem == "default":
                check_view(checker, page)
                check_damaged(checker, page, work)
            print(f"{scenario.name}: {len(page.text)} bytes, checked")
        for fault in checker.faults:
            print("FAIL " + fault)
        return 1 if checker.faults else 0
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
