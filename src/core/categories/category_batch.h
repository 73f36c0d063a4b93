#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"

#include <QList>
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
