#pragma once

#include "core/categories/category_value.h"
#include "core/movements/movement_list_view.h"
#include "core/movements/movement_table_cells.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <vector>

namespace zorvik {

class MovementBrowser;

// The movements table's rows as a table model: one column per declared column, read
// straight from the browser's rows (nothing copied; a row is made when it is painted). Texts come from MovementTableCells;
// colours are design-token names the delegates resolve. Main thread.
class MovementTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the movement id
        ColorRole,                 // the text's colour token name
        DetailRole,                // the counterparty's second line
        MatchRole,                 // the search-match line
    };

    explicit MovementTableModel(const MovementBrowser *browser, QObject *parent = nullptr);

    MovementRowsView rows() const;
    static MovementTableColumn column(int section) { return allMovementTableColumns[size_t(section)]; }
    static int section(MovementTableColumn column) { return int(column); }

    void setCategories(const QList<CategoryValue> &categories);
    const QList<CategoryValue> &categories() const { return m_categories; }
    void setDensity(MovementTableDensity density);
    MovementTableDensity density() const { return m_density; }
    // Some row was found by a search, so every row carries a match line.
    bool searchActive() const { return m_searchActive; }

    MovementTableCell cell(const QModelIndex &index) const;
    MovementTableCell cell(int row, MovementTableColumn column) const;

    // The ids of the rows in `ranges` (row numbers, inclusive).
    QSet<QString> ids(const QList<std::pair<int, int>> &ranges) const;
    // While rows come and go run by run: how many pieces the rows the views see are
    // kept in (for tests).
    size_t steppingPieces() const { return m_steps.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void takeRows();
    // Removes and inserts the rows the browser's last change names, run by run.
    void stepRows(const QList<int> &removed, const QList<int> &inserted);
    void columnChanged(MovementTableColumn column);
    // The browser's row shown at `row`; -1 for a row on its way out.
    int browserRow(int row) const { return m_stepping ? steppedRow(row) : row; }
    int steppedRow(int row) const;
    // The index of the piece that begins at `row`, splitting the one that holds it.
    size_t pieceAt(int row);

    const MovementBrowser *m_browser;
    QList<CategoryValue> m_categories;
    MovementTableDensity m_density = defaultMovementTableDensity;
    bool m_searchActive = false;
    // While rows are removed and inserted run by run, the browser already holds the rows
    // of the end: the rows the views see, as pieces of neighbours, each the browser's
    // rows from `first` on, or rows going (-1). A few pieces, however long the table.
    struct StepPiece {
        int count;
        int first;
    };
    std::vector<StepPiece> m_steps;
    int m_steppedRows = 0;
    bool m_stepping = false;
    // While the views hear of a reset coming, no rows: a view may drop those it holds
    // instead of changing each one (see MovementTable's row height).
    bool m_resetting = false;
    // Formatted days; a history has a few thousand at most.
    mutable QHash<double, QString> m_dateTexts;
    // The row made last: a view asks for each of its cells and roles in turn.
    struct MadeRow {
        int row = -1;
        quint64 revision = 0;
        MovementTableRow value;
    };
    mutable MadeRow m_made;
    const MovementTableRow &madeRow(int row) const;
};

} // namespace zorvik
