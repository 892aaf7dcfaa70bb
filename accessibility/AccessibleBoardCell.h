/*
 * Declares the leaf of the board's accessible tree: a single class that serves as the cell's
 * general interface, its place in the table and its set of actions. Whatever can change is asked
 * of the board, and the constant answers are given inline.
 */
#pragma once

#include <QAccessibleInterface>

class AccessibleBoard;

// One cell of the board; it has no object of its own and lives as long as the board's interface.
class AccessibleBoardCell : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    // 0 <= col, row < 4
    AccessibleBoardCell(AccessibleBoard* board, int col, int row);

    bool isValid() const override;
    // With no object behind it, Qt cannot look a cell up by object; the board registers it and
    // finds it again by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The board has no selection, and its table interface likewise reports nothing selected.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Counted from 0, unlike the spoken name, which adds 1.
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // Not owned. The board deletes its cells in its own destructor, so this pointer holds for the
    // cell's whole life.
    AccessibleBoard* board_;
    int col_, row_;
};
