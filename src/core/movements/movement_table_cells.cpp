/*
 * Turns a movements table row into the content of each column's cell and answers the table's
 * selection questions. cell switches on the column to fill in text, tooltip, colour and flags,
 * using the smaller date, amount and detail helpers, and then paints every link cell in the link
 * colour. The menu, double-click and right-click helpers decide which ids an action concerns.
 * rowRanges compresses the rows holding a set of ids into runs of consecutive rows, for either a
 * row list or a rows view.
 */
#include "core/movements/movement_table_cells.h"

#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

namespace MovementTableCells {

namespace {

const QString unavailable = QStringLiteral("Nedostupné");
const QString dash = QStringLiteral("—");

QString documentsText(const std::optional<int> &count)
{
    if (!count)
        return unavailable;
    // A missing count shows as unavailable, which is kept apart from a known count of zero.
    return *count > 0 ? QStringLiteral("Doklady: %1").arg(*count) : QStringLiteral("Bez dokladu");
}

} // namespace

QString dateText(const MovementTableRow &row)
{
    return ReminderDates::text(row.date(), QStringLiteral("d. M. yyyy"));
}

QString amountText(const VurTransaction &movement)
{
    const QString formatted = formatMoney(movement.amount, movement.currency);
    // Only a positive amount gains a plus; zero and negative amounts are shown exactly as
    // formatMoney returns them.
    return movement.amount > Decimal() ? QStringLiteral("+") + formatted : formatted;
}

MovementCellColor amountColor(const MovementTableRow &row)
{
    // Transfers get the neutral colour whatever their sign; otherwise only a negative amount is an
    // expense, so zero shows as income.
    if (row.isTransfer)
        return MovementCellColor::steel;
    return row.amount() < Decimal() ? MovementCellColor::expense : MovementCellColor::income;
}

QString detailLine(const MovementTableRow &row)
{
    const VurTransaction &movement = row.transaction;
    // The first match wins: the transfer text, then the variable symbol, then the message, and
    // finally the fallback.
    if (row.isTransfer)
        return QStringLiteral("Převod · mimo příjmy a výdaje");
    if (movement.variableSymbol)
        return QStringLiteral("VS ") + *movement.variableSymbol;
    if (movement.message)
        return *movement.message;
    return QStringLiteral("Bez zprávy");
}

MovementTableCell cell(const MovementTableRow &row, MovementTableColumn column, MovementTableDensity density,
                       const QList<CategoryValue> &categories, const QString &dateText)
{
    const VurTransaction &movement = row.transaction;
    // A known document count is the test for whether note data is present; without it, the tags,
    // note and documents cells show unavailable.
    const bool noted = row.documentCount.has_value();
    MovementTableCell cell;
    switch (column) {
    case MovementTableColumn::date:
        // An empty dateText means the caller supplied none, so the day is formatted here.
        cell.text = dateText.isEmpty() ? MovementTableCells::dateText(row) : dateText;
        break;
    case MovementTableColumn::counterparty:
        cell.text = row.title();
        cell.isLink = true;
        cell.toolTip = QStringLiteral("Přehled protistrany · ") + movement.title();
        // Detail lines are filled only in comfortable density; otherwise they stay empty and are
        // not drawn.
        if (density == MovementTableDensity::comfortable) {
            cell.detail = detailLine(row);
            cell.detailToolTip = movement.message.value_or(QString());
        }
        // With no matching fields, label gives nothing and the match text stays empty.
        cell.match = MovementSearchQuery::label(row.searchFields).value_or(QString());
        break;
    case MovementTableColumn::category: {
        const auto content = MovementCategoryPickerContent::of(movement, categories);
        cell.text = content.title();
        // A split movement's category cell is not a pop-up menu; it shows the split's colour and
        // hint instead.
        cell.isMenu = !content.split;
        if (content.split) {
            cell.color = content.split->color;
            cell.toolTip = MovementCategoryPickerContent::splitHint;
        }
        cell.accessibleName = MovementCategoryPickerContent::accessibleName(movement);
        break;
    }
    case MovementTableColumn::amount:
        cell.text = amountText(movement);
        cell.color = amountColor(row);
        break;
    case MovementTableColumn::vs:
        cell.text = row.variableSymbol().isEmpty() ? dash : row.variableSymbol();
        break;
    case MovementTableColumn::tags:
        // There are three outcomes: unavailable without note data, a dash for no tags, or the tags
        // themselves. The tooltip always carries the raw tags, so it is empty when there are none.
        cell.text = !noted ? unavailable : row.tagsText.isEmpty() ? dash : row.tagsText;
        cell.toolTip = row.tagsText;
        break;
    case MovementTableColumn::note:
        cell.text = !noted ? unavailable : row.noteText.isEmpty() ? QStringLiteral("Přidat poznámku…") : row.noteText;
        cell.isLink = true;
        cell.toolTip = row.noteText;
        break;
    case MovementTableColumn::documents:
        cell.text = documentsText(row.documentCount);
        cell.isLink = true;
        cell.symbol = QStringLiteral("paperclip");
        cell.accessibleName = QStringLiteral("Doklady pohybu ") + row.title() + QStringLiteral(": ")
                              + (noted ? QString::number(*row.documentCount) : QStringLiteral("nedostupné"));
        break;
    }
    // This runs after the switch, so the link colour overrides any colour a case set for the
    // counterparty, note or documents cell.
    if (cell.isLink)
        cell.color = MovementCellColor::link;
    return cell;
}

QList<MenuItem> menu(const QSet<QString> &ids)
{
    if (ids.size() != 1)
        return {};
    return {
        {QStringLiteral("Otevřít detail"), Action::open},
        {QStringLiteral("Přehled protistrany…"), Action::showCounterparty},
        {QStringLiteral("Doklady…"), Action::openDocuments},
        {QStringLiteral("Vytvořit pravidlo…"), Action::createRule},
    };
}

std::optional<QString> primaryTarget(const QSet<QString> &ids)
{
    if (ids.size() != 1)
        return std::nullopt;
    // With exactly one element in the set, its first element is the id.
    return *ids.constBegin();
}

QSet<QString> menuTargets(const std::optional<QString> &clicked, const QSet<QString> &selection)
{
    if (!clicked)
        return {};
    // A right-click inside the selection acts on all of it; a right-click outside acts on the
    // clicked row alone.
    if (selection.contains(*clicked))
        return selection;
    return {*clicked};
}

namespace {

// The runs of rows whose `idAt` is one of `ids`.
template <typename IdAt>
QList<std::pair<int, int>> rangesOf(int count, IdAt idAt, const QSet<QString> &ids)
{
    QList<std::pair<int, int>> ranges;
    // An empty id set returns no runs without walking the rows.
    if (ids.isEmpty())
        return ranges;
    int start = -1;
    for (int i = 0; i < count; ++i) {
        const bool selected = ids.contains(idAt(i));
        // start marks the first row of an open run, and a run closes at the first unselected row.
        // For ids {b, c, e} over rows a, b, c, d, e this gives (1,2) and (4,4).
        if (selected && start < 0)
            start = i;
        if (!selected && start >= 0) {
            ranges.append({start, i - 1});
            start = -1;
        }
    }
    // A run still open after the loop ends at the last row.
    if (start >= 0)
        ranges.append({start, count - 1});
    return ranges;
}

} // namespace

QList<std::pair<int, int>> rowRanges(const QList<MovementTableRow> &rows, const QSet<QString> &ids)
{
    // Both overloads share the same walk and differ only in how the id at a row number is read.
    return rangesOf(int(rows.size()), [&](int i) -> const QString & { return rows[i].id(); }, ids);
}

QList<std::pair<int, int>> rowRanges(const MovementRowsView &rows, const QSet<QString> &ids)
{
    return rangesOf(int(rows.size()), [&](int i) -> const QString & { return rows.id(i); }, ids);
}

} // namespace MovementTableCells

} // namespace zorvik
