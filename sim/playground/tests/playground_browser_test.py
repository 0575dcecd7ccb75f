#!/usr/bin/python3
"""Opens the playground page from disk in headless Chromium, every host name unresolvable, and
holds it to the native command: every shipped scenario, and files it refuses or warns about, give
through playground.run the command's exit status, error line and event log, byte for byte; Run
shows the same timeline, log and replay; a message points at its line of the editor; a ride played
by its keys, saved as a scenario, replays in the command to the ride's event log. The page makes
no request and logs nothing to the console.

  playground_browser_test.py --page PAGE --sim SIM --scenarios DIR --work DIR     the checks
  ... --screenshot PNG     the picture of a ride in the README, taken mid-ride
  ... --bench              time spent in the module per drawn frame of a ride played in time
"""

import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

FRAME_MS = 1000 / 60  # a display frame at 60 Hz


class Browser:
    """One headless Chromium, fresh profile, network blocked, its requests logged."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="campspawn-chromium-")
        options = webdriver.ChromeOptions()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         "--host-resolver-rules=MAP * ~NOTFOUND", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--window-size=1400,850", f"--user-data-dir={self.profile}"):
            options.add_argument(argument)
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(300)

    def open(self, page):
        self.driver.get("about:blank")
        self.driver.get(pathlib.Path(page).resolve().as_uri())
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script("return !!(window.playground && playground.ready)"))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, *args):
        """Runs `script` as the body of an async function and returns what it resolves to."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "(async (...a) => { " + script + " })(...Array.from(arguments).slice(0, -1))"
            ".then(done, (e) => done({crash: String(e)}));", *args)

    def console(self):
        return self.driver.get_log("browser")

    def requests(self):
        """Every request over a network made since the last call: the page itself, its data and
        its blobs need none, nor do the browser's own pages."""
        made = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if url.split(":", 1)[0].lower() in ("http", "https", "ws", "wss", "ftp"):
                    made.append(url)
        return made

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def native(sim, path, *args):
    return subprocess.run([sim, str(path), *args], capture_output=True, text=True, timeout=300)


def error_line(stderr):
    lines = [l for l in stderr.splitlines() if l.startswith("campspawn-sim: ") and not l.startswith("campspawn-sim: warning: ")]
    return lines[-1][len("campspawn-sim: "):] if lines else ""


def steady(timeline):
    """The lines of a timeline that do not vary from run to run: not the CPU time."""
    out, cpu = [], False
    for line in timeline.splitlines():
        if "CPU/frame" in line:
            cpu = True
            continue
        if cpu and line.startswith("                      "):
            continue
        cpu = False
        out.append(line)
    return "\n".join(out)


class Failures:
    def __init__(self):
        self.lines = []

    def check(self, ok, what):
        if not ok:
            self.lines.append(what)
            print("FAIL " + what, flush=True)


# Files the command refuses or warns about, each with the name the page gives it.
EXTRA_CASES = {
    "unknown-variant.json": '{"variant": "9h", "route": [{"pos": [0, 0, 0]}]}',
    "not-json.json": '{"variant": "8h",\n  "route": [',
    "no-member.json": '{"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [70, 0, 0]}],\n'
                      ' "events": [{"at": 5, "event": "kill-members"}]}',
    "sub/dir/ride.json": '{"variant": "72h", "route": [{"site": {"group": "Bandito", "row": 2}, "offset": [0, 80, 0]},'
                         ' {"site": {"group": "Bandito", "row": 2}}], "end": 120}',
}

# A ride by the page's keys, frame by frame: ride south into Swamp camp 0 and stop by it, a member
# falls, the player dies and is back, turns and rides on, sleeps, and the game is held and resumed.
RIDE = [("ArrowUp", 870), ("ArrowDown", 400), ("k", 200), ("p", 150), ("b", 60), ("ArrowLeft", 1),
        ("ArrowLeft", 1), ("ArrowUp", 300), ("g", 120), ("z", 600), ("h", 60), ("h", 120)]
SCREENSHOT_AFTER = 2  # keys: in the fight, a member down, the approach lines under way


def ride(browser, screenshot=None):
    browser.js("document.querySelector('[data-tab=ride]').click()")
    if not browser.wait_for("return playground.ride.start('Swamp', 0, '8h');"):
        return None
    for i, (key, frames) in enumerate(RIDE):
        note = browser.js("return playground.ride.press(arguments[0])", key)
        if note:
            print(f"  key {key}: {note}")
        browser.js("playground.ride.play(arguments[0])", frames)
        if screenshot and i + 1 == SCREENSHOT_AFTER:
            time.sleep(0.3)
            browser.driver.save_screenshot(str(screenshot))
    browser.js("playground.ride.stop()")
    return browser.js("return {scenario: playground.ride.scenario(), log: playground.ride.log()}")


def check(args):
    failures = Failures()
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    browser = Browser()
    try:
        started = time.monotonic()
        browser.open(args.page)
        print(f"page ready in {time.monotonic() - started:.2f} s")

        # playground.run against the command, for every shipped scenario and the extra cases.
        cases = {p.name: p.read_text() for p in sorted(pathlib.Path(args.scenarios).glob("*.json"))}
        cases.update(EXTRA_CASES)
        for name, text in cases.items():
            path = work / "cases" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
            # The command reads the file by the name the page gives it, from the same folder.
            want = subprocess.run([args.sim, name, "--json", "-"], capture_output=True, text=True,
                                  cwd=work / "cases", timeout=300)
            got = browser.wait_for("return playground.run(a[0], a[1]);", text, name)
            failures.check("crash" not in got, f"{name}: the page's run failed: {got.get('crash')}")
            failures.check(got.get("status") == want.returncode, f"{name}: status {got.get('status')}, the command's {want.returncode}")
            failures.check(got.get("error") == error_line(want.stderr), f"{name}: error {got.get('error')!r}, the command's {error_line(want.stderr)!r}")
            failures.check(got.get("log") == want.stdout, f"{name}: the event log differs from the command's")
        print(f"playground.run: {len(cases)} files as the command plays them")

        # Run, as a person does: the picker, the button, the three results.
        browser.js("const p = document.getElementById('picker'); p.value = 'death.json'; p.dispatchEvent(new Event('change'));"
                   "document.getElementById('run').click();")
        WebDriverWait(browser.driver, 120).until(lambda d: d.execute_script(
            "return document.querySelector('#messages li.status') !== null && !document.getElementById('replay-frame').hidden"))
        shutil.copy(pathlib.Path(args.scenarios) / "death.json", work / "death.json")
        want = subprocess.run([args.sim, "death.json", "--json", "death.jsonl", "--replay", "replay.html"],
                              capture_output=True, text=True, cwd=work, timeout=300)
        shown = browser.js("return {timeline: document.getElementById('timeline').textContent,"
                           " log: document.getElementById('log').textContent}")
        (work / "death.shown.txt").write_text(shown["timeline"])
        (work / "death.txt").write_text(want.stdout)
        failures.check(steady(shown["timeline"]) == steady(want.stdout),
                       "Run: the timeline shown is not the command's (death.shown.txt, death.txt)")
        failures.check(shown["log"] == (work / "death.jsonl").read_text(), "Run: the event log shown is not the command's")
        frame = browser.driver.find_element(By.ID, "replay-frame")
        browser.driver.switch_to.frame(frame)
        WebDriverWait(browser.driver, 30).until(lambda d: d.execute_script("return !!(window.replay && window.replay.ready)"))
        events = browser.js("return document.querySelectorAll('#events li').length")
        browser.driver.switch_to.default_content()
        failures.check(events == len((work / "death.jsonl").read_text().splitlines()),
                       f"Run: the replay lists {events} events")

        # A message points at its line: a bad field on line 5 of the editor.
        bad = '{\n  "variant": "8h",\n  "route": [\n    {"pos": [0, 0, 0]},\n    {"pos": [0, 0], "pause": 1}\n  ]\n}\n'
        browser.js("const e = document.getElementById('scenario'); e.value = arguments[0]; e.dispatchEvent(new Event('input'));"
                   "document.getElementById('run').click();", bad)
        WebDriverWait(browser.driver, 60).until(lambda d: d.execute_script("return document.querySelector('#messages li.status') !== null"))
        pointed = browser.js("const li = document.querySelector('#messages li[data-line]');"
                             "return li ? {line: Number(li.dataset.line), text: li.textContent,"
                             " marked: document.querySelector('#gutter .marked')?.textContent} : null")
        failures.check(pointed is not None and pointed["line"] == 5 and pointed["marked"] == "5",
                       f"a message's line: {pointed}")

        # A ride by the keys, saved, replays in the command to the same log.
        rode = ride(browser)
        failures.check(rode is not None, "the ride did not start")
        if rode:
            (work / "ride.json").write_text(rode["scenario"])
            want = native(args.sim, work / "ride.json", "--strict", "--json", "-")
            failures.check(want.returncode == 0, f"the ride's file: status {want.returncode}: {want.stderr.strip()}")
            failures.check(want.stdout == rode["log"], "the ride's file replays to another event log")
            kinds = {json.loads(l)["event"] for l in rode["log"].splitlines()}
            for kind in ("ambush", "member-dead", "player-dead", "player-respawned", "sleep", "hold-on", "hold-off"):
                failures.check(kind in kinds, f"the ride has no {kind} event")

        console, requests = browser.console(), browser.requests()
        failures.check(console == [], f"console messages: {console}")
        failures.check(requests == [], f"requests: {requests}")
    finally:
        browser.close()
    print(f"{len(failures.lines)} failure(s) in {time.monotonic() - started:.0f} s")
    return 1 if failures.lines else 0


def bench(args):
    """A ride played in time for a while: the module's time per drawn frame that played."""
    browser = Browser()
    try:
        browser.open(args.page)
        browser.js("document.querySelector('[data-tab=ride]').click()")
        browser.wait_for("return playground.ride.startLive('Swamp', 0, '8h');")
        browser.js("playground.ride.press('ArrowUp')")
        time.sleep(30)
        browser.js("playground.ride.press('ArrowDown')")
        time.sleep(30)
        cost = browser.js("return playground.ride.cost()")
        browser.js("playground.ride.stop()")
    finally:
        browser.close()
    print(f"{cost['draws']} drawn frames played: {cost['mean']:.3f} ms each in the module on average "
          f"({cost['mean'] / FRAME_MS:.1%} of a 60 Hz frame), {cost['most']:.1f} ms at most")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--scenarios", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--bench", action="store_true")
    args = parser.parse_args()
    args.sim = str(pathlib.Path(args.sim).resolve())
    if args.bench:
        return bench(args)
    if args.screenshot:
        browser = Browser()
        try:
            browser.open(args.page)
            ride(browser, pathlib.Path(args.screenshot))
        finally:
            browser.close()
        return 0
    return check(args)


if __name__ == "__main__":
    sys.exit(main())
