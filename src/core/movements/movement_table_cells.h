#pragma once

#include "core/movements/movement_category_picker_items.h"
#include "core/movements/movement_cell_color.h"
#include "core/movements/movement_list_view.h"
#include "core/movements/movement_table_column.h"
#include "core/movements/movement_table_density.h"
#include "core/movements/movement_table_row.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace zorvik {

// What one cell of the movements table shows. Empty texts are not shown, an empty tooltip
// means none.
struct MovementTableCell {
    QString text;
    QString toolTip;
    MovementCellColor color = MovementCellColor::text;
    bool isLink = false;     // pressing the text acts
    bool isMenu = false;     // the category pop-up
    QString symbol;          // drawn before the text
    QString accessibleName;  // when it differs from the text
    // The counterparty cell's further lines, in secondary size.
    QString detail;
    QString detailToolTip;
    QString match;

    friend bool operator==(const MovementTableCell &, const MovementTableCell &) = default;
};

namespace MovementTableCells {

// The whole cell. `categories` serves the category column only; `dateText` lets a caller
// reuse the formatted day.
MovementTableCell cell(const MovementTableRow &row, MovementTableColumn column, MovementTableDensity density,
                       const QList<CategoryValue> &categories, const QString &dateText = {});

// "d. M. yyyy" in Prague.
QString dateText(const MovementTableRow &row);
// "+" before a positive amount, in the currency's own number of fraction digits.
QString amountText(const VurTransaction &movement);
MovementCellColor amountColor(const MovementTableRow &row);
// The counterparty's second line in comfortable density.
QString detailLine(const MovementTableRow &row);

// The context-menu entries for the ids concerned: four for exactly one id, none otherwise.
enum class Action { open, showCounterparty, openDocuments, createRule };
struct MenuItem {
    QString title;
    Action action;
    friend bool operator==(const MenuItem &, const MenuItem &) = default;
};
QList<MenuItem> menu(const QSet<QString> &ids);
// Double-click: the one id concerned, nothing for none or several.
std::optional<QString> primaryTarget(const QSet<QString> &ids);
// A right-click on `clicked` (nothing: outside every row) concerns the whole selection
// when it lies inside it, else that row alone.
QSet<QString> menuTargets(const std::optional<QString> &clicked, const QSet<QString> &selection);

// The rows holding `ids` as runs of consecutive row numbers [first, last].
QList<std::pair<int, int>> rowRanges(const QList<MovementTableRow> &rows, const QSet<QString> &ids);
QList<std::pair<int, int>> rowRanges(const MovementRowsView &rows, const QSet<QString> &ids);

} // namespace MovementTableCells

} // namespace zorvik
