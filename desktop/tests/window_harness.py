"""What the window tests start and look at: Xvfb, WebKitWebDriver driving the real program, the
program's folder laid out as installed, temporary data folders, sidecar logs, screenshots."""

import argparse
import ctypes
import ctypes.util
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

# Generous bounds for a busy machine: they only end a wait that has already failed.
WAIT_SECONDS = 90
POLL_SECONDS = 0.1
BACKEND_PORT = 8765
DRIVER_PORT = 4444
DISPLAY_ATTEMPTS = 5
LOG_TAIL_BYTES = 4000
WINDOW_PART_SUFFIX = "-window.so"
# A second backend's port, for one that holds the data folder beside the program's own.
OTHER_PORT = 8766
LAUNCH_LINE = b"backend launch requested for RiVu Vellora 1.2.1\n"
START_FAILED = b"backend terminated: TerminatedPayload { code: Some(3), signal: None }\n"
STARTUP_ERROR = "RiVu Vellora startup error"


def wait_until(condition, what, timeout=WAIT_SECONDS):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(POLL_SECONDS)
    raise AssertionError(f"timed out waiting for {what}")


class Display:
    """An Xvfb server on a display number it picks itself."""

    def __init__(self):
        for attempt in range(DISPLAY_ATTEMPTS):
            read_end, write_end = os.pipe()
            with tempfile.TemporaryFile() as errors:
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                     "1600x1000x24"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=errors)
                os.close(write_end)
                with os.fdopen(read_end) as numbers:
                    number = numbers.readline().strip()
                if number:
                    self.name = ":" + number
                    return
                # Servers starting side by side can trip over each other's keymap files and
                # end before they name a display; another start gets past it.
                self.process.wait()
                errors.seek(0)
                failure = errors.read().decode(errors="replace")
        raise AssertionError(f"Xvfb did not start: {failure}")

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)

    def windows(self):
        """(title, width, height) of every mapped top-level window."""
        tree = subprocess.run(["xwininfo", "-display", self.name, "-root", "-children"],
                              capture_output=True, text=True, check=True).stdout
        found = []
        for line in tree.splitlines():
            line = line.strip()
            if not line.startswith("0x") or '"' not in line:
                continue
            title = line.split('"')[1]
            window_id = line.split()[0]
            listed = subprocess.run(["xwininfo", "-display", self.name, "-id", window_id],
                                    capture_output=True, text=True)
            if listed.returncode != 0:
                continue  # a short-lived window that went after the listing
            info = listed.stdout
            fields = dict(part.strip().split(":", 1) for part in info.splitlines() if ":" in part)
            if fields.get("Map State", "").strip() != "IsViewable":
                continue
            found.append((title, int(fields["Width"]), int(fields["Height"])))
        return found

    def window_icon_sizes(self, title):
        """The (width, height) of each icon image a window with this title publishes."""
        tree = subprocess.run(["xwininfo", "-display", self.name, "-root", "-children"],
                              capture_output=True, text=True, check=True).stdout
        for line in tree.splitlines():
            if f'"{title}"' in line:
                icon = subprocess.run(["xprop", "-display", self.name, "-id", line.split()[0],
                                       "-notype", "32c", "_NET_WM_ICON"],
                                      capture_output=True, text=True).stdout
                values = [int(v) for v in icon.split("=", 1)[-1].replace(",", " ").split()
                          if v.strip().lstrip("-").isdigit()]
                sizes = []
                while len(values) >= 2:
                    width, height = values[0], values[1]
                    sizes.append((width, height))
                    values = values[2 + width * height:]
                return sizes
        return []

    def close(self):
        self.process.terminate()
        self.process.wait()


# A PDF frame that shows a page is far from one flat colour; a blank frame is one colour.
BLANK_DEVIATION = 0.02
# The viewer's toolbar along the frame's top is left out: it shows before any page is drawn.
VIEWER_TOOLBAR_PX = 48


def frame_page(display, rect, picture):
    """A PDF frame's page area on screen: its grey-level standard deviation and its pixels (the
    window sits at the top left of the bare X screen, so page and screen coordinates agree)."""
    display.screenshot(picture)
    crop = (f"{int(rect['width']) - 8}x{int(rect['height']) - VIEWER_TOOLBAR_PX - 8}"
            f"+{int(rect['x']) + 4}+{int(rect['y']) + VIEWER_TOOLBAR_PX + 4}")
    region = ["convert", picture, "-crop", crop, "+repage", "-colorspace", "gray"]
    deviation = float(subprocess.run(region + ["-format", "%[fx:standard_deviation]", "info:"],
                                     capture_output=True, text=True, check=True).stdout)
    pixels = subprocess.run(region + ["gray:-"], capture_output=True, check=True).stdout
    return deviation, pixels


def wait_for_drawn_page(display, rect, picture):
    """Until a PDF frame shows more than one flat colour and has stopped changing (the viewer
    draws the first page a while after the frame is placed); the last look stays in picture."""
    previous = [None]

    def drawn_and_still():
        deviation, pixels = frame_page(display, rect, picture)
        still = pixels == previous[0]
        previous[0] = pixels
        return deviation > BLANK_DEVIATION and still

    wait_until(drawn_and_still, "the PDF frame to show a page")


class Layout:
    """The program's folder laid out as installed, in the build tree (so the programs run in the
    build tree's form), plus a private home and data folder."""

    def __init__(self, root, program, backend, assets):
        self._prepare(root, os.path.join(root, "app"))
        os.makedirs(self.app_dir)
        link_or_copy(program, self.program)
        # The window part the program loads from its own folder, under the name it was built with.
        window_part = program + WINDOW_PART_SUFFIX
        link_or_copy(window_part, os.path.join(self.app_dir, os.path.basename(window_part)))
        if backend:
            link_or_copy(backend, os.path.join(self.app_dir, "vellora-backend"))
        os.symlink(assets, os.path.join(self.app_dir, "assets"))

    def _prepare(self, root, app_dir):
        shutil.rmtree(root, ignore_errors=True)
        self.root = root
        self.app_dir = app_dir
        self.program = os.path.join(app_dir, "vellora")
        self.backend = os.path.join(app_dir, "vellora-backend")
        self.home = os.path.join(root, "home")
        os.makedirs(os.path.join(self.home, "run"), mode=0o700)
        self.data_home = os.path.join(self.home, "data")
        self.app_data = os.path.join(self.data_home, "RiVu Vellora")
        self.logs = os.path.join(self.app_data, "logs")

    def environment(self, display, accessible=False):
        """The program's environment; its accessibility stays off unless the test reads it."""
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("VELLORA_") and key != "NO_AT_BRIDGE"}
        env.update(DISPLAY=display.name, HOME=self.home, XDG_DATA_HOME=self.data_home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "run"), GDK_BACKEND="x11")
        if not accessible:
            env["NO_AT_BRIDGE"] = "1"
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def log(self, name):
        path = os.path.join(self.logs, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as file:
            return file.read()


class BuildTreeLayout(Layout):
    """A program run where the build made it, beside what the build put there; home and data
    folder as in Layout."""

    def __init__(self, root, program):
        self._prepare(root, os.path.dirname(program))
        self.program = program


class InstalledLayout(Layout):
    """The program as `cmake --install` lays it out, in a temporary folder outside the source and
    build trees, where the programs run in their packaged form; home and data folder as in Layout.
    The installation reuses the build; remove() takes it away."""

    def __init__(self, root, cmake, build_dir):
        self._prepare(root, tempfile.mkdtemp(prefix="vellora-installed-"))
        subprocess.run([cmake, "--install", build_dir, "--prefix", self.app_dir], check=True,
                       stdout=subprocess.DEVNULL)

    def remove(self):
        shutil.rmtree(self.app_dir, ignore_errors=True)


def link_or_copy(source, target):
    # The program finds its neighbours through its own path, so a symbolic link would not do.
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def children_of(pid):
    children = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as file:
                children += [int(child) for child in file.read().split()]
        except FileNotFoundError:
            pass  # the thread ended after the listing
    return children


def environment_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as file:
        entries = file.read().split(b"\0")
    return [entry.decode() for entry in entries if entry]


def process_running(pid):
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False  # gone, or reaped while its entry was read


def processes_running(executable):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == executable and process_running(int(entry)):
                    found.append(int(entry))
            except OSError:
                pass
    return found


def port_free(port=BACKEND_PORT):
    import socket
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


class WebDriver:
    """A WebDriver session on the real program, through WebKitWebDriver."""

    def __init__(self, layout, display, extra_env=None, accessible=False):
        env = layout.environment(display, accessible)
        env.update(extra_env or {})
        self.base = f"http://127.0.0.1:{DRIVER_PORT}"
        # The driver's output holds the program's own, since the driver starts it.
        self.log_path = os.path.join(layout.root, "webdriver.log")
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": layout.program, "args": ["--automation"]}}}}
        with open(self.log_path, "ab") as log:
            self.driver = subprocess.Popen(["WebKitWebDriver", f"--port={DRIVER_PORT}"], env=env,
                                           stdout=log, stderr=log)
        wait_until(self._driver_ready, "WebKitWebDriver")
        try:
            self.session = self._call("POST", "/session", capabilities)["sessionId"]
        except TimeoutError:
            # The driver waits on for a program that ended at its start; its output says why.
            with open(self.log_path, "rb") as log:
                sys.stderr.write(log.read()[-LOG_TAIL_BYTES:].decode(errors="replace"))
            raise
        self.program_pid = wait_until(lambda: processes_running(layout.program)[:1],
                                      "the program's process")[0]

    def _driver_ready(self):
        try:
            return self._call("GET", "/status").get("ready")
        except (urllib.error.URLError, ConnectionError):
            return False

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=WAIT_SECONDS) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            raise AssertionError(f"WebDriver {method} {path}: {error.read().decode()}") from None

    def command(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def execute(self, script, *args):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args):
        return self.command("POST", "/execute/async", {"script": script, "args": list(args)})

    def bridge(self, command, args=None):
        """Calls a command through the page's bridge; answers ("ok", value) or ("error", text)."""
        return self.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.webkit.messageHandlers.vellora.postMessage(arguments[0])"
            "  .then((value) => done(['ok', value]), (error) => done(['error', String(error)]));",
            {"command": command, "args": args} if args is not None else {"command": command})

    def close_window(self):
        try:
            self.command("DELETE", "/window")
        except AssertionError as answer:
            # The window and the session may go at once; kept in the output in case the window
            # stayed.
            print(f"closing the window: {answer}", file=sys.stderr)

    def quit(self):
        try:
            self.command("DELETE", "")
        except (AssertionError, urllib.error.URLError, ConnectionError):
            pass
        self.driver.terminate()
        self.driver.wait()


class RecordingServer:
    """An HTTP server on the backend's port that answers every request and records its headers."""

    def __init__(self, port=BACKEND_PORT):
        self.requests = []
        recorded = self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                recorded.append(dict(self.headers))
                self.send_response(503)
                self.end_headers()

            do_GET = do_OPTIONS = do_POST = do_PUT = do_DELETE = answer

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class FolderServer:
    """Serves a folder over HTTP, as the web UI's development server does."""

    def __init__(self, folder, port):
        def handler(*args, **kwargs):
            return http.server.SimpleHTTPRequestHandler(*args, directory=folder, **kwargs)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.RequestHandlerClass.log_message = lambda *args: None
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def start_directly(layout, display, extra_env=None, accessible=False):
    """The program started without a driver, its standard error captured."""
    env = layout.environment(display, accessible)
    env.update(extra_env or {})
    stderr_path = os.path.join(layout.root, "program-stderr.txt")
    stderr = open(stderr_path, "wb")
    process = subprocess.Popen([layout.program], env=env, stdout=subprocess.DEVNULL, stderr=stderr)
    stderr.close()
    return process, stderr_path


def held_folder_line(app_data):
    """What a backend says when another backend holds its data folder."""
    return (f"Another vellora-backend is already running on the data folder {app_data}; "
            f"this one ends without changing anything.")


def hold_data_folder(test, layout, backend):
    """Another backend, on another port, holding the layout's data folder until the test ends."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("VELLORA_")}
    env.update(VELLORA_APP_DATA_DIR=layout.app_data, VELLORA_API_PORT=str(OTHER_PORT),
               VELLORA_ENV="packaged")
    holder_log = os.path.join(layout.root, "holder.log")
    with open(holder_log, "wb") as log:
        holder = subprocess.Popen([backend], env=env, stdout=log, stderr=log)
    test.addCleanup(holder.wait, WAIT_SECONDS)
    test.addCleanup(holder.terminate)
    wait_until(lambda: "Serving HTTP on" in read_text(holder_log), "the other backend")
    return holder


def read_text(path):
    with open(path, "rb") as file:
        return file.read().decode(errors="replace")


def wait_for_error_line(process, stderr_path, text):
    """Waits until the program writes the text to its standard error or ends; a program that
    ended without it fails at once, with what it did write, instead of at the wait's bound."""
    wait_until(lambda: text in read_text(stderr_path) or process.poll() is not None,
               f"the line {text!r}")
    written = read_text(stderr_path)
    if text not in written:
        raise AssertionError(f"the program ended with code {process.returncode} without "
                             f"{text!r}; its standard error:\n{written}")
    return written


def close_directly(process):
    """The desktop's close request (SIGTERM); answers the exit code."""
    process.send_signal(signal.SIGTERM)
    return process.wait(timeout=WAIT_SECONDS)


def xdotool(display, *args, capture=False):
    result = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display.name},
                            capture_output=capture, text=True, check=not capture)
    return result.stdout if capture else None


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


X_CLIENT_MESSAGE = 33


def ask_window_to_close(display, window_id):
    """What a window manager sends when the window's close button is clicked (WM_DELETE_WINDOW),
    after every key the X server already took from xdotool."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.name.encode())
    if not connection:
        raise AssertionError(f"cannot open the display {display.name}")
    try:
        event = _XEvent()
        event.xclient.type = X_CLIENT_MESSAGE
        event.xclient.window = int(window_id)
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", False)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", False)
        xlib.XSendEvent(connection, int(window_id), False, 0, ctypes.byref(event))
        xlib.XSync(connection, False)
    finally:
        xlib.XCloseDisplay(connection)


def window_named(display, titles):
    """The id of a window whose title is exactly one of these, or None."""
    for title in titles:
        found = xdotool(display, "search", "--name", f"^{title}$", capture=True).split()
        if found:
            return found[0]
    return None


def answer_save_dialog(display, titles, path, before_typing=lambda: None):
    """Types a full path into the desktop's own save dialog and confirms it; before_typing runs
    once the dialog is up (the chooser lays out its folder view before it takes keys)."""
    dialog = wait_until(lambda: window_named(display, titles), "the save dialog")
    before_typing()
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--clearmodifiers", "ctrl+a")
    xdotool(display, "type", "--delay", "20", path)
    xdotool(display, "key", "Return")
    wait_until(lambda: window_named(display, titles) is None, "the save dialog to close")


def run_window_tests(module, required, optional=()):
    """Reads the test program's options into `module.OPTIONS` (the names as `--name VALUE`; the
    rest goes to unittest), brings up the private network namespace's loopback and the work folder,
    and runs the module's tests."""
    parser = argparse.ArgumentParser()
    for name in required:
        parser.add_argument("--" + name, required=True)
    for name in optional:
        parser.add_argument("--" + name)
    module.OPTIONS, rest = parser.parse_known_args()
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    os.makedirs(module.OPTIONS.work, exist_ok=True)
    unittest.main(module=module, argv=[sys.argv[0], "-v"] + rest)
