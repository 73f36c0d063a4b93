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
#include <iterator>
#include <memory>
#include <optional>

namespace zorvik {

class TransferExclusionSet;

// The movements of a finding, read from a list shared with the history they were found
// in: positions into it, never copies of the movements.
class ReviewFindingRows {
public:
    ReviewFindingRows() = default;
    // A list of their own (hand-made findings); it is shared, not copied.
    ReviewFindingRows(QList<VurTransaction> rows);
    ReviewFindingRows(std::initializer_list<VurTransaction> rows) : ReviewFindingRows(QList<VurTransaction>(rows)) {}
    // The movements of `source` at `positions`, in that order.
    ReviewFindingRows(QList<VurTransaction> source, QList<qsizetype> positions);
    // The one movement of `source` at `position`.
    ReviewFindingRows(QList<VurTransaction> source, qsizetype position);

    qsizetype size() const { return m_positions.isEmpty() ? m_count : m_positions.size(); }
    bool isEmpty() const { return size() == 0; }
    const VurTransaction &at(qsizetype i) const
    {
        return m_source.at(m_positions.isEmpty() ? m_first + i : m_positions.at(i));
    }
    const VurTransaction &operator[](qsizetype i) const { return at(i); }
    const VurTransaction &first() const { return at(0); }
    QList<VurTransaction> toList() const;
    // The list the movements are read from.
    const QList<VurTransaction> &source() const { return m_source; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = VurTransaction;
        using difference_type = qsizetype;
        using pointer = const VurTransaction *;
        using reference = const VurTransaction &;
        const_iterator() = default;
        const_iterator(const ReviewFindingRows *rows, qsizetype i) : m_rows(rows), m_i(i) {}
        reference operator*() const { return m_rows->at(m_i); }
        pointer operator->() const { return &m_rows->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_i == b.m_i; }

    private:
        const ReviewFindingRows *m_rows = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The same movements, wherever each one is read from.
    friend bool operator==(const ReviewFindingRows &a, const ReviewFindingRows &b);

private:
    QList<VurTransaction> m_source;
    // A run of the source when no positions are listed.
    qsizetype m_first = 0;
    qsizetype m_count = 0;
    QList<qsizetype> m_positions;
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
