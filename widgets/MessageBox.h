#pragma once

class QString;

// A plain application-modal box with one OK button (Enter and Esc both close
// it), centred on the active window's screen; returns once it is closed.
void showModalMessage(const QString& text, const QString& caption);
