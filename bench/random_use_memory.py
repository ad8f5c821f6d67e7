#!/usr/bin/env python3
"""Resident memory of the editor under random use.

Starts a simulated unit that loses replies and turns its decoder and mode on timers, starts the
editor on it in a real X window (Xvfb), and drives the window with seeded random clicks, drags,
wheel turns and keys over all nine pages. Boxes, menus and file dialogs that open on the way are
closed with Escape. VmRSS is sampled from /proc; the figure is the growth from the baseline action
(500) to the last (2500), held to 10 MB.

    python3 bench/random_use_memory.py [--build DIR] [--actions 2500] [--seed 1] [--under "heaptrack -o FILE"]

Exit status 0 when the growth is within the limit, 1 when it is not.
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
# The title band (minimise, maximise, close, window move, the about menu) is left alone, and so
# are the resize margins at the edges.
TITLE_BAND = 36
EDGE = 6
KEYS = ["Up", "Down", "Left", "Right", "Page_Up", "Page_Down", "Home", "End", "Tab", "Return",
        "BackSpace", "Delete", "space", "Escape", "minus", "period"] + [str(d) for d in range(10)]
ACTION_WEIGHTS = {"page": 10, "click": 33, "right_click": 3, "drag": 20, "wheel": 16, "keys": 18}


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

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.sync()

    def focus(self, window):
        self.x11.XSetInputFocus(self.display, window, self.REVERT_TO_PARENT, 0)
        self.sync()


class Session:
    """Xvfb, the simulated unit and the editor, working in a folder of their own and stopped together."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="zeltra-memory-")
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


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    fail("no VmRSS")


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
        else:
            for key in rng.choices(KEYS, k=rng.randint(1, 4)):
                x.key(key)

    def close_popups(self):
        """Escape to every window of the editor other than the main one, a few times at most: a
        box, a menu, a list's popup or a file dialog. A progress window stays until its job ends."""
        for _ in range(4):
            popups = [w for w in self.x.visible_windows(self.pid) if w != self.window]
            if not popups:
                return
            self.x.focus(popups[-1])
            self.x.key("Escape")
            time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"),
                        help="build folder holding app/zeltra and sim/zeltra-sim (default: build beside bench)")
    parser.add_argument("--actions", type=int, default=2500)
    parser.add_argument("--baseline", type=int, default=500, help="the action after which growth is counted")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--loss", type=float, default=0.2, help="reply loss of the simulated unit")
    parser.add_argument("--limit-mb", type=float, default=10.0)
    parser.add_argument("--pause", type=float, default=0.03, help="seconds between actions")
    parser.add_argument("--sample-every", type=int, default=250)
    parser.add_argument("--under", default="", help='a command the editor runs under, e.g. "heaptrack -o /tmp/zeltra"')
    args = parser.parse_args()
    if shutil.which("Xvfb") is None or ctypes.util.find_library("Xtst") is None:
        fail("Xvfb or libXtst is missing (scripts/install-deps.sh installs them)")
    if not 0 < args.baseline < args.actions:
        fail("--baseline must lie between 0 and --actions")

    for program in ("app/zeltra", "sim/zeltra-sim"):
        if not os.path.exists(os.path.join(args.build, program)):
            fail(f"{program} is not built in {args.build}: cmake --build {args.build} --target zeltra zeltra-sim")
    with Session() as session:
        session.launch(os.path.abspath(args.build), args.seed, args.loss, shlex.split(args.under))
        return run(session, args)


def run(session, args):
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
    driver = Driver(x, pid, window, random.Random(args.seed))
    kinds, weights = zip(*ACTION_WEIGHTS.items())
    print(f"start: {resident_mb(pid):.1f} MB", flush=True)
    baseline = None
    started = time.monotonic()
    for action in range(1, args.actions + 1):
        driver.act(driver.rng.choices(kinds, weights)[0])
        time.sleep(args.pause)
        driver.close_popups()
        if session.editor.poll() is not None:
            fail(f"at action {action}: {session.editor_ended()}")
        if action == args.baseline:
            baseline = resident_mb(pid)
        if action % args.sample_every == 0 or action == args.baseline:
            print(f"after {action:5d} actions: {resident_mb(pid):6.1f} MB ({time.monotonic() - started:.0f} s)", flush=True)
    final = resident_mb(pid)
    growth = final - baseline
    print(f"resident after {args.baseline} actions: {baseline:.1f} MB")
    print(f"resident after {args.actions} actions: {final:.1f} MB")
    print(f"growth: {growth:.1f} MB, ratio to the {args.limit_mb:g} MB limit: {growth / args.limit_mb:.2f}")
    return 0 if growth <= args.limit_mb else 1


if __name__ == "__main__":
    sys.exit(main())
