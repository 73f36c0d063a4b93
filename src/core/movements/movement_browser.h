#pragma once

#include "core/movements/movement_results_summary.h"
#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_row.h"

#include <QHash>
#include <QObject>
#include <optional>

namespace zorvik {

class TransferExclusionSet;
struct CategoryValue;
struct MovementFilter;
struct MovementNote;

// The movements screen's filtered, totalled and sorted view of the account's
// movements. Main thread only.
class MovementBrowser : public QObject {
    Q_OBJECT

public:
    explicit MovementBrowser(QObject *parent = nullptr);

    // Rows in display order.
    const QList<MovementTableRow> &rows() const { return m_rows; }
    // The movements that passed, in the order they were given.
    const QList<VurTransaction> &transactions() const { return m_transactions; }
    const QList<MovementResultsSummary> &totals() const { return m_totals; }

    void update(const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                const TransferExclusionSet &exclusions, const MovementFilter &filter, const MovementSortOrder &sortOrder,
                const QHash<QString, QString> &aliases, const std::optional<QHash<QString, int>> &documentCounts,
                const QHash<QString, MovementNote> &annotations);
    // Re-sorts the rows; the movement id as text decides last, so no two rows tie.
    void sort(const MovementSortOrder &sortOrder);

    // `rows` sorted by `sortOrder`, then by id as text.
    static QList<MovementTableRow> sorted(QList<MovementTableRow> rows, const MovementSortOrder &sortOrder);

Q_SIGNALS:
    void rowsChanged();          // on every update and sort
    void transactionsChanged();  // only on a real change
    void totalsChanged();        // only on a real change

private:
    // The counterparty digest of each listed movement, kept while the movement's value
    // stays the same: aliases are looked up on every refresh.
    struct KnownIdentity {
        VurTransaction movement;
        QString id;
    };
    QString identityID(const VurTransaction &movement, QHash<QString, KnownIdentity> &fresh) const;

    QHash<QString, KnownIdentity> m_identities;
    QList<MovementTableRow> m_rows;
    QList<VurTransaction> m_transactions;
    QList<MovementResultsSummary> m_totals;
};

} // namespace zorvik
