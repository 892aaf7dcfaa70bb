#!/usr/bin/python3
"""How the Orca test reads a braille display and times its lines, on lines as Orca logs them."""
import sys
import unittest

sys.dont_write_bytecode = True

import braille_lines  # noqa: E402


def on_display(*debug_lines):
    reader = braille_lines.Reader()
    return [shown for shown in map(reader.feed, debug_lines) if shown]


class ReaderTest(unittest.TestCase):
    def test_the_visible_part_is_the_range_logged_before_the_line(self):
        # Orca 43 as the failure box's button takes the focus: the line is panned to it.
        self.assertEqual(on_display(
            "01:16:40.727065 - BRAILLE: Current range: (34, 66). Target cell: 0.",
            "01:16:40.727098 - BRAILLE LINE:  'Brindel application Brindel alert Has fallado!!! OK push button'"),
            [("Brindel application Brindel alert Has fallado!!! OK push button", "Has fallado!!! OK push button")])

    def test_a_range_is_used_once(self):
        self.assertEqual(on_display(
            "BRAILLE: Current range: (0, 32). Target cell: 0.",
            "BRAILLE LINE:  'Ha conseguido 4 movimientos ! PULSE  'JUGAR''",
            "BRAILLE LINE:  'Te toca'"),
            [("Ha conseguido 4 movimientos ! PULSE  'JUGAR'", "Ha conseguido 4 movimientos ! PU"),
             ("Te toca", "Te toca")])


class TimingTest(unittest.TestCase):
    SCORE = "Ha conseguido 4 movimientos !"

    def lines(self, *timed):
        return [(t, text, text) for t, text in timed]

    def test_a_score_wiped_by_the_prompt_is_a_fault(self):
        lines = self.lines((10.00, self.SCORE), (10.02, "PULSE  'JUGAR'"), (16.0, "Tablero table"))
        faults = braille_lines.replaced_too_soon(lines, inputs=[9.0], until=20.0)
        self.assertEqual([(text, round(stayed, 2)) for text, stayed, _ in faults], [(self.SCORE, 0.02)])

    def test_what_the_players_own_key_replaced_is_no_fault(self):
        cases = {
            "a key while it was up": ([10.01], []),
            "a key before it came": ([9.99], [self.SCORE]),
            "a key after it was gone": ([10.03], [self.SCORE]),
        }
        for name, (inputs, expected) in cases.items():
            with self.subTest(name):
                lines = self.lines((10.00, self.SCORE), (10.02, "Tablero table"))
                faults = braille_lines.replaced_too_soon(lines, inputs, until=20.0)
                self.assertEqual([text for text, _, _ in faults], expected)

    def test_a_key_orca_took_late_is_the_players_own(self):
        # The game answered Space on "Jugar" at once; Orca, busy, took the key after the game's
        # "Máquina" and redrew the button's line over it.
        cases = {
            "taken just before the line that replaced it": (2.921, []),
            "taken well before": (2.80, ["Máquina"]),
        }
        for name, (taken, expected) in cases.items():
            with self.subTest(name):
                lines = self.lines((2.917, "Máquina"), (2.926, "Jugar push button"))
                faults = braille_lines.replaced_too_soon(lines, inputs=[2.85], until=5.0, taken=[taken])
                self.assertEqual([text for text, _, _ in faults], expected)

    def test_each_line_is_given_the_time_its_cells_take(self):
        cases = [
            ("a step of three cells, at the fastest speed", "4 1", 0.70, []),
            ("a step cut short", "4 1", 0.25, ["4 1"]),
            ("the turn, seven cells", "Te toca", 0.50, ["Te toca"]),
            ("a long step at the slowest speed", "Fila 4 columna 1", 2.00, []),
            ("a long step cut to a fast one's time", "Fila 4 columna 1", 0.70, ["Fila 4 columna 1"]),
        ]
        for name, text, stayed, expected in cases:
            with self.subTest(name):
                lines = self.lines((1.0, text), (1.0 + stayed, "something else"))
                faults = braille_lines.replaced_too_soon(lines, inputs=[], until=5.0)
                self.assertEqual([fault[0] for fault in faults], expected)

    def test_a_line_drawn_again_unchanged_stays_on(self):
        lines = self.lines((1.0, "Te toca"), (1.3, "Te toca"), (2.0, "Máquina"))
        self.assertEqual(braille_lines.replaced_too_soon(lines, inputs=[], until=5.0), [])

    def test_what_the_game_does_not_say_is_not_timed(self):
        lines = self.lines((1.0, "Jugar push button"), (1.01, "Fila 1, columna 1"), (1.02, "Salir push button"))
        self.assertEqual(braille_lines.replaced_too_soon(lines, inputs=[], until=5.0), [])


if __name__ == "__main__":
    unittest.main()
