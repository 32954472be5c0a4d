#!/usr/bin/env python3
"""Runs clang-tidy over the tracked C++ sources of build/compile_commands.json, side by side.

A source whose preprocessed text, compile command and tidy configuration are those of an earlier
clean run is not checked again (build/clang-tidy-clean/ remembers them), so a run after a small
change costs seconds. Exits non-zero when any source has a finding."""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
CLEAN = os.path.join(BUILD, "clang-tidy-clean")


def tracked_sources():
    listed = subprocess.run(["git", "ls-files", "-z", "--", "*.cpp"], cwd=ROOT, check=True,
                            capture_output=True, text=True).stdout
    return {os.path.join(ROOT, path) for path in listed.split("\0") if path}


def preprocess_command(entry):
    """The entry's compile command, writing the preprocessed text to standard output."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if os.path.basename(words[0]) == "ccache":
        words = words[1:]
    command = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            command.append(word)
    return command + ["-E", "-o", "-"]


def fingerprint(entry, salt):
    text = subprocess.run(preprocess_command(entry), cwd=entry["directory"], check=True,
                          capture_output=True).stdout
    digest = hashlib.sha256(salt)
    digest.update(json.dumps(preprocess_command(entry)).encode())
    digest.update(text)
    return digest.hexdigest()


def check(entry, salt):
    """Nothing when the source is clean, else clang-tidy's report."""
    key = fingerprint(entry, salt)
    stamp = os.path.join(CLEAN, key)
    if os.path.exists(stamp):
        return None
    run = subprocess.run(["clang-tidy", "-p", BUILD, "--quiet", entry["file"]], cwd=ROOT,
                         capture_output=True, text=True)
    report = run.stdout + run.stderr
    if run.returncode != 0 or "warning:" in run.stdout or "error:" in run.stdout:
        return report
    open(stamp, "w").close()
    return None


def main():
    with open(os.path.join(BUILD, "compile_commands.json")) as commands:
        entries = json.load(commands)
    sources = tracked_sources()
    # The tools' own version and the configuration decide what counts as clean.
    version = subprocess.run(["clang-tidy", "--version"], check=True, capture_output=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as config:
        salt = version + config.read()
    todo = [entry for entry in entries if entry["file"] in sources]
    os.makedirs(CLEAN, exist_ok=True)
    jobs = int(os.environ.get("VELLORA_BUILD_JOBS") or os.cpu_count() or 1)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for entry, report in zip(todo, pool.map(lambda e: check(e, salt), todo)):
            if report is not None:
                failed += 1
                print(f"clang-tidy: {os.path.relpath(entry['file'], ROOT)}\n{report}", flush=True)
    print(f"clang-tidy: {len(todo) - failed} of {len(todo)} sources clean")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
