#!/usr/bin/python3
"""The business layer under load, measured side by side in one run.

  business_bench.py load BACKEND [BASELINE]   wrk rounds against each binary (and nginx, /health)
  business_bench.py golden BACKEND OUT        the answers of a fixed scenario, ids and times
                                              replaced by stable names, written to OUT

BENCH_ONLY=health,steps,exports,list runs only the named parts of `load`.

Every backend runs on 127.0.0.1 with a port of its own choosing and a fresh data folder; the
rounds of the binaries alternate, so the machine's noise falls on both alike.
"""
import json
import os
import pwd
import re
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROUNDS = 3
WRK_SECONDS = 5
PREFIX = "/api/v1"
GOAL_PROJECTS = 8
GOALS_PER_SAVE = 20
EXPORTS = 1500
LIST_SIZES = (10, 100, 200, 1000)
# A listed project is a complete one, as a teacher's caseload holds: 3 areas, 6 goals, 3 sheets.
LIST_PROJECT_SHAPE = (3, 6, 3)
PALETTE_COUNTS = (5, 200)
if os.environ.get("BENCH_QUICK"):  # a short trial of the script itself
    ROUNDS, WRK_SECONDS, EXPORTS, LIST_SIZES = 1, 1, 20, (10, 200)
PARTS = ("health", "steps", "exports", "list")
ONLY = [p for p in os.environ.get("BENCH_ONLY", ",".join(PARTS)).split(",") if p]
assert set(ONLY) <= set(PARTS), "BENCH_ONLY names parts among %s" % (PARTS,)
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Backend:
    """One vellora-backend process on a fresh data folder."""

    def __init__(self, binary, root):
        self.root = root
        os.makedirs(root, exist_ok=True)
        env = dict(os.environ, HOME=root, VELLORA_APP_DATA_DIR=os.path.join(root, "data"),
                   VELLORA_RESOURCE_DIR=SOURCE_ROOT, VELLORA_API_PORT="0",
                   VELLORA_ENV="packaged")
        self.stderr_path = os.path.join(root, "stderr")
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                        stderr=open(self.stderr_path, "w"))
        self.port = None
        for _ in range(2000):
            text = open(self.stderr_path).read()
            found = re.search(r"Serving HTTP on http://[^:]*:(\d+)", text)
            if found:
                self.port = int(found.group(1))
                break
            time.sleep(0.01)
        if self.port is None:
            raise RuntimeError("backend did not start: " + open(self.stderr_path).read())
        self.base = "http://127.0.0.1:%d%s" % (self.port, PREFIX)

    def database(self):
        return os.path.join(self.root, "data", "data", "vellora.sqlite3")

    def settings_dir(self):
        return os.path.join(self.root, "data", "settings")

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method)
        if data is not None:
            request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def json(self, method, path, body=None):
        status, text = self.call(method, path, body)
        if status >= 300:
            raise RuntimeError("%s %s: %d %s" % (method, path, status, text[:300]))
        return json.loads(text) if text else None

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# ---- The scenario's bodies

def student_setup(name, areas):
    return {"project_name": "", "school_year": "2025-2026",
            "student": {"name": name, "grade": "4", "school": "North Elementary",
                        "case_manager_first_name": "Dana", "case_manager_last_name": "Reyes",
                        "iep_end_date": "2026-05-30"},
            "service_areas": [{"name": "Area %d" % i, "setting": "Resource room",
                               "minutes_per_week": 30 + i, "position": i} for i in range(areas)],
            "audiences": ["general_education", "specials"],
            "accommodations": [{"content_area": "Reading", "text": "Extended time"}]}


def goals_body(area_ids, count):
    return {"goals": [{"title": "Goal %d" % i,
                       "statement": "Student will read %d passages with 90%% accuracy." % i,
                       "data_sheet_summary": "Passages read", "collection_schedule": "Weekly",
                       "service_area_id": area_ids[i % len(area_ids)], "position": i}
                      for i in range(count)]}


def sheets_body(goal_ids, count):
    return {"data_sheets": [{"title": "Sheet %d" % i, "sheet_type": "trial_count",
                             "goal_ids": [goal_ids[i % len(goal_ids)]],
                             "blank_instance_count": 2,
                             "columns": [{"id": "date", "title": "Date", "position": 0},
                                         {"id": "score", "title": "Score", "position": 1}],
                             "position": i} for i in range(count)]}


GLANCE = {"sections": [{"id": "strengths", "title": "Strengths", "content": "Curious reader",
                        "enabled": True, "position": 0}]}


def full_project(backend, name, areas, goals, sheets):
    project = backend.json("POST", "/projects", {"name": name})
    pid = project["id"]
    detail = backend.json("PUT", "/projects/%s/student-setup" % pid, student_setup(name, areas))
    area_ids = [a["id"] for a in detail["service_areas"]]
    detail = backend.json("PUT", "/projects/%s/goals" % pid, goals_body(area_ids, goals))
    goal_ids = [g["id"] for g in detail["goals"]]
    backend.json("PUT", "/projects/%s/at-a-glance" % pid, GLANCE)
    if sheets:
        backend.json("PUT", "/projects/%s/data-sheets" % pid, sheets_body(goal_ids, sheets))
    return pid, area_ids


def write_palettes(backend, count):
    """themes.json written by hand, as a user may: `count` palettes in the list."""
    builtin = ["teacher_friendly", "minimal", "district_colors", "field_notes",
               "editorial_ledger", "modular_blocks", "alpine_photo", "mid_century_classroom",
               "typographic_poster", "signal_atlas"]
    if count <= len(builtin):
        keep = set(builtin[:count]) | {"minimal"}
        document = {"deleted_builtin_theme_ids": [b for b in builtin if b not in keep],
                    "overrides": {}, "items": []}
    else:
        items = []
        for i in range(count - len(builtin)):
            items.append({"id": "palette_bench_%03d" % i, "name": "Palette %d" % i,
                          "description": "", "category": "Custom", "is_builtin": False,
                          "default_customization": {"primary_color": "#102030",
                                                    "secondary_color": "#203040",
                                                    "accent_color": "#304050",
                                                    "background_color": "#ffffff",
                                                    "card_color": "#ffffff",
                                                    "text_color": "#111111"}})
        document = {"deleted_builtin_theme_ids": [], "overrides": {}, "items": items}
    os.makedirs(backend.settings_dir(), exist_ok=True)
    path = os.path.join(backend.settings_dir(), "themes.json")
    with open(path + ".tmp", "w") as out:
        json.dump(document, out, indent=2, sort_keys=True)
    os.replace(path + ".tmp", path)
    listed = backend.json("GET", "/projects/themes")
    assert len(listed) == count, (len(listed), count)


# ---- Measuring

def wrk(url, connections, script=None, seconds=WRK_SECONDS):
    command = ["wrk", "-t%d" % min(connections, 8), "-c%d" % connections, "-d%ds" % seconds,
               "--latency"]
    if script:
        command += ["-s", script]
    text = subprocess.run(command + [url], capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    latency = {}
    for label, value, unit in re.findall(r"^\s+(50|99)%\s+([\d.]+)(us|ms|s)\s*$", text, re.M):
        latency[label] = float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
    if errors:
        raise RuntimeError("wrk saw failed answers: " + text)
    return {"rate": rate, "p50": latency["50"], "p99": latency["99"]}


def sequential_ms(url, runs=15):
    """One client's requests one after the other: median and slowest of `runs` after one."""
    def get():
        with urllib.request.urlopen(url) as answer:
            answer.read()
            return answer.status
    get()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        status = get()
        times.append((time.perf_counter() - start) * 1000)
        assert status == 200
    return {"rate": 0.0, "p50": statistics.median(times), "p99": max(times)}


def spread(values):
    return "%.4g to %.4g" % (min(values), max(values))


def summary(rounds):
    cells = []
    for key in ("rate", "p50", "p99"):
        values = [r[key] for r in rounds]
        if key == "rate" and not any(values):
            continue
        unit = "/s" if key == "rate" else " ms"
        cells.append("%s %.4g%s (%s)" % (key, statistics.median(values), unit, spread(values)))
    return ", ".join(cells)


def goals_script(work, backend, project_ids, area_ids):
    """A wrk script: thread i saves 20 goals on project i."""
    path = os.path.join(work, "goals-%d.lua" % backend.port)
    bodies = [json.dumps(goals_body([area], GOALS_PER_SAVE)) for area in area_ids]
    with open(path, "w") as out:
        out.write("local ids = {%s}\nlocal bodies = {%s}\nlocal next_thread = 0\n" % (
            ",".join('"%s"' % p for p in project_ids),
            ",".join("[==[%s]==]" % b for b in bodies)))
        out.write("function setup(thread)\n  next_thread = next_thread + 1\n"
                  "  thread:set('index', next_thread)\nend\n"
                  "function init(args)\n  local i = ((index - 1) %% #ids) + 1\n"
                  "  request_text = wrk.format('PUT', '%s/projects/' .. ids[i] .. '/goals',\n"
                  "    {['Content-Type'] = 'application/json'}, bodies[i])\nend\n"
                  "function request() return request_text end\n" % PREFIX)
    return path


def start_nginx(work, body):
    """nginx serving `body` at /health and, at /files/NAME, whatever is later put into the
    folder by served_by_nginx."""
    folder = os.path.join(work, "nginx")
    os.makedirs(os.path.join(folder, "files"), exist_ok=True)
    with open(os.path.join(folder, "health.json"), "wb") as out:
        out.write(body)
    port_probe = subprocess.run([sys.executable, "-c", "import socket; s=socket.socket(); "
                                 "s.bind(('127.0.0.1',0)); print(s.getsockname()[1])"],
                                capture_output=True, text=True).stdout.strip()
    config = os.path.join(folder, "nginx.conf")
    with open(config, "w") as out:
        # The workers read the file from this private folder, so they run as its owner.
        out.write("""worker_processes auto;
user %(u)s;
daemon off;
pid %(f)s/nginx.pid;
error_log %(f)s/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path %(f)s/body;
  proxy_temp_path %(f)s/proxy;
  fastcgi_temp_path %(f)s/fastcgi;
  uwsgi_temp_path %(f)s/uwsgi;
  scgi_temp_path %(f)s/scgi;
  server {
    listen 127.0.0.1:%(p)s;
    location = /health { default_type application/json; alias %(f)s/health.json; }
    location /files/ { default_type application/json; alias %(f)s/files/; }
  }
}
""" % {"f": folder, "p": port_probe, "u": pwd.getpwuid(os.getuid()).pw_name})
    process = subprocess.Popen(["/usr/sbin/nginx", "-c", config, "-p", folder],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = "http://127.0.0.1:%s/health" % port_probe
    for _ in range(500):
        try:
            urllib.request.urlopen(url).read()
            return process, url, folder
        except OSError:
            time.sleep(0.01)
    raise RuntimeError("nginx did not start")


class Subject:
    """The data of one binary: a saves/detail backend and a list backend."""

    def __init__(self, label, binary, work):
        self.label = label
        self.main = Backend(binary, os.path.join(work, label, "main"))
        self.lists = Backend(binary, os.path.join(work, label, "lists"))
        self.goal_projects = []
        self.goal_areas = []
        for i in range(GOAL_PROJECTS):
            pid, areas = full_project(self.main, "Goals %d" % i, 1, GOALS_PER_SAVE, 0)
            self.goal_projects.append(pid)
            self.goal_areas.append(areas[0])
        self.detail, _ = full_project(self.main, "Detail", 10, 30, 15)
        self.exported, _ = full_project(self.main, "Exported", 10, 30, 15)
        self.script = goals_script(work, self.main, self.goal_projects, self.goal_areas)
        self.listed = 0

    def grow_list(self, size):
        while self.listed < size:
            full_project(self.lists, "Listed %d" % self.listed, *LIST_PROJECT_SHAPE)
            self.listed += 1

    def add_exports(self, count):
        """Export rows as an export stores them, one at a time, each followed by a read of the
        project as the next export's load would do."""
        version = sqlite3.connect(self.main.database()).execute(
            "SELECT id FROM packet_versions WHERE project_id = ? ORDER BY rowid LIMIT 1",
            (self.exported,)).fetchone()[0]
        before = self.main.rss_kib()
        for i in range(count):
            with sqlite3.connect(self.main.database(), timeout=30) as connection:
                connection.execute(
                    "INSERT INTO exports (id, packet_version_id, format, relative_path, "
                    "content_hash, generated_at, metadata_json, created_at, updated_at) VALUES "
                    "(lower(hex(randomblob(16))), ?, 'pdf', ?, ?, '2026-01-01 00:00:00.000000', ?, "
                    "'2026-01-01 00:00:00.000000', '2026-01-01 00:00:00.000000')",
                    (version, "cache/generated-exports/%s/packet-%d.pdf" % (self.exported, i),
                     "%064x" % i, json.dumps({"absolute_path": "/nowhere/packet-%d.pdf" % i,
                                              "export_mode": "single_pdf",
                                              "schema_version": "0.6.0"})))
            self.main.call("GET", "/projects/%s" % self.exported)
        return before, self.main.rss_kib()


def load(binary, baseline):
    work = tempfile.mkdtemp(prefix="vellora-bench-")
    subjects = []
    nginx = None
    try:
        subjects = [Subject("after", binary, work)]
        if baseline:
            subjects.append(Subject("before", baseline, work))
        health_body = subjects[0].main.call("GET", "/health")[1]
        nginx, nginx_url, nginx_folder = start_nginx(work, health_body)

        def served_by_nginx(name, body):
            """The URL at which nginx serves `body`, the same bytes as a backend's answer."""
            with open(os.path.join(nginx_folder, "files", name), "wb") as out:
                out.write(body)
            return nginx_url.replace("/health", "/files/" + name)


        results = {}

        def measure(name, run, reference=None):
            """`reference`, when given, runs nginx's side in the same rounds."""
            for _ in range(ROUNDS):
                for subject in subjects:
                    results.setdefault((name, subject.label), []).append(run(subject))
                if reference:
                    results.setdefault((name, "nginx"), []).append(reference())

        def report(names):
            for name in names:
                for subject in subjects:
                    print("  %-58s %-6s %s" % (name, subject.label,
                                              summary(results[(name, subject.label)])))
                if (name, "nginx") in results:
                    print("  %-58s %-6s %s" % (name, "nginx", summary(results[(name, "nginx")])))
            sys.stdout.flush()

        def health_part():
            print("== HTTP: /health beside nginx serving the same bytes")
            for _ in range(ROUNDS):
                results.setdefault(("/health, 50 connections", "nginx"), []).append(
                    wrk(nginx_url, 50))
                for subject in subjects:
                    results.setdefault(("/health, 50 connections", subject.label), []).append(
                        wrk(subject.main.base + "/health", 50))
            measure("/health, 8 connections", lambda s: wrk(s.main.base + "/health", 8))
            report(["/health, 50 connections", "/health, 8 connections"])
            for subject in subjects:
                ratios = [a["rate"] / n["rate"] for a, n in zip(
                    results[("/health, 50 connections", subject.label)],
                    results[("/health, 50 connections", "nginx")])]
                print("  /health at 50 connections against nginx, %-6s %.2f times (%s)" % (
                    subject.label, statistics.median(ratios), spread(ratios)))

        def steps_part():
            print("== step saves and reads")
            measure("PUT goals (20 goals), 8 clients on 8 projects",
                    lambda s: wrk("http://127.0.0.1:%d/" % s.main.port, 8, s.script))
            measure("PUT goals (20 goals), 1 client",
                    lambda s: wrk("http://127.0.0.1:%d/" % s.main.port, 1, s.script))
            measure("GET detail (10 areas, 30 goals, 15 sheets), 8 clients",
                    lambda s: wrk(s.main.base + "/projects/" + s.detail, 8))
            measure("GET detail (10 areas, 30 goals, 15 sheets), 1 client",
                    lambda s: wrk(s.main.base + "/projects/" + s.detail, 1))
            report(["PUT goals (20 goals), 8 clients on 8 projects", "PUT goals (20 goals), 1 client",
                    "GET detail (10 areas, 30 goals, 15 sheets), 8 clients",
                    "GET detail (10 areas, 30 goals, 15 sheets), 1 client"])
            for subject in subjects:
                eight = statistics.median(r["rate"] for r in results[
                    ("GET detail (10 areas, 30 goals, 15 sheets), 8 clients", subject.label)])
                one = statistics.median(r["rate"] for r in results[
                    ("GET detail (10 areas, 30 goals, 15 sheets), 1 client", subject.label)])
                print("  detail rate 8 clients / 1 client, %-6s %.2f" % (subject.label, eight / one))

        def exports_part():
            print("== %d export rows of one project: memory and the detail against its twin" % EXPORTS)
            for subject in subjects:
                before, after = subject.add_exports(EXPORTS)
                print("  RSS %-6s %d KiB before, %d KiB after (%+.1f KiB per export)" % (
                    subject.label, before, after, (after - before) / EXPORTS))
                subject.twin = subject.main.json(
                    "POST", "/projects/%s/duplicate" % subject.exported)["id"]
            measure("GET detail, exported project, 1 client",
                    lambda s: wrk(s.main.base + "/projects/" + s.exported, 1))
            measure("GET detail, its never-exported twin, 1 client",
                    lambda s: wrk(s.main.base + "/projects/" + s.twin, 1))
            report(["GET detail, exported project, 1 client",
                    "GET detail, its never-exported twin, 1 client"])
            for subject in subjects:
                ratio = [a["rate"] / b["rate"] for a, b in zip(
                    results[("GET detail, its never-exported twin, 1 client", subject.label)],
                    results[("GET detail, exported project, 1 client", subject.label)])]
                print("  twin rate / exported rate, %-6s %.2f (%s)" % (
                    subject.label, statistics.median(ratio), spread(ratio)))

        def list_part():
            print("== the project list of complete projects (%d areas, %d goals, %d sheets each;"
                  " 1 client, median of 15 requests; 8 clients by wrk; nginx serving the same"
                  " bytes)" % LIST_PROJECT_SHAPE)
            list_path = "/projects"
            for size in LIST_SIZES:
                for subject in subjects:
                    subject.grow_list(size)
                for palettes in PALETTE_COUNTS:
                    for subject in subjects:
                        write_palettes(subject.lists, palettes)
                    nginx_list = served_by_nginx(
                        "list-%d-%d.json" % (size, palettes),
                        subjects[0].lists.call("GET", list_path)[1])
                    name = "GET list, %d projects, %d palettes, 1 client" % (size, palettes)
                    measure(name, lambda s: sequential_ms(s.lists.base + list_path),
                            lambda: sequential_ms(nginx_list))
                    report([name])
                if size == 200:
                    name = "GET list, 200 projects, 200 palettes, 8 clients"
                    measure(name, lambda s: wrk(s.lists.base + list_path, 8),
                            lambda: wrk(nginx_list, 8))
                    report([name])
        parts = {"health": health_part, "steps": steps_part, "exports": exports_part,
                 "list": list_part}
        for part in PARTS:
            if part in ONLY:
                parts[part]()
    finally:
        for subject in subjects:
            subject.main.stop()
            subject.lists.stop()
        if nginx:
            nginx.terminate()
            nginx.wait()
        subprocess.run(["rm", "-rf", work])


# ---- The golden scenario

UUID = re.compile(rb"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")
STAMP = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z?")
FOLDER = re.compile(rb"vellora-golden-[A-Za-z0-9_]+")
PALETTE = re.compile(rb"palette_[0-9a-f]{12}")


def normalised(text, names):
    def name_of(match):
        return names.setdefault(match.group(0), b"id-%d" % (len(names) + 1))
    text = UUID.sub(name_of, text)
    text = PALETTE.sub(name_of, text)
    text = FOLDER.sub(b"FOLDER", text)
    return STAMP.sub(b"TIME", text)


def golden(binary, out_path):
    work = tempfile.mkdtemp(prefix="vellora-golden-")
    backend = Backend(binary, work)
    names = {}
    lines = []

    def record(method, path, body=None):
        status, text = backend.call(method, path, body)
        lines.append(b"%s %s %d\n%s\n" % (method.encode(), normalised(path.encode(), names),
                                          status, normalised(text, names)))
        return json.loads(text) if text and status < 300 else None

    try:
        a = record("POST", "/projects", {"name": "Ana"})["id"]
        d = record("PUT", "/projects/%s/student-setup" % a, student_setup("Ana Lopez", 3))
        areas = [x["id"] for x in d["service_areas"]]
        d = record("PUT", "/projects/%s/goals" % a, goals_body(areas, 5))
        goals = [g["id"] for g in d["goals"]]
        # Kept, reordered, dropped, new and repeated goals in one save.
        body = goals_body(areas, 3)
        body["goals"][0]["id"] = goals[3]
        body["goals"][1]["id"] = goals[0]
        body["goals"].append(dict(body["goals"][1], title="Repeated"))
        d = record("PUT", "/projects/%s/goals" % a, body)
        goals = [g["id"] for g in d["goals"]]
        record("PUT", "/projects/%s/goals" % a, {"goals": [{"title": "x", "statement": "y",
                                                            "service_area_id": "nope"}]})
        record("PUT", "/projects/%s/at-a-glance" % a, GLANCE)
        record("PUT", "/projects/%s/data-sheets" % a, sheets_body(goals, 3))
        d = record("PUT", "/projects/%s/data-sheets" % a, sheets_body(goals[:1], 2))
        sheets = d["data_sheets"]
        sheets[0]["goal_ids"] = goals
        record("PUT", "/projects/%s/data-sheets" % a, {"data_sheets": sheets[::-1]})
        record("PUT", "/projects/%s/student-setup" % a, dict(student_setup("Ana Lopez", 2),
                                                              audiences=["specials"]))
        record("PUT", "/projects/%s/observation-checklist" % a, {"items": [" Eyes ", "", "Ears"]})
        record("PUT", "/projects/%s/theme" % a, {"theme_id": " field_notes ",
                                                 "packet_template_id": "signal_atlas"})
        d = record("GET", "/projects/%s" % a)
        record("PUT", "/projects/%s/packet-builder" % a, {"packet_versions": d["packet_builder"]})
        record("PUT", "/projects/%s/export-settings" % a,
               {"export_settings": dict(d["export_settings"], three_hole_punch=True)})
        b = record("POST", "/projects/%s/duplicate" % a)["id"]
        record("POST", "/projects", {"name": "  "})
        record("GET", "/projects")
        record("GET", "/projects?search=ana")
        record("GET", "/projects?grade=4&missing_data_sheets=false")
        record("POST", "/projects/%s/archive" % b)
        record("GET", "/projects?archived=true")
        record("POST", "/projects/%s/restore" % b)
        record("GET", "/projects/%s" % b)
        record("GET", "/projects/%s/exports/%s/download" % (a, a))
        record("GET", "/projects/missing")
        record("POST", "/projects/themes", {"name": "Mine", "customization": {
            "primary_color": "#101010"}})
        write_palettes(backend, 5)
        record("GET", "/projects")
        record("PUT", "/projects/%s/theme" % a, {"theme_id": "field_notes",
                                                 "packet_template_id": "signal_atlas"})
        record("GET", "/projects/%s" % b)
        record("GET", "/projects/%s" % a)
        record("GET", "/health")
    finally:
        backend.stop()
        subprocess.run(["rm", "-rf", work])
    with open(out_path, "wb") as out:
        out.writelines(lines)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "load":
        load(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif len(sys.argv) == 4 and sys.argv[1] == "golden":
        golden(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
