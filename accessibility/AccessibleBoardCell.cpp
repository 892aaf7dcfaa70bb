/*
 * Answers for one square of the board by asking the grid afresh on each call, so nothing about
 * light, focus or visibility is stored here and nothing can go stale. Names and geometry are
 * worked out from the column and row fixed at construction. Actions are not carried out on the
 * spot: they are posted as input to the grid, which receives them as it would a click or a focus
 * change.
 */
#include "AccessibleBoardCell.h"

#include "AccessibleBoard.h"
#include "HeldInput.h"
#include "PictureGrid.h"

AccessibleBoardCell::AccessibleBoardCell(AccessibleBoard* board, int col, int row)
    : board_(board)
    , col_(col)
    , row_(row)
{
}

bool AccessibleBoardCell::isValid() const
{
    return board_->isValid();
}

QWindow* AccessibleBoardCell::window() const
{
    return board_->window();
}

QAccessibleInterface* AccessibleBoardCell::parent() const
{
    return board_;
}

QAccessibleInterface* AccessibleBoardCell::table() const
{
    return board_;
}

QString AccessibleBoardCell::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QString();
    // Counted from 1 for the listener: col_ 2, row_ 1 reads "Fila 2, columna 3".
    QString name = QStringLiteral("Fila %1, columna %2").arg(row_ + 1).arg(col_ + 1);
    // Any mark is a lit cell: that is all the board knows of its marks.
    if (!board_->grid()->cell(col_, row_).isEmpty())
        name += QStringLiteral(", encendida");
    return name;
}

QRect AccessibleBoardCell::rect() const
{
    const PictureGrid* grid = board_->grid();
    // Column 2 of row 1 starts two cell sizes right of the client area's corner and one below it;
    // the result is then moved to screen coordinates.
    const QPoint topLeft = grid->clientRect().topLeft()
                           + QPoint(col_ * PictureGrid::CellSize, row_ * PictureGrid::CellSize);
    return QRect(grid->mapToGlobal(topLeft), QSize(PictureGrid::CellSize, PictureGrid::CellSize));
}

QAccessible::State AccessibleBoardCell::state() const
{
    const PictureGrid* grid = board_->grid();
    QAccessible::State state;
    state.focusable = true;
    // The grid keeps a focus cell even without the keyboard, so both conditions are needed.
    state.focused = grid->hasFocus() && grid->focusCell() == QPoint(col_, row_);
    state.disabled = !grid->isEnabled();
    state.invisible = !grid->isVisible();
    return state;
}

void* AccessibleBoardCell::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    // Null tells Qt that a cell offers no other interface, such as text or value.
    return nullptr;
}

QStringList AccessibleBoardCell::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void AccessibleBoardCell::doAction(const QString& actionName)
{
    PictureGrid* grid = board_->grid();
    // Copied so that the posted calls hold no pointer to this cell, which may be gone by the time
    // they run.
    const int col = col_, row = row_;
    if (actionName == pressAction())
        postAsInput(grid, [grid, col, row] { grid->clickCell(col, row); });
    else if (actionName == setFocusAction())
        postAsInput(grid, [grid, col, row] {
            // The frame moves first, so the board takes the keyboard with the requested cell
            // already framed.
            grid->setFocusCell(QPoint(col, row));
            grid->setFocus(Qt::OtherFocusReason);
        });
}

QStringList AccessibleBoardCell::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Space")};
    return {};
}
