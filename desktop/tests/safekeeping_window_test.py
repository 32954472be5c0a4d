"""The real desktop window keeps the teacher's work: an edit typed just before the window closes
is stored and the backend stops cleanly, every key of it even while the page lags behind the
keyboard; a backend killed while the window is open is started
again, and the page is told when it cannot be; a dropped file or a link elsewhere never takes
the page away. Run inside a private network namespace (unshare -n), where the fixed ports are
always free."""

import json
import os
import signal
import subprocess
import sys
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey_window_test import API, FIND_SCRIPT, STUDENT, call
from window_harness import (Display, Layout, RecordingServer, WebDriver, ask_window_to_close,
                            children_of, port_free, process_running, wait_until, xdotool)
from window_harness import run_window_tests

OPTIONS = None
PAGE_URL = "vellora://localhost/index.html"
CLEAN_STOP = b"backend terminated: TerminatedPayload { code: Some(0), signal: None }\n"
KILLED = b"backend terminated: TerminatedPayload { code: None, signal: Some(9) }\n"
LAUNCH_LINE = b"backend launch requested for RiVu Vellora 1.2.1\n"
# How often the desktop starts an ended backend again within a minute.
RESTARTS_PER_MINUTE = 5
# The bound for a killed backend to answer again; generous for a busy machine.
RESTARTED_WITHIN_SECONDS = 20
DRAG_STEPS = 20
# Typed at xdotool's pace into a page that takes this long over each key, so that WebKit still
# holds most of the keys when the close comes; the page's flush waits for them.
TYPED = "Reads aloud well; kind to peers. Seeks praise."
TYPING_DELAY_MS = 12
SLOW_KEY_MS = 15
SLOW_PAGE_SCRIPT = """
const slowness = arguments[0];
window.addEventListener('keydown', () => {
  const end = performance.now() + slowness;
  while (performance.now() < end);
}, true);
"""
# The project the tests type into: its student setup complete, so that every step opens, and
# one accommodation row.
SETUP = {
    "project_name": f"{STUDENT} 2026-2027", "school_year": "2026-2027",
    "student": {"name": STUDENT, "initials": "MO", "grade": "3", "school": "Kettlebrook",
                "case_manager": "Owen Brennick", "case_manager_first_name": "Owen",
                "case_manager_last_name": "Brennick", "case_manager_phone": "",
                "case_manager_email": "", "case_manager_notes": "",
                "iep_end_date": "2027-04-30"},
    "service_areas": [{"id": None, "name": "Reading", "setting": "Special Education",
                       "minutes_per_week": 120, "notes": "", "position": 0}],
    "audiences": ["case_manager", "substitute"],
    "accommodations": [{"id": None, "content_area": "Math", "custom_content_area": "",
                        "text": "Extended time", "text_html": "", "position": 0}],
    "accommodations_parent_strengths_enabled": False, "accommodations_parent_strengths": "",
    "behavior_plan": "", "behavior_plan_sections": [], "related_service_providers": [],
}
DRAG_STEP_SECONDS = 0.05


def health_answers():
    try:
        with urllib.request.urlopen(API + "/health", timeout=2) as response:
            return response.status == 200
    except (OSError, urllib.error.URLError):
        return False


class Safekeeping(unittest.TestCase):
    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = Layout(os.path.join(OPTIONS.work, self.id().split(".")[-1]),
                             OPTIONS.program, OPTIONS.backend, OPTIONS.assets)
        self.driver = WebDriver(self.layout, self.display)
        self.addCleanup(self.driver.quit)
        wait_until(lambda: self.driver.execute("return document.readyState") == "complete",
                   "the page to load")

    def screenshot(self, name):
        self.driver.execute_async(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        time.sleep(1)
        self.display.screenshot(os.path.join(OPTIONS.work, "screenshots", name))

    def element(self, kind, name, in_dialog=False):
        return wait_until(lambda: self.driver.execute(FIND_SCRIPT, kind, name, in_dialog, False),
                          f"the {kind} {name!r}")

    def click(self, kind, name, in_dialog=False):
        element = self.element(kind, name, in_dialog)
        self.driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})

    def backend_pid(self, other_than=None):
        backend = os.path.join(self.layout.app_dir, "vellora-backend")

        def running():
            for child in children_of(self.driver.program_pid):
                try:
                    if (child != other_than and process_running(child)
                            and os.readlink(f"/proc/{child}/exe") == backend):
                        return child
                except OSError:
                    pass
            return None
        return wait_until(running, "the backend")

    def sidecar_stderr(self):
        return self.layout.log("backend-sidecar.stderr.log") or b""

    def choose_terminology(self):
        self.click("label", "ESS - Exceptional Student Services", in_dialog=True)
        self.click("button", "Continue", in_dialog=True)
        self.element("heading", "Your studio is ready")
        # The dialog keeps the dashboard inert until its choice is saved and it has closed.
        wait_until(lambda: not self.driver.execute("return document.querySelector('[role=dialog]') !== null"),
                   "the first-run dialog to close")

    def close_and_read_stored(self, close):
        """Closes the window with `close`, checks the backend's clean stop and answers the
        projects as the backend alone then reads them from the same data folder."""
        backend_pid = self.backend_pid()
        close()
        wait_until(lambda: not process_running(self.driver.program_pid), "the program to end")
        self.assertFalse(process_running(backend_pid))
        self.assertTrue(self.sidecar_stderr().endswith(CLEAN_STOP), self.sidecar_stderr()[-300:])

        env = {key: value for key, value in os.environ.items()
               if not key.startswith("VELLORA_")}
        env.update(VELLORA_APP_DATA_DIR=self.layout.app_data,
                   VELLORA_RESOURCE_DIR=self.layout.app_dir)
        with open(os.path.join(self.layout.root, "backend-alone.log"), "wb") as log:
            backend = subprocess.Popen([OPTIONS.backend], env=env, stdout=log, stderr=log)
        try:
            wait_until(health_answers, "the backend started alone")
            return [call("GET", f"/projects/{project['id']}") for project in call("GET", "/projects")]
        finally:
            backend.send_signal(signal.SIGTERM)
            backend.wait(timeout=60)

    def test_an_edit_typed_just_before_the_close_is_stored(self):
        self.choose_terminology()
        self.click("button", "New project")
        self.element("heading", "Student Setup")

        # Real keystrokes, then the close well within the autosave delay.
        field = self.element("label", "Student name")
        self.driver.command("POST", f"/element/{next(iter(field.values()))}/value",
                            {"text": STUDENT})
        stored = self.close_and_read_stored(self.driver.close_window)
        self.assertEqual(len(stored), 1, stored)
        self.assertIn(STUDENT, json.dumps(stored[0], ensure_ascii=False))

    def typed_fast_before_the_close(self, screen, field, opener=None):
        """Opens the project set up here at `screen` (and the button `opener` there), types
        TYPED into `field` (a script's answer) in a page made slow on purpose, closes the window
        with its close button at once and answers the stored project."""
        self.choose_terminology()
        project = call("POST", "/projects", {"name": None})
        call("PUT", f"/projects/{project['id']}/student-setup", SETUP)
        self.driver.execute("location.reload()")
        self.click("button", f"Continue {SETUP['project_name']}")
        self.element("heading", f"Goal Builder - {STUDENT}")
        self.driver.execute(
            "[...document.querySelectorAll('nav[aria-label=\"Primary navigation\"] button')]"
            ".find((button) => button.innerText.startsWith(arguments[0])).click()", screen)
        if opener:
            self.click("button", opener)
        element = wait_until(lambda: self.driver.execute(field), f"the field on {screen}")
        self.driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})
        self.driver.execute(SLOW_PAGE_SCRIPT, SLOW_KEY_MS)
        window = xdotool(self.display, "search", "--onlyvisible", "--name", "Vellora$",
                         capture=True).split()[0]

        def type_and_close():
            xdotool(self.display, "key", "ctrl+a", "BackSpace")
            xdotool(self.display, "type", "--delay", str(TYPING_DELAY_MS), TYPED)
            ask_window_to_close(self.display, window)

        stored = self.close_and_read_stored(type_and_close)
        self.assertEqual(len(stored), 1)
        return stored[0]

    def test_every_key_typed_before_the_close_button_is_stored_while_the_page_lags(self):
        stored = self.typed_fast_before_the_close(
            "At-a-Glance",
            "return document.querySelector('textarea[aria-label=\"Student Strengths\"]')")
        sections = {section["id"]: section["content"] for section in
                    stored["at_a_glance"]["sections"]}
        self.assertEqual(sections["strengths"], TYPED)

    def test_every_key_typed_into_rich_text_before_the_close_button_is_stored(self):
        stored = self.typed_fast_before_the_close(
            "Student Setup", "return document.getElementById('accommodation-text-0')",
            opener="Edit Accommodations")
        accommodation = stored["accommodations"][0]
        self.assertEqual(accommodation["text"], TYPED)
        self.assertIn(TYPED, accommodation["text_html"])

    def test_a_killed_backend_is_started_again_until_the_bound(self):
        first = self.backend_pid()
        wait_until(health_answers, "the backend")
        self.driver.execute("window.backendStopped = 0; window.addEventListener("
                            "'vellora:backend-stopped', () => { window.backendStopped += 1; });")

        os.kill(first, signal.SIGKILL)
        second = self.backend_pid(other_than=first)
        wait_until(health_answers, "the restarted backend", timeout=RESTARTED_WITHIN_SECONDS)
        self.assertIn(KILLED, self.sidecar_stderr())
        self.assertEqual(self.layout.log("backend-sidecar.stdout.log").count(LAUNCH_LINE), 2)

        # Every later end within the minute is started again until the bound is spent; then the
        # page is told, and nothing runs.
        current = second
        for _ in range(RESTARTS_PER_MINUTE - 1):
            os.kill(current, signal.SIGKILL)
            current = self.backend_pid(other_than=current)
        self.assertEqual(self.driver.execute("return window.backendStopped"), 0)
        os.kill(current, signal.SIGKILL)
        wait_until(lambda: self.driver.execute("return window.backendStopped") == 1,
                   "the page to be told")
        self.assertFalse(any(process_running(child) for child in
                             children_of(self.driver.program_pid)
                             if os.readlink(f"/proc/{child}/exe").endswith("vellora-backend")))
        self.assertEqual(self.layout.log("backend-sidecar.stdout.log").count(LAUNCH_LINE),
                         RESTARTS_PER_MINUTE + 1)
        self.screenshot("backend-stopped.png")

    def test_the_window_keeps_its_page(self):
        elsewhere = RecordingServer(port=1420)
        self.addCleanup(elsewhere.close)
        self.driver.execute("window.dragSeen = false; document.addEventListener('dragenter',"
                            " () => { window.dragSeen = true; }, true);")

        # A real drag of a file from another window, dropped in the middle of this one.
        dropped = os.path.join(self.layout.root, "notes.txt")
        with open(dropped, "w") as file:
            file.write("dropped file\n")
        source = subprocess.Popen([OPTIONS.drag_source, dropped], stdout=subprocess.PIPE,
                                  env={**os.environ, "DISPLAY": self.display.name}, text=True)
        self.addCleanup(source.wait)
        self.addCleanup(source.terminate)
        self.assertEqual(source.stdout.readline().strip(), "ready")
        xdotool = ["xdotool"]
        env = {**os.environ, "DISPLAY": self.display.name}
        start, end = (1450, 200), (640, 410)
        subprocess.run(xdotool + ["mousemove", "--sync", *map(str, start), "mousedown", "1"],
                       env=env, check=True)
        for step in range(1, DRAG_STEPS + 1):
            x = start[0] + (end[0] - start[0]) * step // DRAG_STEPS
            y = start[1] + (end[1] - start[1]) * step // DRAG_STEPS
            subprocess.run(xdotool + ["mousemove", str(x), str(y)], env=env, check=True)
            time.sleep(DRAG_STEP_SECONDS)
        subprocess.run(xdotool + ["mouseup", "1"], env=env, check=True)
        wait_until(lambda: self.driver.execute("return window.dragSeen"), "the drag on the page")
        self.screenshot("dropped-file.png")
        self.assertEqual(self.driver.command("GET", "/url"), PAGE_URL)
        self.assertTrue(self.driver.execute("return window.dragSeen"))  # the same document

        # Navigations away and new windows are refused before any request leaves.
        self.driver.execute("location.href = arguments[0];", "http://127.0.0.1:1420/moved")
        self.driver.execute("location.href = arguments[0];", "file://" + dropped)
        self.driver.execute("const link = document.createElement('a');"
                            "link.href = arguments[0]; document.body.appendChild(link);"
                            "link.click();", "http://127.0.0.1:1420/linked")
        self.assertIsNone(self.driver.execute(
            "return window.open('http://127.0.0.1:1420/opened')"))
        self.screenshot("after-navigations.png")
        self.assertEqual(self.driver.command("GET", "/url"), PAGE_URL)
        self.assertTrue(self.driver.execute("return window.dragSeen"))
        self.assertEqual(elsewhere.requests, [])


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "backend", "assets", "drag-source", "work"])
