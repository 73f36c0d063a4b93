/*
 * Splits subscription entries into the parts of the list, searches them and sorts them for
 * display. subscriptionListEntries keeps the members of one part that contain the folded query,
 * then orders them through sortedSubscriptionPositions, so the output order never depends on the
 * input order.
 */
#include "core/subscriptions/subscription_list_filter.h"

#include "foundation/text_rules.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace zorvik {

QList<SubscriptionListFilter> allSubscriptionListFilters()
{
    using F = SubscriptionListFilter;
    // subscriptionListFilterFromRaw tries the filters in this order.
    return {F::Active, F::NeedsReview, F::Inactive, F::Excluded};
}

QString rawValue(SubscriptionListFilter filter)
{
    switch (filter) {
    case SubscriptionListFilter::Active:
        return QStringLiteral("active");
    case SubscriptionListFilter::NeedsReview:
        return QStringLiteral("needsReview");
    case SubscriptionListFilter::Inactive:
        return QStringLiteral("inactive");
    case SubscriptionListFilter::Excluded:
        // Excluded breaks out to the return after the switch, which also answers any value outside
        // the enum.
        break;
    }
    return QStringLiteral("excluded");
}

std::optional<SubscriptionListFilter> subscriptionListFilterFromRaw(QStringView raw)
{
    for (SubscriptionListFilter filter : allSubscriptionListFilters())
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

QString subscriptionListFilterTitle(SubscriptionListFilter filter)
{
    switch (filter) {
    case SubscriptionListFilter::Active:
        return QStringLiteral("Aktivní");
    case SubscriptionListFilter::NeedsReview:
        return QStringLiteral("K doplnění");
    case SubscriptionListFilter::Inactive:
        return QStringLiteral("Pozastavené a ukončené");
    case SubscriptionListFilter::Excluded:
        // The same layout as rawValue: Excluded and any value outside the enum get the last title.
        break;
    }
    return QStringLiteral("Vyřazené");
}

bool isSubscriptionListMember(SubscriptionListFilter filter, const SubscriptionEntry &entry)
{
    const bool excluded = entry.decision == SubscriptionDecision::Excluded;
    const bool running = entry.details.lifecycle == SubscriptionDetails::Lifecycle::Active;
    switch (filter) {
    case SubscriptionListFilter::Active:
        return !excluded && running;
    case SubscriptionListFilter::NeedsReview:
        // Needs review is a subset of active: a running entry that is not excluded and is still
        // decided automatically or has no cadence.
        return !excluded && running
               && (entry.decision == SubscriptionDecision::Automatic || entry.cadence == SubscriptionCadence::Unknown);
    case SubscriptionListFilter::Inactive:
        return !excluded && !running;
    case SubscriptionListFilter::Excluded:
        break;
    }
    // Reached by Excluded and by any value outside the enum.
    return excluded;
}

QString subscriptionSearchSource(const SubscriptionEntry &entry)
{
    return entry.title + QLatin1Char(' ') + entry.currency + QLatin1Char(' ') + entry.details.note;
}

QString subscriptionSearchText(const SubscriptionEntry &entry)
{
    return foldedText(subscriptionSearchSource(entry));
}

QString subscriptionSearchQuery(const QString &search)
{
    return foldedText(search);
}

QList<qsizetype> sortedSubscriptionPositions(const QList<SubscriptionEntry> &entries)
{
    QCollator collator(QLocale(QStringLiteral("cs_CZ")));
    // Numeric mode puts "Plan 2" before "Plan 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<qsizetype> positions(entries.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::sort(positions.begin(), positions.end(), [&](qsizetype left, qsizetype right) {
        const SubscriptionEntry &a = entries[left];
        const SubscriptionEntry &b = entries[right];
        const int order = collator.compare(a.title, b.title);
        // Equal titles fall back to the id, which gives distinct ids a fixed order even though
        // std::sort is not stable.
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return positions;
}

void sortSubscriptionEntries(QList<SubscriptionEntry> &entries)
{
    // Builds a new list from the positions rather than sorting in place, so the collator runs only
    // in sortedSubscriptionPositions.
    QList<SubscriptionEntry> sorted;
    sorted.reserve(entries.size());
    for (qsizetype position : sortedSubscriptionPositions(entries))
        sorted.append(entries[position]);
    entries = std::move(sorted);
}

QList<SubscriptionEntry> subscriptionListEntries(SubscriptionListFilter filter, const QList<SubscriptionEntry> &entries,
                                                 const QString &search)
{
    const QString query = subscriptionSearchQuery(search);
    QList<SubscriptionEntry> kept;
    // An empty folded query matches every member of the part.
    for (const SubscriptionEntry &entry : entries)
        if (isSubscriptionListMember(filter, entry)
            && (query.isEmpty() || subscriptionSearchText(entry).contains(query)))
            kept.append(entry);
    sortSubscriptionEntries(kept);
    return kept;
}

} // namespace zorvik
