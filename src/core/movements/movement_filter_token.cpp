/*
 * Turns a filter into its removable chips and takes each one back off. make walks the criteria in
 * Kind order and adds a token only when a criterion is set. removing resets exactly the field that
 * the token's test reads, so the next make no longer yields that chip. rawValue and
 * movementFilterTokenKindFromRaw map kinds to fixed names and back by a scan over allKinds.
 */
#include "core/movements/movement_filter_token.h"

#include "core/categories/category_value.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

namespace zorvik {

namespace {

QString categoryTitle(const MovementFilter::Category &category, const QList<CategoryValue> &categories)
{
    // Only uncategorised or selected kinds reach here, because make skips all; so a missing id
    // means uncategorised.
    const std::optional<QString> id = category.selectedID();
    if (!id)
        return QStringLiteral("Nezařazeno");
    for (const CategoryValue &value : categories)
        if (value.id == *id)
            return value.name;
    // A selected id that no category holds still gets a chip, under the same label the form uses;
    // unlike the form's option, archived names carry no archive mark here.
    return QStringLiteral("Nedostupná kategorie");
}

QString directionTitle(MovementFilter::Direction direction)
{
    switch (direction) {
    case MovementFilter::Direction::income:
        return QStringLiteral("Příjmy");
    case MovementFilter::Direction::expense:
        return QStringLiteral("Výdaje");
    case MovementFilter::Direction::transfers:
        return QStringLiteral("Převody");
    case MovementFilter::Direction::all:
        break;
    }
    // Direction all yields an empty title; make never asks for it because it skips that direction.
    return {};
}

// The pattern gives day, month and a two-digit year with no time of day, so only the day of each
// bound shows.
QString dayText(Instant instant) { return ReminderDates::text(instant, QStringLiteral("d. M. yy")); }

} // namespace

QList<MovementFilterToken> MovementFilterToken::make(const MovementFilter &filter,
                                                     const QList<CategoryValue> &categories)
{
    QList<MovementFilterToken> tokens;
    const auto add = [&tokens](Kind kind, const QString &title) { tokens.append({kind, title}); };
    // Search text that is blank or only spaces gives no chip, but a shown chip carries the text as
    // typed.
    if (!trimmedText(filter.searchText).isEmpty())
        add(Kind::search, QStringLiteral("Hledání: ") + filter.searchText);
    if (filter.category.kind() != MovementFilter::Category::Kind::all)
        add(Kind::category, categoryTitle(filter.category, categories));
    if (filter.direction != MovementFilter::Direction::all)
        add(Kind::direction, directionTitle(filter.direction));
    if (filter.currency)
        add(Kind::currency, *filter.currency);
    if (filter.usesDates)
        add(Kind::dates, dayText(filter.from) + QStringLiteral(" \u2013 ") + dayText(filter.through));
    if (!filter.minimumAmount.isEmpty())
        add(Kind::minimum, QStringLiteral("Částka od: ") + filter.minimumAmount);
    if (!filter.maximumAmount.isEmpty())
        add(Kind::maximum, QStringLiteral("Částka do: ") + filter.maximumAmount);
    if (filter.exactVS)
        add(Kind::variableSymbol, QStringLiteral("VS ") + *filter.exactVS);
    // An empty id set still yields a chip with a count of zero, since it is a criterion that
    // matches nothing.
    if (filter.transactionIDs)
        add(Kind::transactionIDs, QStringLiteral("Vybrané pohyby: ") + QString::number(filter.transactionIDs->size()));
    if (filter.documents)
        add(Kind::documents, *filter.documents == MovementFilter::Documents::missing ? QStringLiteral("Bez dokladu")
                                                                                   : QStringLiteral("S dokladem"));
    return tokens;
}

MovementFilter MovementFilterToken::removing(MovementFilter filter, Kind kind)
{
    switch (kind) {
    case Kind::search:
        filter.searchText.clear();
        break;
    case Kind::category:
        filter.category = MovementFilter::Category::all();
        break;
    case Kind::direction:
        filter.direction = MovementFilter::Direction::all;
        break;
    case Kind::currency:
        filter.currency.reset();
        break;
    case Kind::dates:
        filter.usesDates = false;
        break;
    case Kind::minimum:
        filter.minimumAmount.clear();
        break;
    case Kind::maximum:
        filter.maximumAmount.clear();
        break;
    case Kind::variableSymbol:
        filter.exactVS.reset();
        break;
    case Kind::transactionIDs:
        filter.transactionIDs.reset();
        break;
    case Kind::documents:
        filter.documents.reset();
        break;
    }
    return filter;
}

QString rawValue(MovementFilterToken::Kind kind)
{
    using Kind = MovementFilterToken::Kind;
    // The names equal the enumerator spellings; the empty return after the switch is reached only
    // by a value outside the enum.
    switch (kind) {
    case Kind::search:
        return QStringLiteral("search");
    case Kind::category:
        return QStringLiteral("category");
    case Kind::direction:
        return QStringLiteral("direction");
    case Kind::currency:
        return QStringLiteral("currency");
    case Kind::dates:
        return QStringLiteral("dates");
    case Kind::minimum:
        return QStringLiteral("minimum");
    case Kind::maximum:
        return QStringLiteral("maximum");
    case Kind::variableSymbol:
        return QStringLiteral("variableSymbol");
    case Kind::transactionIDs:
        return QStringLiteral("transactionIDs");
    case Kind::documents:
        return QStringLiteral("documents");
    }
    return {};
}

std::optional<MovementFilterToken::Kind> movementFilterTokenKindFromRaw(QStringView raw)
{
    // Matching through rawValue keeps both directions in step: a kind listed in allKinds and named
    // in rawValue parses with no further change.
    for (MovementFilterToken::Kind kind : MovementFilterToken::allKinds)
        if (raw == rawValue(kind))
            return kind;
    return std::nullopt;
}

} // namespace zorvik
