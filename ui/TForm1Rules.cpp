// The Qt side of the window that the rules act on, and the two handlers that enter them.
#include "TForm1.h"

#include "Application.h"
#include "Beep.h"
#include "MachineTurn.h"
#include "MessageBox.h"
#include "MessageLoop.h"
#include "PlayerTurn.h"

void TForm1::BJugarClick(QObject*)
{
    ::BJugarClick(*this);
}

void TForm1::GridMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const QPoint cell = Grid->mouseToCell(X, Y);
    ::GridMouseUp(*this, Celda{cell.x(), cell.y()});
}

std::string TForm1::cellMark(int col, int row) const
{
    return Grid->cell(col, row).toStdString();
}

void TForm1::setCellMark(int col, int row, const std::string& mark)
{
    Grid->setCell(col, row, QString::fromStdString(mark));
}

void TForm1::repaintBoard()
{
    Grid->repaintNow();
}

void TForm1::repaintStatusBar()
{
    // The drawn panel keeps its text too, for those who read rather than look.
    Bar->setPanelText(1, turnIndicatorText());
    Bar->repaintNow();
}

void TForm1::setStatusLine(const std::string& text)
{
    Bar->setPanelText(0, QString::fromStdString(text));
}

int TForm1::speed() const
{
    return Velocidad->value();
}

void TForm1::setBoardEnabled(bool enabled)
{
    Grid->setEnabled(enabled);
}

void TForm1::pause(int milliseconds)
{
    ::pause(milliseconds);
}

void TForm1::processPendingMessages()
{
    application().processMessages();
}

void TForm1::beep()
{
    ::beep();
}

void TForm1::showModalMessage(const std::string& text)
{
    ::showModalMessage(this, QString::fromStdString(text), application().title());
}
