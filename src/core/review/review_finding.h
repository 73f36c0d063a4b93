#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_price_change.h"
#include "foundation/instant.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace zorvik {

class TransferExclusionSet;

// A finding's id. Made ids are SHA-256 digests written as 64 lower-case hex digits: such
// a text is kept as its 32 bytes (tens of thousands of findings would otherwise hold a
// 64-character text each) and written out again only when shown or stored. Any other
// text is kept as it is. Either way text() gives back exactly the text it was made of.
class ReviewFindingID {
public:
    using Digest = std::array<quint8, 32>;

    ReviewFindingID() = default;
    // Implicit: ids come as text from marks, passes and screens.
    ReviewFindingID(const QString &text);

    // SHA-256 of `bytes`.
    static ReviewFindingID hashing(const QByteArray &bytes);

    QString text() const;
    bool isEmpty() const { return !isDigest() && std::get<QString>(m_value).isEmpty(); }
    bool isDigest() const { return std::holds_alternative<Digest>(m_value); }
    // Only while isDigest().
    const Digest &digest() const { return std::get<Digest>(m_value); }

    friend bool operator==(const ReviewFindingID &, const ReviewFindingID &) = default;
    // As the texts compare, code point by code point.
    friend bool operator<(const ReviewFindingID &a, const ReviewFindingID &b);
    friend size_t qHash(const ReviewFindingID &id, size_t seed = 0) { return id.hash(seed); }

private:
    explicit ReviewFindingID(const Digest &digest) : m_value(digest) {}
    size_t hash(size_t seed) const;
    std::variant<QString, Digest> m_value;
};

// The movements of a finding by id, with a fingerprint of what the checks read from each
// one as it was found. The ids share their text with the history; no movement is kept,
// so a finding never holds the list it was found in. Whoever shows a finding reads its
// movements from the history and tells by the fingerprint whether they are still the
// ones it was made of.
class ReviewFindingRows {
public:
    ReviewFindingRows() = default;
    // The movements given, in that order.
    ReviewFindingRows(const QList<VurTransaction> &rows);
    ReviewFindingRows(std::initializer_list<VurTransaction> rows) : ReviewFindingRows(QList<VurTransaction>(rows)) {}
    ReviewFindingRows(const std::vector<const VurTransaction *> &rows);

    qsizetype size() const { return isEmpty() ? 0 : 1 + m_more.size(); }
    bool isEmpty() const { return m_firstPrint == 0; }
    const QString &id(qsizetype i) const { return i == 0 ? m_firstID : m_more.at(i - 1).id; }
    const QString &firstID() const { return m_firstID; }
    QStringList ids() const;
    quint64 fingerprint(qsizetype i) const { return i == 0 ? m_firstPrint : m_more.at(i - 1).print; }
    // Whether `movement` is the row at `i` as it was when the finding was made.
    bool isAsFound(qsizetype i, const VurTransaction &movement) const
    {
        return movement.id == id(i) && fingerprint(movement) == fingerprint(i);
    }

    // Equal for equal id, date, amount, currency, texts, category and split: everything
    // a finding's id is made of; never 0. Not stored anywhere: the same within one run only.
    static quint64 fingerprint(const VurTransaction &movement);

    // The same movements, each as it was found.
    friend bool operator==(const ReviewFindingRows &a, const ReviewFindingRows &b);

private:
    struct Row {
        QString id;
        quint64 print = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };
    void append(const VurTransaction &movement);

    // Most findings have one movement: it needs no list of its own.
    QString m_firstID;
    quint64 m_firstPrint = 0; // 0 while there are no movements
    QList<Row> m_more;
};

// One point of the account's history the user is asked to look at. Marks and saved
// review passes store a finding's id, so the id is made from the content it points to
// and must come out byte for byte the same in every version.
struct ReviewFinding {
    enum class Kind { uncategorized, similarPayments, staleSplit, subscriptionPriceIncrease };
    static constexpr std::array<Kind, 4> allKinds{Kind::uncategorized, Kind::similarPayments, Kind::staleSplit,
                                                  Kind::subscriptionPriceIncrease};

    ReviewFindingID id;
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
    static QByteArray identifierText(const QString &scope, Kind kind, const QList<VurTransaction> &rows);
    static QString identifier(const QString &scope, Kind kind, const QList<VurTransaction> &rows);

    // The ids of the resolution marks (by id text). The marks are few: they are read as ids
    // once instead of writing out every finding's id to look it up.
    template <typename Marks>
    static QSet<ReviewFindingID> markedIDs(const Marks &reviewed)
    {
        QSet<ReviewFindingID> marked;
        marked.reserve(qsizetype(reviewed.size()));
        for (auto it = reviewed.keyBegin(); it != reviewed.keyEnd(); ++it)
            marked.insert(ReviewFindingID(*it));
        return marked;
    }
    // How many findings have no resolution mark.
    template <typename Marks>
    static int openCount(const QList<ReviewFinding> &findings, const Marks &reviewed)
    {
        const QSet<ReviewFindingID> marked = markedIDs(reviewed);
        int open = 0;
        for (const ReviewFinding &finding : findings)
            open += marked.contains(finding.id) ? 0 : 1;
        return open;
    }

    friend bool operator==(const ReviewFinding &a, const ReviewFinding &b);
};

using ReviewFindingList = QList<ReviewFinding>;

QString rawValue(ReviewFinding::Kind kind);
// Exact raw values only.
std::optional<ReviewFinding::Kind> reviewFindingKindFromRaw(const QString &raw);

} // namespace zorvik
