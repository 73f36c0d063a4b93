#pragma once

#include "core/subscriptions/subscription_entry.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// The four parts of the subscriptions list. Active, inactive and excluded divide the
// entries between them; every entry that needs review is also active.
enum class SubscriptionListFilter { Active, NeedsReview, Inactive, Excluded };

QList<SubscriptionListFilter> allSubscriptionListFilters();
QString rawValue(SubscriptionListFilter filter);
std::optional<SubscriptionListFilter> subscriptionListFilterFromRaw(QStringView raw);
// The Czech name of the part.
QString subscriptionListFilterTitle(SubscriptionListFilter filter);
bool isSubscriptionListMember(SubscriptionListFilter filter, const SubscriptionEntry &entry);

// What the search looks in: title, currency and note as typed, and the same folded.
QString subscriptionSearchSource(const SubscriptionEntry &entry);
QString subscriptionSearchText(const SubscriptionEntry &entry);
// The search as one folded phrase.
QString subscriptionSearchQuery(const QString &search);
// Titles in the cs_CZ order, digits by value and case ignored; equal titles by id.
void sortSubscriptionEntries(QList<SubscriptionEntry> &entries);
// The same order as positions into `entries`.
QList<qsizetype> sortedSubscriptionPositions(const QList<SubscriptionEntry> &entries);

// The members of the part that match the search, in display order, whatever the
// order of `entries`.
QList<SubscriptionEntry> subscriptionListEntries(SubscriptionListFilter filter, const QList<SubscriptionEntry> &entries,
                                                 const QString &search);

} // namespace zorvik
