/*
 * Presents the browser's current rows as a Qt table model without copying them, building a row
 * only when it is asked for. Each rowsChanged runs takeRows, which either replays the browser's
 * reported removals and insertions as Qt row signals, run by run, or resets the model. During a
 * replay the views still number rows by the old layout, so rowCount and every row lookup go
 * through m_steps until the last insertion is announced.
 */
#include "core/movements/movement_table_model.h"

#include "core/movements/movement_browser.h"

#include <algorithm>

namespace zorvik {

namespace {

// Ascending row numbers as runs of neighbours, first and last.
QList<std::pair<int, int>> runsOf(const QList<int> &rows)
{
    QList<std::pair<int, int>> runs;
    for (const int row : rows) {
        // A row extends the last run only when it directly follows it, so 2,3,4,7 gives
        // (2,4),(7,7), and a repeated row starts a new run.
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    return runs;
}

// Each removal and insertion costs the views a pass over their rows: beyond this many,
// a reset is cheaper.
constexpr qsizetype stepLimit = 64;

} // namespace

MovementTableModel::MovementTableModel(const MovementBrowser *browser, QObject *parent)
    : QAbstractTableModel(parent), m_browser(browser)
{
    // The first takeRows adopts the browser's state at construction; later ones follow each
    // rowsChanged.
    connect(browser, &MovementBrowser::rowsChanged, this, &MovementTableModel::takeRows);
    takeRows();
}

MovementRowsView MovementTableModel::rows() const
{
    return m_browser->rows();
}

const MovementTableRow &MovementTableModel::madeRow(int row) const
{
    // One-row cache: the row is rebuilt only when another row is asked for or the browser's
    // revision moves on, and the returned reference holds only until then.
    if (m_made.row != row || m_made.revision != m_browser->revision())
        m_made = {row, m_browser->revision(), rows().row(row)};
    return m_made.value;
}

void MovementTableModel::takeRows()
{
    const bool searchActive = rows().anySearchMatch();
    // Rows changed in place keep the views' selection and scrolling; a new match line
    // reaches every row.
    // Rows that come and go keep the views' selection and scrolling of the others too.
    const auto &changes = m_browser->rowChanges();
    // Stepping needs a change list, an unchanged search state and at most stepLimit removed and
    // inserted runs combined; 40 removed runs plus 30 inserted runs go to a reset.
    if (changes && searchActive == m_searchActive
        && runsOf(changes->removed).size() + runsOf(changes->inserted).size() <= stepLimit) {
        // Changed rows are announced after this, against the final numbering.
        stepRows(changes->removed, changes->inserted);
        QList<std::pair<int, int>> runs = runsOf(changes->changed);
        // Many scattered rows: one signal over their span repaints no more than the view shows.
        if (runs.size() > 64)
            runs = {{runs.first().first, runs.last().second}};
        const int last = columnCount() - 1;
        for (const auto &[first, end] : runs)
            Q_EMIT dataChanged(index(first, 0), index(end, last));
        return;
    }
    // Known before the reset begins: a view sizes its new rows for it as it makes them.
    m_searchActive = searchActive;
    // rowCount reports zero only between these two calls.
    m_resetting = true;
    beginResetModel();
    m_resetting = false;
    endResetModel();
}

void MovementTableModel::stepRows(const QList<int> &removed, const QList<int> &inserted)
{
    if (removed.isEmpty() && inserted.isEmpty())
        return;
    // The rows before the change, numbered as the browser numbers them now, piece by piece:
    // a run that goes, or neighbours kept up to the next run that goes or comes.
    const int count = int(rows().size());
    // The count the views still hold: 5 rows now, after 1 removal and 1 insertion, means 5 before.
    const int countBefore = count - int(inserted.size()) + int(removed.size());
    m_steps.clear();
    qsizetype gone = 0;
    qsizetype come = 0;
    // `before` walks the old rows and `now` the browser row each maps to, skipping rows inserted
    // at `now`. Trace: old A B C D E, B removed (old 1), X inserted (new 3): pieces
    // {1,0},{1,-1},{2,1},{1,4}.
    for (int before = 0, now = 0; before < countBefore;) {
        if (gone < removed.size() && removed[gone] == before) {
            int run = 0;
            while (gone < removed.size() && removed[gone] == before + run)
                ++gone, ++run;
            m_steps.push_back({run, -1});
            before += run;
            continue;
        }
        while (come < inserted.size() && inserted[come] == now)
            ++come, ++now;
        // A kept stretch ends at the next removal or the end, or sooner at the next insertion
        // point, past which browser rows no longer follow on from `now`.
        int run = (gone < removed.size() ? removed[gone] : countBefore) - before;
        if (come < inserted.size())
            run = std::min(run, inserted[come] - now);
        m_steps.push_back({run, now});
        before += run;
        now += run;
    }
    m_steppedRows = countBefore;
    m_stepping = true;
    // From the last run, so that the runs before keep their numbers.
    const auto goneRuns = runsOf(removed);
    // In the trace, removing old row 1 splits at 1 and 2 and erases {1,-1}, leaving
    // {1,0},{2,1},{1,4} and 4 rows.
    for (auto run = goneRuns.rbegin(); run != goneRuns.rend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        const size_t from = pieceAt(run->first);
        const size_t to = pieceAt(run->second + 1);
        m_steps.erase(m_steps.begin() + qsizetype(from), m_steps.begin() + qsizetype(to));
        m_steppedRows -= run->second - run->first + 1;
        endRemoveRows();
    }
    // From the first run: every row before one is then in place.
    for (const auto &[first, last] : runsOf(inserted)) {
        // In the trace, inserting row 3 adds {1,3} at the boundary at view row 3:
        // {1,0},{2,1},{1,3},{1,4}, mapping straight to browser rows 0 to 4.
        beginInsertRows({}, first, last);
        const size_t at = pieceAt(first);
        m_steps.insert(m_steps.begin() + qsizetype(at), StepPiece{last - first + 1, first});
        m_steppedRows += last - first + 1;
        endInsertRows();
    }
    m_stepping = false;
    m_steps.clear();
}

int MovementTableModel::steppedRow(int row) const
{
    // Subtracts piece lengths until `row` falls inside one; a going piece, or a row past the end,
    // gives -1.
    for (const StepPiece &piece : m_steps) {
        if (row < piece.count)
            return piece.first < 0 ? -1 : piece.first + row;
        row -= piece.count;
    }
    return -1;
}

size_t MovementTableModel::pieceAt(int row)
{
    // Inside a piece, cuts it in two: the tail's browser start moves on by the head's length, a
    // going tail stays -1, and the tail's index is returned. With {3,0} and row 1: {1,0},{2,1},
    // result 1. Past the end, returns the size, where an insertion appends.
    int start = 0;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (row == start)
            return i;
        StepPiece &piece = m_steps[i];
        if (row < start + piece.count) {
            const int head = row - start;
            const StepPiece tail{piece.count - head, piece.first < 0 ? -1 : piece.first + head};
            piece.count = head;
            m_steps.insert(m_steps.begin() + qsizetype(i) + 1, tail);
            return i + 1;
        }
        start += piece.count;
    }
    return m_steps.size();
}

void MovementTableModel::setCategories(const QList<CategoryValue> &categories)
{
    // Equal lists send nothing; a change repaints only the category column.
    if (m_categories == categories)
        return;
    m_categories = categories;
    columnChanged(MovementTableColumn::category);
}

void MovementTableModel::setDensity(MovementTableDensity density)
{
    if (m_density == density)
        return;
    m_density = density;
    columnChanged(MovementTableColumn::counterparty);
}

void MovementTableModel::columnChanged(MovementTableColumn column)
{
    // An empty table sends nothing, as index(-1, …) would be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, section(column)), index(rowCount() - 1, section(column)));
}

MovementTableCell MovementTableModel::cell(int row, MovementTableColumn column) const
{
    const MovementTableRow &shown = madeRow(row);
    QString date;
    // Date texts are cached per date value, so rows sharing one format it once; other columns pass
    // an empty date.
    if (column == MovementTableColumn::date) {
        const double day = shown.date().secondsSinceReference();
        auto known = m_dateTexts.constFind(day);
        if (known == m_dateTexts.constEnd())
            known = m_dateTexts.insert(day, MovementTableCells::dateText(shown));
        date = *known;
    }
    return MovementTableCells::cell(shown, column, m_density, m_categories, date);
}

MovementTableCell MovementTableModel::cell(const QModelIndex &index) const
{
    // A row on its way out gives an empty cell.
    const int row = browserRow(index.row());
    return row < 0 ? MovementTableCell() : cell(row, column(index.column()));
}

QSet<QString> MovementTableModel::ids(const QList<std::pair<int, int>> &ranges) const
{
    QSet<QString> result;
    const MovementRowsView all = rows();
    qsizetype count = 0;
    for (const auto &[first, last] : ranges)
        count += last - first + 1;
    result.reserve(count);
    // While rows are removed and inserted the views still number them as they stand.
    for (const auto &[first, last] : ranges) {
        // Ranges are clamped to the rows the views hold, and going rows are skipped, so the set
        // may hold fewer ids than the ranges span.
        for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row) {
            if (const int shown = browserRow(row); shown >= 0 && shown < all.size())
                result.insert(all.id(shown));
        }
    }
    return result;
}

int MovementTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_resetting)
        return 0;
    return m_stepping ? m_steppedRows : int(rows().size());
}

int MovementTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : movementTableColumnCount;
}

QVariant MovementTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = browserRow(index.row());
    if (row < 0)
        return {};
    switch (role) {
    case IdRole: return rows().id(row);
    case Qt::DisplayRole: return cell(index).text;
    case Qt::ToolTipRole: {
        const QString tip = cell(index).toolTip;
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::AccessibleTextRole: {
        const MovementTableCell shown = cell(index);
        // Falls back to the visible text when the cell has no accessible name.
        return shown.accessibleName.isEmpty() ? shown.text : shown.accessibleName;
    }
    case ColorRole: return movementCellColorName(cell(index).color);
    case DetailRole: return cell(index).detail;
    case MatchRole: return cell(index).match;
    case Qt::TextAlignmentRole:
        return column(index.column()) == MovementTableColumn::amount ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant MovementTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Bounds are checked first because column() indexes the array directly.
    if (orientation != Qt::Horizontal || section < 0 || section >= movementTableColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return movementTableColumnInfo(column(section)).title;
    if (role == Qt::TextAlignmentRole && column(section) == MovementTableColumn::amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags MovementTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only counterparty cells accept drops.
    if (column(index.column()) == MovementTableColumn::counterparty)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

} // namespace zorvik
