#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_price_change.h"
#include "foundation/instant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

namespace zorvik {

class TransferExclusionSet;

// The movements of a finding: copies of their own, never a share of the history they were
// found in, so that published findings let go of a replaced history at once. A finding
// kept from an earlier run shares that run's copies.
class ReviewFindingRows {
public:
    ReviewFindingRows() = default;
    // A list of their own (hand-made findings); it is shared, not copied.
    ReviewFindingRows(QList<VurTransaction> rows) : m_rows(std::move(rows)) {}
    ReviewFindingRows(std::initializer_list<VurTransaction> rows) : ReviewFindingRows(QList<VurTransaction>(rows)) {}
    // The movements of `source` at `positions`, in that order.
    ReviewFindingRows(const QList<VurTransaction> &source, const QList<qsizetype> &positions);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const VurTransaction &at(qsizetype i) const { return m_rows.at(i); }
    const VurTransaction &operator[](qsizetype i) const { return at(i); }
    const VurTransaction &first() const { return at(0); }
    QList<VurTransaction> toList() const { return m_rows; }
    // The list the movements are read from.
    const QList<VurTransaction> &source() const { return m_rows; }

    QList<VurTransaction>::const_iterator begin() const { return m_rows.cbegin(); }
    QList<VurTransaction>::const_iterator end() const { return m_rows.cend(); }

    // The same movements, wherever each one is read from.
    friend bool operator==(const ReviewFindingRows &a, const ReviewFindingRows &b);

private:
    QList<VurTransaction> m_rows;
};

// One point of the account's history the user is asked to look at. Marks and saved
// review passes store a finding's id, so the id is made from the content it points to
// and must come out byte for byte the same in every version.
struct ReviewFinding {
    enum class Kind { uncategorized, similarPayments, staleSplit, subscriptionPriceIncrease };
    static constexpr std::array<Kind, 4> allKinds{Kind::uncategorized, Kind::similarPayments, Kind::staleSplit,
                                                  Kind::subscriptionPriceIncrease};

    QString id; // 64 lower-case hex digits
    Kind kind = Kind::uncategorized;
    ReviewFindingRows rows; // never empty
    // Only for a price increase; shared by the copies of the finding.
    std::shared_ptr<const SubscriptionPriceChange> priceChange;

    QString title() const;

    // Every finding of the movements, newest first within a kind: stale splits, price
    // increases, similar payments, then uncategorised movements. Pure; any thread.
    // `categories` includes the archived ones; `scope` is the history's accountKey or "demo".
    static QList<ReviewFinding> make(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                     const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                     const QList<SubscriptionPriceChange> &priceChanges);
    // The same findings, keeping each finding of `previous` whose movements are still
    // the same instead of hashing them again: a change hashes only what it touched.
    // `previous` comes from an earlier make() with the same scope.
    static QList<ReviewFinding> make(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                     const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                     const QList<SubscriptionPriceChange> &priceChanges,
                                     const QList<ReviewFinding> &previous);

    // The hashed text of a finding made of movements; the rows may come in any order.
    static QByteArray identifierText(const QString &scope, Kind kind, const ReviewFindingRows &rows);
    static QString identifier(const QString &scope, Kind kind, const ReviewFindingRows &rows);

    // How many findings have no resolution mark.
    template <typename Marks>
    static int openCount(const QList<ReviewFinding> &findings, const Marks &reviewed)
    {
        int open = 0;
        for (const ReviewFinding &finding : findings)
            open += reviewed.contains(finding.id) ? 0 : 1;
        return open;
    }

    friend bool operator==(const ReviewFinding &a, const ReviewFinding &b);
};

using ReviewFindingList = QList<ReviewFinding>;

QString rawValue(ReviewFinding::Kind kind);
// Exact raw values only.
std::optional<ReviewFinding::Kind> reviewFindingKindFromRaw(const QString &raw);

} // namespace zorvik
