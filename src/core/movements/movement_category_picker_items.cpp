/*
 * Builds what one movement's category control shows. A split movement gets only a read-only
 * coloured label. Any other movement gets a menu: an uncategorised entry first, then a placeholder
 * when the current category is not offered, then the fitting categories in the given order. The
 * entry matching the movement's category id is selected, and title reads back whichever of the two
 * was built.
 */
#include "core/movements/movement_category_picker_items.h"

#include "core/categories/movement_allocation.h"

namespace zorvik {

MovementCategoryPickerContent MovementCategoryPickerContent::of(const VurTransaction &movement,
                                                                const QList<CategoryValue> &categories)
{
    MovementCategoryPickerContent content;
    if (movement.split) {
        const bool current = MovementAllocation::hasCurrentSplit(movement);
        // The label turns to the warning colour when MovementAllocation::hasCurrentSplit reports
        // false for the movement.
        content.split = SplitLabel{MovementAllocation::categoryLabel(movement, {}),
                                   current ? MovementCellColor::secondaryText : MovementCellColor::warning};
        return content;
    }
    // The uncategorised entry has a nullopt id, so an uncategorised movement selects it at index 0
    // in the loop below.
    content.items.append({std::nullopt, QStringLiteral("Nezařazeno"), true});
    QList<MovementCategoryPickerItem> offered;
    bool currentOffered = false;
    for (const CategoryValue &category : categories) {
        const bool isCurrent = movement.categoryID == category.id;
        // A category is skipped when its kind does not accept the amount. An archived one is kept
        // only while it is the current category, and is then shown disabled with an archive
        // suffix.
        if (!accepts(category.kind, movement.amount) || (category.isArchived && !isCurrent))
            continue;
        currentOffered = currentOffered || isCurrent;
        offered.append({category.id,
                        category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name,
                        !category.isArchived});
    }
    // The current value must stay visible even when no offered category stands for it.
    if (movement.categoryID && !currentOffered)
        content.items.append({movement.categoryID, QStringLiteral("Nedostupná kategorie"), false});
    content.items.append(offered);
    // The first item whose id equals the movement's category id is selected. If none matches,
    // selected stays at -1 and title gives an empty string.
    for (qsizetype i = 0; i < content.items.size(); ++i)
        if (content.items[i].categoryID == movement.categoryID) {
            content.selected = int(i);
            break;
        }
    return content;
}

QString MovementCategoryPickerContent::title() const
{
    if (split)
        return split->text;
    return selected >= 0 ? items[selected].title : QString();
}

QString MovementCategoryPickerContent::accessibleName(const VurTransaction &movement)
{
    return QStringLiteral("Kategorie pohybu ") + movement.title();
}

} // namespace zorvik
