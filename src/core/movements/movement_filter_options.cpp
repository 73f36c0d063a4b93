/*
 * Builds the title and value lists the filter form offers, plus two small edits of a filter. The
 * category and currency lists start from fixed entries and add the filter's own choice, so a
 * stored value stays selectable even when the account lacks it. pickedDay moves an instant to
 * another Prague day through an ICU Gregorian calendar and keeps its time of day.
 */
#include "core/movements/movement_filter_options.h"

#include "core/categories/category_value.h"
#include "foundation/prague_calendar.h"

#include <algorithm>
#include <cmath>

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
    // Only a selected category can be unavailable: all and uncategorised always give false, and an
    // empty category list makes any selected id unavailable.
    return id && std::none_of(categories.begin(), categories.end(),
                              [&id](const CategoryValue &category) { return category.id == *id; });
}

QList<MovementFilterOptions::Option<MovementFilter::Category>>
MovementFilterOptions::categories(const MovementFilter &filter, const QList<CategoryValue> &categories)
{
    QList<Option<MovementFilter::Category>> options{
        {QStringLiteral("Všechny kategorie"), MovementFilter::Category::all()},
        {QStringLiteral("Nezařazeno"), MovementFilter::Category::uncategorized()}};
    // The unknown id goes right after the two fixed entries, so the form can still show the
    // filter's value; archived categories change only their title, not their value.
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
    // Sorting and then std::unique drop the filter's code when the account already has it, and any
    // repeats in the input; for example, CZK and EUR plus EUR give All, CZK, EUR.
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
    // When PragueCalendar gives no start for that day, the kept instant comes back unchanged.
    if (!PragueCalendar::dayStart(year, month, day))
        return kept;
    // The wall-clock time, not the seconds since midnight: a day may have 23 or 25 hours.
    std::unique_ptr<icu::GregorianCalendar> calendar = PragueCalendar::make();
    UErrorCode status = U_ZERO_ERROR;
    const UDate keptDate = kept.toUDate();
    calendar->setTime(keptDate, status);
    // ICU months count from zero, hence month - 1; only year, month and day are set, so the time
    // of day read from kept stays.
    calendar->set(year, month - 1, day);
    const UDate composed = calendar->getTime(status);
    if (U_FAILURE(status))
        return kept;
    // The calendar counts whole milliseconds; the step keeps what lies below them.
    return kept.addingSeconds((composed - std::floor(keptDate)) / 1000.0);
}

} // namespace zorvik
