#pragma once

#include "core/subscriptions/subscription_costs.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_list_filter.h"
#include "core/subscriptions/subscription_price_change.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zorvik {

// What the subscriptions screen shows for one publication of the service's values, the
// reviewed marks, the chosen part and the search. Each entry's searchable text is folded
// once per publication, and the entries are sorted once, so typing only filters.
class SubscriptionsScreenModel {
public:
    enum class Content { syncEmptyState, noEntries, emptyPart, rows };

    struct Inputs {
        QList<SubscriptionEntry> entries;
        QList<SubscriptionPriceChange> priceChanges;
        SubscriptionCosts costs;
        bool hasAccount = false; // a statement of the active account is stored
    };

    static inline const QString searchPrompt = QStringLiteral("Služba, měna nebo poznámka…");
    static inline const QString noEntriesTitle = QStringLiteral("Zatím bez nalezených služeb");
    static inline const QString emptyPartTitle = QStringLiteral("V této části není žádná služba");

    void setInputs(Inputs inputs);
    // Finding ids with a reviewed mark.
    void setReviewed(QSet<QString> reviewed);
    void setSection(SubscriptionListFilter section);
    void setSearch(const QString &search);
    // "Doplnit intervaly": the part still to fill in, without a search.
    void showMissingCadences();
    // Another account: the first part, no search.
    void resetForAccount();

    SubscriptionListFilter section() const { return m_section; }
    QString search() const { return m_search; }
    const QList<SubscriptionEntry> &entries() const { return m_entries; }
    const QList<SubscriptionEntry> &visible() const { return m_visible; }
    const SubscriptionCosts &costs() const { return m_inputs.costs; }

    // Members of the part among all entries, whatever the search.
    int count(SubscriptionListFilter filter) const { return m_counts.value(int(filter)); }
    QString pickerTitle(SubscriptionListFilter filter) const;
    // The cadence button's title while some confirmed service has no cadence.
    std::optional<QString> missingCadenceTitle() const;
    // Price changes without a reviewed mark, order kept.
    QList<SubscriptionPriceChange> pendingPriceChanges() const;
    std::optional<QString> priceNotice() const;
    bool showsCosts() const { return !m_entries.isEmpty(); }
    Content content() const;
    int summaryCount() const { return content() == Content::rows ? int(m_visible.size()) : 0; }
    QString summary() const;

private:
    void filter();

    Inputs m_inputs;
    QList<SubscriptionEntry> m_entries; // in display order
    QList<QString> m_searchTexts;       // folded, beside m_entries
    // A publication after a decision or a note changes no title: the last order and the
    // folded texts of unchanged entries are used again instead of collating and folding
    // every entry.
    QList<std::pair<QString, QString>> m_orderedBy; // (id, title) of the inputs, in input order
    QList<qsizetype> m_order;                        // input positions in display order
    QHash<int, int> m_counts;
    QSet<QString> m_reviewed;
    SubscriptionListFilter m_section = SubscriptionListFilter::Active;
    QString m_search;
    QString m_query;
    QList<SubscriptionEntry> m_visible;
};

} // namespace zorvik
