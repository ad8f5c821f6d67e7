#!/usr/bin/env python3
"""Resident memory of the editor under random use.

Starts a simulated unit that loses replies and turns its decoder and mode on timers, starts the
editor on it in a real X window (Xvfb), and drives the window with seeded random actions over all
nine pages, in one or more mixes: "mixed" (clicks, drags, wheel turns and keys), "mouse" (no keys),
"keys" (keys and shortcuts: focus moves, steps, page keys, undo and redo) and "dialogs" (menus,
file dialogs, the filter import report and the about box, among clicks). Boxes, menus and file
dialogs that open on the way are closed with Escape. VmRSS and VmHWM are read from /proc.

Each mix reports the resident memory after 500, 1000 and the last action (3000) and the peak, each
with its ratio to the limit (110 MB); it passes when the last figure is within the limit and grows
by at most 5 MB from action 1000 on.

    python3 bench/random_use_memory.py [--build DIR] [--mix all|mixed|mouse|keys|dialogs ...] [--actions 3000]
                                       [--seed 1] [--under "heaptrack -o FILE"]

Exit status 0 when every mix passes, 1 when one does not.
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DESIGN_WIDTH = 1024
DESIGN_HEIGHT = 720
PAGE_COUNT = 9
# The page buttons: a row 43 high at y 51, 83 wide each, the first at x 45 (design pixels).
PAGE_ROW_TOP = 51
PAGE_ROW_HEIGHT = 43
PAGE_BUTTON_LEFT = 45
PAGE_BUTTON_WIDTH = 83
# The title band (minimise, maximise, close, window move) is left alone but for the dialogs mix
# opening its menu, and so are the resize margins at the edges.
TITLE_BAND = 36
EDGE = 6
KEYS = ["Up", "Down", "Left", "Right", "Page_Up", "Page_Down", "Home", "End", "Tab", "Return",
        "BackSpace", "Delete", "space", "Escape", "minus", "period"] + [str(d) for d in range(10)]
# Keys with modifiers, joined by "+": focus backwards, pages, undo and redo, band types.
SHORTCUTS = ["Shift_L+Tab", "Control_L+Tab", "Control_L+Page_Down", "Control_L+Page_Up", "Control_L+z", "Control_L+y",
             "Control_L+Shift_L+z", "p", "h", "l"] + [f"Control_L+{d}" for d in range(1, 10)]
# A filter text the dialogs mix imports into an equaliser's graph through the file dialog.
FILTER_FILE = "room.txt"
FILTER_TEXT = "Filter 1: ON PK Fc 63.0 Hz Gain -5.0 dB Q 4.000\nFilter 2: ON HSC Fc 8000 Hz Gain -3.0 dB Q 0.71\n"
# The weights of the actions in each mix.
MIXES = {
    "mixed": {"page": 10, "click": 33, "right_click": 3, "drag": 20, "wheel": 16, "keys": 18},
    "mouse": {"page": 10, "click": 35, "right_click": 3, "drag": 30, "wheel": 22},
    "keys": {"page": 4, "click": 6, "keys": 55, "shortcuts": 35},
    "dialogs": {"page": 10, "click": 35, "drag": 10, "keys": 5, "graph_import": 12, "graph_export": 6, "open_file": 8,
                "title_open": 8, "about": 6},
}
CHECKPOINTS = (500, 1000)


def fail(message):
    sys.exit(f"random_use_memory: {message}")


class XClient:
    """One connection to the display: XTest input and the editor's top-level windows. Through
    ctypes, so that an action costs no process start."""

    IS_VIEWABLE = 2
    REVERT_TO_PARENT = 2

    class Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("window_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                    ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x11 = self.x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.Attributes)]
        x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                           ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # A window that goes away between the listing and a question about it is no reason to stop.
        self.ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
        x11.XSetErrorHandler(self.ignore_errors)
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            fail(f"cannot open display {display}")
        self.root = x11.XDefaultRootWindow(self.display)
        self.pid_atom = x11.XInternAtom(self.display, b"_NET_WM_PID", 0)

    def sync(self):
        self.x11.XSync(self.display, 0)

    def attributes(self, window):
        attributes = self.Attributes()
        return attributes if self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) else None

    def window_pid(self, window):
        kind, size, count, rest, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x11.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(size),
                                             ctypes.byref(count), ctypes.byref(rest), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value == 1 and size.value == 32 else None
        self.x11.XFree(data)
        return pid

    def visible_windows(self, pid=None):
        """The mapped top-level windows of the process (of any process when None), bottom first."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                   ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return [w for w in windows
                if (a := self.attributes(w)) is not None and a.map_state == self.IS_VIEWABLE and self.window_pid(w) is not None
                and pid in (None, self.window_pid(w))]

    def geometry(self, window):
        a = self.attributes(window)
        return a.x, a.y, a.width, a.height

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.sync()

    def button(self, button, down):
        self.xtst.XTestFakeButtonEvent(self.display, button, 1 if down else 0, 0)
        self.sync()

    def click(self, button, times=1, gap=0.02):
        for _ in range(times):
            self.button(button, True)
            self.button(button, False)
            time.sleep(gap)

    def key(self, combination):
        """A key, or keys joined by "+" pressed together (modifiers first)."""
        codes = [self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode())) for name in combination.split("+")]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.sync()

    def type(self, text):
        for character in text:
            self.key("period" if character == "." else character)

    def focus(self, window):
        self.x11.XSetInputFocus(self.display, window, self.REVERT_TO_PARENT, 0)
        self.sync()


class Session:
    """Xvfb, the simulated unit and the editor, working in a folder of their own and stopped together."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="zeltra-memory-")
        with open(os.path.join(self.folder, FILTER_FILE), "w") as filters:
            filters.write(FILTER_TEXT)
        self.display = None
        self.editor = None

    def __enter__(self):
        return self

    def __exit__(self, *error):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def launch(self, build, seed, loss, under):
        self.display = self.start_display()
        port = self.start_unit(build, seed, loss)
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        with open(os.path.join(self.folder, "editor.log"), "w") as log:
            self.editor = self.start([*under, os.path.join(build, "app", "zeltra"), "--device", f"tcp:127.0.0.1:{port}"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=log)

    def start(self, command, **options):
        process = subprocess.Popen(command, cwd=self.folder, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def start_display(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                   pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            fail("Xvfb did not start")
        return f":{number}"

    def start_unit(self, build, seed, loss):
        unit = self.start([os.path.join(build, "sim", "zeltra-sim"), "--listen", "127.0.0.1:0", "--seed", str(seed),
                           "--loss", str(loss), "--decoder-cycle", "3000", "--mode-cycle", "5000"],
                          stdout=subprocess.PIPE, text=True)
        match = re.search(r":(\d+)\s*$", unit.stdout.readline())
        if not match:
            fail("the simulated unit named no port")
        return int(match.group(1))

    def editor_ended(self):
        with open(os.path.join(self.folder, "editor.log")) as log:
            return f"the editor ended with status {self.editor.returncode}:\n{log.read()[-2000:]}"

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    fail(f"no {field}")


def resident_mb(pid):
    return status_mb(pid, "VmRSS")


def peak_mb(pid):
    return status_mb(pid, "VmHWM")


class Driver:
    """Seeded random actions inside the main window."""

    def __init__(self, x, pid, window, rng):
        self.x = x
        self.pid = pid
        self.window = window
        self.rng = rng
        self.left, self.top, self.width, self.height = x.geometry(window)

    def point(self):
        x = self.rng.randint(EDGE, self.width - EDGE)
        y = self.rng.randint(TITLE_BAND, self.height - EDGE)
        return self.left + x, self.top + y

    def graph_point(self):
        """A point in the lower part of the page area, where the equaliser pages have their graphs."""
        x = self.rng.randint(EDGE, self.width - EDGE)
        y = self.rng.randint(self.height * 3 // 5, self.height - EDGE)
        return self.left + x, self.top + y

    def page_button(self, index):
        sx, sy = self.width / DESIGN_WIDTH, self.height / DESIGN_HEIGHT
        x = (PAGE_BUTTON_LEFT + PAGE_BUTTON_WIDTH * (index + 0.5)) * sx
        y = (PAGE_ROW_TOP + PAGE_ROW_HEIGHT / 2) * sy
        return self.left + int(x), self.top + int(y)

    def act(self, kind):
        x, rng = self.x, self.rng
        if kind == "page":
            x.move(*self.page_button(rng.randrange(PAGE_COUNT)))
            x.click(1)
        elif kind == "click":
            x.move(*self.point())
            x.click(1, times=rng.choice([1, 1, 1, 2]))
        elif kind == "right_click":
            x.move(*self.point())
            x.click(3)
        elif kind == "drag":
            (x0, y0), (x1, y1) = self.point(), self.point()
            x.move(x0, y0)
            x.button(1, True)
            steps = rng.randint(2, 8)
            for step in range(1, steps + 1):
                time.sleep(0.01)
                x.move(x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps)
            x.button(1, False)
        elif kind == "wheel":
            x.move(*self.point())
            x.click(rng.choice([4, 5]), times=rng.randint(1, 6), gap=0.01)
        elif kind == "keys":
            for key in rng.choices(KEYS, k=rng.randint(1, 4)):
                x.key(key)
        elif kind == "shortcuts":
            x.key(rng.choice(SHORTCUTS))
        elif kind in ("graph_import", "graph_export"):
            # The graph's menu, then its item by its access key; an import names the filter file.
            x.move(*self.graph_point())
            x.click(3)
            if self.popup_appears():
                x.key("i" if kind == "graph_import" else "e")
                if self.popup_appears() and kind == "graph_import":
                    x.type(FILTER_FILE)
                    x.key("Return")
                    self.popup_appears()
        elif kind in ("title_open", "about"):
            # The title band's menu, then its item by its access key.
            x.move(self.left + rng.randint(self.width // 4, self.width * 3 // 4), self.top + TITLE_BAND // 2)
            x.click(3)
            if self.popup_appears():
                x.key("a" if kind == "about" else "o")
                self.popup_appears()
        elif kind == "open_file":
            x.key("Control_L+o")
            self.popup_appears()
        else:
            fail(f"unknown action {kind}")

    def popups(self):
        return [w for w in self.x.visible_windows(self.pid) if w != self.window]

    def popup_appears(self, timeout=1.0):
        """Waits until the editor shows a window it did not show before (a menu, a box, a dialog)."""
        before = set(self.popups())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            time.sleep(0.02)
            if set(self.popups()) - before:
                time.sleep(0.05)  # its first paint and focus
                return True
        return False

    def close_popups(self):
        """Escape to every window of the editor other than the main one, a few times at most: a
        box, a menu, a list's popup or a file dialog. A progress window stays until its job ends."""
        closed = False
        for _ in range(4):
            popups = self.popups()
            if not popups:
                break
            self.x.focus(popups[-1])
            self.x.key("Escape")
            closed = True
            time.sleep(0.05)
        if closed:
            self.x.focus(self.window)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"),
                        help="build folder holding app/zeltra and sim/zeltra-sim (default: build beside bench)")
    parser.add_argument("--mix", nargs="+", default=["all"], choices=["all", *MIXES], help="the mixes of actions to run, each in a session of its own")
    parser.add_argument("--actions", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--loss", type=float, default=0.2, help="reply loss of the simulated unit")
    parser.add_argument("--limit-mb", type=float, default=110.0, help="the resident memory held after the last action")
    parser.add_argument("--growth-limit-mb", type=float, default=5.0, help="the growth held from action 1000 to the last")
    parser.add_argument("--pause", type=float, default=0.03, help="seconds between actions")
    parser.add_argument("--sample-every", type=int, default=250)
    parser.add_argument("--under", default="", help='a command the editor runs under, e.g. "heaptrack -o /tmp/zeltra"')
    args = parser.parse_args()
    # Stopped from outside, the sessions still end their programs.
    signal.signal(signal.SIGTERM, lambda number, frame: fail("stopped"))
    if shutil.which("Xvfb") is None or ctypes.util.find_library("Xtst") is None:
        fail("Xvfb or libXtst is missing (scripts/install-deps.sh installs them)")
    if args.actions < 1:
        fail("--actions must be at least 1")
    for program in ("app/zeltra", "sim/zeltra-sim"):
        if not os.path.exists(os.path.join(args.build, program)):
            fail(f"{program} is not built in {args.build}: cmake --build {args.build} --target zeltra zeltra-sim")

    mixes = list(MIXES) if "all" in args.mix else list(dict.fromkeys(args.mix))
    results = []
    for mix in mixes:
        with Session() as session:
            session.launch(os.path.abspath(args.build), args.seed, args.loss, shlex.split(args.under))
            results.append(run(session, mix, args))
    columns = [*checkpoints(args.actions), args.actions]
    print(f"\nresident MB (ratio to the {args.limit_mb:g} MB limit); growth from action {([0] + columns)[-2]} held to {args.growth_limit_mb:g} MB")
    print(f"{'mix':8} {'start':>6} " + " ".join(f"{'after ' + str(c):>15}" for c in columns) + f" {'peak':>15} {'growth':>7}  verdict")
    passed = True
    for result in results:
        ok = result["figures"][args.actions] <= args.limit_mb and result["growth"] <= args.growth_limit_mb
        passed = passed and ok
        figures = " ".join(f"{result['figures'][c]:7.1f} ({result['figures'][c] / args.limit_mb:4.2f})" for c in columns)
        print(f"{result['mix']:8} {result['start']:6.1f} {figures} {result['peak']:7.1f} ({result['peak'] / args.limit_mb:4.2f}) "
              f"{result['growth']:7.1f}  {'pass' if ok else 'FAIL'}")
    return 0 if passed else 1


def run(session, mix, args):
    x = XClient(session.display)
    window = None
    deadline = time.monotonic() + 30
    while window is None and time.monotonic() < deadline:
        if session.editor.poll() is not None:
            fail(session.editor_ended())
        # The display is the editor's alone: its first window is the main window, and names the
        # process (not the one of a command it runs under).
        windows = x.visible_windows()
        window = windows[0] if windows else None
        time.sleep(0.2)
    if window is None:
        fail("the editor showed no window")
    pid = x.window_pid(window)
    time.sleep(5)  # the settings load
    x.focus(window)
    driver = Driver(x, pid, window, random.Random(args.seed))
    kinds, weights = zip(*MIXES[mix].items())
    start = resident_mb(pid)
    print(f"{mix}: start: {start:.1f} MB", flush=True)
    figures = {}
    started = time.monotonic()
    for action in range(1, args.actions + 1):
        driver.act(driver.rng.choices(kinds, weights)[0])
        time.sleep(args.pause)
        driver.close_popups()
        if session.editor.poll() is not None:
            fail(f"{mix}, at action {action}: {session.editor_ended()}")
        if action in CHECKPOINTS or action == args.actions:
            figures[action] = resident_mb(pid)
        if action % args.sample_every == 0:
            print(f"{mix}: after {action:5d} actions: {resident_mb(pid):6.1f} MB ({time.monotonic() - started:.0f} s)", flush=True)
    passed = checkpoints(args.actions)
    growth = figures[args.actions] - (figures[passed[-1]] if passed else start)
    return {"mix": mix, "start": start, "figures": figures, "peak": peak_mb(pid), "growth": growth}


def checkpoints(actions):
    """The checkpoints a run of that many actions passes; growth is counted from the last of them, or from the start."""
    return [c for c in CHECKPOINTS if c < actions]


if __name__ == "__main__":
    sys.exit(main())
