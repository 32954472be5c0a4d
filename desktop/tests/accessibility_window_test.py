"""What a screen reader meets in the real desktop window under Xvfb: the window's accessibility
tree and events over AT-SPI, read with pyatspi's library, while WebKitWebDriver drives the page.
The first start, the dashboard with three projects, Student Setup and the Packet Designer: the
focus after the first start's dialog, the save status said through an element added to its live
region, a Packet Designer move said the same way, every visible text of a project card and of
the step frame in the tree, lists kept as lists, and controls named apart. The tree of each screen is written to the work folder.

Run inside a private network namespace (unshare -n) and a private session bus with a runtime
folder of its own (private_session_bus.sh), which starts the accessibility bus when the window
asks for it; only this window has its accessibility on."""

import json
import os
import sys
import time
import unittest
import urllib.request

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import Display, Layout, WebDriver, port_free, wait_until
from window_harness import run_window_tests

OPTIONS = None
API = "http://127.0.0.1:8765/api/v1"
CARD_PROJECT = "Ava Chen 2026-27"
CARD_STUDENT = "Ava Chen"
COMPLETE_PROJECT = "Ana Lopez 2026-27"
PLAIN_PROJECT = "Leo Park 2026-27"
TYPED_KEYS = "-Ruiz"
SAVED = "All changes saved"
MOVED = "At-a-Glance moved to place 3 of 6"
# The character that stands for a child object inside an AT-SPI text.
EMBEDDED_OBJECT = "\ufffc"

# The visible lines of an element, each as a person reads it.
VISIBLE_LINES_SCRIPT = """
return arguments[0].innerText.split('\\n').map((line) => line.replace(/\\s+/g, ' ').trim())
  .filter((line) => line !== '');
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


def student_setup(name, student, service_areas):
    fields = {key: "" for key in [
        "initials", "grade", "school", "iep_end_date", "case_manager", "case_manager_first_name",
        "case_manager_last_name", "case_manager_phone", "case_manager_email",
        "case_manager_notes"]}
    fields.update(student)
    return {"project_name": name, "school_year": "2026-2027", "student": fields,
            "service_areas": [{"id": None, "name": area, "setting": "Special Education",
                               "minutes_per_week": 60, "notes": "", "position": index}
                              for index, area in enumerate(service_areas)],
            "audiences": ["case_manager"], "accommodations": [],
            "accommodations_parent_strengths_enabled": False,
            "accommodations_parent_strengths": "", "behavior_plan": "",
            "behavior_plan_sections": [], "related_service_providers": []}


def three_projects():
    """A project that shows every kind of chip on its card, one with its four validated steps
    complete (so the Packet Designer opens), and a bare one."""
    card = call("POST", "/projects", {"name": None})
    call("PUT", f"/projects/{card['id']}/student-setup", student_setup(
        CARD_PROJECT, {"name": CARD_STUDENT, "grade": "7", "case_manager": "Owen Brennick"},
        ["Reading", "Math"]))
    complete = call("POST", "/projects", {"name": None})
    path = f"/projects/{complete['id']}"
    setup = call("PUT", f"{path}/student-setup", student_setup(
        COMPLETE_PROJECT, {"name": "Ana Lopez", "initials": "AL", "grade": "5",
                           "school": "Kettlebrook Elementary", "case_manager": "Owen Brennick",
                           "iep_end_date": "2027-02-18"}, ["Reading"]))
    call("PUT", f"{path}/at-a-glance", {"sections": [{
        "id": "strengths", "title": "Student Strengths", "content": "Creative thinker",
        "enabled": True, "position": 0}]})
    goals = call("PUT", f"{path}/goals", {"goals": [{
        "id": None, "title": "Reading fluency", "statement": "Ana will read 95 words a minute.",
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
    plain = call("POST", "/projects", {"name": None})
    call("PUT", f"/projects/{plain['id']}/student-setup", student_setup(
        PLAIN_PROJECT, {"name": "Leo Park"}, []))


def pump_events():
    """Hands the events that have arrived to their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def clean(text):
    return " ".join(text.replace(EMBEDDED_OBJECT, " ").split())


class Node:
    """One object of the accessibility tree, with what a screen reader reads of it."""

    def __init__(self, accessible, depth):
        self.accessible = accessible
        self.depth = depth
        self.role = accessible.get_role_name()
        self.name = accessible.get_name() or ""
        self.text = ""
        if "Text" in accessible.get_interfaces():
            self.text = clean(Atspi.Text.get_text(accessible, 0,
                                                  Atspi.Text.get_character_count(accessible)))
        states = accessible.get_state_set()
        self.focused = states.contains(Atspi.StateType.FOCUSED)
        self.focusable = states.contains(Atspi.StateType.FOCUSABLE)

    def line(self):
        marks = " [focused]" if self.focused else ""
        text = f" text={self.text!r}" if self.text and self.text != self.name else ""
        return f"{'  ' * self.depth}{self.role} {self.name!r}{text}{marks}"


def walk(accessible, depth=0):
    """The subtree's objects in document order."""
    nodes = [Node(accessible, depth)]
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            nodes += walk(child, depth + 1)
    return nodes


def reads(nodes, line):
    """Whether a visible line is in the tree: the text or the name of an object holds it (a
    control's name may say more than its visible text)."""
    return any(line in node.text or line in node.name for node in nodes)


class AccessibilityTree(unittest.TestCase):
    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = Layout(os.path.join(OPTIONS.work, "accessibility"), OPTIONS.program,
                             OPTIONS.backend, OPTIONS.assets)
        self.shots = os.path.join(OPTIONS.work, "screenshots")
        self.trees = os.path.join(OPTIONS.work, "trees")
        os.makedirs(self.trees, exist_ok=True)
        self.events = []
        self.listener = Atspi.EventListener.new(lambda event: self.events.append(
            (event.type, event.source, event.any_data)))
        self.listener.register("object:children-changed")
        self.addCleanup(self.listener.deregister, "object:children-changed")
        self.driver = WebDriver(self.layout, self.display, accessible=True)
        self.addCleanup(self.driver.quit)

    # The page, through WebDriver.
    def find(self, xpath):
        found = wait_until(lambda: self.driver.command(
            "POST", "/elements", {"using": "xpath", "value": xpath}), xpath)
        return next(iter(found[0].values()))

    def click(self, xpath):
        self.driver.command("POST", f"/element/{self.find(xpath)}/click", {})

    def button(self, label):
        return f"//button[normalize-space(.)='{label}' and not(@disabled)]"

    def page_holds(self, condition):
        try:
            return self.driver.execute(f"return {condition};")
        except AssertionError:
            return False  # the page is between two documents

    def navigation(self, label):
        return f"//nav//button[starts-with(normalize-space(.), '{label}')]"

    def settle(self):
        self.driver.execute_async(
            "const done = arguments[0];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        time.sleep(1)

    def shot(self, name):
        self.display.screenshot(os.path.join(self.shots, name))

    # The tree, through AT-SPI.
    def document(self):
        """The web view's document in the program's accessibility tree, read afresh."""
        def found():
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                application = desktop.get_child_at_index(index)
                if application and application.get_process_id() == self.driver.program_pid:
                    return self.first(application, "document web")
            return None
        document = wait_until(found, "the page in the accessibility tree")
        document.clear_cache()
        return document

    def first(self, accessible, role, name=None):
        """The first object of this role (and name) in the subtree, or None."""
        if accessible.get_role_name() == role and name in (None, accessible.get_name()):
            return accessible
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            found = child and self.first(child, role, name)
            if found:
                return found
        return None

    def tree(self, name, root=None):
        """The subtree's objects, also written to the work folder as one line each."""
        nodes = walk(root or self.document())
        with open(os.path.join(self.trees, f"{name}.txt"), "w") as dump:
            dump.write("\n".join(node.line() for node in nodes) + "\n")
        return nodes

    def wait_for_tree(self, name, condition, what):
        """Reads the tree until the condition holds of it (the page draws after its changes)."""
        def read():
            try:
                nodes = self.tree(name)
            except GLib.Error:
                return None  # a part of the page went while it was read
            return nodes if condition(nodes) else None
        return wait_until(read, what)

    def assert_reads_visible_lines(self, element_xpath, nodes, what):
        lines = self.driver.execute(VISIBLE_LINES_SCRIPT, {
            "element-6066-11e4-a52e-4f735466cecf": self.find(element_xpath)})
        self.assertTrue(lines, what)
        self.assertEqual([line for line in lines if not reads(nodes, line)], [],
                         f"visible texts of {what} missing from the tree")

    def assert_list(self, nodes, name, count):
        lists = [node for node in nodes if node.role == "list" and node.name == name]
        self.assertEqual(len(lists), 1, f"the list {name!r}")
        items = [child for child in nodes[nodes.index(lists[0]) + 1:]
                 if child.depth == lists[0].depth + 1 and child.role == "list item"]
        self.assertEqual(lists[0].accessible.get_child_count(), count, name)
        self.assertEqual(len(items), count, f"the items of {name!r}")

    def test_what_a_screen_reader_meets(self):
        wait_until(backend_ready, "the backend")
        three_projects()
        # The page loaded before the projects were there; the reloaded one lists them.
        self.driver.execute("window.beforeReload = true; location.reload();")
        wait_until(lambda: self.page_holds(
            "!window.beforeReload && document.querySelector('[role=dialog]') !== null"),
            "the reloaded page's first start")
        # Names that depend on the controls telling themselves apart, checked last.
        unnamed = []

        # The first start: the terminology dialog alone, and after Continue a focus in the page.
        nodes = self.wait_for_tree(
            "first-start", lambda nodes: any(node.role == "dialog" for node in nodes),
            "the first start's dialog")
        self.assertEqual([node.name for node in nodes if node.role == "radio button"],
                         ["RiVu - Special Education", "ESE - Exceptional Student Education",
                          "ESS - Exceptional Student Services"])
        self.shot("accessibility-first-start.png")
        self.click("//label[.//input[@value='sped']]")
        self.click("//*[@role='dialog']" + self.button("Continue"))
        nodes = self.wait_for_tree(
            "dashboard", lambda nodes: any(node.role == "article" for node in nodes)
            and not any(node.role == "dialog" for node in nodes)
            and any(node.focused for node in nodes[1:]),
            "the dashboard with a focus inside the page")
        focused = [node for node in nodes[1:] if node.focused]
        self.assertEqual([(node.role, node.name) for node in focused], [("heading", "Welcome back.")])

        # The dashboard: every visible text of a card, the template list, the cards' controls.
        self.settle()
        self.shot("accessibility-dashboard.png")
        self.assertEqual(sorted(node.name for node in nodes if node.role == "article"),
                         sorted([CARD_PROJECT, COMPLETE_PROJECT, PLAIN_PROJECT]))
        card_xpath = f"//article[.//h3[normalize-space(.)='{CARD_PROJECT}']]"
        card = next(node for node in nodes if node.role == "article" and node.name == CARD_PROJECT)
        card_nodes = walk(card.accessible)
        self.assert_reads_visible_lines(card_xpath, card_nodes, "the project card")
        for line in ["Grade 7", "Needs data sheets", "Owen Brennick", "Reading", "Math"]:
            self.assertTrue(reads(card_nodes, line), line)
        templates = self.driver.execute(
            "return document.querySelectorAll('[aria-label=Templates] > li').length")
        self.assert_list(nodes, "Templates", templates)
        buttons = {node.name for node in card_nodes if node.role == "push button"}
        unnamed += [name for name in [f"Duplicate {CARD_PROJECT}", f"Rename {CARD_PROJECT}",
                                      f"Archive {CARD_PROJECT}"] if name not in buttons]

        # Student Setup: the step frame's texts, the service-area picker as a list, and the save
        # status said through an element added to its live region, once for the whole typing.
        self.click(f"{card_xpath}//button[normalize-space(.)='Start setup']")
        self.find("//h1[starts-with(normalize-space(.), 'Student Setup')]")
        nodes = self.wait_for_tree(
            "student-setup", lambda nodes: reads(nodes, "Draft ready"), "the step frame's status")
        self.settle()
        self.shot("accessibility-student-setup.png")
        self.assert_reads_visible_lines("//*[@data-testid='step-status-strip']", nodes,
                                        "the step frame's strip")
        self.assert_reads_visible_lines("//main//header", nodes, "the screen's header")
        self.click("//button[@aria-label='Service area: Reading']")
        names = self.driver.execute(
            "return document.querySelectorAll('[aria-label=\"Service area names\"] li').length")
        nodes = self.wait_for_tree("service-area-picker", lambda nodes: any(
            node.name == "Service area names" for node in nodes), "the service-area picker")
        picker = next(node for node in nodes if node.name == "Service area names")
        self.assert_list(walk(picker.accessible), "", names)
        self.click("//button[@aria-label='Service area: Reading']")

        # One command types every key at once, well inside the pause that starts a save.
        name_field = next(iter(self.driver.execute(
            "return document.getElementById(arguments[0])", "student-name").values()))
        pump_events()
        self.events.clear()
        self.driver.command("POST", f"/element/{name_field}/value", {"text": TYPED_KEYS})

        spoken = []

        def said():
            pump_events()
            spoken.extend(text for text in map(polite_addition, self.events) if text is not None)
            self.events.clear()
            return spoken
        wait_until(lambda: SAVED in said(), "the saved status said")
        time.sleep(1)
        self.assertEqual(said(), [SAVED], "what the status region said while typing and saving")
        self.tree("student-setup-saved")

        # The Packet Designer: the pages as a list, each row's controls named after its page.
        self.click(self.navigation("Dashboard"))
        self.click(f"//article[.//h3[normalize-space(.)='{COMPLETE_PROJECT}']]"
                   "//button[normalize-space(.)='Continue']")
        self.find("//h1[starts-with(normalize-space(.), 'Review & Export')]")
        self.click(self.navigation("Packet Designer"))
        self.find("//h1[starts-with(normalize-space(.), 'Packet Designer')]")
        pages = self.driver.execute(
            "return document.querySelectorAll('[aria-label=\"Packet pages\"] > li').length")
        nodes = self.wait_for_tree("packet-designer", lambda nodes: any(
            node.role == "list" and node.name == "Packet pages" for node in nodes),
            "the packet pages")
        self.settle()
        self.shot("accessibility-packet-designer.png")
        self.assert_list(nodes, "Packet pages", pages)
        buttons = {node.name for node in nodes if node.role == "push button"}
        for name in ["Move At-a-Glance up", "Move At-a-Glance down"]:
            self.assertIn(name, buttons)

        # A move is said through an element added to its status region, once (beside the save
        # status of the autosave that follows it).
        pump_events()
        self.events.clear()
        spoken.clear()
        self.click("//button[@aria-label='Move At-a-Glance down']")
        wait_until(lambda: MOVED in said(), "the move said")
        time.sleep(1)
        self.assertEqual([text for text in said() if text != SAVED], [MOVED],
                         "what the status regions said for the move")

        self.assertEqual(unnamed, [], "controls that do not say which one they are")


def polite_addition(event):
    """The text of an element that an event added to a polite live region, else None."""
    kind, source, child = event
    if kind != "object:children-changed:add" or child is None:
        return None
    try:
        if (source.get_attributes() or {}).get("live") != "polite":
            return None
        return " ".join(node.text or node.name for node in walk(child))
    except GLib.Error:
        return None  # the region went before its event was read


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "backend", "assets", "work"])
