"""The desktop program as `cmake --install` lays it out, where it and its backend run in their
packaged form: the backend then writes its standard error into the sidecar log itself, and nothing
of it comes through the program's pipe. A backend that cannot start there must still say why in
the startup error box, whose text is read from the window's accessibility tree over AT-SPI.

Run inside a private network namespace (unshare -n) and a private session bus with a runtime
folder of its own (private_session_bus.sh), which starts the accessibility bus when the program
asks for it."""

import os
import subprocess
import sys
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import (LAUNCH_LINE, START_FAILED, STARTUP_ERROR, WAIT_SECONDS, Display,
                            InstalledLayout, close_directly, held_folder_line, hold_data_folder,
                            port_free, read_text, start_directly, wait_until, window_named)
from window_harness import run_window_tests

OPTIONS = None
STARTUP_ERROR_HEADING = "RiVu Vellora could not start."
BACKEND_STOPPED = "The backend stopped and could not be started again."


def program_windows(pid):
    """The program's top-level objects in the accessibility tree, read afresh."""
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_process_id() == pid:
            # Nothing here hands the bus's change events on, so what was cached may be stale.
            application.clear_cache()
            windows = (application.get_child_at_index(i)
                       for i in range(application.get_child_count()))
            return [window for window in windows if window is not None]
    return []


def descendants(accessible):
    """Depth first, as they are read: a search that finds what it wants early reads no further
    (each read is a round trip to the program, slow while the machine is busy)."""
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield child
            yield from descendants(child)


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return ""
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def box_labels(pid):
    """The texts of the labels in the program's message box, or None while it shows none."""
    for window in program_windows(pid):
        # A message box is named by its kind ("Error"), not by its title.
        if window.get_role_name() == "alert":
            return [node.get_name() for node in descendants(window)
                    if node.get_role_name() == "label" and node.get_name()] or None
    return None


def page_says(pid, sentence):
    """Whether a text of the program's page holds the sentence."""
    return any(sentence in text_of(node)
               for window in program_windows(pid) if window.get_role_name() == "frame"
               for node in descendants(window))


def read_tree(question, *args):
    try:
        return question(*args)
    except GLib.Error:
        return None  # a part of the tree went while it was read


def end_if_running(process):
    if process.poll() is None:
        close_directly(process)


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.layout = InstalledLayout(os.path.join(OPTIONS.work, "installed"), OPTIONS.cmake,
                                     OPTIONS.build_dir)

    @classmethod
    def tearDownClass(cls):
        cls.layout.remove()

    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)

    def assert_backend_runs_packaged(self):
        """The premise: installed, the backend sends its standard error into the sidecar log
        (shown with a port it refuses at its start)."""
        logs = os.path.join(self.layout.root, "premise-logs")
        env = {key: value for key, value in os.environ.items() if not key.startswith("VELLORA_")}
        env.update(VELLORA_APP_DATA_DIR=os.path.join(self.layout.root, "premise-data"),
                   VELLORA_LOG_DIR=logs, VELLORA_API_PORT="no port")
        result = subprocess.run([self.layout.backend], env=env, capture_output=True,
                                timeout=WAIT_SECONDS)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        self.assertIn("no port", read_text(os.path.join(logs, "backend-sidecar.stderr.log")))

    def test_backend_start_failure_says_why_in_the_box(self):
        self.assert_backend_runs_packaged()
        holder = hold_data_folder(self, self.layout, self.layout.backend)
        process, _ = start_directly(self.layout, self.display, accessible=True)
        self.addCleanup(end_if_running, process)
        reason = held_folder_line(self.layout.app_data)

        labels = wait_until(lambda: read_tree(box_labels, process.pid),
                            "the startup error box's text")
        self.assertEqual(labels, [f"{STARTUP_ERROR_HEADING}\n\n{reason}"])
        self.assertIsNotNone(window_named(self.display, [STARTUP_ERROR]))
        # The page behind the box was told too.
        wait_until(lambda: read_tree(page_says, process.pid, BACKEND_STOPPED),
                   "the page's backend-stopped notice")
        time.sleep(1)  # the page and the box drawn
        self.display.screenshot(os.path.join(OPTIONS.work, "screenshots",
                                             "installed-data-folder-held-box.png"))

        # The log as the packaged backend leaves it: its own line once (the program adds no
        # copy of it), then the end that the program added.
        stdout_log = self.layout.log("backend-sidecar.stdout.log")
        stderr_log = self.layout.log("backend-sidecar.stderr.log")
        self.assertEqual(stdout_log.count(LAUNCH_LINE), 1)
        self.assertEqual(stderr_log.count(reason.encode()), 1, stderr_log)
        self.assertTrue(stderr_log.endswith(reason.encode() + b"\n" + START_FAILED), stderr_log)

        self.assertIsNone(process.poll())  # the window stays open behind the box
        self.assertEqual(close_directly(process), 0)
        self.assertIsNone(holder.poll())  # the holder runs on, unharmed


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__], ["cmake", "build-dir", "work"])
