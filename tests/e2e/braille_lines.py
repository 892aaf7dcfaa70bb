"""What a braille display showed, read from Orca's debug output, and how long each line stayed.

Orca logs the whole line it builds ("BRAILLE LINE:  '...'") after the stretch of it that fits
the display ("BRAILLE: Current range: (a, b)"): that stretch is what a reader's fingers find
without panning. Both Orca 43 and Orca 48 write the two lines so.
"""
import re

LINE = re.compile(r"BRAILLE LINE:  '(.*)'$")
RANGE = re.compile(r"BRAILLE: Current range: \((\d+), (\d+)\)")

# What the game says of itself, as against Orca's words for its controls and keys: the turns,
# the steps (long and short), the answers, the framed cell, the failure box's message, the
# score and the prompt.
ANNOUNCED = re.compile(r"^(?:Máquina|Te toca|Fila \d,? columna \d(?:, encendida)?|\d \d|\d+ de \d+"
                       r"|Ha conseguido \d+ movimientos !(?: PULSE  'JUGAR')?|PULSE  'JUGAR')$|Has fallado!!!")
# The lines a reader must be left the time to read: every one the game says but the framed
# cell, which the player's own arrow brings and the next arrow takes away.
TIMED = re.compile(r"^(?:Máquina|Te toca|Fila \d columna \d|\d \d|\d+ de \d+|Ha conseguido \d+ movimientos !"
                   r"|PULSE  'JUGAR')|Has fallado!!!")

FLOOR_S = 0.3  # the shortest line, a step's "4 1", read at a touch
PER_CELL_S = 0.08  # a longer line, read cell by cell
# Orca redraws the line for the focus as it takes a key, within milliseconds. Under load it may
# take a key after the game has already answered it, and so redraw over the game's answer.
KEY_REDRAW_S = 0.05


class Reader:
    """Turns Orca's debug lines, fed one at a time, into (line, visible part) pairs."""

    def __init__(self):
        self.range = None

    def feed(self, text):
        """The (whole line, visible part) that text writes to the display, or None."""
        match = RANGE.search(text)
        if match:
            self.range = (int(match.group(1)), int(match.group(2)))
            return None
        match = LINE.search(text)
        if not match:
            return None
        line = match.group(1)
        start, end = self.range or (0, len(line))
        self.range = None
        return line, line[start:end]


def reading_time(visible):
    """How long a reader needs for the cells the display shows of a line, in seconds."""
    return max(FLOOR_S, PER_CELL_S * len(visible.strip()))


def stays(lines, inputs, until, taken=()):
    """How long each of the game's lines stayed on the display. lines: (time, whole line,
    visible part), in order; inputs: the times the player acted; until: when the display was
    last looked at; taken: when Orca took each of the player's keys. Gives (visible part,
    seconds it stayed, whether the player's own act took it off: an act while it was up, or a
    key Orca took just before the line that replaced it); a line drawn again unchanged stays
    on."""
    held = []
    for i, (t, line, visible) in enumerate(lines):
        if not TIMED.search(visible):
            continue
        if i > 0 and lines[i - 1][1:] == (line, visible):
            continue
        end = next((at for at, other, seen in lines[i + 1:] if (other, seen) != (line, visible)), until)
        by_player = any(t <= key < end for key in list(inputs) + list(taken)) or any(
            end - KEY_REDRAW_S <= key <= end for key in taken)
        held.append((visible, end - t, by_player))
    return held


def replaced_too_soon(lines, inputs, until, taken=()):
    """The game's lines taken off the display before they could be read, by nothing the player
    did: (visible part, seconds it stayed, seconds it needed)."""
    return [(visible, stayed, reading_time(visible)) for visible, stayed, by_player in stays(lines, inputs, until, taken)
            if stayed < reading_time(visible) and not by_player]
