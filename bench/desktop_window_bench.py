"""The desktop program beside a bare GTK + WebKitGTK window showing a static page, in one run:
start to the backend's first /health answer, start to the first picture of the window, and the
proportional memory (PSS) of each one's whole process tree idle (the program on its dashboard).
Fresh starts alternate between the two. Run inside a private network namespace (scripts/bench.sh
does). No WebDriver: a driven session reloads the page, which would hide the program's own
start."""

import argparse
import json
import os
import statistics
import struct
import subprocess
import sys
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop",
                                "tests"))
from window_harness import (Display, Layout, children_of, close_directly, port_free,
                            start_directly, wait_until)

RUNS = 5
API = "http://127.0.0.1:8765/api/v1"
# The window opens at the top left of the bare X screen; its middle shows the page.
PROBE_POINT = (640, 410)
BLANK_PIXELS = {(255, 255, 255), (0, 0, 0)}
# Long enough for the splash to give way to the dashboard and the page to fall idle.
IDLE_SECONDS = 12
HEALTH_POLL_SECONDS = 0.005
HEALTH_TIMEOUT_SECONDS = 120
MIB = 1024


def screen_dump(display):
    """The whole screen through xwd (fast enough to poll): the dump, where its pixels start and
    the bytes of one row (four bytes a pixel, blue first)."""
    dump = subprocess.run(["xwd", "-display", display.name, "-root", "-silent"],
                          capture_output=True, check=True).stdout
    fields = struct.unpack(">13I", dump[:52])
    header_size, bytes_per_line = fields[0], fields[12]
    colour_count = struct.unpack(">I", dump[76:80])[0]
    return dump, header_size + colour_count * 12, bytes_per_line


def probe_pixel(display):
    """The colour at PROBE_POINT of the whole screen."""
    dump, pixels, bytes_per_line = screen_dump(display)
    x, y = PROBE_POINT
    blue, green, red = dump[pixels + y * bytes_per_line + x * 4:][:3]
    return red, green, blue


def health_answered():
    try:
        with urllib.request.urlopen(API + "/health", timeout=1) as response:
            return response.status == 200
    except OSError:
        return False


def health_ms(started):
    """Start to the first /health answer, polled finely: the figure is a few tens of ms."""
    deadline = started + HEALTH_TIMEOUT_SECONDS
    while not health_answered():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for the backend's health")
        time.sleep(HEALTH_POLL_SECONDS)
    return (time.monotonic() - started) * 1000


def call(method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(API + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as response:
        return json.loads(response.read() or b"null")


def process_tree(pid):
    tree = [pid]
    for child in children_of(pid):
        tree += process_tree(child)
    return tree


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as file:
            return next(int(line.split()[1]) for line in file if line.startswith("Pss:"))
    except (OSError, StopIteration):
        return 0


def tree_pss(pid):
    """{process name: PSS in KiB} over the whole tree, processes of one name summed."""
    parts = {}
    for member in process_tree(pid):
        try:
            with open(f"/proc/{member}/comm") as file:
                name = file.read().strip()
        except OSError:
            continue
        parts[name] = parts.get(name, 0) + pss_kib(member)
    return parts


def first_paint_ms(display, started):
    wait_until(lambda: probe_pixel(display) not in BLANK_PIXELS, "the first paint", 120)
    return (time.monotonic() - started) * 1000


def desktop_start(options, run, idle):
    wait_until(port_free, "the backend port to be free")
    display = Display()
    layout = Layout(os.path.join(options.work, f"desktop-{run}"), options.program,
                    options.backend, options.assets)
    if idle:
        seed_terminology(options, layout)
    started = time.monotonic()
    process, _ = start_directly(layout, display)
    try:
        health = {}
        watcher = threading.Thread(target=lambda: health.update(at=health_ms(started)))
        watcher.start()
        paint = first_paint_ms(display, started)
        watcher.join()
        memory = None
        if idle:
            time.sleep(IDLE_SECONDS)
            memory = tree_pss(process.pid)
            display.screenshot(os.path.join(options.work, "desktop-idle.png"))
        return paint, health["at"], memory
    finally:
        close_directly(process)
        display.close()


def bare_start(options, run, idle):
    display = Display()
    env = {**os.environ, "DISPLAY": display.name, "NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11"}
    started = time.monotonic()
    process = subprocess.Popen([options.bare_window], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        paint = first_paint_ms(display, started)
        memory = None
        if idle:
            time.sleep(IDLE_SECONDS)
            memory = tree_pss(process.pid)
            display.screenshot(os.path.join(options.work, "bare-idle.png"))
        return paint, memory
    finally:
        process.terminate()
        process.wait()
        display.close()


def seed_terminology(options, layout):
    """A district abbreviation already chosen, so that the program opens on its dashboard."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("VELLORA_")}
    env.update(VELLORA_APP_DATA_DIR=layout.app_data, VELLORA_RESOURCE_DIR=layout.app_dir)
    backend = subprocess.Popen([options.backend], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_until(health_answered, "the seeding backend")
        settings = call("GET", "/projects/app-settings")
        call("PUT", "/projects/app-settings", {**settings, "terminology_preference": "ess"})
    finally:
        close_directly(backend)


def load():
    return "load average %.2f %.2f %.2f" % os.getloadavg()


def print_memory(name, parts):
    total = sum(parts.values())
    detail = ", ".join(f"{process} {kib / MIB:.0f}" for process, kib in
                       sorted(parts.items(), key=lambda item: -item[1]))
    print(f"    {name}: {total / MIB:.0f} MiB ({detail})")
    return total


def main():
    parser = argparse.ArgumentParser()
    for name in ["program", "backend", "assets", "bare-window", "work"]:
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    print(f"  machine before: {load()} on {os.cpu_count()} CPUs")
    desktop, bare = [], []
    for run in range(RUNS):
        idle = run == RUNS - 1
        bare.append(bare_start(options, run, idle))
        desktop.append(desktop_start(options, run, idle))
    print(f"  machine after: {load()}")

    desktop_paint = statistics.median(paint for paint, _, _ in desktop)
    bare_paint = statistics.median(paint for paint, _ in bare)
    health = statistics.median(at for _, at, _ in desktop)
    print(f"  start to the backend's first /health answer: median {health:.0f} ms "
          f"({RUNS} fresh starts)")
    print(f"  start to the first picture of the window: the program {desktop_paint:.0f} ms, "
          f"the bare window {bare_paint:.0f} ms: {desktop_paint / bare_paint:.2f}x")
    print("  PSS of the process tree, idle (MiB):")
    ours = print_memory("the program on its dashboard", desktop[-1][2])
    reference = print_memory("the bare window", bare[-1][1])
    print(f"    ratio: {ours / reference:.2f}x")


if __name__ == "__main__":
    main()
