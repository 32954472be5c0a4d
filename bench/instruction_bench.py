#!/usr/bin/python3
"""Instructions per request under callgrind, for each binary given, on one fixed small scenario.

  instruction_bench.py BACKEND [BACKEND...]

Counts do not depend on the machine's load, so they compare builds where wall-clock is too noisy.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

import business_bench as bench

PROJECTS = 20
AREAS = 3
GOALS = 20
WARM_REQUESTS = 2
COUNTED_REQUESTS = 20
DUMP_WAIT_TRIES = 100
DUMP_WAIT_SECONDS = 0.1


def total_instructions(path):
    with open(path) as dump:
        for line in dump:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    return 0


def dump_counts(pid, out, name):
    """Asks callgrind for a dump and answers its instruction total."""
    before = set(glob.glob(out + "*"))
    subprocess.run(["callgrind_control", "-d", name, str(pid)], capture_output=True, check=False)
    for _ in range(DUMP_WAIT_TRIES):
        written = set(glob.glob(out + "*")) - before
        if written:
            time.sleep(DUMP_WAIT_SECONDS * 3)  # the dump may still be being written
            return sum(total_instructions(path) for path in written)
        time.sleep(DUMP_WAIT_SECONDS)
    raise RuntimeError("callgrind wrote no dump for " + name)


def measure(binary):
    root = tempfile.mkdtemp(prefix="vellora-instructions-")
    out = os.path.join(root, "callgrind.out")
    wrapper = os.path.join(root, "run.sh")
    with open(wrapper, "w") as script:
        script.write("#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=%s.%%p %s\n"
                     % (out, binary))
    os.chmod(wrapper, 0o755)
    backend = bench.Backend(wrapper, root)
    try:
        projects = []
        for index in range(PROJECTS):
            project = backend.json("POST", "/projects", {"name": "P%d" % index})["id"]
            detail = backend.json("PUT", "/projects/%s/student-setup" % project,
                                  bench.student_setup("Ana %d" % index, AREAS))
            projects.append((project, [area["id"] for area in detail["service_areas"]]))
        project, areas = projects[0]
        goals = bench.goals_body(areas, GOALS)
        cases = [
            ("put_goals", lambda: backend.json("PUT", "/projects/%s/goals" % project, goals)),
            ("get_list", lambda: backend.json("GET", "/projects")),
            ("get_health", lambda: backend.json("GET", "/health")),
        ]
        counts = {}
        for name, request in cases:
            for _ in range(WARM_REQUESTS):
                request()
            subprocess.run(["callgrind_control", "-z", str(backend.process.pid)],
                           capture_output=True, check=False)
            for _ in range(COUNTED_REQUESTS):
                request()
            counts[name] = dump_counts(backend.process.pid, out, name) / COUNTED_REQUESTS
        return counts
    finally:
        backend.stop()
        subprocess.run(["rm", "-rf", root], check=False)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for binary in sys.argv[1:]:
        counts = measure(binary)
        print(binary, "  ".join("%s %.0f" % item for item in counts.items()), flush=True)
