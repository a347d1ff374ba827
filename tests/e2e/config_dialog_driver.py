#!/usr/bin/python3
"""Drives the configuration dialog as a user would, through the accessibility
tree (AT-SPI), and checks what the user would see and what the settings file
holds. Run inside a private D-Bus session (dbus-run-session); it starts the
accessibility bus itself.

    config_dialog_driver.py PROGRAM STEP...

Steps (NAME is an accessible name; TAB a page tab's title):
    start[:ARG ...]         start PROGRAM with the arguments (default /c) and
                            wait for its dialog
    owner:ID                the dialog stays above the X window ID
    tabs:TAB|TAB...         the page tabs, in order
    selected:TAB            the page shown
    buttons:NAME|NAME...    the dialog's own buttons that show, in order
    tab:TAB                 choose a page
    clicktab:TAB            click a page tab with the mouse, waiting for nothing
                            (the page shown may refuse to be left)
    click:ROLE:NAME         the "click" action of a showing control
    checked:ROLE:NAME=0|1   a showing control's checked state
    slider:NAME=VALUE       set a slider, as dragging it would
    value:NAME=VALUE        a slider's value
    type:NAME=TEXT          replace the text of an edit
    setting:NAME=RAW        the settings file holds "NAME"=RAW (polled)
    message:TEXT            an error message holding TEXT shows; close it with
                            its OK
    second                  a second start ends at once, showing no window
    ok                      click OK; the program ends with exit code 0
    escape                  press Escape; the program ends with exit code 0
    closebox                close the dialog as its close box does (the window
                            manager's request); the program ends with exit code 0

Prints one line per step; the first failure ends the run with exit code 1.
"""
import ctypes
import os
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 60.0


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = condition()
            if result:
                return result
        except Exception as error:  # the tree changes under us; try again
            last_error = error
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))


def has_state(acc, state):
    return acc.getState().contains(state)


def walk(acc, showing_only=True):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if showing_only and not has_state(child, pyatspi.STATE_SHOWING):
            continue
        yield child
        yield from walk(child, showing_only)


def ask_to_close(window):
    """Sends the X window the request a window manager sends when the user
    clicks its close box: a WM_PROTOCOLS client message with WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):  # XEvent: 24 longs
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("cannot open the display")
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    x11.XSendEvent(display, window, False, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)  # sends it


class Driver:
    def __init__(self, program):
        self.program = program
        self.process = None
        self.app = None

    def applications(self):
        desktop = pyatspi.Registry.getDesktop(0)
        apps = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                apps.append(app)
        return apps

    def dialog(self):
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_DIALOG:
                return child
        raise Failure("the program shows no dialog")

    def find(self, role, name):
        role = role.replace(" ", "_").upper()
        wanted = getattr(pyatspi, "ROLE_" + role)

        def search():
            for acc in walk(self.dialog()):
                if acc.getRole() == wanted and acc.name == name:
                    return acc
            return None

        return wait_for(f"a showing {role.lower()} named {name!r}", search)

    def tab_list(self):
        for acc in walk(self.dialog()):
            if acc.getRole() == pyatspi.ROLE_PAGE_TAB_LIST:
                return acc
        raise Failure("the dialog has no page tabs")

    def tab_names(self):
        tabs = self.tab_list()
        return [tabs.getChildAtIndex(i).name for i in range(tabs.childCount)]

    def selected_tab(self):
        tabs = self.tab_list()
        for i in range(tabs.childCount):
            if has_state(tabs.getChildAtIndex(i), pyatspi.STATE_SELECTED):
                return tabs.getChildAtIndex(i).name
        return None

    def setting(self, name):
        folder = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.environ["HOME"], ".config")
        try:
            with open(os.path.join(folder, "Lumenfold", "Skyloom", "settings.reg"), encoding="utf-8") as f:
                for line in f:
                    if line.startswith(f'"{name}"='):
                        return line.rstrip("\r\n")[len(name) + 3:]
        except FileNotFoundError:
            pass
        return None

    # --- steps ------------------------------------------------------------------

    def start(self, args):
        self.process = subprocess.Popen([self.program] + (args or ["/c"]))
        self.app = wait_for("the program's dialog", lambda: (self.applications() or [None])[0], TIMEOUT)
        wait_for("the dialog to show", lambda: has_state(self.dialog(), pyatspi.STATE_SHOWING))
        return f"{self.program} shows {self.dialog().name!r}"

    def dialog_window(self):
        """The X window of the dialog (while no message shows above it)."""
        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", "^Skyloom$"], capture_output=True, text=True).stdout.split()
            return found[0] if len(found) == 1 else None
        return wait_for("the dialog's X window", window)

    def ended(self, how):
        try:
            code = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end after {how}")
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")
        return "closed, exit code 0"

    def owner(self, arg):
        dialog = self.dialog_window()
        prop = subprocess.run(["xprop", "-id", dialog, "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        if "#" not in prop or int(prop.split("#")[1].split()[0], 16) != int(arg, 0):
            raise Failure(f"the dialog is not kept above window {arg}: {prop.strip()}")
        return prop.strip()

    def tabs(self, arg):
        expected = arg.split("|")
        names = wait_for("the page tabs", self.tab_names)
        if names != expected:
            raise Failure(f"tabs are {names!r}, expected {expected!r}")
        return repr(names)

    def selected(self, arg):
        shown = self.selected_tab()
        if shown != arg:
            raise Failure(f"the page shown is {shown!r}, expected {arg!r}")
        return repr(shown)

    def buttons(self, arg):
        expected = arg.split("|")
        tabs = self.tab_list()
        in_pages = set()
        for acc in walk(tabs, showing_only=False):
            in_pages.add(acc)
        shown = [acc.name for acc in walk(self.dialog())
                 if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON and acc not in in_pages]
        if shown != expected:
            raise Failure(f"the dialog's buttons are {shown!r}, expected {expected!r}")
        return repr(shown)

    def tab(self, arg):
        names = self.tab_names()
        if arg not in names:
            raise Failure(f"no tab {arg!r} among {names!r}")
        self.tab_list().querySelection().selectChild(names.index(arg))
        wait_for(f"the page {arg!r} to show", lambda: self.selected_tab() == arg)
        return arg

    def clicktab(self, arg):
        names = self.tab_names()
        if arg not in names:
            raise Failure(f"no tab {arg!r} among {names!r}")
        tab = self.tab_list().getChildAtIndex(names.index(arg))
        x, y, width, height = tab.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)
        return arg

    def message(self, arg):
        def alert():
            for i in range(self.app.childCount):
                child = self.app.getChildAtIndex(i)
                if child is not None and child.getRole() == pyatspi.ROLE_ALERT and has_state(child, pyatspi.STATE_SHOWING):
                    return child
            return None
        shown = wait_for("an error message", alert)
        texts = [acc.name for acc in walk(shown) if acc.getRole() == pyatspi.ROLE_LABEL]
        if not any(arg in text for text in texts):
            raise Failure(f"the message says {texts!r}, not {arg!r}")
        for acc in walk(shown):
            if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON and acc.name == "OK":
                acc.queryAction().doAction(0)
                break
        else:
            raise Failure("the message has no OK button")
        wait_for("the message to close", lambda: alert() is None)
        return repr(texts[0])

    def click(self, arg):
        role, name = arg.split(":", 1)
        acc = self.find(role, name)
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "click":
                action.doAction(i)
                return f"{role} {name!r}"
        raise Failure(f"{role} {name!r} has no click action")

    def checked(self, arg):
        target, state = arg.rsplit("=", 1)
        role, name = target.split(":", 1)
        acc = self.find(role, name)
        wait_for(f"{role} {name!r} checked={state}",
                 lambda: has_state(acc, pyatspi.STATE_CHECKED) == (state == "1"))
        return arg

    def slider(self, arg):
        name, value = arg.rsplit("=", 1)
        self.find("slider", name).queryValue().currentValue = float(value)
        return arg

    def value(self, arg):
        name, value = arg.rsplit("=", 1)
        acc = self.find("slider", name)
        wait_for(f"slider {name!r} at {value}", lambda: acc.queryValue().currentValue == float(value))
        return arg

    def type(self, arg):
        name, text = arg.split("=", 1)
        acc = self.find("text", name)
        acc.queryEditableText().setTextContents(text)
        wait_for(f"the edit {name!r} to hold the text", lambda: acc.queryText().getText(0, -1) == text)
        return arg

    def setting_step(self, arg):
        name, raw = arg.split("=", 1)
        wait_for(f'"{name}"={raw} in the settings file', lambda: self.setting(name) == raw)
        return arg

    def second(self, _):
        second = subprocess.Popen([self.program, "/c"], stderr=subprocess.PIPE, text=True)
        try:
            _, err = second.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            second.kill()
            second.wait()
            raise Failure("a second start did not end")
        if second.returncode != 0:
            raise Failure(f"a second start ended with exit code {second.returncode}: {err}")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == second.pid:
                raise Failure("the second start showed a window")
        if len(self.applications()) != 1 or not has_state(self.dialog(), pyatspi.STATE_SHOWING):
            raise Failure("the first dialog is gone")
        return f"ended at once: {err.strip()}"

    def ok(self, _):
        self.click("push button:OK")
        return self.ended("OK")

    def escape(self, _):
        window = self.dialog_window()
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Escape"], check=True)
        return self.ended("Escape")

    def closebox(self, _):
        ask_to_close(int(self.dialog_window()))
        return self.ended("the close box")

    def run(self, steps):
        for step in steps:
            verb, _, arg = step.partition(":")
            handler = {"setting": self.setting_step}.get(verb) or getattr(self, verb, None)
            if handler is None or verb.startswith("_") or verb in (
                    "run", "find", "dialog", "applications", "dialog_window", "ended"):
                raise Failure(f"unknown step {step!r}")
            if verb == "start":
                result = handler(arg.split())
            else:
                result = handler(arg)
            print(f"ok  {verb}: {result}", flush=True)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    driver = Driver(sys.argv[1])
    try:
        driver.run(sys.argv[2:])
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        return 1
    finally:
        driver.stop()
        bus.terminate()
        bus.wait()


if __name__ == "__main__":
    sys.exit(main())
