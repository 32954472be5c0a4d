"""The teacher's whole journey in the real desktop window under Xvfb, driven by WebKitWebDriver,
with the backend the program starts itself: the first start with its splash and terminology
choice, a brand kit with a logo, a palette of its own, a new project through all seven steps, a
PDF and a ZIP export and a backup saved through the desktop's own save dialog (driven with
xdotool), the project deleted and imported back from its backup, and the settings changed with
the window title following. Screenshots of every screen land in the work folder. Run inside a
private network namespace (unshare -n), where the backend's fixed port is always free.

With --bench FILE it also writes the journey's wall time, the part of it that the program spends
in its own deliberate waits, and the resident memory of the program's whole process tree."""

import json
import os
import subprocess
import sys
import time
import unittest
import urllib.request
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import (Display, Layout, WebDriver, answer_save_dialog, children_of,
                            port_free, wait_for_drawn_page, wait_until)
from window_harness import run_window_tests

OPTIONS = None
API = "http://127.0.0.1:8765/api/v1"
STUDENT = "Ma\u00eblle Okafor"
PROJECT_NAME = f"{STUDENT} - 2026-2027"
GOAL = "Reading fluency"
CUSTOM_PAGE_TEXT = "Recess duty is at 10:15."
SAVE_DIALOG_TITLES = ("Export packet", "Save project backup")
# The program's own deliberate waits, as the web UI defines them (seconds).
SPLASH_MINIMUM = 1.4
SPLASH_HIDE_AFTER_SETTINGS = 0.25
STEP_AUTOSAVE_DELAY = 0.85
README_SHOT_WIDTH = 1000

# Finds one element the way a person names it: a control by its label, a button by its text, a
# heading by its text; inside the open dialog when asked. Answers null until it is there.
FIND_SCRIPT = """
const [kind, name, inDialog, prefix] = arguments;
const clean = (text) => (text || '').replace(/\\s+/g, ' ').replace(/\\s*\\*$/, '').trim();
const matches = (text) => prefix ? clean(text).startsWith(name) : clean(text) === name;
const dialogs = [...document.querySelectorAll('[role=dialog]')];
const scope = inDialog ? dialogs[dialogs.length - 1] : document;
if (!scope) return null;
const visible = (element) => element.getClientRects().length > 0;
if (kind === 'label') {
  for (const label of scope.querySelectorAll('label')) {
    const own = label.cloneNode(true);
    own.querySelectorAll('input,select,textarea').forEach((part) => part.remove());
    if (!matches(own.textContent)) continue;
    const control = label.htmlFor ? document.getElementById(label.htmlFor)
                                  : label.querySelector('input,select,textarea');
    if (control && (visible(control) || control.type === 'file')) return control;
  }
  return [...scope.querySelectorAll('[aria-label]')]
    .find((element) => matches(element.getAttribute('aria-label')) && visible(element)) || null;
}
const selector = kind === 'button' ? 'button' : kind === 'heading' ? 'h1,h2,h3' : kind;
return [...scope.querySelectorAll(selector)]
  .find((element) => (matches(element.innerText) || matches(element.getAttribute('aria-label')))
    && visible(element) && !element.disabled) || null;
"""

# Sets a control's value the way typing does, so the page's own change handlers see it.
FILL_SCRIPT = """
const [control, value] = arguments;
const prototype = control instanceof HTMLSelectElement ? HTMLSelectElement.prototype
  : control instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype
  : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(prototype, 'value').set.call(control, value);
control.dispatchEvent(new Event('input', {bubbles: true}));
control.dispatchEvent(new Event('change', {bubbles: true}));
"""

CHOOSE_OPTION_SCRIPT = """
const [select, label] = arguments;
const option = [...select.options].find((entry) => entry.textContent.trim() === label);
if (!option) return false;
Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, option.value);
select.dispatchEvent(new Event('change', {bubbles: true}));
return true;
"""


def call(method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(API + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as response:
        raw = response.read()
        return json.loads(raw) if raw else None


def process_tree(pid):
    tree = [pid]
    for child in children_of(pid):
        tree += process_tree(child)
    return tree


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as file:
            for line in file:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return 0


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as file:
            return file.read().strip()
    except FileNotFoundError:
        return "gone"


class Journey(unittest.TestCase):
    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = Layout(os.path.join(OPTIONS.work, "journey"), OPTIONS.program,
                             OPTIONS.backend, OPTIONS.assets)
        self.shots = os.path.join(OPTIONS.work, "screenshots")
        self.chosen = os.path.join(self.layout.root, "chosen")
        os.makedirs(self.chosen)
        self.program_waits = []
        self.test_pauses = 0.0
        self.started = time.monotonic()
        self.driver = WebDriver(self.layout, self.display)
        self.addCleanup(self.driver.quit)

    # Page steps.
    def element(self, kind, name, in_dialog=False, prefix=False):
        found = wait_until(lambda: self.driver.execute(FIND_SCRIPT, kind, name, in_dialog, prefix),
                           f"the {kind} {name!r}")
        return found

    def element_id(self, element):
        return next(iter(element.values()))

    def click(self, kind, name, in_dialog=False, prefix=False):
        element = self.element(kind, name, in_dialog, prefix)
        try:
            self.driver.command("POST", f"/element/{self.element_id(element)}/click", {})
        except AssertionError as refusal:
            # A sticky bar over the element, or the element below the fold of a dialog's own
            # scrolling body, which the driver does not scroll: brought into view, the page's own
            # click does what a person's would.
            if "intercepted" not in str(refusal) and "not interactable" not in str(refusal):
                raise
            self.driver.execute(
                "arguments[0].scrollIntoView({block: 'center'}); arguments[0].click()", element)

    def button(self, name, in_dialog=False, prefix=False):
        self.click("button", name, in_dialog, prefix)

    def button_opening_save_dialog(self, name):
        """A button whose click opens the desktop's save dialog: the dialog's own loop can end
        WebDriver's click with an "unknown error" after the click was delivered, so the dialog
        showing (which answer_save_dialog waits for) is what tells."""
        try:
            self.button(name)
        except AssertionError as refusal:
            if "unknown error" not in str(refusal):
                raise

    def fill(self, label, value, in_dialog=False):
        self.driver.execute(FILL_SCRIPT, self.element("label", label, in_dialog), value)

    def choose(self, label, option, in_dialog=False):
        select = self.element("label", label, in_dialog)
        self.assertTrue(self.driver.execute(CHOOSE_OPTION_SCRIPT, select, option))

    def heading(self, name, prefix=False):
        return self.element("heading", name, prefix=prefix)

    def step(self, title):
        self.heading(f"{title} - {STUDENT}")

    def text_shown(self, text):
        return self.driver.execute("return document.body.innerText.includes(arguments[0])", text)

    def wait_for_text(self, text):
        wait_until(lambda: self.text_shown(text), repr(text))

    def autosaved(self):
        self.wait_for_text("All changes saved")
        self.program_waits.append(("autosave", STEP_AUTOSAVE_DELAY))

    def upload(self, label, path, in_dialog=True):
        """A file chosen for a file field, the way WebDriver hands a path to one."""
        control = self.element("label", label, in_dialog)
        self.driver.command("POST", f"/element/{self.element_id(control)}/value",
                            {"text": path})


    def pause(self, seconds):
        """The test's own pause, for pictures and dialogs; the benchmark counts it apart."""
        self.test_pauses += seconds
        time.sleep(seconds)

    def settle(self):
        self.driver.execute_async(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        self.pause(0.5)

    def shot(self, name, scroll_top=True):
        if scroll_top:
            self.driver.execute("window.scrollTo(0, 0)")
        self.settle()
        return self.window_picture(name)

    def window_picture(self, name):
        """The screen cut to the program's window, which sits at the screen's top left."""
        path = os.path.join(self.shots, f"{name}.png")
        self.display.screenshot(path)
        sizes = [(width, height) for title, width, height in self.display.windows()
                 if title.endswith(" Vellora")]
        if sizes:
            width, height = sizes[0]
            subprocess.run(["convert", path, "-crop", f"{width}x{height}+0+0", "+repage", path],
                           check=True)
        return path

    def window_titles(self):
        return [title for title, _, _ in self.display.windows()]

    def answer_save_dialog(self, path, picture=None):
        def before_typing():
            self.pause(1)  # the chooser lays out its folder view before it takes keys
            if picture:
                self.display.screenshot(os.path.join(self.shots, f"{picture}.png"))
        answer_save_dialog(self.display, SAVE_DIALOG_TITLES, path, before_typing)
        wait_until(lambda: os.path.exists(path), f"the saved file {path}")

    def readme_picture(self, source, name):
        """A small copy of a window picture for the README."""
        target = os.path.join(self.shots, "readme", f"{name}.png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["convert", source, "-resize", f"{README_SHOT_WIDTH}x", "-strip",
                        "-colors", "128", "-define", "png:compression-level=9", target],
                       check=True)

    def test_the_whole_journey(self):
        # The first start: the splash, then the terminology choice.
        wait_until(lambda: self.driver.execute(
            "const h = document.querySelector('.tamsel-splash h1'); return h && h.textContent")
            == "RiVu Vellora", "the splash")
        # It shows for at least the splash minimum, long enough for two frames and a picture.
        self.driver.execute_async(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        self.window_picture("01-splash")
        self.program_waits.append(("splash", SPLASH_MINIMUM + SPLASH_HIDE_AFTER_SETTINGS))
        self.element("heading", "Which abbreviation does the district use?")
        self.click("label", "ESS - Exceptional Student Services", in_dialog=True)
        self.shot("02-terminology")
        self.button("Continue", in_dialog=True)
        wait_until(lambda: "ESS Vellora" in self.window_titles(), "the chosen title on the window")
        self.heading("Your studio is ready")
        self.shot("03-dashboard-empty")

        # A brand kit with a logo.
        logo = os.path.join(self.layout.root, "district-logo.png")
        subprocess.run(["convert", "-size", "96x96", "xc:#1d6fa5", "-fill", "#f4b400", "-draw",
                        "circle 48,48 48,20", logo], check=True)
        self.button("Manage Brand Kits")
        self.fill("Brand Kit Name", "Riverside District", in_dialog=True)
        self.upload("Cover logo", logo)
        self.wait_for_text("Current cover logo: district-logo.png")
        self.shot("04-brand-kit", scroll_top=False)
        self.button("Close", in_dialog=True)
        kits = call("GET", "/projects/brand-kits")
        self.assertEqual([kit["name"] for kit in kits], ["Riverside District"])
        self.assertTrue(kits[0]["logo_relative_path"])

        # A palette of its own, named in the page's dialog.
        self.button("Create Template")
        self.fill("Template Name", "Riverside Packet", in_dialog=True)
        self.button("Edit Color Palette", in_dialog=True)
        self.fill("Primary", "#1d6fa5", in_dialog=True)
        self.button("Add New Palette", in_dialog=True)
        self.fill("Palette name", "Riverside Blue", in_dialog=True)
        self.window_picture("05-palette-name")
        self.button("Add Palette", in_dialog=True)
        wait_until(lambda: self.driver.execute(
            "return arguments[0].selectedOptions[0].textContent",
            self.element("label", "Color Palette", in_dialog=True)) == "Riverside Blue",
            "the new palette chosen")
        self.shot("05-palette", scroll_top=False)
        self.button("Save Template", in_dialog=True)
        wait_until(lambda: any(item["name"] == "Riverside Packet"
                               for item in call("GET", "/projects/template-library")),
                   "the saved template")
        palette = next(entry for entry in call("GET", "/projects/themes")
                       if entry["name"] == "Riverside Blue")
        template = next(item for item in call("GET", "/projects/template-library")
                        if item["name"] == "Riverside Packet")
        self.assertEqual(template["theme_id"], palette["id"])
        self.assertEqual(template["customization"]["primary_color"], "#1d6fa5")

        # A new project through the seven steps.
        self.button("New project")
        self.heading("Student Setup")
        self.fill("Student name", STUDENT)
        self.fill("Grade", "3")
        self.fill("IEP end date", "2027-04-30")
        self.button("Add the first service area")
        self.button("Select service area", prefix=True)
        self.button("Reading")
        self.click("label", "Case Manager")
        self.click("label", "Substitute")
        self.wait_for_text("This step is complete.")
        self.autosaved()
        self.shot("06-student-setup")
        self.button("Save & Continue")

        self.step("At-a-Glance")
        self.fill("Student Strengths", "Asks good questions.")
        self.autosaved()
        self.shot("07-at-a-glance")
        self.button("Save & Continue")

        self.step("Goal Builder")
        self.button("Add Goal")
        self.fill("Goal title", GOAL)
        self.choose("Service area", "Reading")
        self.fill("Goal statement", "Ma\u00eblle will read 90 words per minute.")
        self.fill("Data-sheet summary", "90 WPM")
        self.fill("Collection schedule", "Weekly")
        self.wait_for_text("This step is complete.")
        self.autosaved()
        self.shot("08-goal-builder")
        self.button("Save & Continue")

        self.step("Data Sheets")
        self.button("Add the first data sheet")
        self.wait_for_text("Data sheet definitions are ready.")
        self.autosaved()
        self.shot("09-data-sheets")
        self.button("Save & Continue")

        self.step("Staff Notes and Custom Pages")
        self.button("Add Custom Page")
        self.fill("Page title", "Substitute Plans")
        body = wait_until(lambda: self.driver.execute(
            "return document.querySelector('[aria-label=\"Custom page 1\"] [contenteditable=true]')"),
            "the custom page's text")
        self.driver.command("POST", f"/element/{self.element_id(body)}/click", {})
        self.driver.command("POST", f"/element/{self.element_id(body)}/value",
                            {"text": CUSTOM_PAGE_TEXT})
        self.autosaved()
        self.shot("10-staff-notes")
        self.button("Continue")

        self.step("Packet Designer")
        self.element("article", f"Data Collection - {GOAL}", prefix=True)
        designer = self.shot("11-packet-designer")
        self.button("Continue to Review")

        self.step("Review & Export")
        self.wait_for_text("All required packet sections are ready for export.")
        self.button("Create Preview")
        frame = wait_until(lambda: self.driver.execute(
            "const f = document.querySelector('iframe[title=\"Packet PDF preview\"]');"
            "return f && f.src.startsWith('blob:') ? f : null"), "the preview")
        self.shot("12-review")
        self.driver.execute("arguments[0].scrollIntoView({block: 'center'})", frame)
        self.settle()
        rect = self.driver.command("GET", f"/element/{self.element_id(frame)}/rect")
        wait_for_drawn_page(self.display, rect, os.path.join(self.shots, "12-review-preview.png"))
        review = self.window_picture("12-review-preview")

        # A PDF, a ZIP and a backup through the desktop's save dialog.
        pdf = os.path.join(self.chosen, "Packet.pdf")
        self.button_opening_save_dialog("Export PDF...")
        self.answer_save_dialog(pdf, picture="13-save-dialog")
        self.wait_for_text(pdf)
        pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        self.assertGreater(int(next(line.split()[1] for line in pages.splitlines()
                                    if line.startswith("Pages:"))), 1)
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                              check=True).stdout
        for expected in [STUDENT.upper(), GOAL, CUSTOM_PAGE_TEXT]:
            self.assertIn(expected, text)

        self.driver.execute(FILL_SCRIPT, self.element("label", "Export mode"), "zip_archive")
        archive = os.path.join(self.chosen, "Packets.zip")
        self.button_opening_save_dialog("Export ZIP...")
        self.answer_save_dialog(archive)
        self.wait_for_text(archive)
        with zipfile.ZipFile(archive) as packed:
            entries = sorted(packed.namelist())
        self.assertEqual(len(entries), 2)
        self.assertIn("Case Manager", entries[0])
        self.assertIn("Substitute", entries[1])

        backup = os.path.join(self.chosen, "Backup.json")
        self.button_opening_save_dialog("Create Backup")
        self.answer_save_dialog(backup)
        self.heading("Latest backup")
        self.shot("14-review-exported", scroll_top=False)

        # The project archived, deleted, and imported back from the backup.
        self.click("button", "Dashboard", prefix=True)
        self.element("h3", PROJECT_NAME)
        self.click("button", "Archive")
        self.heading("Your studio is ready")
        self.button("Archived")
        self.button("Delete")
        self.heading(f'Permanently delete "{PROJECT_NAME}"? This cannot be undone.')
        self.button("OK", in_dialog=True)
        self.heading("No archived projects")
        self.assertEqual(call("GET", "/projects"), [])
        self.button("Active")
        self.button("Import / Export Projects")
        self.upload("Choose project JSON files", backup)
        self.wait_for_text("Imported 1 project.")
        self.shot("15-imported", scroll_top=False)
        self.button("Close", in_dialog=True)
        self.element("h3", PROJECT_NAME)
        [summary] = call("GET", "/projects")
        restored = call("GET", f"/projects/{summary['id']}")
        self.assertEqual(restored["student"]["name"], STUDENT)
        self.assertEqual([goal["title"] for goal in restored["goals"]], [GOAL])
        self.assertEqual(restored["packet_builder"][0]["pages"][-1]["title"], "Substitute Plans")
        restored_dashboard = self.shot("16-dashboard-restored")

        # The settings changed, and the real window's title follows.
        self.button("District Terminology")
        self.click("label", "ESE - Exceptional Student Education", in_dialog=True)
        self.shot("17-settings", scroll_top=False)
        self.button("Save Settings", in_dialog=True)
        wait_until(lambda: "ESE Vellora" in self.window_titles(), "the new title on the window")
        self.assertNotIn("ESS Vellora", self.window_titles())
        self.shot("18-dashboard-ese")

        self.readme_picture(restored_dashboard, "dashboard")
        self.readme_picture(designer, "packet-designer")
        self.readme_picture(review, "review-export")
        if OPTIONS.bench:
            self.write_bench()

    def write_bench(self):
        wall = time.monotonic() - self.started
        waits = sum(seconds for _, seconds in self.program_waits)
        tree = process_tree(self.driver.program_pid)
        memory = {f"{process_name(pid)}[{pid}]": resident_kib(pid) for pid in tree}
        with open(OPTIONS.bench, "w") as file:
            json.dump({"wall_seconds": round(wall, 2), "program_wait_seconds": round(waits, 2),
                       "program_waits": len(self.program_waits),
                       "test_pause_seconds": round(self.test_pauses, 2),
                       "rest_seconds": round(wall - waits - self.test_pauses, 2),
                       "rss_total_kib": sum(memory.values()), "rss_kib": memory}, file, indent=1)


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "backend", "assets", "work"], optional=["bench"])
