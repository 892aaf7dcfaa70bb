#include "PictureGrid.h"

#include "Canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureGrid::PictureGrid(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::NoFocus);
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
    marks_[indexOf(col, row)] = mark;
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
    drawCells(painter, event->region());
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
    // the cells is taken, so that its release comes here wherever it happens.
    if (!clientRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    pressedOnCells_ |= event->button();
    event->accept();
}

void PictureGrid::changeEvent(QEvent* event)
{
    // A disabled board gets no release, so the presses it held are forgotten now.
    if (event->type() == QEvent::EnabledChange)
        pressedOnCells_ = {};
    QFrame::changeEvent(event);
}

void PictureGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release of a press taken on the cells counts, but that one wherever it is.
    if (!(pressedOnCells_ & event->button())) {
        event->ignore();
        return;
    }
    pressedOnCells_ &= ~event->button();
    const QPoint client = event->position().toPoint() - clientRect().topLeft();
    emit mouseUp(event->button(), event->modifiers(), client.x(), client.y());
}
