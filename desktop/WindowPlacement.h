#pragma once

class QWidget;

// Shows the top-level window centred on its screen, frame included once the
// window manager has framed it.
void showCentred(QWidget& window);

// Centres the window on its screen when it is next shown, by whoever shows it
// (QDialog::exec, say); once only, so a window the user moved stays put.
void centreWhenShown(QWidget& window);
