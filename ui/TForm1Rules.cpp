// The Qt side of the window that the rules act on, and the two handlers that enter them.
#include "TForm1.h"

#include "Announcer.h"
#include "Application.h"
#include "GameSounds.h"
#include "MachineTurn.h"
#include "MessageBox.h"
#include "MessageLoop.h"
#include "PlayerTurn.h"
#include "SpokenWords.h"

#include <utility>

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
    if (!mark.empty())
        justLit_ = QPoint(col, row);
}

void TForm1::repaintBoard()
{
    Grid->repaintNow();
    // A cell sounds as it shows, the machine's steps and the player's answers alike.
    if (justLit_)
        sounds_->playCell(justLit_->x(), justLit_->y());
    // A step of the show is said as it shows; the player's own answers are said by their count.
    if (justLit_ && TurnoMaquina && !EnEspera && saysSteps(*justLit_))
        announcer_->announce(spokenStep(justLit_->x(), justLit_->y(), pausaDePaso(speed())));
    justLit_.reset();
}

void TForm1::repaintStatusBar()
{
    const QString before = Bar->panelText(1);
    // The drawn panel keeps its text too, for those who read rather than look.
    Bar->setPanelText(1, turnIndicatorText());
    Bar->repaintNow();
    announceTurn(before);
}

void TForm1::announceTurn(const QString& before)
{
    const QString now = Bar->panelText(1);
    // The end of a game comes as the failure's box closes, and waits for the window to have
    // the keyboard back.
    if (!scoreUnsaid_.isEmpty()) {
        announcer_->announceOnceFocused(std::exchange(scoreUnsaid_, QString()) + QLatin1Char(' ') + now);
        return;
    }
    if (now == before)
        return;
    if (EnEspera)
        announcer_->announce(now);
    else
        announcer_->announce(TurnoMaquina ? spokenMachineTurn() : spokenPlayerTurn());
}

void TForm1::setStatusLine(const std::string& text)
{
    Bar->setPanelText(0, QString::fromStdString(text));
    // During the show the counts only follow the steps, which are said themselves.
    if (TurnoMaquina)
        return;
    // The score waits for the prompt that follows it, and the two are said as one: a braille
    // display shows one announcement at a time, and a prompt said on its own took the score
    // off the display a few milliseconds after it came.
    if (EnEspera)
        scoreUnsaid_ = QString::fromStdString(text);
    else
        announcer_->announce(spokenAnswer(MovJugador, MovMaquina));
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
    sounds_->bell();
}

void TForm1::showModalMessage(const std::string& text)
{
    ::showModalMessage(this, QString::fromStdString(text), application().title());
}
