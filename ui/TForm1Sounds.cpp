// The board's sounds: one for each cell, on and off with a key, kept for the next start.
#include "TForm1.h"

#include "Announcer.h"
#include "GameSounds.h"
#include "MachineTurn.h"
#include "RememberedChoices.h"
#include "SpokenWords.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>

namespace {

// Where the sounds are installed, found from the program's own folder rather than from the
// prefix it was built for, so that a moved install still finds them; the build tree puts a
// copy at the same place from each program that plays them.
QString soundFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" BRINDEL_SOUNDS_FROM_PROGRAM);
}

} // namespace

void TForm1::wireCellSounds()
{
    sounds_ = std::make_unique<GameSounds>(soundFolder());
    // The frame's cell sounds as the frame reaches it, so that the board can be learnt by ear.
    connect(Grid, &PictureGrid::focusCellChanged, this, [this](QPoint cell) { sounds_->playCell(cell.x(), cell.y()); });
}

void TForm1::prepareSounds()
{
    sounds_->prepare();
}

void TForm1::setCellSounds(bool on, bool remember)
{
    sounds_->setCellsOn(on);
    if (remember)
        rememberCellSounds(on);
}

bool TForm1::cellSoundsOn() const
{
    return sounds_->cellsOn();
}

bool TForm1::cellSoundsReady() const
{
    return sounds_->cellsReady();
}

bool TForm1::saysSteps(QPoint cell) const
{
    // What can be heard, not what was asked for: a cell without its sound is said.
    return speed() < 3 || !sounds_->cellHeard(cell.x(), cell.y());
}

void TForm1::sayCellSounds()
{
    sayCellSoundsOnceSettled(++cellSoundsAsked_, std::chrono::steady_clock::now() + std::chrono::seconds(2));
}

void TForm1::sayCellSoundsOnceSettled(int asked, std::chrono::steady_clock::time_point deadline)
{
    // Said once turning them on has come to an end, so that what is said is what is heard. A
    // second S meanwhile is said on its own.
    if (asked != cellSoundsAsked_)
        return;
    if (!sounds_->cellsSettled() && std::chrono::steady_clock::now() < deadline) {
        QTimer::singleShot(std::chrono::milliseconds(20), this,
                           [this, asked, deadline] { sayCellSoundsOnceSettled(asked, deadline); });
        return;
    }
    announcer_->announce(spokenCellSounds(cellSoundsOn(), sounds_->anyCellHeard()));
}

// S from anywhere in the window: every control leaves the letters it does not use to the
// window. A held key turns them over once.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (event->key() != Qt::Key_S || !plain) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        setCellSounds(!cellSoundsOn(), true);
        sayCellSounds();
    }
}
