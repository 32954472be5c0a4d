"""The desktop program's memory, idle on the dashboard, process by process (PSS), beside a bare
GTK + WebKitGTK window showing a static page; both under Xvfb, measured in turn in one run.
Run inside a private network namespace (scripts/bench.sh does).

  page_memory_bench.py --program VELLORA --backend BACKEND --assets ASSETS --bare BARE --work DIR
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop",
                                "tests"))
from window_harness import (Display, Layout, children_of, close_directly, port_free,
                            start_directly, wait_until)

RUNS = 3
# After the start: the splash's 1.4 s minimum and its fade, the first list, then the page idle.
SETTLE_SECONDS = 12
STATIC_PAGE = "<!doctype html><title>Bare</title><p>A static page.</p>"


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as file:
        return next(int(line.split()[1]) for line in file if line.startswith("Pss:"))


def name_of(pid):
    exe = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    return {"WebKitWebProcess": "page", "WebKitNetworkProcess": "network"}.get(exe, exe)


def tree_pss(root):
    """PSS in MiB by process name over the whole tree under `root`, `root` included."""
    figures = {}
    pending = [root]
    while pending:
        pid = pending.pop()
        try:
            name = "window" if pid == root else name_of(pid)
            figures[name] = figures.get(name, 0) + pss_kib(pid) / 1024
            pending += children_of(pid)
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended meanwhile
    return figures


def program_run(options, run):
    wait_until(port_free, "the backend port to be free")
    display = Display()
    layout = Layout(os.path.join(options.work, f"run-{run}"), options.program, options.backend,
                    options.assets)
    process, _ = start_directly(layout, display)
    try:
        time.sleep(SETTLE_SECONDS)
        return tree_pss(process.pid)
    finally:
        close_directly(process)
        display.close()


def bare_run(options, run):
    page = os.path.join(options.work, f"bare-{run}.html")
    with open(page, "w") as file:
        file.write(STATIC_PAGE)
    display = Display()
    env = dict(os.environ, DISPLAY=display.name)
    process = subprocess.Popen([options.bare, "file://" + page], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)
        return tree_pss(process.pid)
    finally:
        process.terminate()
        process.wait(timeout=30)
        display.close()


def main():
    parser = argparse.ArgumentParser()
    for name in ("program", "backend", "assets", "bare", "work"):
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    os.makedirs(options.work, exist_ok=True)
    program, bare = [], []
    for run in range(RUNS):
        program.append(program_run(options, run))
        bare.append(bare_run(options, run))
    print("== desktop memory idle on the dashboard, PSS (median of %d; load %s)" % (
        RUNS, " ".join(open("/proc/loadavg").read().split()[:3])))
    for label, runs in (("program", program), ("bare window", bare)):
        names = sorted({name for figures in runs for name in figures})
        cells = ", ".join("%s %.0f MiB" % (name, statistics.median(f.get(name, 0) for f in runs))
                          for name in names)
        total = statistics.median(sum(f.values()) for f in runs)
        print("  %-12s total %.0f MiB: %s" % (label, total, cells))
    page = statistics.median(f.get("page", 0) for f in program)
    bare_page = statistics.median(f.get("page", 0) for f in bare)
    print("  page process against the bare window's: %.0f MiB against %.0f MiB (%.2f times)" % (
        page, bare_page, page / bare_page if bare_page else 0))


if __name__ == "__main__":
    main()
