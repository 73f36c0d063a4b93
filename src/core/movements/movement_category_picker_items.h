#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_cell_color.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One entry of a movement's category menu.
struct MovementCategoryPickerItem {
    std::optional<QString> categoryID; // nothing: uncategorised
    QString title;
    bool enabled = true;

    friend bool operator==(const MovementCategoryPickerItem &, const MovementCategoryPickerItem &) = default;
};

// What the category control of one movement shows: the read-only label of a split
// movement, or the menu of fitting categories with the current one selected.
struct MovementCategoryPickerContent {
    static inline const QString splitHint = QStringLiteral("Rozdělení upravíš v detailu pohybu.");

    struct SplitLabel {
        QString text;
        MovementCellColor color = MovementCellColor::secondaryText;
        friend bool operator==(const SplitLabel &, const SplitLabel &) = default;
    };

    std::optional<SplitLabel> split;
    QList<MovementCategoryPickerItem> items; // empty for a split
    int selected = -1;

    // `categories` in the store's order, archived ones included.
    static MovementCategoryPickerContent of(const VurTransaction &movement, const QList<CategoryValue> &categories);

    // The split's label or the selected item's title.
    QString title() const;
    // "Kategorie pohybu " and the movement's bank title.
    static QString accessibleName(const VurTransaction &movement);

    friend bool operator==(const MovementCategoryPickerContent &, const MovementCategoryPickerContent &) = default;
};

} // namespace zorvik
