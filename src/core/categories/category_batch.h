#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <exception>
#include <optional>

namespace zorvik {

// A previewed bulk change of movement categories. Applying one returns its
// reversal, so undo and redo are bulk changes too.
struct CategoryBatch {
    struct Assignment {
        std::optional<QString> categoryID;
        bool isManual = false;
        std::optional<QString> ruleID;
        friend bool operator==(const Assignment &, const Assignment &) = default;
    };
    // One movement as the batch expects to find it, with its assignment before and after.
    struct Change {
        VurTransaction row;
        Assignment before;
        Assignment after;
        friend bool operator==(const Change &, const Change &) = default;
    };

    QUuid id;
    QString scope; // the store's scope token when the preview was made
    QString title; // undo action name and notice prefix
    QList<VurTransaction> expectedRows;
    QList<CategoryValue> expectedCategories;
    QList<RuleValue> expectedRules;
    QList<Change> changes;
    bool isReversal = false;
    int selectedCount = 0;
    int untouchedManualCount = 0;

    // Gives the movements with these ids one category by hand, or clears it when no id
    // is given. Throws CategoryBatchError: missingRows (no ids, or an id not among the
    // rows), splitProtected (a selected movement is split), invalidCategory (missing,
    // archived, or not fitting every selected amount).
    static CategoryBatch manual(const QSet<QString> &ids, const std::optional<QString> &categoryID,
                                const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                const QList<RuleValue> &rules, const QString &scope);
    // Re-applies the sorting rules to every unsplit movement (and, when asked, to those
    // categorised by hand). Never fails.
    static CategoryBatch rules(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                               const QList<RuleValue> &rules, const QString &scope, bool includeManual);

    // The movement's (category, manual flag, rule) as it stands.
    static Assignment assignment(const VurTransaction &row);
    static void setAssignment(VurTransaction &row, const Assignment &assignment);

    friend bool operator==(const CategoryBatch &, const CategoryBatch &) = default;
};

// Why a bulk change was refused. Nothing is written in any of these cases.
class CategoryBatchError : public std::exception {
public:
    enum class Kind { missingRows, invalidCategory, stale, unavailable, splitProtected };

    explicit CategoryBatchError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return "CategoryBatchError"; }
    friend bool operator==(const CategoryBatchError &a, const CategoryBatchError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
