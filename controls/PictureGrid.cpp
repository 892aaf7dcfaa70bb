#include "PictureGrid.h"

#include "AccessibleChange.h"
#include "Canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureGrid::PictureGrid(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
    // Tab only: a click never moves the focus, so a mouse player never sees the frame.
    setFocusPolicy(Qt::TabFocus);
    setClientWidth(totalCellWidth());
    setClientHeight(totalCellHeight());
}

int PictureGrid::indexOf(int col, int row)
{
    Q_ASSERT(col >= 0 && col < ColCount && row >= 0 && row < RowCount);
    return row * ColCount + col;
}

QString PictureGrid::cell(int col, int row) const
{
    return marks_[indexOf(col, row)];
}

void PictureGrid::setCell(int col, int row, const QString& mark)
{
    QString& stored = marks_[indexOf(col, row)];
    if (stored == mark)
        return;
    stored = mark;
    announceChildChange(this, indexOf(col, row), QAccessible::NameChanged);
}

QPoint PictureGrid::focusCell() const
{
    return focusCell_;
}

void PictureGrid::setFocusCell(QPoint cell)
{
    indexOf(cell.x(), cell.y());
    if (cell == focusCell_)
        return;
    const QPoint before = focusCell_;
    focusCell_ = cell;
    update(cellRect(before));
    update(cellRect(cell));
    if (hasFocus())
        emit focusCellChanged(cell);
}

void PictureGrid::clickCell(int col, int row)
{
    indexOf(col, row);
    emit mouseUp(Qt::LeftButton, Qt::NoModifier, col * CellSize + CellSize / 2, row * CellSize + CellSize / 2);
}

QRect PictureGrid::cellRect(QPoint cell) const
{
    return QRect(clientRect().topLeft() + QPoint(cell.x() * CellSize, cell.y() * CellSize), QSize(CellSize, CellSize));
}

int PictureGrid::totalCellWidth() const
{
    return ColCount * CellSize;
}

int PictureGrid::totalCellHeight() const
{
    return RowCount * CellSize;
}

void PictureGrid::setClientWidth(int w)
{
    resize(w + 2 * frameWidth(), height());
}

void PictureGrid::setClientHeight(int h)
{
    resize(width(), h + 2 * frameWidth());
}

QRect PictureGrid::clientRect() const
{
    return contentsRect();
}

QPoint PictureGrid::mouseToCell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= totalCellWidth() || y >= totalCellHeight())
        return QPoint(-1, -1);
    return QPoint(x / CellSize, y / CellSize);
}

void PictureGrid::repaintNow()
{
    repaint();
}

QSize PictureGrid::sizeHint() const
{
    const int border = 2 * frameWidth();
    return QSize(totalCellWidth() + border, totalCellHeight() + border);
}

void PictureGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.save();
    drawCells(painter, event->region());
    painter.restore();
    if (hasFocus() && keyboardUsed_ && event->region().intersects(cellRect(focusCell_)))
        drawFocusFrame(painter);
}

void PictureGrid::drawFocusFrame(QPainter& painter)
{
    // Over the picture, inside the cell: a dark and a light ring, so it shows on both pictures.
    const QRect cell = cellRect(focusCell_);
    painter.save();
    painter.setClipRect(clientRect());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(cell.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawRect(cell.adjusted(4, 4, -4, -4));
    painter.restore();
}

void PictureGrid::drawCells(QPainter& painter, const QRegion& dirty)
{
    // Handlers think in client coordinates and must never spoil the border.
    const QPoint origin = clientRect().topLeft();
    painter.setClipRect(clientRect());
    painter.translate(origin);
    painter.setBrush(palette().color(QPalette::Base));
    for (int row = 0; row < RowCount; ++row) {
        for (int col = 0; col < ColCount; ++col) {
            const QRect rect(col * CellSize, row * CellSize, CellSize, CellSize);
            if (!dirty.intersects(rect.translated(origin)))
                continue;
            // Each handler starts from the same painter, whatever the one
            // before it changed.
            painter.save();
            Canvas canvas(painter);
            emit drawCell(col, row, rect, canvas);
            painter.restore();
        }
    }
}

void PictureGrid::mousePressEvent(QMouseEvent* event)
{
    // The border is no part of the board: a press there is left to the window. A press on
    // the cells is taken; a left one keeps the mouse, so its release comes here wherever
    // it happens.
    if (!clientRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        leftPressedOnCells_ = true;
    event->accept();
}

void PictureGrid::changeEvent(QEvent* event)
{
    // A disabled board gets no release, so a press it held is forgotten now.
    if (event->type() == QEvent::EnabledChange)
        leftPressedOnCells_ = false;
    QFrame::changeEvent(event);
    // The window came back while the board was disabled: Qt gives the focus to no one then,
    // yet the board stays its window's focus widget and would take keys with neither frame
    // nor a focused cell for a screen reader. Take the focus back as the window would have.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !hasFocus() && window()->focusWidget() == this
        && window()->isActiveWindow() && !QApplication::focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
}

void PictureGrid::keyPressEvent(QKeyEvent* event)
{
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Left: move = QPoint(-1, 0); break;
    case Qt::Key_Right: move = QPoint(1, 0); break;
    case Qt::Key_Up: move = QPoint(0, -1); break;
    case Qt::Key_Down: move = QPoint(0, 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default:
        event->ignore();
        return;
    }
    if (!keyboardUsed_) {
        keyboardUsed_ = true;
        update(cellRect(focusCell_));
    }
    if (!move.isNull()) {
        const QPoint to = focusCell_ + move;
        if (to.x() >= 0 && to.x() < ColCount && to.y() >= 0 && to.y() < RowCount)
            setFocusCell(to);
        return;
    }
    // A held key repeats; only its first press is a click.
    if (!keyRepeat_.isRepeat(event))
        clickCell(focusCell_.x(), focusCell_.y());
}

void PictureGrid::keyReleaseEvent(QKeyEvent* event)
{
    keyRepeat_.isRepeat(event);
    QFrame::keyReleaseEvent(event);
}

void PictureGrid::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        keyboardUsed_ = true;
    update(cellRect(focusCell_));
    QFrame::focusInEvent(event);
    emit focusCellChanged(focusCell_);
}

void PictureGrid::focusOutEvent(QFocusEvent* event)
{
    update(cellRect(focusCell_));
    QFrame::focusOutEvent(event);
}

bool PictureGrid::focusNextPrevChild(bool next)
{
    // The game disables the board for every show, and Qt would pass the focus on to the next
    // control: keys meant for the board would then press "Jugar". A disabled board keeps the
    // focus (also while the window is in the background) and drops its keys, as it drops clicks.
    if (!isEnabled() && window()->focusWidget() == this)
        return true;
    return QFrame::focusNextPrevChild(next);
}

void PictureGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left release of a press taken on the cells counts here, but that one wherever
    // it is; the other buttons are seen at the window.
    if (event->button() != Qt::LeftButton || !leftPressedOnCells_) {
        event->ignore();
        return;
    }
    leftPressedOnCells_ = false;
    const QPoint client = event->position().toPoint() - clientRect().topLeft();
    emit mouseUp(event->button(), event->modifiers(), client.x(), client.y());
}

void PictureGrid::showEvent(QShowEvent* event)
{
    QWindow* handle = window()->windowHandle();
    if (handle != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    QFrame::showEvent(event);
}

bool PictureGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != watchedWindow_ || event->type() != QEvent::MouseButtonRelease)
        return QFrame::eventFilter(watched, event);
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() == Qt::LeftButton || !isEnabled() || !isVisible())
        return false;
    const QPoint local = mapFromGlobal(release->globalPosition().toPoint());
    if (clientRect().contains(local)) {
        const QPoint client = local - clientRect().topLeft();
        emit mouseUp(release->button(), release->modifiers(), client.x(), client.y());
    }
    // The widget that took the press still gets its release.
    return false;
}
