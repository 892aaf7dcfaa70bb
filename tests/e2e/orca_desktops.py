"""The desktops the by-ear test plays on: where the game's window lives and how keys reach it.

Each desktop starts its display server, says what Orca's and the game's environments need, and
types keys the way a keyboard would: through the X server's test extension on X11, through
Mutter's remote-desktop interface on Wayland, which is how Mutter takes keys no device typed,
and through KWin's fake-input protocol under KWin's Wayland session.

A desktop that cannot start here raises Unavailable with the reason.
"""
import ctypes
import ctypes.util
import glob
import os
import re
import shutil
import subprocess
import time

from gi.repository import Gio, GLib


class Unavailable(Exception):
    """The desktop cannot run on this machine; the message says why."""


def wait_for_window_manager(display, process, log_path, wait_until, fail, who):
    """Until the window manager on `display` says it runs (_NET_SUPPORTING_WM_CHECK on the root)."""
    def running():
        if process.poll() is not None:
            with open(log_path, errors="replace") as log:
                fail("%s ended with %d:\n%s" % (who, process.returncode, log.read()[-3000:]))
        return "window id #" in subprocess.run(["xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                               capture_output=True, text=True).stdout
    wait_until(who, running, limit=60)


class XDesktop:
    """Xvfb with no window manager: the game gets the keyboard only when it is given it."""

    name = "x11"
    log = None  # Xvfb says nothing worth reading

    def __init__(self, tmp, children, wait_until, fail):
        self.fail = fail
        read_fd, write_fd = os.pipe()
        children.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                          "-nolisten", "tcp"], pass_fds=[write_fd],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # A window not mapped yet refuses the focus; that is no reason to end the test.
        self.ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(self.ignore_errors)
        self.connection = x.XOpenDisplay(self.display.encode())
        if not self.connection:
            fail("cannot open display " + self.display)
        self.window = None

    def session_env(self):
        return {"DISPLAY": self.display, "XDG_SESSION_TYPE": "x11"}

    def orca_env(self, env):
        # An X session: Orca would take a Wayland display for the desktop it reads keys from.
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def game_env(self, env):
        env.pop("WAYLAND_DISPLAY", None)
        return dict(env, QT_QPA_PLATFORM="xcb")

    def find_window(self, title):
        self.window = self._find_below(self.x.XDefaultRootWindow(self.connection), title)
        return self.window is not None

    def _find_below(self, window, title):
        """The window named `title` among the children of `window`, or below them: a window
        manager puts each window inside a frame of its own."""
        parent, root_out = ctypes.c_ulong(), ctypes.c_ulong()
        kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.connection, window, ctypes.byref(root_out), ctypes.byref(parent),
                                 ctypes.byref(kids), ctypes.byref(count)):
            return None
        children = [kids[i] for i in range(count.value)]
        if kids:
            self.x.XFree(kids)
        for child in children:
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.connection, child, ctypes.byref(name)) and name.value:
                named = name.value.decode("utf-8", "replace") == title
                self.x.XFree(name)
                if named:
                    return child
        for child in children:
            found = self._find_below(child, title)
            if found:
                return found
        return None

    def give_focus(self):
        """With no window manager nobody hands the game the keyboard, at its start or after
        its message box: the test does."""
        self.x.XSetInputFocus(self.connection, self.window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x.XSync(self.connection, 0)

    def press(self, *names):
        """Holds each key in turn (modifiers first), then lets them go in reverse."""
        codes = [self.x.XKeysymToKeycode(self.connection, self.x.XStringToKeysym(n.encode())) for n in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.connection, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.connection, code, 0, 0)
        self.x.XSync(self.connection, 0)


KEYSYMS = {"Tab": 0xff09, "space": 0x20, "Return": 0xff0d, "Shift_L": 0xffe1, "s": 0x73,
           "Left": 0xff51, "Up": 0xff52, "Right": 0xff53, "Down": 0xff54}
REMOTE = "org.gnome.Mutter.RemoteDesktop"


class WaylandDesktop:
    """A compositor with the game a native Wayland client, which places the window and hands
    it the keyboard when it opens and again after the failure box."""

    def orca_env(self, env):
        # Orca asks the compositor for the keys only when it knows it is on Wayland; without
        # WAYLAND_DISPLAY it takes Xwayland for the desktop, grabs keys there and dies of it.
        return env

    def game_env(self, env):
        # A Wayland client and nothing else: with no X display, nothing in the game can fall
        # back to X11 unseen.
        env = dict(env, QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        return env

    def find_window(self, title):
        # A Wayland client's windows are its own; Orca saying its first control is the sign.
        return True

    def give_focus(self):
        """The compositor does it."""


class MutterDesktop(WaylandDesktop):
    """GNOME's compositor, headless, as a Wayland desktop: the game a native Wayland client,
    Orca beside it hearing keys from the compositor, Xwayland for what Orca still asks of X."""

    name = "wayland"

    def __init__(self, tmp, children, wait_until, fail):
        self.fail = fail
        log_path = os.path.join(tmp, "mutter.log")
        # A key is pressed and let go in two calls over the bus; on a busy machine the second
        # has come later than the compositor's repeat delay, and the held key repeated (a Tab
        # went round the window four times). Mutter reads its repeat setting from GSettings.
        settings = os.path.join(tmp, "mutter-settings")
        os.makedirs(os.path.join(settings, "glib-2.0", "settings"))
        with open(os.path.join(settings, "glib-2.0", "settings", "keyfile"), "w") as keyfile:
            keyfile.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        env = dict(os.environ, GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=settings)
        with open(log_path, "w") as log:
            mutter = subprocess.Popen(["mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768"],
                                      env=env, stdout=log, stderr=subprocess.STDOUT)
        children.append(mutter)
        self.log = log_path

        def displays():
            ended = mutter.poll()
            with open(log_path, errors="replace") as log:
                text = log.read()
            if ended is not None:
                fail("Mutter ended with %d:\n%s" % (ended, text[-3000:]))
            wayland = re.search(r"Using Wayland display name '([^']+)'", text)
            x11 = re.search(r"Using public X11 display (:\d+)", text)
            return wayland and x11 and (wayland.group(1), x11.group(1))
        self.wayland, self.display = wait_until("Mutter's displays", displays, limit=60)
        # Mutter writes Xwayland's cookie under the runtime folder with a name of its own.
        auth = wait_until("Xwayland's cookie", lambda: glob.glob(
            os.path.join(os.environ["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*")))
        self.xauthority = auth[0]
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        wait_until("Mutter's remote desktop", lambda: mutter.poll() is None and self._call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            GLib.Variant("(s)", (REMOTE,))).unpack()[0], limit=30)
        self.session = self._call(REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession").unpack()[0]
        self._call(REMOTE, self.session, REMOTE + ".Session", "Start")
        # The first key of a new remote session has never reached a window here (Orca echoed
        # it, the game never got it): spend it, before anything listens, on a key that does
        # nothing.
        self.press("Shift_L")

    def _call(self, dest, path, interface, method, args=None):
        return self.bus.call_sync(dest, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 5000, None)

    def session_env(self):
        return {"DISPLAY": self.display, "XAUTHORITY": self.xauthority, "WAYLAND_DISPLAY": self.wayland,
                "XDG_SESSION_TYPE": "wayland"}


    def press(self, *names):
        """Holds each key in turn (modifiers first), then lets them go in reverse."""
        syms = [KEYSYMS[n] for n in names]
        for pressed, order in ((True, syms), (False, list(reversed(syms)))):
            for sym in order:
                try:
                    self._call(REMOTE, self.session, REMOTE + ".Session", "NotifyKeyboardKeysym",
                               GLib.Variant("(ub)", (sym, pressed)))
                except GLib.Error as error:
                    self.fail("Mutter took no key %s: %s" % ("+".join(names), error.message))
                # Spaced as a hand types them, not all within one frame of the compositor.
                time.sleep(0.05)


class KWinX11Desktop(XDesktop):
    """Xvfb with KWin as its window manager, as KDE Plasma's X11 session has it: KWin places
    the window, gives it the keyboard and gives it back after the failure box."""

    name = "kwin-x11"

    def __init__(self, tmp, children, wait_until, fail):
        if not shutil.which("kwin_x11"):
            raise Unavailable("kwin_x11 is not installed (Debian: kwin-x11)")
        super().__init__(tmp, children, wait_until, fail)
        self.log = os.path.join(tmp, "kwin_x11.log")
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb", KWIN_COMPOSE="N")
        env.pop("WAYLAND_DISPLAY", None)
        with open(self.log, "w") as log:
            kwin = subprocess.Popen(["kwin_x11", "--replace"], env=env, stdout=log, stderr=subprocess.STDOUT)
        children.append(kwin)
        wait_for_window_manager(self.display, kwin, self.log, wait_until, fail, "kwin_x11")

    def give_focus(self):
        """KWin hands the keyboard to a new window and back to the game after its box."""


# Linux input key codes, which KWin's fake input takes as a keyboard sends them.
EVDEV_KEYS = {"Tab": 15, "space": 57, "Return": 28, "Shift_L": 42, "s": 31,
              "Left": 105, "Up": 103, "Right": 106, "Down": 108}


class KWinWaylandDesktop(WaylandDesktop):
    """KWin's Wayland session, headless, as KDE Plasma's: the game a native Wayland client,
    Orca beside it, Xwayland for what Orca still asks of X, keys through KWin's fake input."""

    name = "kwin-wayland"

    def __init__(self, tmp, children, wait_until, fail):
        self.fail = fail
        installed = shutil.which("kwin_wayland")
        sender = os.environ.get("BRINDEL_FAKE_INPUT_KEYS", "")
        if not installed:
            raise Unavailable("kwin_wayland is not installed (Debian: kwin-wayland)")
        if not os.access(sender, os.X_OK):
            raise Unavailable("no key sender for KWin was built (Debian: plasma-wayland-protocols, libwayland-dev)")
        # The installed program carries file capabilities (to raise its own priority), which a
        # container refuses to grant: a plain copy runs without them. KWin knows itself by its
        # name, so the copy keeps it.
        os.mkdir(os.path.join(tmp, "kwin"))
        kwin = os.path.join(tmp, "kwin", "kwin_wayland")
        shutil.copyfile(installed, kwin)
        os.chmod(kwin, 0o755)
        self.log = os.path.join(tmp, "kwin_wayland.log")
        socket = "brindel-kwin-%d" % os.getpid()
        session = os.path.join(tmp, "kwin-session")
        env = dict(os.environ, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        # KWin starts the session's programs once Xwayland is up, with the session's
        # environment: the one program of this session writes that down for the test. KWin
        # takes each program as one command line of its own.
        writer = os.path.join(tmp, "kwin-session.sh")
        with open(writer, "w") as script:
            script.write('#!/bin/sh\nenv -0 > "%s.part" && mv "%s.part" "%s"\nexec sleep 100000\n'
                         % (session, session, session))
        os.chmod(writer, 0o755)
        with open(self.log, "w") as log:
            process = subprocess.Popen(
                [kwin, "--virtual", "--xwayland", "--no-lockscreen", "--socket", socket,
                 "--width", "1024", "--height", "768", writer],
                env=env, stdout=log, stderr=subprocess.STDOUT)
        children.append(process)

        def session_written():
            if process.poll() is not None:
                with open(self.log, errors="replace") as log:
                    fail("kwin_wayland ended with %d:\n%s" % (process.returncode, log.read()[-3000:]))
            return os.path.exists(session)
        wait_until("KWin's session", session_written, limit=60)
        with open(session) as f:
            written = dict(entry.split("=", 1) for entry in f.read().split("\0") if "=" in entry)
        self.wayland = socket
        self.display = written.get("DISPLAY")
        self.xauthority = written.get("XAUTHORITY") or None
        if not self.display:
            fail("KWin started its session with no Xwayland display")
        self.sender = subprocess.Popen([sender], env=dict(os.environ, WAYLAND_DISPLAY=socket),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        children.append(self.sender)
        self.press("Shift_L")

    def session_env(self):
        env = {"DISPLAY": self.display, "WAYLAND_DISPLAY": self.wayland, "XDG_SESSION_TYPE": "wayland",
               "XDG_CURRENT_DESKTOP": "KDE"}
        if self.xauthority:
            env["XAUTHORITY"] = self.xauthority
        return env


    def press(self, *names):
        """Holds each key in turn (modifiers first), then lets them go in reverse."""
        codes = [EVDEV_KEYS[n] for n in names]
        for state, order in ((1, codes), (0, list(reversed(codes)))):
            for code in order:
                self.sender.stdin.write("%d %d\n" % (code, state))
                self.sender.stdin.flush()
                if self.sender.stdout.readline().strip() != "ok":
                    self.fail("KWin took no key %s (the key sender ended with %s)"
                              % ("+".join(names), self.sender.poll()))
                time.sleep(0.05)


DESKTOPS = {desktop.name: desktop
            for desktop in (XDesktop, MutterDesktop, KWinX11Desktop, KWinWaylandDesktop)}
