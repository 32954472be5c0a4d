"""Prints the journey benchmark's figures, written by the journey window test's --bench run."""

import json
import sys


def main():
    with open(sys.argv[1]) as file:
        figures = json.load(file)
    wall = figures["wall_seconds"]
    waits = figures["program_wait_seconds"]
    print(f"journey wall time      {wall:8.2f} s")
    print(f"  program's own waits  {waits:8.2f} s  ({figures['program_waits']} waits: the splash "
          f"minimum and the autosave delays)")
    print(f"  the test's own pauses{figures['test_pause_seconds']:8.2f} s  (pictures settling, save dialogs)")
    print(f"  the rest             {figures['rest_seconds']:8.2f} s  ({100 * figures['rest_seconds'] / wall:.0f} %)")
    print(f"resident memory, whole process tree at the end: {figures['rss_total_kib'] / 1024:.0f} MiB")
    by_name = {}
    for process, kib in figures["rss_kib"].items():
        name = process.split("[")[0]
        by_name[name] = by_name.get(name, 0) + kib
    for name, kib in sorted(by_name.items(), key=lambda item: -item[1]):
        print(f"  {name:22} {kib / 1024:8.0f} MiB")


if __name__ == "__main__":
    main()
