/*
 * Turns one publication of subscription values into what the screen lists. setInputs() puts the
 * entries in display order, gives each a folded search text, counts the members of every list part
 * and then calls filter(). filter() rebuilds the visible rows from the chosen part and the folded
 * query, so the section and search setters only call it, and only on a real change. The other
 * methods derive titles, notices and the screen state from the stored inputs and the reviewed
 * marks.
 */
#include "core/subscriptions/subscriptions_screen_model.h"

#include "foundation/text_rules.h"

#include <utility>

namespace zorvik {

void SubscriptionsScreenModel::setInputs(Inputs inputs)
{
    // m_order holds positions into m_inputs.entries, so it is only reused while the new list has
    // the same (id, title) pairs in the same order, and therefore the same size.
    m_inputs = std::move(inputs);
    const QList<SubscriptionEntry> &given = m_inputs.entries;
    QList<std::pair<QString, QString>> orderedBy;
    orderedBy.reserve(given.size());
    for (const SubscriptionEntry &entry : given)
        orderedBy.append({entry.id, entry.title});
    // Any added, removed, reordered or renamed entry makes the pair lists differ and the entries
    // are sorted again; a changed decision or note keeps the previous order.
    if (orderedBy != m_orderedBy) {
        m_order = sortedSubscriptionPositions(given);
        m_orderedBy = std::move(orderedBy);
    }
    // The previous entries and texts are moved out, not copied, so that m_entries and
    // m_searchTexts can be rebuilt in step with each other.
    const QList<SubscriptionEntry> previous = std::exchange(m_entries, {});
    const QList<QString> previousTexts = std::exchange(m_searchTexts, {});
    m_entries.reserve(given.size());
    for (qsizetype position : std::as_const(m_order))
        m_entries.append(given[position]);

    // Folding is the costly part: an entry whose searched fields are as they were in
    // its place keeps its text, others look for theirs among the previous ones.
    const auto sameSource = [](const SubscriptionEntry &a, const SubscriptionEntry &b) {
        return a.title == b.title && a.currency == b.currency && a.details.note == b.details.note;
    };
    QHash<QString, QString> previousBySource;
    m_searchTexts.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const SubscriptionEntry &entry = m_entries[i];
        // The usual case: the entry at the same display place has the same title, currency and
        // note, so its earlier text is used without building its search source.
        if (i < previous.size() && sameSource(previous[i], entry)) {
            m_searchTexts.append(previousTexts[i]);
            continue;
        }
        // The lookup table is only built at the first miss. With duplicate sources it holds one
        // text per source, and that is all a lookup needs.
        if (previousBySource.isEmpty())
            for (qsizetype j = 0; j < previous.size(); ++j)
                previousBySource.insert(subscriptionSearchSource(previous[j]), previousTexts[j]);
        const QString source = subscriptionSearchSource(entry);
        const auto known = previousBySource.constFind(source);
        // Only an entry whose search source is new is folded, for example a renamed service or a
        // changed note.
        m_searchTexts.append(known != previousBySource.cend() ? *known : foldedText(source));
    }
    // Counts cover every entry in m_entries, whatever the search, so the picker titles keep their
    // numbers while the user types.
    m_counts.clear();
    for (SubscriptionListFilter part : allSubscriptionListFilters()) {
        int members = 0;
        for (const SubscriptionEntry &entry : std::as_const(m_entries))
            members += isSubscriptionListMember(part, entry) ? 1 : 0;
        m_counts.insert(int(part), members);
    }
    filter();
}

void SubscriptionsScreenModel::setReviewed(QSet<QString> reviewed)
{
    // No refilter here: the reviewed marks only affect pendingPriceChanges() and priceNotice().
    m_reviewed = std::move(reviewed);
}

void SubscriptionsScreenModel::setSection(SubscriptionListFilter section)
{
    if (section == m_section)
        return;
    m_section = section;
    filter();
}

void SubscriptionsScreenModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    const QString query = subscriptionSearchQuery(search);
    // A new search text that gives the same query as before leaves the visible rows as they are.
    if (query == m_query)
        return;
    m_query = query;
    filter();
}

void SubscriptionsScreenModel::showMissingCadences()
{
    m_search.clear();
    m_query.clear();
    m_section = SubscriptionListFilter::NeedsReview;
    filter();
}

void SubscriptionsScreenModel::resetForAccount()
{
    m_search.clear();
    m_query.clear();
    m_section = SubscriptionListFilter::Active;
    filter();
}

void SubscriptionsScreenModel::filter()
{
    m_visible.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (isSubscriptionListMember(m_section, m_entries[i])
            && (m_query.isEmpty() || m_searchTexts[i].contains(m_query)))
            m_visible.append(m_entries[i]);
}

QString SubscriptionsScreenModel::pickerTitle(SubscriptionListFilter filter) const
{
    return subscriptionListFilterTitle(filter) + QStringLiteral(" (") + QString::number(count(filter))
           + QLatin1Char(')');
}

std::optional<QString> SubscriptionsScreenModel::missingCadenceTitle() const
{
    const int missing = m_inputs.costs.missingCadenceCount;
    // Without a missing cadence there is no button title at all.
    if (missing < 1)
        return std::nullopt;
    return QStringLiteral("Doplnit intervaly (") + QString::number(missing) + QLatin1Char(')');
}

QList<SubscriptionPriceChange> SubscriptionsScreenModel::pendingPriceChanges() const
{
    QList<SubscriptionPriceChange> pending;
    for (const SubscriptionPriceChange &change : m_inputs.priceChanges)
        if (!m_reviewed.contains(change.id))
            pending.append(change);
    return pending;
}

std::optional<QString> SubscriptionsScreenModel::priceNotice() const
{
    const qsizetype pending = pendingPriceChanges().size();
    if (pending < 1)
        return std::nullopt;
    return QStringLiteral("Možné zdražení · ") + QString::number(pending);
}

SubscriptionsScreenModel::Content SubscriptionsScreenModel::content() const
{
    // The checks run in order: no stored statement first, then no entries, and only then an empty
    // part.
    if (!m_inputs.hasAccount)
        return Content::syncEmptyState;
    if (m_entries.isEmpty())
        return Content::noEntries;
    if (m_visible.isEmpty())
        return Content::emptyPart;
    return Content::rows;
}

QString SubscriptionsScreenModel::summary() const
{
    return QStringLiteral("Zobrazeno ") + QString::number(summaryCount())
           + QStringLiteral(" · částky v řádcích jsou poslední zaplacené platby. Návrh sám nepotvrzuje předplatné.");
}

} // namespace zorvik
