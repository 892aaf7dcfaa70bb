#!/usr/bin/python3
"""The Orca game test with a real braille display: brltty's text driver on a pseudo-terminal,
40 cells on one line (BRINDEL_BRAILLE_CELLS=32 for 32), and Orca writing to it through BrlAPI.
Prints every line the display showed, timed, after the test's own output.

usage: braille_display.py PROGRAM [x11|wayland]      (as root; needs Debian's brltty)
"""
import os
import re
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PORT = ":42"
CELLS = int(os.environ.get("BRINDEL_BRAILLE_CELLS", "40"))

master, slave = os.openpty()
shown = []  # (monotonic time, what the display showed)


def read_display():
    """The text driver redraws its one line on the terminal; keep each new line it draws."""
    pending = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            return
        if not chunk:
            return
        pending += chunk
        # Cursor moves and clears between redraws; what is left is the line's cells.
        *frames, pending = re.split(rb"[\r\n]+|\x1b\[[0-9;]*[A-Za-z]", pending)
        for frame in frames:
            text = frame.decode("utf-8", "replace")
            if text.strip() and (not shown or shown[-1][1] != text):
                shown.append((time.monotonic(), text))


threading.Thread(target=read_display, daemon=True).start()
brltty = subprocess.Popen(["brltty", "-n", "-e", "-q", "-b", "tt", "-d", "serial:" + os.ttyname(slave),
                           "-B", "Columns=%d,Lines=1" % CELLS, "-x", "no", "-s", "no", "-A", "host=%s,auth=none" % PORT,
                           "-p", "/tmp/brindel-brltty.pid"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    time.sleep(1.0)
    env = dict(os.environ, BRLAPI_HOST=PORT, BRLAPI_AUTH="none")
    code = subprocess.call(["dbus-run-session", "--", "/usr/bin/python3", os.path.join(HERE, "orca_game_test.py")]
                           + sys.argv[1:], env=env)
finally:
    brltty.terminate()
    brltty.wait()
start = shown[0][0] if shown else 0
print("The %d-cell display showed:" % CELLS)
for t, text in shown:
    print("%8.3f  |%s|" % (t - start, text.ljust(CELLS)))
sys.exit(code)
