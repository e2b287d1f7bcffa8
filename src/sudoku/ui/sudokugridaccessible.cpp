#include "sudoku/ui/sudokugridaccessible.h"

#include "sudoku/board.h"
#include "sudoku/ui/sudokugrid.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

class GridAccessible;

// One cell of the board; made by the table on demand and kept until the table goes.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(SudokuGrid *grid, int column, int row)
        : m_grid(grid)
        , m_column(column)
        , m_row(row)
    {
    }

    bool isValid() const override { return m_grid; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_grid)
            return {};
        switch (t) {
        case QAccessible::Name:
            return SudokuGridAccessible::cellName(*m_grid, m_column, m_row);
        case QAccessible::Value: {
            const int value = m_grid->texts().text(m_column, m_row);
            return value == Sudoku::CellTexts::Empty ? QString() : QString::number(value);
        }
        case QAccessible::Description:
            return SudokuGridAccessible::cellState(*m_grid, m_column, m_row);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_grid)
            return {};
        const QRect cell = SudokuGrid::cellRect(m_column, m_row);
        return QRect(m_grid->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_grid)
            return state;
        state.focusable = true;
        state.selectable = true;
        const bool current = m_grid->currentColumn() == m_column && m_grid->currentRow() == m_row;
        state.focused = current && m_grid->hasFocus();
        state.selected = current;
        state.readOnly = m_grid->isClue(m_column, m_row) || !m_grid->isEditing();
        state.invisible = !m_grid->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<SudokuGrid> m_grid;
    int m_column;
    int m_row;
};

class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(SudokuGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }

    ~GridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Children: the cells row by row.
    int childCount() const override { return Sudoku::CellCount; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= Sudoku::CellCount)
            return nullptr;
        return cellAt(index / Sudoku::Side, index % Sudoku::Side);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->role() == QAccessible::Cell && child->parent() && child->parent()->object() == object()) {
            auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
            if (cell)
                return cell->rowIndex() * Sudoku::Side + cell->columnIndex();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = grid()->mapFromGlobal(QPoint(x, y));
        for (int row = 0; row < Sudoku::Side; ++row)
            for (int column = 0; column < Sudoku::Side; ++column)
                if (SudokuGrid::cellRect(column, row).contains(at))
                    return cellAt(row, column);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? cellAt(grid()->currentRow(), grid()->currentColumn()) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (!Sudoku::isValidCell(column, row))
            return nullptr;
        const int index = row * Sudoku::Side + column;
        if (const auto found = m_cells.constFind(index); found != m_cells.cend())
            return QAccessible::accessibleInterface(*found);
        auto *cell = new CellAccessible(grid(), column, row);
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        return {cellAt(grid()->currentRow(), grid()->currentColumn())};
    }
    QString columnDescription(int column) const override { return QStringLiteral("Colonna %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("Riga %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Sudoku::Side; }
    int rowCount() const override { return Sudoku::Side; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    SudokuGrid *grid() const { return static_cast<SudokuGrid *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("SudokuGrid") && object && object->isWidgetType())
        return new GridAccessible(static_cast<SudokuGrid *>(object));
    return nullptr;
}

} // namespace

namespace SudokuGridAccessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

QString cellName(const SudokuGrid &grid, int column, int row)
{
    const int value = grid.texts().text(column, row);
    const QString content = value == Sudoku::CellTexts::Empty ? QStringLiteral("vuota") : QString::number(value);
    return QStringLiteral("Colonna %1, riga %2: %3").arg(column + 1).arg(row + 1).arg(content);
}

QString cellState(const SudokuGrid &grid, int column, int row)
{
    QString state = grid.isClue(column, row)          ? QStringLiteral("indizio")
                    : grid.texts().isEmpty(column, row) ? QStringLiteral("vuota")
                                                        : QStringLiteral("inserita");
    if (grid.isClashed(column, row))
        state += QStringLiteral(", errore");
    return state;
}

} // namespace SudokuGridAccessible
