/*
 * Shows the picture grid to assistive technologies as a table whose cells have no widgets behind
 * them. Lookups by index, by row and column, by screen point and by focus all end in child(),
 * which makes a cell's interface on first request and registers it with Qt. The destructor takes
 * back whatever child() registered. Cells are numbered row by row, and child() and indexOfChild()
 * have to agree on that numbering.
 */
#include "AccessibleBoard.h"

#include "AccessibleBoardCell.h"
#include "AccessibleControls.h"
#include "PictureGrid.h"

namespace {

// On the 4-wide board, column 1 of row 2 is 2 * 4 + 1 = 9; child() undoes it with 9 % 4 = 1 and 9
// / 4 = 2.
int indexOfCell(int col, int row)
{
    return row * PictureGrid::ColCount + col;
}

} // namespace

AccessibleBoard::AccessibleBoard(PictureGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{
}

AccessibleBoard::~AccessibleBoard()
{
    // An id of 0 marks a cell nobody asked for. Deleting by id also deletes the cell object, which
    // must not outlive the board it points to.
    for (QAccessible::Id id : cellIds_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

PictureGrid* AccessibleBoard::grid() const
{
    return static_cast<PictureGrid*>(widget());
}

int AccessibleBoard::childCount() const
{
    return PictureGrid::ColCount * PictureGrid::RowCount;
}

QAccessibleInterface* AccessibleBoard::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A reference, so the id registered below is stored in the array and the next call finds it.
    QAccessible::Id& id = cellIds_[index];
    if (!id) {
        auto* cell = new AccessibleBoardCell(const_cast<AccessibleBoard*>(this), index % PictureGrid::ColCount,
                                             index / PictureGrid::ColCount);
        id = QAccessible::registerAccessibleInterface(cell);
    }
    return QAccessible::accessibleInterface(id);
}

int AccessibleBoard::indexOfChild(const QAccessibleInterface* child) const
{
    // The cast below relies on these tests: an interface with this parent and the Cell role is one
    // that child() made.
    if (!child || child->role() != QAccessible::Cell || child->parent() != this)
        return -1;
    auto* cell = static_cast<const AccessibleBoardCell*>(child);
    return indexOfCell(cell->columnIndex(), cell->rowIndex());
}

QAccessibleInterface* AccessibleBoard::childAt(int x, int y) const
{
    // mouseToCell() takes a point measured from the client area's corner, and a negative column
    // from it means no cell.
    const QPoint local = grid()->mapFromGlobal(QPoint(x, y)) - grid()->clientRect().topLeft();
    const QPoint cell = grid()->mouseToCell(local.x(), local.y());
    return cell.x() < 0 ? nullptr : cellAt(cell.y(), cell.x());
}

QAccessibleInterface* AccessibleBoard::focusChild() const
{
    if (!grid()->hasFocus())
        return nullptr;
    const QPoint cell = grid()->focusCell();
    return cellAt(cell.y(), cell.x());
}

void AccessibleBoard::doAction(const QString& actionName)
{
    if (actionName == setFocusAction())
        takeFocusAsInput(grid());
}

void* AccessibleBoard::interface_cast(QAccessible::InterfaceType type)
{
    // Cast to the table base before becoming void*: with two base classes, the two pointers
    // differ.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleBoard::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return child(indexOfCell(column, row));
}

QString AccessibleBoard::columnDescription(int column) const
{
    return QStringLiteral("Columna %1").arg(column + 1);
}

QString AccessibleBoard::rowDescription(int row) const
{
    return QStringLiteral("Fila %1").arg(row + 1);
}

int AccessibleBoard::columnCount() const
{
    return PictureGrid::ColCount;
}

int AccessibleBoard::rowCount() const
{
    return PictureGrid::RowCount;
}
