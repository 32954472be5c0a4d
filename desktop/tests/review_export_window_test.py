"""Review & Export in the real desktop window under Xvfb: the packet preview shows inside the
screen's web view, the export's save dialog is the desktop's own (driven here by keystrokes sent
with xdotool), and the file copied to the chosen place is the backend's file byte for byte. Run
inside a private network namespace (unshare -n), where the backend's fixed port is always free."""

import filecmp
import json
import os
import sys
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import (Display, Layout, WebDriver, answer_save_dialog, port_free,
                            read_text, wait_for_drawn_page, wait_until)
from window_harness import run_window_tests

OPTIONS = None
API = "http://127.0.0.1:8765/api/v1"
STUDENT = "Ana L\u00f3pez"
PROJECT_NAME = "Ana L\u00f3pez 2026-2027"
SAVE_DIALOG_TITLE = "Export packet"
FILENAME_TEMPLATE = "<Student Name> - <Packet Type>"

# Where an element lies in the window, against the bars that stay over the page's top.
PLACE_SCRIPT = """
const bars = [...document.querySelectorAll('aside, [data-testid=step-status-strip]')]
  .map((bar) => bar.getBoundingClientRect().bottom);
const { top, bottom } = document.querySelector(arguments[0]).getBoundingClientRect();
return { top, bottom, barsBottom: Math.max(0, ...bars), windowBottom: window.innerHeight };
"""
# Leaves the button at the window's bottom edge, as a person reaching for it would: what its
# action brings then opens under the fold.
AT_WINDOW_BOTTOM_SCRIPT = """
[...document.querySelectorAll('button')].find((button) => button.innerText === arguments[0])
  .scrollIntoView({ block: 'end' });
"""


def call(method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(API + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as response:
        raw = response.read()
        return json.loads(raw) if raw else None


def backend_ready():
    try:
        return call("GET", "/health")
    except OSError:
        return None


def complete_project():
    """A project whose four validated steps are complete, with two packet versions."""
    project = call("POST", "/projects", {"name": None})
    path = f"/projects/{project['id']}"
    student = {key: "" for key in [
        "case_manager_first_name", "case_manager_last_name", "case_manager_phone",
        "case_manager_email", "case_manager_notes"]}
    student.update(name=STUDENT, initials="AL", grade="5", school="Kettlebrook Elementary",
                   case_manager="Owen Brennick", iep_end_date="2027-02-18")
    setup = call("PUT", f"{path}/student-setup", {
        "project_name": PROJECT_NAME, "school_year": "2026-2027", "student": student,
        "service_areas": [{"id": None, "name": "Reading", "setting": "Special Education",
                           "minutes_per_week": 120, "notes": "", "position": 0}],
        "audiences": ["case_manager", "substitute"], "accommodations": [],
        "accommodations_parent_strengths_enabled": False, "accommodations_parent_strengths": "",
        "behavior_plan": "", "behavior_plan_sections": [], "related_service_providers": []})
    call("PUT", f"{path}/at-a-glance", {"sections": [{
        "id": "strengths", "title": "Student Strengths", "content": "Creative thinker",
        "enabled": True, "position": 0}]})
    goals = call("PUT", f"{path}/goals", {"goals": [{
        "id": None, "title": "Reading Fluency", "statement": "Ana will read 95 words per minute.",
        "data_sheet_summary": "95 WPM.", "collection_schedule": "Weekly",
        "service_area_id": setup["service_areas"][0]["id"], "mastery_criteria": "",
        "progress_monitoring_method": "Weekly", "instructional_notes": "", "position": 0}]})
    call("PUT", f"{path}/data-sheets", {"data_sheets": [{
        "id": None, "title": "Reading Fluency Probe", "sheet_type": "trial_count",
        "goal_ids": [goals["goals"][0]["id"]], "collection_schedule": "Weekly",
        "blank_instance_count": 1,
        "columns": [{"id": "date", "title": "Date", "column_type": "date", "position": 0,
                     "width_percent": None}],
        "notes": "", "template_name": "", "is_template": False, "is_observation_form": False,
        "position": 0}]})
    return call("GET", path)


class ReviewExportWindow(unittest.TestCase):
    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = Layout(os.path.join(OPTIONS.work, "review-export"), OPTIONS.program,
                             OPTIONS.backend, OPTIONS.assets)
        self.shots = os.path.join(OPTIONS.work, "screenshots")
        self.chosen = os.path.join(self.layout.root, "chosen")
        os.makedirs(self.chosen)
        self.driver = WebDriver(self.layout, self.display)
        self.addCleanup(self.driver.quit)

    # Page steps, through WebDriver's own element clicks.
    def find(self, xpath):
        found = wait_until(lambda: self.driver.command(
            "POST", "/elements", {"using": "xpath", "value": xpath}), xpath)
        return next(iter(found[0].values()))

    def click(self, xpath):
        self.driver.command("POST", f"/element/{self.find(xpath)}/click", {})

    def text_shown(self, text):
        return self.driver.execute("return document.body.innerText.includes(arguments[0])", text)

    def button(self, label):
        return f"//button[normalize-space(.)='{label}' and not(@disabled)]"

    def settle(self):
        self.driver.execute_async(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        time.sleep(1)

    def shot(self, name):
        path = os.path.join(self.shots, name)
        self.display.screenshot(path)
        return path

    def assert_in_view(self, selector, whole):
        place = self.driver.execute(PLACE_SCRIPT, selector)
        self.assertGreaterEqual(place["top"], place["barsBottom"], selector)
        self.assertLessEqual(place["bottom"] if whole else place["top"], place["windowBottom"],
                             selector)

    def focused_text(self):
        return self.driver.execute("return document.activeElement.innerText || ''")

    def answer_save_dialog(self, path):
        def picture():
            self.settle()
            self.shot("save-dialog.png")
        answer_save_dialog(self.display, [SAVE_DIALOG_TITLE], path, picture)

    def test_preview_export_and_copy_in_the_window(self):
        wait_until(backend_ready, "the backend")
        settings = call("GET", "/projects/app-settings")
        settings["terminology_preference"] = "sped"
        settings["default_export_settings"]["filename_template"] = FILENAME_TEMPLATE
        call("PUT", "/projects/app-settings", settings)
        project = complete_project()
        self.driver.execute("location.reload()")
        self.click(f"//article[.//h3[normalize-space(.)='{PROJECT_NAME}']]"
                   "//button[normalize-space(.)='Continue']")
        self.find(f"//h1[normalize-space(.)='Review & Export - {STUDENT}']")

        # The preview: a typed PDF, shown by the web view inside the screen's frame, its top
        # brought into view, the focus back on the button.
        self.driver.execute(AT_WINDOW_BOTTOM_SCRIPT, "Create Preview")
        self.click(self.button("Create Preview"))
        frame = self.find("//iframe[@title='Packet PDF preview' and starts-with(@src, 'blob:')]")
        self.find(self.button("Create Preview"))
        self.assert_in_view("iframe", whole=False)
        self.assertEqual(self.focused_text(), "Create Preview")
        self.shot("review-preview-opened.png")
        frame_script = "document.querySelector('iframe[title=\"Packet PDF preview\"]')"
        self.driver.execute(f"{frame_script}.scrollIntoView({{block: 'center'}})")
        # (The page's policy lets it fetch only from the backend, so the blob's type is checked
        # by the component and browser tests; here the picture shows what the web view made of it.)
        self.settle()
        rect = self.driver.command("GET", f"/element/{frame}/rect")
        wait_for_drawn_page(self.display, rect, os.path.join(self.shots, "review-preview.png"))

        # Export: the desktop's save dialog, then the backend's file copied to the chosen path.
        # The result comes into view whole under the preview, is said in the status, and holds
        # the focus.
        destination = os.path.join(self.chosen, "Packet for Ana.pdf")
        self.driver.execute(AT_WINDOW_BOTTOM_SCRIPT, "Export PDF...")
        self.click(self.button("Export PDF..."))
        self.answer_save_dialog(destination)
        wait_until(lambda: self.text_shown(destination), "the latest export")
        self.assert_in_view("div:has(> dl dt)", whole=True)
        self.assertEqual(self.focused_text(), "Open PDF")
        self.assertEqual(self.driver.execute(
            "return document.querySelector('[role=status] p').textContent"),
            f"Exported to {destination}")
        export_folder = os.path.join(self.layout.app_data, "cache", "generated-exports",
                                     project["id"])
        written = os.path.join(export_folder, f"{STUDENT} - Case Manager.pdf")
        self.assertTrue(filecmp.cmp(written, destination, shallow=False))
        with open(destination, "rb") as file:
            self.assertEqual(file.read(5), b"%PDF-")
        self.assertEqual(sorted(os.listdir(self.chosen)), ["Packet for Ana.pdf"])
        self.settle()
        self.shot("review-exported.png")

        # The download link: the web view saves the backend's file under its own name into the
        # user's download folder (the home folder here, which has no download folder set up).
        self.click("//a[normalize-space(.)='Download']")
        downloaded = os.path.join(self.layout.home, os.path.basename(written))
        wait_until(lambda: os.path.exists(downloaded) and filecmp.cmp(written, downloaded,
                                                                      shallow=False),
                   "the downloaded file")
        self.assertEqual(self.driver.command("GET", "/url"), "vellora://localhost/index.html")

        # A copy that fails shows the screen's own sentence, writes the desktop's to the program's
        # output (through the page's console) and leaves nothing at the chosen place: the name
        # fits the file-name limit, the temporary file's name beside it does not.
        too_long = os.path.join(self.chosen, "P" * 236 + ".pdf")
        self.click(self.button("Export PDF..."))
        self.answer_save_dialog(too_long)
        wait_until(lambda: self.text_shown("The packet could not be exported."),
                   "the screen's sentence")
        sentence = "Could not save the exported packet: File name too long"
        self.assertFalse(self.text_shown(sentence))
        wait_until(lambda: sentence in read_text(self.driver.log_path), "the desktop's sentence")
        self.settle()
        self.shot("review-copy-failed.png")
        self.assertEqual(sorted(os.listdir(self.chosen)), ["Packet for Ana.pdf"])

        # A failed export leaves nothing at the chosen place: the version chosen on the screen
        # is removed behind its back, so the backend refuses after the dialog.
        call("PUT", f"/projects/{project['id']}/student-setup", {
            **{key: project[key] for key in [
                "school_year", "service_areas", "accommodations",
                "accommodations_parent_strengths_enabled", "accommodations_parent_strengths",
                "behavior_plan", "behavior_plan_sections", "related_service_providers"]},
            "project_name": PROJECT_NAME,
            "student": {key: value for key, value in project["student"].items() if key != "id"},
            "audiences": ["substitute"]})
        refused = os.path.join(self.chosen, "Refused.pdf")
        self.click(self.button("Export PDF..."))
        self.answer_save_dialog(refused)
        wait_until(lambda: self.text_shown("Packet version not found."), "the refusal")
        self.assertFalse(os.path.exists(refused))
        self.assertEqual(sorted(os.listdir(self.chosen)), ["Packet for Ana.pdf"])


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "backend", "assets", "work"])
