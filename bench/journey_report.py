"""Prints the journey benchmark's figures, written by the journey window test's --bench run."""

import json
import sys


def main():
    with open(sys.argv[1]) as file:
        figures = json.load(file)
    wall = figures["wall_seconds"]
    rows = [
        ("journey wall time", wall, ""),
        ("  program's own waits", figures["program_wait_seconds"],
         f"{figures['program_waits']} waits: the splash minimum and the autosave delays"),
        ("  the test's own pauses", figures["test_pause_seconds"],
         "pictures settling, save dialogs laid out"),
        ("  the rest", figures["rest_seconds"], f"{100 * figures['rest_seconds'] / wall:.0f} %"),
    ]
    for label, seconds, note in rows:
        print(f"{label:24} {seconds:8.2f} s  {note}".rstrip())
    total = figures["rss_total_kib"] / 1024
    print(f"resident memory of the program's process tree at the end: {total:.0f} MiB")
    by_name = {}
    for process, kib in figures["rss_kib"].items():
        name = process.split("[")[0]
        by_name[name] = by_name.get(name, 0) + kib
    for name, kib in sorted(by_name.items(), key=lambda item: -item[1]):
        print(f"  {name:22} {kib / 1024:8.0f} MiB")


if __name__ == "__main__":
    main()
