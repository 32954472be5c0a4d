"""Typing in the desktop program's real window beside a bare WebKitGTK window holding one text
area, in one run under Xvfb: keys typed with xdotool at 15 a second into a field of each screen,
the page process's CPU per key in clock ticks, and the settle time (from the last key until the
field on screen stops changing). The program's fields are found and scrolled into view through
WebKitWebDriver; the clicks and keys are the X server's own, as a person's are. Run inside a
private network namespace (scripts/bench.sh does)."""

import argparse
import hashlib
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop",
                                "tests"))
from desktop_window_bench import load, process_tree, screen_dump
from review_export_window_test import backend_ready, call, complete_project, PROJECT_NAME
from window_harness import Display, Layout, WebDriver, port_free, wait_until, xdotool

ROUNDS = 3
TEXT = "Reads aloud with a steady pace and good phrasing "
# 15 characters a second: a steady typist.
KEY_DELAY_MS = 66
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# The field counts as settled once it has not changed for this long.
STILL_SECONDS = 1.5
SETTLE_LIMIT_SECONDS = 30
# Before a round the page process must have fallen idle: at most a few ticks over QUIET_SECONDS
# (an idle WebKit page process still spends 2-4 ticks a second on its timers).
QUIET_SECONDS = 1.0
QUIET_TICKS = 5
QUIET_LIMIT_SECONDS = 20
# As /proc names it: a process's name is cut to 15 characters.
PAGE_PROCESS = "WebKitWebProcess"[:15]
# A caret that blinks would keep every field changing.
GTK_SETTINGS = "[Settings]\ngtk-cursor-blink=false\n"
# The bare window's text area, in its page's coordinates (bench/bare_web_window.cpp).
BARE_AREA = {"x": 100, "y": 100, "width": 640, "height": 160}
AT_A_GLANCE_SECTIONS = [
    ("strengths", "Student Strengths"), ("interests", "Interests & Motivators"),
    ("needs", "Areas of Need"), ("strategies", "Effective Strategies"),
    ("communication", "Communication Tips"), ("behavior", "Behavioral Supports"),
    ("safety", "Medical or Safety Considerations"), ("reminders", "Staff Reminders")]
REFERENCE = "Student Setup: student name"

# (name, navigation item, button to press first or None, the field's selector). A dialog's field
# is looked for in the dialog.
TARGETS = [
    (REFERENCE, "Student Setup", None, "#student-name"),
    ("Student Setup: case manager notes", "Student Setup", None, "#case-manager-notes"),
    ("Dashboard: search", "Dashboard", None, "input[aria-label='Search projects']"),
    ("Settings: case manager first name", "Dashboard", "Case Manager Profile",
     "[role=dialog] input"),
    ("At-a-Glance: first section", "At-a-Glance", None, "#at-a-glance-strengths"),
    ("At-a-Glance: last section", "At-a-Glance", None, "#at-a-glance-reminders"),
    ("Goal Builder: statement", "Goal Builder", None, "#goal-statement"),
    ("Data Sheets: notes for staff", "Data Sheets", None, "#data-sheet-notes"),
    ("Staff Notes: staff directions", "Observation Sheets", None, "#observation-form-notes"),
    ("Custom Pages: page title", "Observation Sheets", "Add Custom Page",
     "[id^=custom-page-title-]"),
    ("Custom Pages: page content", "Observation Sheets", None,
     "[id^=custom-page-content-] [contenteditable=true], [id^=custom-page-content-]"
     "[contenteditable=true]"),
]

CLICK_BUTTON = """
const [scope, text] = arguments;
const root = scope === 'nav' ? document.querySelector('nav') : document;
const button = [...root.querySelectorAll('button')]
  .find((b) => b.innerText.trim().split('\\n')[0] === text && !b.disabled);
if (!button) return false;
button.click();
return true;
"""

# The field brought to the middle of the view; its rectangle in the view's coordinates.
FIELD_RECT = """
const field = document.querySelector(arguments[0]);
if (!field || !field.getClientRects().length) return null;
field.scrollIntoView({block: 'center', behavior: 'instant'});
const r = field.getBoundingClientRect();
return {x: r.x, y: r.y, width: r.width, height: r.height};
"""

FOCUSED = "return document.activeElement && document.activeElement.matches(arguments[0]);"


def page_processes(root):
    found = []
    for member in process_tree(root):
        try:
            with open(f"/proc/{member}/comm") as file:
                if file.read().strip() == PAGE_PROCESS:
                    found.append(member)
        except OSError:
            pass
    return found


def ticks(pids):
    """User and system clock ticks spent so far by these processes."""
    total = 0
    for pid in pids:
        with open(f"/proc/{pid}/stat") as file:
            fields = file.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total


def wait_quiet(pids):
    def quiet():
        before = ticks(pids)
        time.sleep(QUIET_SECONDS)
        return ticks(pids) - before <= QUIET_TICKS
    wait_until(quiet, "the page process to fall idle", QUIET_LIMIT_SECONDS)


def region_digest(display, rect):
    """A digest of the screen's pixels inside rect (the window sits at the screen's top left)."""
    dump, pixels, bytes_per_line = screen_dump(display)
    left, width = int(rect["x"]), int(rect["width"])
    digest = hashlib.blake2b()
    for row in range(int(rect["y"]), int(rect["y"] + rect["height"])):
        start = pixels + row * bytes_per_line + left * 4
        digest.update(dump[start:start + width * 4])
    return digest.digest()


def type_round(display, pids, rect):
    """Clicks into the field, types TEXT and waits until the field stops changing; answers
    (ticks per key, settle seconds)."""
    x = int(rect["x"] + rect["width"] - 24)
    y = int(rect["y"] + min(rect["height"] / 2, 16))
    xdotool(display, "mousemove", str(x), str(y), "click", "1")
    xdotool(display, "key", "ctrl+End")
    wait_quiet(pids)
    before = ticks(pids)
    xdotool(display, "type", "--delay", str(KEY_DELAY_MS), TEXT)
    last_key = time.monotonic()
    last_change = last_key
    shown = region_digest(display, rect)
    while time.monotonic() - last_change < STILL_SECONDS:
        if time.monotonic() - last_key > SETTLE_LIMIT_SECONDS:
            break
        now_shown = region_digest(display, rect)
        if now_shown != shown:
            shown, last_change = now_shown, time.monotonic()
    return (ticks(pids) - before) / len(TEXT), last_change - last_key


def measure(display, pids, rect, count):
    rounds = [type_round(display, pids, rect) for _ in range(count)]
    return (statistics.median(per_key for per_key, _ in rounds),
            statistics.median(settle for _, settle in rounds))


def bare_textarea(options, work, rounds):
    display = Display()
    config = os.path.join(work, "bare-config")
    write_gtk_settings(config)
    env = {**os.environ, "DISPLAY": display.name, "NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11",
           "XDG_CONFIG_HOME": config}
    process = subprocess.Popen([options.bare_window, "--textarea"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        pids = wait_until(lambda: page_processes(process.pid), "the bare window's page process")
        time.sleep(2)
        result = measure(display, pids, BARE_AREA, rounds)
        display.screenshot(os.path.join(work, "bare-textarea.png"))
        return result
    finally:
        process.terminate()
        process.wait()
        display.close()


def write_gtk_settings(config_home):
    folder = os.path.join(config_home, "gtk-3.0")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as file:
        file.write(GTK_SETTINGS)


def seed_project():
    settings = call("GET", "/projects/app-settings")
    call("PUT", "/projects/app-settings", {**settings, "terminology_preference": "sped"})
    project = complete_project()
    # Every section a new project starts with, as a user meets them.
    call("PUT", f"/projects/{project['id']}/at-a-glance", {"sections": [
        {"id": key, "title": title, "content": "", "enabled": True, "position": position}
        for position, (key, title) in enumerate(AT_A_GLANCE_SECTIONS)]})


def program_fields(options, work, report):
    wait_until(port_free, "the backend port to be free")
    display = Display()
    layout = Layout(os.path.join(work, "program"), options.program, options.backend,
                    options.assets)
    write_gtk_settings(os.path.join(layout.home, "config"))
    driver = WebDriver(layout, display)
    rounds = options.rounds
    results = {}
    try:
        wait_until(backend_ready, "the backend")
        seed_project()
        driver.execute("location.reload()")
        wait_until(lambda: driver.execute(
            "return [...document.querySelectorAll('article h3')]"
            ".some((h) => h.innerText.trim() === arguments[0])", PROJECT_NAME), "the dashboard")
        wait_until(lambda: driver.execute(CLICK_BUTTON, "main", "Continue"), "the project")
        pids = wait_until(lambda: page_processes(driver.program_pid), "the page process")
        for name, screen, button, selector in TARGETS:
            if options.only not in name and name != REFERENCE:
                continue
            wait_until(lambda: driver.execute(CLICK_BUTTON, "nav", screen), f"the {screen} item")
            if button:
                wait_until(lambda: driver.execute(CLICK_BUTTON, "main", button), button)
            wait_until(lambda: driver.execute(FIELD_RECT, selector), name)
            # Once the screen has settled after its opening and the scroll.
            time.sleep(1)
            rect = driver.execute(FIELD_RECT, selector)
            results[name] = measure(display, pids, rect, rounds)
            display.screenshot(os.path.join(work, name.replace(": ", "-").replace(" ", "-")
                                            + ".png"))
            if not driver.execute(FOCUSED, selector):
                raise AssertionError(f"the keys for {name} went elsewhere")
            report(name, results)
            if button and "dialog" in selector:
                xdotool(display, "key", "Escape")
        return results
    finally:
        driver.quit()
        display.close()


def main():
    parser = argparse.ArgumentParser()
    for name in ["program", "backend", "assets", "bare-window", "work"]:
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--rounds", type=int, default=ROUNDS)
    parser.add_argument("--only", default="", help="only the fields whose name holds this text "
                        "(Student Setup's student name, the reference, is always measured)")
    options = parser.parse_args()
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    os.makedirs(options.work, exist_ok=True)
    print(f"  machine before: {load()} on {os.cpu_count()} CPUs")
    print(f"  {len(TEXT)} keys at {1000 // KEY_DELAY_MS} a second, median of {options.rounds} "
          f"rounds; the page process's CPU in ticks ({TICKS_PER_SECOND} a second)")
    bare_per_key, bare_settle = bare_textarea(options, options.work, options.rounds)
    print(f"    {'field':<36} {'ticks/key':>9} {'x name':>7} {'x bare':>7} {'settle':>8}")
    print(f"    {'bare WebKitGTK textarea':<36} {bare_per_key:>9.2f} {'':>7} {'1.00':>7} "
          f"{bare_settle * 1000:>6.0f}ms", flush=True)

    def report(name, results):
        per_key, settle = results[name]
        reference = results[REFERENCE][0]
        print(f"    {name:<36} {per_key:>9.2f} {per_key / reference:>7.2f} "
              f"{per_key / bare_per_key:>7.2f} {settle * 1000:>6.0f}ms", flush=True)

    program_fields(options, options.work, report)
    print(f"  machine after: {load()}")


if __name__ == "__main__":
    main()
