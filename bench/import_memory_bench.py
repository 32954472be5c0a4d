#!/usr/bin/env python3
"""The backend's memory around large request bodies, side by side in one run: the peak resident
memory of an import as a multiple of its body, what stays resident after it, for a backup made of
one long text and one made of many short values, four imports at once, and a foreign Host with a
huge declared body (refused before its body is read).

usage: import_memory_bench.py BACKEND_BINARY
"""
import http.client
import json
import re
import subprocess
import sys
import tempfile
import threading
import time

MIB = 1024 * 1024
STATEMENT_CHARACTERS = 30_000_000  # a goal statement just under the largest step body
# Many short values: goals of a few short fields each, within one step save's body and values.
MANY_GOALS = 50_000
MANY_GOALS_STATEMENT = 300
SETTLE_SECONDS = 1.0
PARALLEL_IMPORTS = 4


def rss_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(field)


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as refs:
        refs.write("5")


class Backend:
    def __init__(self, binary, folder):
        env = {"HOME": folder, "PATH": "/usr/bin:/bin", "VELLORA_APP_DATA_DIR": folder + "/data",
               "VELLORA_API_PORT": "0", "VELLORA_ENV": "packaged"}
        self.log = open(folder + "/stderr.log", "w+")
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.log)
        deadline = time.time() + 120
        while time.time() < deadline:
            self.log.seek(0)
            found = re.search(r"Serving HTTP on http://[^:]*:(\d+)", self.log.read())
            if found:
                self.port = int(found.group(1))
                return
            time.sleep(0.1)
        raise RuntimeError("the backend did not start")

    def call(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=600)
        data = body if isinstance(body, (bytes, type(None))) else json.dumps(body).encode()
        connection.request(method, "/api/v1/projects" + path, body=data,
                           headers={"Content-Type": "application/json", **(headers or {})})
        answer = connection.getresponse()
        text = answer.read()
        connection.close()
        return answer.status, text

    def stop(self):
        self.process.terminate()
        self.process.wait()


def import_body(backup_text, padding):
    # White space after the value is allowed; newlines double in size once JSON-escaped.
    return json.dumps({"filename": "big.json", "data": backup_text + "\n" * padding}).encode()


def measure(backend, body, parallel=1):
    pid = backend.process.pid
    before = rss_kib(pid, "VmRSS")
    reset_peak(pid)
    statuses = []
    threads = [threading.Thread(target=lambda: statuses.append(
        backend.call("POST", "/import", body)[0])) for _ in range(parallel)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    peak = rss_kib(pid, "VmHWM")
    time.sleep(SETTLE_SECONDS)
    after = rss_kib(pid, "VmRSS")
    return statuses, before, peak, after


def backup_of(backend, name, goal_list):
    """The backup text of a new project whose only service area holds these goals."""
    status, text = backend.call("POST", "", {"name": name})
    project = json.loads(text)
    status, text = backend.call("PUT", f"/{project['id']}/student-setup",
                                {"student": {"name": "Bo"}, "service_areas": [{"name": "Math"}]})
    area = json.loads(text)["service_areas"][0]["id"]
    goals = [{**goal, "service_area_id": area} for goal in goal_list]
    status, text = backend.call("PUT", f"/{project['id']}/goals", {"goals": goals})
    if status != 200:
        raise RuntimeError(f"goals save answered {status}: {text[:200]}")
    status, text = backend.call("POST", f"/{project['id']}/backup")
    with open(json.loads(text)["absolute_path"]) as file:
        return file.read()


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        backend = Backend(binary, folder)
        try:
            long_text = backup_of(backend, "Large",
                                  [{"title": "G", "statement": "x" * STATEMENT_CHARACTERS}])
            many_values = backup_of(backend, "Many", [
                {"title": f"Goal {n}", "statement": "y" * MANY_GOALS_STATEMENT,
                 "mastery_criteria": "80%", "instructional_notes": "n"}
                for n in range(MANY_GOALS)])
        finally:
            backend.stop()

    # Each import runs in a backend of its own, so that what the saves above left in the heap
    # neither hides nor inflates its peak.
    print(f"{'backup':>36} {'import body':>12} {'status':>8} {'peak/body':>10} {'after/body':>11}")
    rows = [("one long text", long_text, padding, 1) for padding in (0, 15_000_000, 30_000_000)]
    rows.append((f"{MANY_GOALS:,} goals", many_values, 0, 1))
    rows.append((f"{PARALLEL_IMPORTS} x one long text", long_text, 0, PARALLEL_IMPORTS))
    rows.append((f"{PARALLEL_IMPORTS} x {MANY_GOALS:,} goals", many_values, 0, PARALLEL_IMPORTS))
    for label, backup_text, padding, parallel in rows:
        body = import_body(backup_text, padding)
        with tempfile.TemporaryDirectory() as folder:
            backend = Backend(binary, folder)
            try:
                statuses, before, peak, after = measure(backend, body, parallel)
            finally:
                backend.stop()
        total_kib = parallel * len(body) / 1024
        shown = label + (f" + {padding:,} newlines" if padding else "")
        print(f"{shown:>36} {len(body) / MIB:>8.0f} MiB {','.join(map(str, set(statuses))):>8} "
              f"{(peak - before) / total_kib:>10.2f} {(after - before) / total_kib:>11.2f}")

    with tempfile.TemporaryDirectory() as folder:
        backend = Backend(binary, folder)
        try:
            # A foreign Host declaring a 200 MiB body: answered from its head alone.
            pid = backend.process.pid
            before = rss_kib(pid, "VmRSS")
            connection = http.client.HTTPConnection("127.0.0.1", backend.port, timeout=600)
            started = time.time()
            connection.putrequest("POST", "/api/v1/projects/import", skip_host=True)
            connection.putheader("Host", "evil.example")
            connection.putheader("Content-Length", str(200 * MIB))
            connection.endheaders()
            answer = connection.getresponse()
            print(f"foreign Host, 200 MiB declared: {answer.status} after "
                  f"{(time.time() - started) * 1000:.0f} ms, resident memory "
                  f"{(rss_kib(pid, 'VmRSS') - before) / 1024:+.0f} MiB")
            connection.close()
        finally:
            backend.stop()


if __name__ == "__main__":
    main()
