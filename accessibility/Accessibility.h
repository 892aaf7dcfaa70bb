#pragma once

// Makes our own widgets known to assistive technologies (the board, the status bar, the
// picture buttons, the speed control). Once per program, before they are first asked for.
void installAccessibility();
