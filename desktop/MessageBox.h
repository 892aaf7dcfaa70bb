#pragma once

class QString;
class QWidget;

// A plain application-modal box with one OK button (Enter and Esc both close
// it), centred on the screen; returns once it is closed. The box speaks in
// owner's font and stays above owner (transient for it); owner may be null.
void showModalMessage(QWidget* owner, const QString& text, const QString& caption);
