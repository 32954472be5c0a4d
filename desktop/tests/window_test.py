"""The real desktop program under Xvfb with the real backend beside it, driven through
WebKitWebDriver. Run inside a private network namespace (unshare -n): the backend's fixed port and
the development server's are always free there and nothing outside can be reached."""

import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import (LAUNCH_LINE, START_FAILED, STARTUP_ERROR, WAIT_SECONDS,
                            WINDOW_PART_SUFFIX, BuildTreeLayout, Display, FolderServer, Layout,
                            RecordingServer, WebDriver, children_of, close_directly, environment_of,
                            held_folder_line, hold_data_folder, port_free, process_running,
                            processes_running, read_text, start_directly, wait_for_error_line,
                            wait_until, window_named, xdotool)
from window_harness import run_window_tests

OPTIONS = None
BACKEND_VARIABLES = ["VELLORA_APP_DATA_DIR", "VELLORA_RESOURCE_DIR", "VELLORA_CACHE_DIR",
                     "VELLORA_TEMP_DIR", "VELLORA_LOG_DIR", "VELLORA_API_HOST", "VELLORA_API_PORT",
                     "VELLORA_ENV", "VELLORA_PARENT_PID"]
CLEAN_STOP = b"backend terminated: TerminatedPayload { code: Some(0), signal: None }\n"
BACKEND_STOPPED = "The backend stopped and could not be started again."
PORT_TAKEN = ("Backend launch failed: Backend port 127.0.0.1:8765 is unavailable. Close another "
              "RiVu Vellora instance or the program using that port. (Address already in use)")


def screenshot_path(name):
    return os.path.join(OPTIONS.work, "screenshots", name)


def settle(driver):
    """Two animation frames and about a second, so that a screenshot shows the painted page."""
    driver.execute_async("const done = arguments[0];"
                         "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
    time.sleep(1)


class DesktopCase(unittest.TestCase):
    program = None
    backend = True

    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = Layout(os.path.join(OPTIONS.work, self.id().split(".")[-1]),
                             self.program or OPTIONS.program,
                             OPTIONS.backend if self.backend else None, OPTIONS.assets)

    def drive(self, extra_env=None):
        driver = WebDriver(self.layout, self.display, extra_env)
        self.addCleanup(driver.quit)
        return driver

    def backend_children(self, pid):
        backend = os.path.join(self.layout.app_dir, "vellora-backend")
        found = []
        for child in children_of(pid):
            try:
                if process_running(child) and os.readlink(f"/proc/{child}/exe") == backend:
                    found.append(child)
            except OSError:
                pass  # a short-lived child that ended after the listing
        return found

    def wait_for_page(self, driver):
        wait_until(lambda: driver.execute("return document.readyState") == "complete",
                   "the page to load")


class WindowAndBackend(DesktopCase):
    def test_window_page_policy_backend_and_exit(self):
        driver = self.drive()
        self.wait_for_page(driver)

        # The window: its title and size, and no smaller than the minimum.
        self.assertEqual(driver.command("GET", "/url"), "vellora://localhost/index.html")
        self.assertIn(("RiVu Vellora", 1280, 820), self.display.windows())
        self.assertIn((32, 32), self.display.window_icon_sizes("RiVu Vellora"))
        rect = driver.command("POST", "/window/rect", {"width": 500, "height": 300})
        self.assertGreaterEqual(rect["width"], 960)
        self.assertGreaterEqual(rect["height"], 640)
        wait_until(lambda: any(w >= 960 and h >= 640 for title, w, h in self.display.windows()
                               if title == "RiVu Vellora"), "the window at its minimum")
        self.assertFalse([(w, h) for title, w, h in self.display.windows()
                          if title == "RiVu Vellora" and (w < 960 or h < 640)])
        driver.command("POST", "/window/rect", {"width": 1280, "height": 820})
        wait_until(lambda: ("RiVu Vellora", 1280, 820) in self.display.windows(),
                   "the window back at its size")

        # The page came from the asset table: the embedded script ran through its hash and
        # mounted the page, the stylesheet and the image loaded.
        wait_until(lambda: driver.execute("return document.getElementById('root')"
                                          ".childElementCount > 0"), "the page's script to run")
        self.assertGreater(driver.execute("return document.styleSheets[0].cssRules.length"), 0)
        self.assertEqual(driver.execute_async(
            "const done = arguments[0]; const image = new Image();"
            "image.onload = () => done(image.naturalWidth > 0); image.onerror = () => done(false);"
            "image.src = '/app-icon.png';"), True)

        # An injected inline script does not run; only the backend's address can be reached.
        driver.execute("const s = document.createElement('script');"
                       "s.textContent = 'window.injectedRan = true';"
                       "document.head.appendChild(s);")
        self.assertIsNone(driver.execute("return window.injectedRan ?? null"))
        for address in ["http://127.0.0.2:8765/api/v1/health", "http://localhost:1420/",
                        "/index.html"]:
            outcome = driver.execute_async(
                "const done = arguments[1]; fetch(arguments[0]).then(() => done('reached'),"
                " () => done('refused'));", address)
            self.assertEqual(outcome, "refused", address)
        # The page's console reaches the program's output (a screen's fault is written there).
        driver.execute("console.error('window console check', 7);")
        wait_until(lambda: "window console check 7" in read_text(driver.log_path),
                   "the console message in the program's output")
        # The page cannot resize, move or close its window.
        driver.execute("window.resizeTo(400, 300); window.moveTo(50, 50); window.close();")
        settle(driver)
        self.assertIn(("RiVu Vellora", 1280, 820), self.display.windows())

        # The backend: started with the nine variables in order, answering the page (whose
        # requests carry the page's origin, which the backend's CORS allows).
        wait_until(lambda: driver.execute_async(
            "const done = arguments[0]; fetch('http://127.0.0.1:8765/api/v1/health')"
            ".then((r) => done(r.ok), () => done(false));"), "the backend to answer the page")
        backend_pid = wait_until(lambda: self.backend_children(driver.program_pid)[:1],
                                 "the backend")[0]
        variables = [entry.split("=", 1) for entry in environment_of(backend_pid)]
        ours = [(name, value) for name, value in variables if name.startswith("VELLORA_")]
        self.assertEqual([name for name, _ in ours], BACKEND_VARIABLES)
        values = dict(ours)
        self.assertEqual(values["VELLORA_APP_DATA_DIR"], self.layout.app_data)
        self.assertEqual(values["VELLORA_RESOURCE_DIR"], self.layout.app_dir)
        self.assertEqual(values["VELLORA_LOG_DIR"], self.layout.logs)
        self.assertEqual(values["VELLORA_ENV"], "packaged")
        self.assertEqual(values["VELLORA_PARENT_PID"], str(driver.program_pid))
        for folder in ["data", "settings", "templates", "brand-kits", "imports", "backups", "logs",
                       "cache", "temp"]:
            self.assertTrue(os.path.isdir(os.path.join(self.layout.app_data, folder)), folder)
        wait_until(lambda: LAUNCH_LINE in (self.layout.log("backend-sidecar.stdout.log") or b""),
                   "the launch line")
        wait_until(lambda: b"Serving HTTP on" in (self.layout.log("backend-sidecar.stderr.log")
                                                   or b""), "the backend's own lines")

        # The title call through the bridge.
        self.assertEqual(driver.bridge("set_window_title", {"title": "ESE Vellora"}), ["ok", None])
        wait_until(lambda: any(title == "ESE Vellora" for title, _, _ in self.display.windows()),
                   "the new window title")
        settle(driver)
        self.display.screenshot(screenshot_path("window.png"))

        # Closing the window stops the backend in its own orderly way and leaves its
        # termination line.
        driver.close_window()
        wait_until(lambda: not process_running(backend_pid), "the backend to end")
        wait_until(lambda: not process_running(driver.program_pid), "the program to end")
        stderr_log = self.layout.log("backend-sidecar.stderr.log")
        self.assertTrue(stderr_log.endswith(CLEAN_STOP), stderr_log[-300:])


class LaunchFailures(DesktopCase):
    def test_port_already_bound_starts_nothing(self):
        server = RecordingServer()
        self.addCleanup(server.close)
        process, stderr_path = start_directly(self.layout, self.display)
        wait_for_error_line(process, stderr_path, "Backend launch failed")
        self.assertEqual(self.backend_children(process.pid), [])
        self.assertIsNone(self.layout.log("backend-sidecar.stdout.log"))
        self.assertIsNone(self.layout.log("backend-sidecar.stderr.log"))
        self.assertEqual(close_directly(process), 0)
        self.assertEqual(read_text(stderr_path).strip(), PORT_TAKEN)

    def test_page_requests_carry_the_page_origin(self):
        # Whatever answers on the backend's port sees the header a request of the page carries.
        server = RecordingServer()
        self.addCleanup(server.close)
        driver = self.drive()
        self.wait_for_page(driver)
        driver.execute_async("const done = arguments[0];"
                             "fetch('http://127.0.0.1:8765/api/v1/health').then(done, done);")
        wait_until(lambda: server.requests, "the page's request")
        self.assertEqual(server.requests[-1].get("Origin"), "vellora://localhost")



class BackendStartFailures(DesktopCase):
    """A backend that ends with the start-failure status is not started again: the startup error
    box says the backend's own line over the window, which stays open. The program with scripted
    dialogs shows the shipped box and records what it showed."""

    def setUp(self):
        BackendStartFailures.program = OPTIONS.scripted_program
        super().setUp()
        self.requests = os.path.join(self.layout.root, "requests.jsonl")
        self.dialog_env = {"VELLORA_TEST_DIALOG_REQUESTS": self.requests}

    def error_boxes(self):
        if not os.path.exists(self.requests):
            return []
        with open(self.requests) as file:
            return [request for request in map(json.loads, file) if request["dialog"] == "error"]

    def wait_for_error_box(self, backend_line):
        """The box on the screen over the open window, with the backend's line."""
        wait_until(lambda: window_named(self.display, [STARTUP_ERROR]), "the startup error box")
        self.assertEqual(self.error_boxes(), [{
            "dialog": "error", "title": STARTUP_ERROR,
            "text": "RiVu Vellora could not start.\n\n" + backend_line}])
        self.assertIn("RiVu Vellora", [title for title, _, _ in self.display.windows()])

    def close_error_box(self):
        box = window_named(self.display, [STARTUP_ERROR])
        xdotool(self.display, "windowfocus", "--sync", box)
        xdotool(self.display, "key", "Return")
        wait_until(lambda: window_named(self.display, [STARTUP_ERROR]) is None,
                   "the box to close")

    def assert_ended_once_at_its_start(self):
        self.assertEqual(self.layout.log("backend-sidecar.stdout.log").count(LAUNCH_LINE), 1)
        stderr_log = self.layout.log("backend-sidecar.stderr.log")
        self.assertTrue(stderr_log.endswith(START_FAILED), stderr_log[-300:])
        self.assertEqual(stderr_log.count(b"backend terminated: "), 1)

    def test_backend_that_fails_at_its_start_leaves_its_exit_code(self):
        database = os.path.join(self.layout.app_data, "data", "vellora.sqlite3")
        os.makedirs(os.path.dirname(database))
        with open(database, "w") as file:
            file.write("this is not a database\n" * 100)
        process, stderr_path = start_directly(self.layout, self.display, self.dialog_env)
        wait_until(lambda: (self.layout.log("backend-sidecar.stderr.log") or b"").endswith(
            START_FAILED), "the termination line")
        stderr_log = self.layout.log("backend-sidecar.stderr.log")
        self.assertGreater(len(stderr_log), len(START_FAILED))  # the backend's own text before it
        self.wait_for_error_box(
            "Cannot inspect application database before migration: file is not a database")
        time.sleep(1)  # the box drawn
        self.display.screenshot(screenshot_path("damaged-database-box.png"))
        self.assertIsNone(process.poll())  # the window stays open
        self.assert_ended_once_at_its_start()
        # A close while the box is up takes the box with the window.
        self.assertEqual(close_directly(process), 0)
        self.assertIsNone(window_named(self.display, [STARTUP_ERROR]))

    def test_data_folder_held_by_another_backend(self):
        holder = hold_data_folder(self, self.layout, OPTIONS.backend)
        driver = self.drive(self.dialog_env)
        self.wait_for_error_box(held_folder_line(self.layout.app_data))
        self.assertEqual(self.backend_children(driver.program_pid), [])
        self.assert_ended_once_at_its_start()
        # The page was told, also when it loaded after the backend had ended; it keeps the
        # notice once the box is closed.
        page_told = (lambda: BACKEND_STOPPED in driver.execute("return document.body.innerText"))
        wait_until(page_told, "the page's backend-stopped notice")
        settle(driver)
        self.display.screenshot(screenshot_path("data-folder-held-box.png"))
        self.close_error_box()
        settle(driver)
        self.assertTrue(page_told())
        self.display.screenshot(screenshot_path("data-folder-held-after-box.png"))
        self.assertIsNone(holder.poll())  # the holder runs on, unharmed

        driver.close_window()
        wait_until(lambda: not process_running(driver.program_pid), "the program to end")


class MissingBackend(DesktopCase):
    backend = False

    def test_missing_backend_program_fails_the_launch_only(self):
        process, stderr_path = start_directly(self.layout, self.display)
        text = wait_for_error_line(process, stderr_path, "Backend launch failed")
        self.assertIn(os.path.join(self.layout.app_dir, "vellora-backend"), text)
        self.assertIn("No such file or directory", text)
        self.assertIsNone(self.layout.log("backend-sidecar.stdout.log"))
        self.assertIsNone(process.poll())
        self.assertEqual(close_directly(process), 0)


class ProgramStart(DesktopCase):
    def backends_running(self):
        return processes_running(os.path.join(self.layout.app_dir, "vellora-backend"))

    def test_arguments_answer_before_anything_starts(self):
        cases = [(["--version"], 0, "RiVu Vellora 1.2.1\n", ""),
                 (["--help"], 0, "Usage: vellora [--help | --version]", ""),
                 (["--automation", "--bogus"], 2, "", 'unknown argument "--bogus"')]
        for arguments, code, out, err in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([self.layout.program, *arguments],
                                        env=self.layout.environment(self.display),
                                        capture_output=True, text=True, timeout=WAIT_SECONDS)
                self.assertEqual(result.returncode, code)
                self.assertIn(out, result.stdout)
                self.assertIn(err, result.stderr)
                self.assertFalse(os.path.exists(self.layout.app_data))
                self.assertEqual(self.backends_running(), [])

    def test_start_failures_stop_the_backend_launched_before_them(self):
        window_part = os.path.join(self.layout.app_dir,
                                   os.path.basename(OPTIONS.program) + WINDOW_PART_SUFFIX)
        cases = [
            # No display: the error box cannot be shown either, so its text goes to stderr.
            ("no display", {"DISPLAY": ""}, 1,
             "RiVu Vellora could not start.\n\nNo display could be opened for the window."),
            ("no window part", {}, 101,
             f"error while running the application: the window could not be loaded: "
             f"{window_part}: cannot open shared object file"),
        ]
        for name, variables, code, text in cases:
            with self.subTest(name):
                if name == "no window part":
                    os.unlink(window_part)
                env = {**self.layout.environment(self.display), **variables}
                result = subprocess.run([self.layout.program], env=env, capture_output=True,
                                        text=True, timeout=WAIT_SECONDS)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(text, result.stderr)
                # The environment came first, as always; the backend is gone with the program
                # (one started in the very moment of the failure through its parent watch).
                self.assertTrue(os.path.isdir(self.layout.logs))
                wait_until(lambda: not self.backends_running() and port_free(),
                           "no backend left running")

    def test_close_while_the_toolkit_loads_stops_the_backend(self):
        # The backend runs long before the window can take a close request; one that comes then
        # is kept for the window, which closes in its usual order.
        process, _ = start_directly(self.layout, self.display)
        wait_until(lambda: LAUNCH_LINE in (self.layout.log("backend-sidecar.stdout.log") or b""),
                   "the launch line", timeout=WAIT_SECONDS)
        self.assertEqual(close_directly(process), 0)
        wait_until(lambda: not self.backends_running(), "the backend to end")
        self.assertIn(b"backend terminated: ", self.layout.log("backend-sidecar.stderr.log"))

    def test_program_file_links_no_toolkit(self):
        # What the program's own file needs is loaded before the backend's launch; the toolkit
        # must come later, with the window part.
        libraries = subprocess.run(["ldd", self.layout.program], capture_output=True, text=True,
                                   check=True).stdout
        self.assertNotIn("libgtk", libraries)
        self.assertNotIn("libwebkit", libraries)


class Commands(DesktopCase):
    backend = False

    def setUp(self):
        Commands.program = OPTIONS.scripted_program
        super().setUp()
        self.answers = os.path.join(self.layout.root, "answers.jsonl")
        self.requests = os.path.join(self.layout.root, "requests.jsonl")
        self.files = os.path.join(self.layout.root, "files")
        os.makedirs(self.files)
        self.documents = os.path.join(self.layout.home, "Papers")
        os.makedirs(self.documents)
        config = os.path.join(self.layout.home, "config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as file:
            file.write('XDG_DOCUMENTS_DIR="$HOME/Papers"\n')

    def answer(self, *answers):
        with open(self.answers, "w") as file:
            file.writelines(json.dumps(answer) + "\n" for answer in answers)

    def dialog_requests(self):
        with open(self.requests) as file:
            return [json.loads(line) for line in file]

    def install_file_opener(self):
        """A desktop handler for text files and folders that records what it was asked to open."""
        applications = os.path.join(self.layout.data_home, "applications")
        os.makedirs(applications, exist_ok=True)
        opened = os.path.join(self.layout.root, "opened.txt")
        with open(os.path.join(applications, "record-open.desktop"), "w") as file:
            file.write("[Desktop Entry]\nType=Application\nName=Record open\n"
                       f"Exec=sh -c 'echo \"$1\" >> {opened}' sh %f\n"
                       "MimeType=text/plain;inode/directory;\n")
        config = os.path.join(self.layout.home, "config")
        with open(os.path.join(config, "mimeapps.list"), "w") as file:
            file.write("[Default Applications]\ntext/plain=record-open.desktop\n"
                       "inode/directory=record-open.desktop\n")
        return opened

    def test_each_command_through_the_bridge(self):
        opened = self.install_file_opener()
        chosen = os.path.join(self.files, "O'Brien backup.JSON")
        self.answer({"kind": "chosen", "text": chosen}, {"kind": "cancelled"},
                    {"kind": "did_not_complete"}, {"kind": "chosen", "text": self.files},
                    {"kind": "could_not_open", "text": "no display"})
        driver = self.drive({"VELLORA_TEST_DIALOG_ANSWERS": self.answers,
                             "VELLORA_TEST_DIALOG_REQUESTS": self.requests})
        self.wait_for_page(driver)

        # Save dialog: labels by the extension, leading full stops dropped, the name unchanged.
        name = "O\u2019Brien \u2013 backup"
        self.assertEqual(driver.bridge("select_save_file", {
            "suggestedFilename": name, "extension": "..JSON", "initialDirectory": None}),
            ["ok", chosen])
        self.assertEqual(driver.bridge("select_save_file", {
            "suggestedFilename": "Packet", "extension": "zi", "initialDirectory": self.files}),
            ["ok", None])
        self.assertEqual(driver.bridge("select_save_file", {
            "suggestedFilename": "Packet", "extension": "zip"}),
            ["error", "The save dialog did not complete successfully."])
        self.assertEqual(driver.bridge("select_folder"), ["ok", self.files])
        self.assertEqual(driver.bridge("select_folder", {}),
                         ["error", "Could not open the folder picker: no display"])
        save, cancelled, incomplete, folder, unopened = self.dialog_requests()
        # Asked for no folder, the save dialog opens in the user's documents folder.
        self.assertEqual(save, {"dialog": "save", "title": "Save project backup",
                                "filterLabel": "JSON files", "extension": "JSON",
                                "suggestedName": name, "initialFolder": self.documents})
        self.assertEqual((cancelled["title"], cancelled["filterLabel"], cancelled["initialFolder"]),
                         ("Export packet", "PDF files", self.files))
        self.assertEqual((incomplete["title"], incomplete["filterLabel"]),
                         ("Export packet", "ZIP archives"))
        self.assertEqual(folder, {"dialog": "folder",
                                  "title": "Choose where exported packets should be saved"})

        # Copying an export: into a new folder, then over an existing file.
        source = os.path.join(self.files, "export.txt")
        with open(source, "w") as file:
            file.write("new packet\n")
        destination = os.path.join(self.files, "chosen", "deeper", "packet.txt")
        self.assertEqual(driver.bridge("copy_export_to", {
            "sourcePath": source, "destinationPath": destination}), ["ok", None])
        self.assertEqual(read_text(destination), "new packet\n")
        with open(source, "w") as file:
            file.write("second packet\n")
        self.assertEqual(driver.bridge("copy_export_to", {
            "sourcePath": source, "destinationPath": destination}), ["ok", None])
        self.assertEqual(read_text(destination), "second packet\n")
        self.assertEqual(sorted(os.listdir(os.path.dirname(destination))), ["packet.txt"])
        self.assertEqual(driver.bridge("copy_export_to", {
            "sourcePath": source + ".missing", "destinationPath": destination}),
            ["error", "The generated export file does not exist."])
        blocked = os.path.join(source, "inside", "packet.txt")  # a file stands where a folder must
        outcome = driver.bridge("copy_export_to", {"sourcePath": source, "destinationPath": blocked})
        self.assertEqual(outcome[0], "error")
        self.assertTrue(outcome[1].startswith("Could not prepare the export folder: "), outcome)

        # Opening a file and a folder through the desktop's default handler.
        self.assertEqual(driver.bridge("open_path", {"path": source + ".missing"}),
                         ["error", "The exported file does not exist."])
        self.assertEqual(driver.bridge("open_path", {"path": destination}), ["ok", None])
        self.assertEqual(driver.bridge("open_path", {"path": self.files}), ["ok", None])
        wait_until(lambda: os.path.exists(opened) and len(read_text(opened).splitlines()) == 2,
                   "the handler to run twice")
        self.assertEqual(read_text(opened).splitlines(), [destination, self.files])

        # Refused calls: unknown names and bad arguments, before any dialog is asked for.
        before = len(self.dialog_requests())
        for command, args, expected in [
            ("delete_everything", {}, "command delete_everything not found"),
            ("Select_Folder", {}, "command Select_Folder not found"),
            ("select_save_file", {"extension": "pdf"},
             "invalid args `suggestedFilename` for command `select_save_file`: "
             "missing required key suggestedFilename"),
            ("select_save_file", {"suggestedFilename": 7, "extension": "pdf"},
             "invalid args `suggestedFilename` for command `select_save_file`: "
             "Input should be a valid string"),
            ("select_save_file", {"suggestedFilename": "a", "extension": "pdf",
                                  "initialDirectory": 3},
             "invalid args `initialDirectory` for command `select_save_file`: "
             "Input should be a valid string"),
            ("copy_export_to", {"sourcePath": source},
             "invalid args `destinationPath` for command `copy_export_to`: "
             "missing required key destinationPath"),
            ("set_window_title", {}, "invalid args `title` for command `set_window_title`: "
                                     "missing required key title"),
        ]:
            self.assertEqual(driver.bridge(command, args), ["error", expected], command)
        self.assertEqual(len(self.dialog_requests()), before)
        settle(driver)
        self.display.screenshot(screenshot_path("commands.png"))

class DevelopmentForm(DesktopCase):
    def setUp(self):
        # Started where the build made it, as the README says, not from a folder laid out here.
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.layout = BuildTreeLayout(os.path.join(OPTIONS.work, self.id().split(".")[-1]),
                                      OPTIONS.development_program)

    def test_development_form_loads_the_development_server_and_its_builds_backend(self):
        server = FolderServer(OPTIONS.web_ui, 1420)
        self.addCleanup(server.close)
        driver = self.drive()
        self.wait_for_page(driver)
        self.assertEqual(driver.command("GET", "/url"), "http://127.0.0.1:1420/")
        # Its own origin is the development server's, so the channel answers it.
        self.assertEqual(driver.bridge("set_window_title", {"title": "Dev"}), ["ok", None])
        # The backend this build made answers, so the splash gives way to the first question.
        wait_until(lambda: driver.execute("return document.body.innerText.includes("
                                          "'Which abbreviation does the district use?')"),
                   "the page past the splash")
        backend = os.path.realpath(OPTIONS.backend)
        self.assertTrue(any(os.path.realpath(f"/proc/{child}/exe") == backend
                            for child in children_of(driver.program_pid)))
        settle(driver)
        self.display.screenshot(screenshot_path("development-form.png"))


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "development-program", "scripted-program", "backend", "assets",
                      "web-ui", "work"])
