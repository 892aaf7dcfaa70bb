#!/usr/bin/python3
"""A game played through the accessibility bus alone, as a screen reader user plays it.

Run inside its own D-Bus session (dbus-run-session). Starts the accessibility bus, a display
server (Xvfb, or a headless Weston for Wayland) and the game, then: starts a game with the
"Jugar" action, reads the lit cell, presses a cell during the show (dropped, as a click would
be), answers the lit cell with its action, reads "Jugador: 1" in the status line, answers the
next show wrongly, reads the failure box and the score, and ends with "Salir". The change
events the screen reader would hear are checked on the way.

usage: atspi_game_test.py PROGRAM x11|wayland
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Atspi.Action.get_name would clash with Atspi.Accessible.get_name in Python.
warnings.filterwarnings("ignore", message=".*get_action_name is deprecated")

PROGRAM, PLATFORM = sys.argv[1], sys.argv[2]
children = []
heard = []  # (event type, name) as a screen reader would hear them


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    print("heard:", heard, file=sys.stderr)
    sys.exit(1)


def pump():
    while GLib.MainContext.default().iteration(False):
        pass


def wait_until(what, condition, limit=30.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def start_display(tmp):
    env = dict(os.environ)
    # Silent, and no sound server started on the side: the bell goes to no server at all.
    env.update(CANBERRA_DRIVER="pulse", PULSE_SERVER="unix:/nonexistent/brindel-test-has-no-sound-server")
    if PLATFORM == "x11":
        read_fd, write_fd = os.pipe()
        children.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                          "-nolisten", "tcp"], pass_fds=[write_fd],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        env.update(DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
    else:
        runtime = env["XDG_RUNTIME_DIR"]
        socket = "wayland-brindel"
        env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)
        children.append(subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                                          "--idle-time=0"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until("the compositor's socket", lambda: os.path.exists(os.path.join(runtime, socket)))
    return env


def find(node, role, name=None, contains=None):
    """Depth-first: the first descendant with this role and name (or a name containing `contains`).
    Roles are compared as AT-SPI's numbers: their names change between releases of libatspi
    ("push button" became "button")."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        child_name = child.get_name() or ""
        if child.get_role() == role and (name is None or child_name == name) and \
                (contains is None or contains in child_name):
            return child
        found = find(child, role, name, contains)
        if found:
            return found
    return None


def sensitive(node):
    return node.get_state_set().contains(Atspi.StateType.SENSITIVE)


def press_when_sensitive(node):
    """The player's indicator shows a moment before the board takes input again; a press in
    between is dropped as one made during the show, so wait until the cell says it is live."""
    wait_until("%s taking input" % node.get_name(), lambda: sensitive(node), limit=10)
    press(node)


def press(node):
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    if "Press" not in names:
        fail("%r has no Press action, only %r" % (node.get_name(), names))
    node.do_action(names.index("Press"))


def on_event(event):
    heard.append((event.type, event.source.get_name() if event.source else None))


def main():
    tmp = tempfile.mkdtemp(prefix="brindel-atspi-")
    try:
        # Sockets of this run only (the accessibility bus's, the compositor's): tests that run
        # at the same time must not meet in a shared runtime folder.
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        children.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        # Until our launcher owns the name, asking for the bus would have D-Bus start another.
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        wait_until("the accessibility bus", lambda: session.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            GLib.Variant("(s)", ("org.a11y.Bus",)), None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0])
        Atspi.init()
        env = start_display(tmp)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        listener = Atspi.EventListener.new(on_event)
        listener.register("object:property-change:accessible-name")
        listener.register("window:activate")
        game = subprocess.Popen([PROGRAM], env=env)
        children.append(game)

        desktop = Atspi.get_desktop(0)

        def app():
            for i in range(desktop.get_child_count()):
                a = desktop.get_child_at_index(i)
                if a is not None and a.get_name() == "Brindel":
                    return a
            return None

        brindel = wait_until("the game on the accessibility bus", app)
        window = wait_until("the window", lambda: brindel.get_child_at_index(0))
        if window.get_role() != Atspi.Role.FRAME or window.get_name() != "El  Brindel ":
            fail("the window is a %s named %r" % (window.get_role_name(), window.get_name()))
        size = window.get_size()
        if (size.x, size.y) != (359, 403):
            fail("the window is %d x %d" % (size.x, size.y))
        jugar = wait_until("Jugar", lambda: find(brindel, Atspi.Role.PUSH_BUTTON, "Jugar"))
        salir = find(brindel, Atspi.Role.PUSH_BUTTON, "Salir")
        board = find(brindel, Atspi.Role.TABLE, "Tablero")
        slider = find(brindel, Atspi.Role.SLIDER, "Velocidad")
        bar = find(brindel, Atspi.Role.STATUS_BAR)
        if not (salir and board and slider and bar):
            fail("controls missing: %r" % [salir, board, slider, bar])
        if board.get_n_rows() != 4 or board.get_n_columns() != 4:
            fail("the board is not 4 x 4")
        status, indicator = bar.get_child_at_index(0), bar.get_child_at_index(1)
        if indicator.get_name() != "PULSE  'JUGAR'":
            fail("the indicator reads %r at start" % indicator.get_name())

        slider.set_current_value(3)
        wait_until("the speed at 3", lambda: slider.get_current_value() == 3)
        # Back to the slowest: the press made during the show must reach the game while its
        # step is still lit, also in a slow build on a busy machine.
        slider.set_current_value(1)
        wait_until("the speed at 1", lambda: slider.get_current_value() == 1)

        press(jugar)
        wait_until("the machine's turn", lambda: indicator.get_name() == "TURNO DE LA MAQUINA")
        lit = wait_until("a lit cell", lambda: find(board, Atspi.Role.TABLE_CELL, contains=", encendida"), limit=10)
        lit_name = lit.get_name()
        wait_until("the machine's count", lambda: status.get_name().startswith("Máquina: 1"))
        # The show holds the player's input, not the program: it answers a read at once.
        started = time.monotonic()
        indicator.get_name()
        print("a read during the show took %.1f ms" % ((time.monotonic() - started) * 1000))
        # Pressed during the show: held like a click, then dropped by the still disabled board.
        press(lit)
        wait_until("the player's turn", lambda: indicator.get_name() == "TURNO DEL JUGADOR")
        if "Jugador: 0" not in status.get_name():
            fail("a press during the show was taken: %r" % status.get_name())
        if find(board, Atspi.Role.TABLE_CELL, contains=", encendida"):
            fail("a cell is still lit in the player's turn")

        answer = find(board, Atspi.Role.TABLE_CELL, lit_name.replace(", encendida", ""))
        press_when_sensitive(answer)
        wait_until("Jugador: 1", lambda: "Jugador: 1" in status.get_name(), limit=10)
        wait_until("the next show", lambda: indicator.get_name() == "TURNO DE LA MAQUINA", limit=10)

        for expected in ["TURNO DE LA MAQUINA", lit_name, "TURNO DEL JUGADOR"]:
            if ("object:property-change:accessible-name", expected) not in heard:
                fail("no name change heard for %r" % expected)
        if not any(name and name.startswith("Máquina: 1") for _, name in heard):
            fail("no name change heard for the machine's count")

        # The next show is one step longer; any other cell than its first is wrong.
        wait_until("the player's second turn", lambda: indicator.get_name() == "TURNO DEL JUGADOR", limit=20)
        wrong = find(board, Atspi.Role.TABLE_CELL, "Fila 1, columna 1")
        if wrong.get_name() == answer.get_name():
            wrong = find(board, Atspi.Role.TABLE_CELL, "Fila 1, columna 2")
        press_when_sensitive(wrong)
        alert = wait_until("the failure box", lambda: find(brindel, Atspi.Role.ALERT))
        if not find(alert, Atspi.Role.LABEL, "Has fallado!!!"):
            fail("the failure box does not read \"Has fallado!!!\"")
        # The message labels the box's button: screen readers say a button's label with its
        # name as it takes the focus, and show it first on braille.
        ok = find(alert, Atspi.Role.PUSH_BUTTON, "OK")
        labels = [relation.get_target(i).get_name() for relation in ok.get_relation_set()
                  if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
                  for i in range(relation.get_n_targets())]
        if labels != ["Has fallado!!!"]:
            fail("the failure box's button is labelled by %r" % labels)
        # A headless Weston has no seat, so no window of it is ever activated there.
        if PLATFORM == "x11":
            wait_until("the failure box activated", lambda: ("window:activate", alert.get_name()) in heard)
        press(ok)
        wait_until("the score", lambda: status.get_name() == "Ha conseguido 2 movimientos !")
        wait_until("the prompt", lambda: indicator.get_name() == "PULSE  'JUGAR'")

        press(salir)
        try:
            code = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("Salir did not end the game")
        if code != 0:
            fail("the game ended with %d" % code)
        print("PASS", PLATFORM, "lit", lit_name)
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(tmp, ignore_errors=True)


main()
