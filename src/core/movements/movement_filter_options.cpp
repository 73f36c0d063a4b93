#include "core/movements/movement_filter_options.h"

#include "core/categories/category_value.h"
#include "foundation/prague_calendar.h"

#include <algorithm>

namespace zorvik {

QList<MovementFilterOptions::Option<std::optional<MovementFilter::Documents>>> MovementFilterOptions::documents()
{
    return {{QStringLiteral("Všechny pohyby"), std::nullopt},
            {QStringLiteral("Bez dokladu"), MovementFilter::Documents::missing},
            {QStringLiteral("S dokladem"), MovementFilter::Documents::attached}};
}

QList<MovementFilterOptions::Option<MovementFilter::Direction>> MovementFilterOptions::directions()
{
    return {{QStringLiteral("Všechny pohyby"), MovementFilter::Direction::all},
            {QStringLiteral("Příjmy"), MovementFilter::Direction::income},
            {QStringLiteral("Výdaje"), MovementFilter::Direction::expense},
            {QStringLiteral("Převody"), MovementFilter::Direction::transfers}};
}

bool MovementFilterOptions::isCategoryUnavailable(const MovementFilter &filter, const QList<CategoryValue> &categories)
{
    const std::optional<QString> id = filter.category.selectedID();
    return id && std::none_of(categories.begin(), categories.end(),
                              [&id](const CategoryValue &category) { return category.id == *id; });
}

QList<MovementFilterOptions::Option<MovementFilter::Category>>
MovementFilterOptions::categories(const MovementFilter &filter, const QList<CategoryValue> &categories)
{
    QList<Option<MovementFilter::Category>> options{
        {QStringLiteral("Všechny kategorie"), MovementFilter::Category::all()},
        {QStringLiteral("Nezařazeno"), MovementFilter::Category::uncategorized()}};
    if (isCategoryUnavailable(filter, categories))
        options.append({QStringLiteral("Nedostupná kategorie"), filter.category});
    for (const CategoryValue &category : categories)
        options.append({category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name,
                        MovementFilter::Category::selected(category.id)});
    return options;
}

QList<MovementFilterOptions::Option<std::optional<QString>>>
MovementFilterOptions::currencies(const MovementFilter &filter, const QStringList &currencies)
{
    QStringList codes = currencies;
    if (filter.currency)
        codes.append(*filter.currency);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    QList<Option<std::optional<QString>>> options{{QStringLiteral("Všechny měny"), std::nullopt}};
    for (const QString &code : codes)
        options.append({code, code});
    return options;
}

MovementFilter MovementFilterOptions::missingDocumentExpenses(MovementFilter filter)
{
    filter.documents = MovementFilter::Documents::missing;
    filter.direction = MovementFilter::Direction::expense;
    return filter;
}

Instant MovementFilterOptions::pickedDay(Instant kept, int year, int month, int day)
{
    const std::optional<Instant> start = PragueCalendar::dayStart(year, month, day);
    if (!start)
        return kept;
    return start->addingSeconds(kept.secondsSince(PragueCalendar::startOfDay(kept)));
}

} // namespace zorvik
