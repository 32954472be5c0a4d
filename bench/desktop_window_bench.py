"""The desktop program from its start to the page's first paint and to the backend's first
/health answer, and its memory with the page loaded; several fresh starts, measured side by side.
Run inside a private network namespace (scripts/bench.sh does). No WebDriver: a driven session
reloads the page, which would hide the program's own start."""

import argparse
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
HEALTH = "http://127.0.0.1:8765/api/v1/health"
# The window opens at the top left of the bare X screen; its middle shows the page.
PROBE_POINT = (640, 410)
BLANK_PIXELS = {(255, 255, 255), (0, 0, 0)}


def probe_pixel(display):
    """The colour at PROBE_POINT of the whole screen, read through xwd (fast enough to poll)."""
    dump = subprocess.run(["xwd", "-display", display.name, "-root", "-silent"],
                          capture_output=True, check=True).stdout
    fields = struct.unpack(">13I", dump[:52])
    header_size, bytes_per_line = fields[0], fields[12]
    colour_count = struct.unpack(">I", dump[76:80])[0]
    pixels = header_size + colour_count * 12
    x, y = PROBE_POINT
    blue, green, red = dump[pixels + y * bytes_per_line + x * 4:][:3]
    return red, green, blue


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as file:
        return next(int(line.split()[1]) for line in file if line.startswith("VmRSS"))


def health_answered():
    try:
        with urllib.request.urlopen(HEALTH, timeout=1) as response:
            return response.status == 200
    except OSError:
        return False


def one_start(options, run):
    wait_until(port_free, "the backend port to be free")
    display = Display()
    layout = Layout(os.path.join(options.work, f"run-{run}"), options.program, options.backend,
                    options.assets)
    started = time.monotonic()
    process, _ = start_directly(layout, display)
    try:
        health = {}
        watcher = threading.Thread(target=lambda: health.update(
            at=wait_until(health_answered, "the backend's health", timeout=120)
            and time.monotonic() - started))
        watcher.start()
        wait_until(lambda: probe_pixel(display) not in BLANK_PIXELS, "the first paint", 120)
        paint_at = time.monotonic() - started
        watcher.join()
        time.sleep(2)
        backend = os.path.join(layout.app_dir, "vellora-backend")
        web_processes = [child for child in children_of(process.pid)
                         if os.readlink(f"/proc/{child}/exe") != backend]
        program_rss = rss_kib(process.pid)
        total_rss = program_rss + sum(rss_kib(child) for child in web_processes)
        return paint_at * 1000, health["at"] * 1000, program_rss / 1024, total_rss / 1024
    finally:
        close_directly(process)
        display.close()


def main():
    parser = argparse.ArgumentParser()
    for name in ["program", "backend", "assets", "work"]:
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    results = [one_start(options, run) for run in range(RUNS)]
    paint, health, program, total = (statistics.median(column) for column in zip(*results))
    print(f"  start to the page's first paint: median {paint:.0f} ms ({RUNS} fresh starts)")
    print(f"  start to the backend's first /health answer: median {health:.0f} ms")
    print(f"  RSS with the page loaded: {program:.0f} MiB the program, "
          f"{total:.0f} MiB with its web processes (backend not counted)")


if __name__ == "__main__":
    main()
