#pragma once

#include "core/bank/movement_split.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "foundation/decimal.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// The rows of the split editor: one category and one typed amount each. Everything is
// exact decimal arithmetic; nothing is stored until the editor saves the candidate.
struct MovementSplitDraft {
    struct Row {
        QUuid id;
        QString categoryID; // empty while none is chosen
        QString text;       // as typed, or as the editor wrote it
        friend bool operator==(const Row &, const Row &) = default;
    };
    enum class Balance { matches, remaining, exceeding };

    static constexpr int minimumRows = 2;
    static constexpr int maximumRows = 10;
    static inline const QString matchesText = QStringLiteral("Součet odpovídá pohybu.");
    static inline const QString remainingPrefix = QStringLiteral("Zbývá rozdělit: ");
    static inline const QString exceedingPrefix = QStringLiteral("Součet překračuje pohyb o: ");
    static inline const QString hintText = QStringLiteral(
        "Vyber 2 až 10 různých kategorií a kladné částky nejvýše se 6 desetinnými místy. Součet musí být přesný.");

    VurTransaction transaction;
    QList<Row> rows;

    // A stored split of the same currency and sign gives the rows even when the amount
    // changed since; otherwise two empty rows, the first with the movement's category.
    static MovementSplitDraft initial(const VurTransaction &transaction);
    // The stored split no longer fits the movement's amount, currency or the rules.
    static bool showsStaleWarning(const VurTransaction &transaction);
    static QString staleWarning(const MovementSplit &split);
    // Plain notation with a decimal comma: 1250.5 → «1250,5».
    static QString amountText(const Decimal &amount);
    static std::optional<Decimal> parsedAmount(const QString &text);

    // |amount| minus the parsed rows (unparsed rows count 0).
    Decimal remainder() const;
    Balance balance() const;
    QString remainderText() const;
    // The split the rows describe when it passes validation against `categories`.
    std::optional<MovementSplit> candidate(const QList<CategoryValue> &categories) const;
    // The pickers' entries: unarchived categories fitting the sign, plus archived ones the
    // stored split already uses.
    QList<CategoryValue> selectableCategories(const QList<CategoryValue> &categories) const;

    bool canFillRemainder(const QUuid &rowID) const;
    // The row takes what is left (with its own amount); false when nothing changes.
    bool fillRemainder(const QUuid &rowID);
    bool canAddRow() const { return rows.size() < maximumRows; }
    bool canRemoveRow() const { return rows.size() > minimumRows; }
    void addRow();
    void removeRow(const QUuid &rowID);
    // Replaces the rows by the parts of `split`.
    void setRows(const MovementSplit &split);

private:
    int indexOf(const QUuid &rowID) const;
};

} // namespace zorvik
