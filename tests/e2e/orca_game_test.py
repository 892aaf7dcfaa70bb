#!/usr/bin/python3
"""A whole game played by ear: Orca on the accessibility bus, real keys, no look at the tree.

Run inside its own D-Bus session (dbus-run-session). Starts the accessibility bus, a desktop
(Xvfb alone or with KWin, or a headless Mutter or KWin with the game a native Wayland client), Orca with a fresh profile
and no synthesizer, and the game. Every answer is decided from what Orca
said (its debug output has a line "SPEECH OUTPUT: '...'" per utterance): two rounds at the
slowest speed, one at the fastest, then a wrong answer, the failure box, the score, OK and
"Salir". The only thing read from the accessibility bus is when a cell lights, to measure how
long Orca takes to say it.

usage: orca_game_test.py PROGRAM [x11|wayland|kwin-x11|kwin-wayland]
Prints the whole transcript. BRINDEL_ORCA_TRANSCRIPT=FILE also writes it there.

BRINDEL_ORCA_SPEECH=1 plays the same game with real speech: speech-dispatcher with its espeak-ng
module (Debian speech-dispatcher-espeak-ng) into a private PulseAudio's null sink. Orca speaks
the whole game so. With no sound server at all, speech-dispatcher cannot open its output and
Orca falls silent after its third utterance, whatever the program. BRINDEL_ORCA_RECORDING=FILE
records that sink too, and the test then measures, for each step, when its words sound and how
long before the next step lights they are over; words still sounding as the next step lights
fail the test at speeds 1 and 2. BRINDEL_ORCA_FAST_SPEED=2 plays the later shows at speed 2.

Beside the speech, every line Orca puts on braille is read, with the part of it a 32-cell
display shows, and each of the game's lines is timed there: the test fails when one is taken off
before a reader could read it, unless the player's own key took it. BRINDEL_ORCA_READS=braille
plays by those lines alone, never by the speech: two games, at speeds 1 and 3, each answered up
to its fifth show, lost there, and its score read off the display.

BRINDEL_ORCA_CELL_SOUNDS=1 plays with the cells' sounds on, turned on as a player does, with S
once the window is up (Orca says the new state, and the choice is kept in the configuration
folder), into a private PulseAudio's null sink that the test records. At the fastest speed Orca
then says "Máquina" and
"Te toca" and no step between: the show is taken from the recording, decoded by the scheme
alone (the row by its pitch, the column by the level between the ears), and answered so.
BRINDEL_ORCA_CELL_SOUNDS=pipewire does the same with PipeWire, its PulseAudio layer and
WirePlumber as the server, as on Debian 13's desktop. BRINDEL_ORCA_CELL_SOUNDS=noserver starts
the game with --sonido where there is no sound server: the sounds cannot be heard, so every
step of every show must be said, the fastest too. BRINDEL_ORCA_CELL_SOUNDS=dies plays as "1",
and kills the sound server once the first fast show's first step has sounded: from the step
after next on, every step must be said, that show's last and the whole of the next.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import gi

# The desktops' module sits beside this file: no compiled copy of it in the source tree.
sys.dont_write_bytecode = True

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import braille_lines  # noqa: E402
from orca_desktops import DESKTOPS, Unavailable  # noqa: E402

PROGRAM = sys.argv[1]
DESKTOP = DESKTOPS[sys.argv[2] if len(sys.argv) > 2 else "x11"]
# The speed of the later shows: the fastest, or 2 (BRINDEL_ORCA_FAST_SPEED=2) to hear how
# speech keeps pace with a step lit 1.2 s.
FAST_SPEED = int(os.environ.get("BRINDEL_ORCA_FAST_SPEED", "3"))
FAST_MS = {2: 1200, 3: 700}[FAST_SPEED]
# The cells' sounds: heard through a PulseAudio of the test's own ("1"), or through PipeWire and
# its PulseAudio layer as on Debian 13's desktop ("pipewire"); or asked for with --sonido where
# there is no sound server at all ("noserver"), so that every step must be said.
SOUNDS_MODE = os.environ.get("BRINDEL_ORCA_CELL_SOUNDS", "")
CELL_SOUNDS = SOUNDS_MODE in ("1", "pipewire", "dies")
SERVER_DIES = SOUNDS_MODE == "dies"
sound_server = None  # the test's own PulseAudio, when it has one
server_killed = False
SOUNDS_WITHOUT_SERVER = SOUNDS_MODE == "noserver"
# What the player goes by: Orca's speech, or (BRINDEL_ORCA_READS=braille) the braille display
# alone, as a deafblind player does.
BY_BRAILLE = os.environ.get("BRINDEL_ORCA_READS") == "braille"
cell_recording = None  # where the cells' sounds are recorded, 16-bit stereo at CELL_RATE
CELL_RATE = 48000
children = []
said = []  # (monotonic time, utterance), in the order Orca said them
# (monotonic time, whole braille line, the part of it the display shows), in the order Orca
# wrote them to the display
shown = []
read = []  # (monotonic time, the part of a braille line the display shows)
sounded = []  # (monotonic time, (row, col)): each step of a show heard from its cell's sound
# What the player goes by: what Orca said, or what the display showed.
heard = read if BY_BRAILLE else said
said_lock = threading.Condition()
lit_at = []  # (monotonic time, cell name) when a cell's name says it is lit
heard_from = 0  # index in `heard` of the first line not yet consumed
acted = []  # when the player acted: each key pressed, and each time the test gave the window the keyboard
taken = []  # when Orca took each key, which may be after the game answered it
KEY_TAKEN = re.compile(r"vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT")


orca_errors = None
desktop_log = None  # what the display server said, when it keeps a log
recording = False  # real speech is being recorded


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    if orca_errors and os.path.exists(orca_errors):
        with open(orca_errors) as errors:
            print("Orca's own output:", errors.read()[-3000:], file=sys.stderr)
    if desktop_log and os.path.exists(desktop_log):
        with open(desktop_log, errors="replace") as log:
            print("The desktop's log:", log.read()[-3000:], file=sys.stderr)
    print_transcript(sys.stderr)
    sys.exit(1)


def print_transcript(out):
    """What Orca said, what it showed on braille marked with a bar, and the steps heard from the
    cells' sounds marked with a note, on one clock."""
    lines = [(t, "  " + text) for t, text in said] + [
        (t, "|%s|" % seen + ("  (on the line: '%s')" % line if line != seen else "")) for t, line, seen in shown] + [
        (t, "♪ the sound of row %d, column %d" % cell) for t, cell in sounded]
    lines.sort(key=lambda line: line[0])
    start = lines[0][0] if lines else 0
    for t, text in lines:
        print("%8.3f  %s" % (t - start, text), file=out)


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
        time.sleep(0.01)
    fail("timed out waiting for " + what)


# --- Orca's voice -------------------------------------------------------------------------

# The utterance, then its voice: "SPEECH OUTPUT: 'Salir push button.' {'established': ...}".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\}\s*)?$")


def read_orca(master):
    """Orca writes its debug file line by line to a pseudo-terminal: each line as it is said."""
    pending = b""
    braille = braille_lines.Reader()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return
        if not chunk:
            return
        pending += chunk
        *lines, pending = pending.split(b"\n")
        now = time.monotonic()
        for line in lines:
            if os.environ.get("BRINDEL_ORCA_RAW") and (b"SPEECH" in line or b"BRAILLE" in line
                                                        or os.environ["BRINDEL_ORCA_RAW"] == "all"):
                print(repr(line), file=sys.stderr)
            # A terminal ends its lines with a carriage return too.
            text = line.decode("utf-8", "replace").rstrip("\r")
            match = SPEECH.search(text)
            if match:
                with said_lock:
                    said.append((now, match.group(1)))
                    said_lock.notify_all()
            if KEY_TAKEN.search(text):
                with said_lock:
                    taken.append(now)
            on_display = braille.feed(text)
            if on_display:
                with said_lock:
                    shown.append((now,) + on_display)
                    read.append((now, on_display[1]))
                    said_lock.notify_all()


def hear(pattern, what, limit=20.0):
    """The first utterance from now on that matches pattern (a regex); those before it are passed."""
    heard = try_hear(pattern, limit)
    if not heard:
        fail("Orca never %s %s (/%s/)" % ("showed" if BY_BRAILLE else "said", what, pattern))
    return heard


def try_hear(pattern, limit):
    global heard_from
    regex = re.compile(pattern)
    end = time.monotonic() + limit
    while True:
        with said_lock:
            while heard_from < len(heard):
                t, text = heard[heard_from]
                heard_from += 1
                # Orca ends what it says with a full stop of its own.
                match = regex.search(text[:-1] if text.endswith(".") else text)
                if match:
                    return match, t
        if time.monotonic() > end:
            return None
        pump()
        time.sleep(0.01)


def skip_what_was_said():
    global heard_from
    with said_lock:
        heard_from = len(heard)


# --- The game by ear ----------------------------------------------------------------------

CELL = re.compile(r"^Fila (\d), columna (\d)")


def on_name_change(event):
    name = event.source.get_name() if event.source else ""
    if name and name.endswith(", encendida") and event.source.get_role() == Atspi.Role.TABLE_CELL:
        lit_at.append((time.monotonic(), name))


class Player:
    def __init__(self, keys):
        self.keys = keys
        self.frame = None  # (row, col) of the board's frame, as last said
        # (ms a step is lit, when the turn was said, [when each step was said or sounded],
        # "speech" or "sound")
        self.shows = []
        self.cells_said = 0  # the framed cell, said each time the board took the focus or it moved

    def key(self, *names):
        self.keys.press(*names)

    def listen_to_show(self, steps, step_pattern, step_ms):
        """The machine's turn by ear: its announcement, `steps` cells, then the player's turn."""
        if CELL_SOUNDS and step_ms == 700 and not server_killed:
            return self.listen_to_sounded_show(steps, step_pattern, step_ms)
        _, turn_said = hear(r"^Máquina$", "the machine's turn")
        sequence, times = [], []
        self.shows.append((step_ms, turn_said, times, "braille" if BY_BRAILLE else "speech"))
        for i in range(steps):
            match, t = hear(step_pattern, "step %d of %d" % (i + 1, steps), limit=10)
            sequence.append((int(match.group(1)), int(match.group(2))))
            times.append(t)
        hear(r"^Te toca$", "the player's turn", limit=10)
        # A step said that the show did not light would be a fault of its own.
        return sequence

    def listen_to_sounded_show(self, steps, step_pattern, step_ms):
        """The fastest show with the cells' sounds on: Orca says the turns alone, and the steps
        are heard in the recording between them."""
        global heard_from
        _, turn_said = hear(r"^Máquina$", "the machine's turn")
        begun = heard_from
        _, turn_over = hear(r"^Te toca$", "the player's turn", limit=10)
        with said_lock:
            between = [text for _, text in heard[begun:heard_from - 1]]
        if any(re.search(step_pattern, text.rstrip(".")) for text in between):
            fail("with the cells' sounds on, Orca said the fastest show's steps: %r" % between)
        # The recorder writes as it hears: let it catch up with the last step.
        time.sleep(0.5)
        sounds = [(t, cell) for t, cell in cell_sounds_heard() if turn_said - 0.1 <= t <= turn_over]
        if len(sounds) != steps:
            fail("the show of %d steps sounded as %r" % (steps, sounds))
        times = [t for t, _ in sounds]
        sounded.extend(sounds)
        self.shows.append((step_ms, turn_said, times, "sound"))
        return [cell for _, cell in sounds]

    def listen_as_the_server_dies(self, known, step_pattern):
        """A fast show whose first steps the player knows from the last one: the sound server is
        killed once the first step has sounded. The step whose sound finds it gone may go by
        with neither sound nor words; the show's last step must be said."""
        global server_killed
        _, turn_said = hear(r"^Máquina$", "the machine's turn")
        begun = heard_from
        wait_until("the first step's sound", lambda: any(t >= turn_said - 0.1 for t, _ in cell_sounds_heard()),
                   limit=5)
        sounded.extend([(t, cell) for t, cell in cell_sounds_heard() if t >= turn_said - 0.1][:1])
        sound_server.kill()
        sound_server.wait()
        server_killed = True
        hear(r"^Te toca$", "the player's turn", limit=10)
        with said_lock:
            between = [text.rstrip(".") for _, text in heard[begun:heard_from - 1]]
        steps = [re.search(step_pattern, text) for text in between]
        steps = [(int(m.group(1)), int(m.group(2))) for m in steps if m]
        if not steps or len(steps) > 2:
            fail("with the sound server killed after the first step of %d, Orca said the steps %r"
                 % (len(known) + 1, between))
        if len(steps) == 2 and steps[0] != known[-1]:
            fail("the second step was said as %r, the last show's was %r" % (steps[0], known[-1]))
        return known + [steps[-1]]

    def enter_board(self, keys):
        self.key(*keys)
        match, _ = hear(r"^Fila (\d), columna (\d)", "the framed cell as the board takes the focus")
        self.cells_said += 1
        self.frame = (int(match.group(1)), int(match.group(2)))

    def move_to(self, row, col):
        """Arrows one at a time; each must be answered by exactly the new cell."""
        while self.frame != (row, col):
            r, c = self.frame
            if c < col:
                key, to = "Right", (r, c + 1)
            elif c > col:
                key, to = "Left", (r, c - 1)
            elif r < row:
                key, to = "Down", (r + 1, c)
            else:
                key, to = "Up", (r - 1, c)
            skip_what_was_said()
            self.key(key)
            match, _ = hear(r"^Fila (\d), columna (\d)", "the cell after %s" % key, limit=10)
            self.cells_said += 1
            got = (int(match.group(1)), int(match.group(2)))
            if got != to:
                fail("after %s from %r Orca said %r" % (key, self.frame, match.group(0)))
            self.frame = got

    def answer(self, row, col, count, of):
        self.move_to(row, col)
        # The answer that ends a repetition starts the next show: a player hears it quiet.
        settle()
        self.key("space")
        hear(r"^%d de %d$" % (count, of), "the answer %d of %d taken" % (count, of), limit=10)


def start_everything(tmp):
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    home = os.path.join(tmp, "home")
    for sub in ["", ".config", ".local/share", ".cache", "orca"]:
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.environ.update(XDG_RUNTIME_DIR=runtime, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                      GSETTINGS_BACKEND="memory")
    children.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    wait_until("the accessibility bus", lambda: session.call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        GLib.Variant("(s)", ("org.a11y.Bus",)), None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0])

    global desktop_log
    desktop = DESKTOP(tmp, children, wait_until, fail)
    desktop_log = desktop.log
    os.environ.update(desktop.session_env())

    # Orca with no synthesizer: it logs every utterance and goes on. BRINDEL_ORCA_SPEECH=1 gives
    # it speech-dispatcher and a private PulseAudio with a null sink instead, recorded into
    # BRINDEL_ORCA_RECORDING when that is set.
    master, slave = os.openpty()
    if os.environ.get("BRINDEL_ORCA_SPEECH"):
        orca_env = desktop.orca_env(dict(os.environ))
        children.append(subprocess.Popen(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                          "--load=module-null-sink sink_name=null",
                                          "--load=module-native-protocol-unix", "--use-pid-file=no"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until("the sound server", lambda: subprocess.run(["pactl", "info"], capture_output=True).returncode == 0)
        if os.environ.get("BRINDEL_ORCA_RECORDING"):
            global recording
            recording_file = open(os.environ["BRINDEL_ORCA_RECORDING"], "wb")
            children.append(subprocess.Popen(["parec", "-d", "null.monitor", "--format=s16le", "--rate=22050",
                                              "--channels=1", "--latency-msec=10"], stdout=recording_file))
            recording = True
    else:
        orca_env = desktop.orca_env(dict(os.environ, SPEECHD_CMD="/bin/false",
                                         SPEECHD_ADDRESS="unix_socket:" + os.path.join(tmp, "no-speech-dispatcher")))
    if CELL_SOUNDS:
        # The game's sounds go to a sound server of the test's own, which one recorder hears.
        if SOUNDS_MODE == "pipewire":
            start_pipewire()
        elif not os.environ.get("BRINDEL_ORCA_SPEECH"):
            global sound_server
            sound_server = subprocess.Popen(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                             "--load=module-null-sink sink_name=null",
                                             "--load=module-native-protocol-unix", "--use-pid-file=no"],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            children.append(sound_server)
            wait_until("the sound server",
                       lambda: subprocess.run(["pactl", "info"], capture_output=True).returncode == 0)
        global cell_recording
        cell_recording = os.path.join(tmp, "cells.raw")
        children.append(subprocess.Popen(["parec", "-d", "null.monitor", "--format=s16le", "--rate=%d" % CELL_RATE,
                                          "--channels=2", "--latency-msec=10", "--raw"],
                                         stdout=open(cell_recording, "wb")))
    # Orca refuses to start while any process of the same user is named "orca", whatever its
    # session (it asks pgrep): another test run, or a sanitizer build's run beside this one.
    # This Orca has a session of its own, so its pgrep sees none.
    shims = os.path.join(tmp, "shims")
    os.mkdir(shims)
    with open(os.path.join(shims, "pgrep"), "w") as pgrep:
        pgrep.write("#!/bin/sh\nexit 1\n")
    os.chmod(os.path.join(shims, "pgrep"), 0o755)
    orca_env["PATH"] = shims + os.pathsep + orca_env.get("PATH", "")
    global orca_errors
    orca_errors = os.path.join(tmp, "orca.err")
    with open(orca_errors, "w") as errors:
        children.append(subprocess.Popen(["orca", "--debug-file", os.ttyname(slave), "--user-prefs",
                                          os.path.join(home, "orca")], env=orca_env,
                                         stdout=errors, stderr=subprocess.STDOUT))
    threading.Thread(target=read_orca, args=(master,), daemon=True).start()
    hear(r"Screen reader on", "that it is on", limit=60)

    Atspi.init()
    listener = Atspi.EventListener.new(on_name_change)
    listener.register("object:property-change:accessible-name")

    env = desktop.game_env(dict(os.environ, CANBERRA_DRIVER="pulse"))
    if not CELL_SOUNDS:
        env["PULSE_SERVER"] = "unix:/nonexistent/brindel-test-has-no-sound-server"
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # Orca turns the bridge on
    game = subprocess.Popen([PROGRAM] + (["--sonido"] if SOUNDS_WITHOUT_SERVER else []), env=env)
    children.append(game)
    return desktop, game, listener


class Hands:
    """The player's hands on the desktop's keyboard: every key, and every time the test gives
    the window the keyboard as a player's click would, is noted when it is done."""

    def __init__(self, desktop):
        self.desktop = desktop

    def find_window(self, title):
        return self.desktop.find_window(title)

    def press(self, *names):
        with said_lock:
            acted.append(time.monotonic())
        self.desktop.press(*names)

    def give_focus(self):
        with said_lock:
            acted.append(time.monotonic())
        self.desktop.give_focus()


SLOW = r"^Fila (\d) columna (\d)$"
FAST = r"^(\d) (\d)$"


def main():
    tmp = tempfile.mkdtemp(prefix="brindel-orca-")
    try:
        try:
            desktop, game, _listener = start_everything(tmp)
        except Unavailable as why:
            # ctest takes 77 for a skip; the reason is in the test's output.
            print("SKIP: %s" % why)
            sys.exit(77)
        keys = Hands(desktop)
        wait_until("the game's window", lambda: keys.find_window("El  Brindel "))
        window_at = time.monotonic()
        # The window's first focus is "Jugar"; Orca says so once the window has the keyboard,
        # which it can take only once it is mapped.
        end = time.monotonic() + 30
        while not try_hear(r"^Jugar", 0.5):
            if time.monotonic() > end:
                fail("Orca never said the first control, Jugar")
            keys.give_focus()
        check_window_size()
        player = Player(keys)
        if CELL_SOUNDS:
            turn_the_sounds_on(keys)
        if BY_BRAILLE:
            play_by_braille(keys, player)
        else:
            play_by_ear(keys, player)

        # From the board round to "Salir", which ends the game.
        for expected in [r"^Jugar", r"^Salir"]:
            keys.press("Tab")
            hear(expected, expected)
        keys.press("space")
        try:
            code = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("Salir did not end the game")
        if code != 0:
            fail("the game ended with %d" % code)
        game_over_at = time.monotonic()

        # Each arrow said its new cell once, and no row was read: every cell said was awaited.
        cells = [text for _, text in said if CELL.match(text)]
        if len(cells) != player.cells_said:
            fail("Orca said a framed cell %d times for %d moves and entries" % (len(cells), player.cells_said))
        report_delays(player)
        check_braille(window_at, game_over_at, player)
        if recording:
            # parec writes what it has heard in blocks: let it catch up before reading.
            time.sleep(1.0)
            report_speech(os.environ["BRINDEL_ORCA_RECORDING"], player)
        print_transcript(sys.stdout)
        if os.environ.get("BRINDEL_ORCA_TRANSCRIPT"):
            with open(os.environ["BRINDEL_ORCA_TRANSCRIPT"], "w") as out:
                print_transcript(out)
        print("PASS")
    finally:
        # speech-dispatcher, started by Orca, leaves the session as a daemon of its own.
        speechd_pid = os.path.join(tmp, "runtime", "speech-dispatcher", "pid", "speech-dispatcher.pid")
        if os.path.exists(speechd_pid):
            with open(speechd_pid) as f:
                try:
                    os.kill(int(f.read().strip()), 15)
                except (ValueError, ProcessLookupError):
                    pass
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(tmp, ignore_errors=True)


def check_window_size():
    """The window opens at its fixed size, whoever places it: the frame as the game tells the
    screen reader, which is the one look at the tree that a compositor cannot hide."""
    def frame():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(i)
            if application and application.get_name() == "Brindel" and application.get_child_count():
                return application.get_child_at_index(0)
        return None
    window = wait_until("the game's frame on the accessibility bus", frame)
    size = window.get_size()
    if (size.x, size.y) != (359, 403):
        fail("the window opened at %dx%d, not 359x403" % (size.x, size.y))


def play_by_ear(keys, player):
    """Two shows at the slowest speed, two at FAST_SPEED, and a wrong answer in the fourth."""
    # The slowest speed: the slider is two Tabs on, and the Left arrow moves it down.
    keys.press("Tab")
    hear(r"^Salir", "Salir")
    keys.press("Tab")
    hear(r"^Velocidad", "the speed control")
    keys.press("Left")
    keys.press("Left")
    keys.press("Shift_L", "Tab")
    hear(r"^Salir", "Salir")
    keys.press("Shift_L", "Tab")
    hear(r"^Jugar", "Jugar")

    settle()
    keys.press("space")
    first = player.listen_to_show(1, SLOW, 2000)
    # From "Jugar", backwards round the chain to the board.
    player.enter_board(["Shift_L", "Tab"])
    player.answer(*first[0], 1, 1)

    second = player.listen_to_show(2, SLOW, 2000)
    if second[0] != first[0]:
        fail("the second show began at %r, the first was %r" % (second[0], first[0]))
    player.answer(*second[0], 1, 2)
    # The fastest speed for the next show: round the chain to the slider and back.
    for expected in [r"^Jugar", r"^Salir", r"^Velocidad"]:
        keys.press("Tab")
        hear(expected, expected)
    for _ in range(FAST_SPEED - 1):
        keys.press("Right")
    player.enter_board(["Tab"])
    player.answer(*second[1], 2, 2)

    if SERVER_DIES:
        third = player.listen_as_the_server_dies(second, FAST)
    else:
        third = player.listen_to_show(3, FAST, FAST_MS)
    if third[:2] != second:
        fail("the third show %r does not repeat %r" % (third, second))
    for i, (row, col) in enumerate(third):
        player.answer(row, col, i + 1, 3)

    fourth = player.listen_to_show(4, FAST, FAST_MS)
    lose(keys, player, fourth)


BRAILLE_SHOWS = 5  # shows reached in each of the braille player's games


def play_by_braille(keys, player):
    """Two games read from the braille display alone: one at the slowest speed, one at the
    fastest, each answered up to its fifth show and lost there, and its score read."""
    tab_through(keys, [r"^Salir", r"^Velocidad"])
    keys.press("Left")
    keys.press("Left")
    tab_through(keys, [r"^Salir", r"^Jugar"], backwards=True)
    keys.press("space")
    play_a_game(keys, player, SLOW, 2000)
    # From the board round the chain to the slider, to the fastest speed, and back to "Jugar".
    tab_through(keys, [r"^Jugar", r"^Salir", r"^Velocidad"])
    keys.press("Right")
    keys.press("Right")
    tab_through(keys, [r"^Salir", r"^Jugar"], backwards=True)
    keys.press("space")
    play_a_game(keys, player, FAST, 700)


def tab_through(keys, controls, backwards=False):
    """Tab (or Shift+Tab) once for each control, each heard or read as it takes the focus."""
    for expected in controls:
        keys.press(*(["Shift_L", "Tab"] if backwards else ["Tab"]))
        hear(expected, expected)


def play_a_game(keys, player, step_pattern, step_ms):
    """From "Jugar" just pressed: every show answered up to the BRAILLE_SHOWS-th, lost there."""
    sequence = []
    for steps in range(1, BRAILLE_SHOWS + 1):
        show = player.listen_to_show(steps, step_pattern, step_ms)
        if show[:-1] != sequence:
            fail("the show %r does not repeat %r" % (show, sequence))
        sequence = show
        if steps == 1:
            player.enter_board(["Shift_L", "Tab"])
        if steps == BRAILLE_SHOWS:
            break
        for i, (row, col) in enumerate(show):
            player.answer(row, col, i + 1, steps)
    lose(keys, player, sequence)


def lose(keys, player, show):
    """A wrong answer to the first step of show: the failure box, its message where the display
    shows it first, OK, and the score with the prompt; the board has the focus again after."""
    wrong = (1, 1) if show[0] != (1, 1) else (1, 2)
    player.move_to(*wrong)
    pressed_at = time.monotonic()
    keys.press("space")
    # The message labels the box's button, so that it is what the braille display shows
    # first as the button takes the focus. Orca 43 says "push button", Orca 48 "button".
    box, _ = hear(r"^Has fallado!!! OK (push )?button", "the box's button, labelled by its message", limit=10)
    if BY_BRAILLE:
        time.sleep(braille_lines.reading_time(box.string))
    closed_from = heard_from
    returned_at = time.monotonic()
    keys.press("Return")
    with said_lock:
        box_said = [text for t, text in said if pressed_at <= t <= returned_at]
    if sum(text.count("Has fallado!!!") for text in box_said) != 1:
        fail("the failure box's message was said %d times: %r" % (
            sum(text.count("Has fallado!!!") for text in box_said), box_said))
    # The whole of it is spoken; a display of fewer than 44 cells shows the score and the
    # start of the prompt, and the rest of it by panning.
    match, _ = hear(r"^Ha conseguido (\d+) movimientos !" + ("" if BY_BRAILLE else r" PULSE  'JUGAR'$"),
                    "the score, then the prompt", limit=10)
    if int(match.group(1)) != len(show):
        fail("lost in a show of %d steps, the score was %s" % (len(show), match.group(0)))
    if BY_BRAILLE:
        time.sleep(braille_lines.reading_time(match.string))
    else:
        # Speech comes a few ms before the braille line: a player who acts on the words waits
        # for the display before taking the window away from it.
        wait_until("the score on the braille display", lambda: any(
            seen.startswith("Ha conseguido") for t, _, seen in list(shown) if t >= returned_at), limit=5)
    # A desktop that gives the window the keyboard back as the box closes has the board say
    # its framed cell then, before the score; else the test gives it, as a click would.
    with said_lock:
        framed = [CELL.match(text) for _, text in heard[closed_from:heard_from] if CELL.match(text)]
    if framed:
        player.cells_said += len(framed)
        player.frame = (int(framed[-1].group(1)), int(framed[-1].group(2)))
    else:
        keys.give_focus()
        player.enter_board([])


def start_pipewire():
    """PipeWire, its session manager and its PulseAudio layer, with a null sink as the default:
    the game and the recorder reach it as they reach PulseAudio."""
    runtime = os.environ["XDG_RUNTIME_DIR"]
    for program in ["pipewire", "wireplumber", "pipewire-pulse"]:
        children.append(subprocess.Popen([program], stdout=subprocess.DEVNULL,
                                         stderr=open(os.path.join(runtime, program + ".err"), "w")))
        if program == "pipewire":
            wait_until("PipeWire", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")))
    # Not a pactl before the layer's socket is there: it would start a PulseAudio of its own in
    # the socket's place.
    wait_until("PipeWire's PulseAudio socket", lambda: os.path.exists(os.path.join(runtime, "pulse", "native")),
               limit=10)
    wait_until("PipeWire's PulseAudio layer",
               lambda: subprocess.run(["pactl", "info"], capture_output=True).returncode == 0)
    if subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=null"], capture_output=True).returncode:
        fail("PipeWire made no null sink")
    # The sink is made by the graph a moment after the module is loaded.
    wait_until("the null sink as the default", lambda: subprocess.run(
        ["pactl", "set-default-sink", "null"], capture_output=True).returncode == 0, limit=10)


def turn_the_sounds_on(keys):
    """S from "Jugar": Orca says the new state, the game keeps the choice, and the server has
    the sixteen sounds before the first show."""
    keys.press("s")
    hear(r"^Sonido de las casillas: activado$", "that the cells' sounds are on", limit=10)
    kept = os.path.join(os.environ["XDG_CONFIG_HOME"], "brindel", "brindel.conf")
    wait_until("the choice kept in " + kept,
               lambda: os.path.exists(kept) and re.search(r"casillas\s*=\s*true", open(kept).read()), limit=10)
    wait_until("the cells' sounds cached", lambda: subprocess.run(
        ["pactl", "list", "samples", "short"], capture_output=True, text=True).stdout.count("brindel-casilla-") == 16)


def report_delays(player):
    """Each step's utterance against the lighting of its cell: the steps of a show are the
    first cells lit after its turn was said. Each must be said before the next step lights."""
    lights = [t for t, _ in lit_at]
    for step_ms, turn_said, times, how in player.shows:
        steps_lit = [light for light in lights if light > turn_said][:len(times)]
        if len(steps_lit) != len(times):
            fail("a show of %d steps lit %d cells" % (len(times), len(steps_lit)))
        delays = [(said_at - lit) * 1000 for said_at, lit in zip(times, steps_lit)]
        print("steps lit %d ms: lighting to %s %s ms" % (step_ms, how, ", ".join("%.0f" % d for d in delays)))
        # Orca and this test each learn of a step over the bus, Orca from its announcement,
        # the test from the cell's name, which it reads only when it next looks: on a busy
        # machine either may be first by some tens of ms. A step said before its lighting by
        # more than that would be a step said early, a whole step ahead of the board. A sound
        # is timed by the recording, on the test's own clock, against a lighting the test may
        # have read late by more than that: only a sound a whole step late is a fault.
        early = -250 if how == "speech" else -step_ms
        if min(delays) < early or max(delays) >= step_ms:
            fail("at %d ms a step's %s came %.0f ms after it lit" % (step_ms, how, max(delays, key=abs)))

SHOWN_WITHIN = 0.7  # s: a step at the fastest speed, after which the next may replace it


def check_braille(window_at, game_over_at, player):
    """Everything the game said is on a braille line within a fast step of being said, no line
    is left blank once the game is up, the failure's message is where the display shows it
    first, and no line of the game's is taken off the display before it could be read unless
    the player's own key took it. Prints how long each step stayed on the display."""
    with said_lock:
        words, lines = list(said), list(shown)
    lines = [line for line in lines if window_at <= line[0] <= game_over_at]
    blank = [t - window_at for t, text, _ in lines if not text.strip()]
    if blank:
        fail("%d of %d braille lines were blank, the first %.2f s after the window came up"
             % (len(blank), len(lines), blank[0]))
    missing = []
    for t, text in words:
        match = braille_lines.ANNOUNCED.search(text[:-1] if text.endswith(".") else text)
        if t < window_at or not match:
            continue
        if not any(match.group(0) in line and t - 0.25 <= at <= t + SHOWN_WITHIN for at, line, _ in lines):
            missing.append(match.group(0))
    if missing:
        fail("said but never shown on braille: %r" % missing)
    hidden = [line for _, line, seen in lines if "Has fallado!!!" in line and not seen.startswith("Has fallado!!!")]
    if hidden:
        fail("the failure's message was not first on the display: %r" % hidden)
    with said_lock:
        inputs, keys_taken = list(acted), list(taken)
    faults = braille_lines.replaced_too_soon(lines, inputs, game_over_at, keys_taken)
    if faults:
        fail("taken off the braille display before it could be read, with no key pressed: " + "; ".join(
            "'%s' after %.2f s of %.2f s" % fault for fault in faults))
    # The shortest time each kind of the game's lines stayed, and whether the player took it off.
    shortest = {}
    for seen, stayed, by_player in braille_lines.stays(lines, inputs, game_over_at, keys_taken):
        kind = braille_kind(seen)
        if kind and stayed < shortest.get(kind, (99.0, False))[0]:
            shortest[kind] = (stayed, by_player)
    print("braille, shortest time on the display: " + ", ".join(
        "%s %.2f s%s" % (kind, stayed, " (a key took it)" if by_player else "")
        for kind, (stayed, by_player) in sorted(shortest.items())))
    # How long each step of each show was there to read before another line replaced it.
    for step_ms, turn_said, times, how in player.shows:
        if how == "sound":
            continue
        held = []
        for said_at in times:
            on = [i for i, (at, _, seen) in enumerate(lines)
                  if at >= said_at - 0.25 and braille_lines.ANNOUNCED.search(seen)]
            if on and on[0] + 1 < len(lines):
                held.append((lines[on[0] + 1][0] - lines[on[0]][0]) * 1000)
        print("braille, steps lit %d ms: each step on the display %s ms" % (
            step_ms, ", ".join("%.0f" % h for h in held)))


def braille_kind(seen):
    """Which of the game's lines the display shows, by kind, or None."""
    for kind, pattern in (("turn", r"^(Máquina|Te toca)$"), ("step", r"^(Fila \d columna \d|\d \d)$"),
                          ("answer", r"^\d+ de \d+$"), ("failure", r"^Has fallado!!!"),
                          ("score", r"^Ha conseguido")):
        if re.search(pattern, seen):
            return kind
    return None


def cell_sounds_heard():
    """The cells' sounds in the recording, in order: (when each began, (row, col)), 1-based.
    A sound is what rises above a quiet floor for over 60 ms; its row is the strongest of
    the four pitches (C6, G5, E5, C5 from the top), its column the level between the ears."""
    import array
    import math
    samples = array.array("h")
    with open(cell_recording, "rb") as f:
        data = f.read()
    read_at = time.monotonic()
    samples.frombytes(data[:len(data) // 4 * 4])
    frames = len(samples) // 2
    began = read_at - frames / CELL_RATE
    block = CELL_RATE // 200  # 5 ms
    loud = [max((abs(v) for v in samples[2 * i * block:2 * (i + 1) * block]), default=0) > 400
            for i in range(frames // block)]
    heard, b = [], 0
    while b < len(loud):
        if not loud[b]:
            b += 1
            continue
        end, quiet, k = b, 0, b
        while k < len(loud) and quiet < 6:
            if loud[k]:
                end, quiet = k + 1, 0
            else:
                quiet += 1
            k += 1
        if (end - b) * 5 >= 60:
            first = b * block
            last = min(end * block, first + CELL_RATE // 10)
            left = [samples[2 * i] for i in range(first, last)]
            right = [samples[2 * i + 1] for i in range(first, last)]
            mono = [l + r for l, r in zip(left, right)]

            def power(frequency):
                c = 2 * math.cos(2 * math.pi * frequency / CELL_RATE)
                s1 = s2 = 0.0
                for v in mono:
                    s1, s2 = v + c * s1 - s2, s1
                return s1 * s1 + s2 * s2 - c * s1 * s2
            row = max(range(4), key=lambda r: power([1046.50, 783.99, 659.26, 523.25][r]))
            balance = 10 * math.log10((sum(v * v for v in left) + 1) / (sum(v * v for v in right) + 1))
            col = 0 if balance > 13 else 1 if balance > 0 else 2 if balance > -13 else 3
            heard.append((began + first / CELL_RATE, (row + 1, col + 1)))
        b = end
    return heard


RATE = 22050  # the recording's samples a second, 16-bit mono


def settle():
    """With real speech, waits until what Orca queued is spoken: the keys above are pressed
    faster than anyone listens, and a show should be timed from a quiet start."""
    if not recording:
        return
    end = time.monotonic() + 30
    while time.monotonic() < end:
        frames, _ = sounding(os.environ["BRINDEL_ORCA_RECORDING"])
        if len(frames) > 50 and not any(frames[-50:]):
            return
        time.sleep(0.1)
    fail("the speech never fell quiet")


def sounding(path):
    """The recording as 10-ms frames, each True where something is heard, and the time of its
    first frame. The recorder writes as it hears, so the recording ends about now: that places
    it on the clock better than the recorder's start, which takes a while to begin."""
    import array
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    read_at = time.monotonic()
    samples.frombytes(data[:len(data) // 2 * 2])
    frame = RATE // 100
    frames = [max((abs(v) for v in samples[i:i + frame]), default=0) > 300
              for i in range(0, len(samples), frame)]
    return frames, read_at - len(samples) / RATE


def report_speech(path, player):
    """Real speech against the show: for each step, when its words sound and how long before
    the next step lights they are over. A step's words are the sounds that begin between its
    lighting and the next step's (what began before is an earlier utterance still being
    spoken); they keep pace when they are over before the next step lights. The last step of
    a show is followed by the player's turn, not by a step: its words are measured against the
    show's end but hold nothing up."""
    frames, began = sounding(path)
    segments, start = [], None
    for f, on in enumerate(frames + [False]):
        if on and start is None:
            start = f
        elif not on and start is not None:
            if segments and start - segments[-1][1] < 15:  # the pauses inside one utterance
                segments[-1] = (segments[-1][0], f)
            else:
                segments.append((start, f))
            start = None
    segments = [(a / 100.0 + began, b / 100.0 + began) for a, b in segments]
    # The sounds heard and what Orca said, on one clock, to check the placing by eye.
    print("sounds heard: " + ", ".join("%.2f-%.2f" % (a - began, b - began) for a, b in segments))
    print("Orca said: " + ", ".join("%.2f %r" % (t - began, text) for t, text in said))
    print("cells lit: " + ", ".join("%.2f" % (t - began) for t, _ in lit_at))

    lights = [t for t, _ in lit_at]
    late = []
    for step_ms, turn_said, times, how in player.shows:
        if how != "speech":
            continue
        steps_lit = [light for light in lights if light > turn_said][:len(times)]
        ends = steps_lit[1:] + [steps_lit[-1] + step_ms / 1000.0]
        rows = []
        for i, (lit, next_lit) in enumerate(zip(steps_lit, ends)):
            words = [(a, b) for a, b in segments if lit <= a < next_lit]
            last = i == len(steps_lit) - 1
            if not words:
                late.append((step_ms, last, "step %d of a show at %d ms: no words before the next lit"
                             % (i + 1, step_ms)))
                continue
            rows.append("%.2f-%.2f s (%+.2f s)" % (words[0][0] - lit, words[-1][1] - lit, next_lit - words[-1][1]))
            if words[-1][1] > next_lit:
                late.append((step_ms, last, "step %d of a show at %d ms still sounding %.2f s after the %s"
                             % (i + 1, step_ms, words[-1][1] - next_lit, "show's end" if last else "next lit")))
        print("real speech, steps lit %d ms (words from-to after lighting, time to spare): %s"
              % (step_ms, "; ".join(rows)))
    for _, _, line in late:
        print("real speech:", line)
    # At 700 ms no words for a cell keep pace at the default rate; at the slower speeds they must.
    if any(step_ms > 700 and not last for step_ms, last, _ in late):
        fail("real speech fell behind the show")

main()
