// The board's sounds: one for each cell, on and off with a key, kept for the next start.
#include "TForm1.h"

#include "Announcer.h"
#include "CellSounds.h"
#include "MachineTurn.h"
#include "RememberedChoices.h"
#include "SpokenWords.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Where the sounds are installed beside the program (and built beside it in a build tree).
QString soundFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" BRINDEL_SOUNDS_FROM_PROGRAM);
}

} // namespace

void TForm1::wireCellSounds()
{
    cellSounds_ = std::make_unique<CellSounds>(soundFolder());
    // The frame's cell sounds as the frame reaches it, so that the board can be learnt by ear.
    connect(Grid, &PictureGrid::focusCellChanged, this,
            [this](QPoint cell) { cellSounds_->play(cell.x(), cell.y()); });
}

void TForm1::setCellSounds(bool on, bool remember)
{
    cellSounds_->setEnabled(on);
    if (remember)
        rememberCellSounds(on);
}

bool TForm1::cellSoundsOn() const
{
    return cellSounds_->enabled();
}

bool TForm1::cellSoundsReady() const
{
    return cellSounds_->ready();
}

bool TForm1::saysSteps() const
{
    return !cellSoundsOn() || speed() < 3;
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
        announcer_->announce(spokenCellSounds(cellSoundsOn()));
    }
}
