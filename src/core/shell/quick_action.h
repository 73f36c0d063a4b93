#pragma once

#include "core/shell/dashboard_section.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace zorvik {

// One entry of the quick-actions palette. The palette's presenter carries out what
// the id names; the entry itself only describes it.
struct QuickAction {
    struct AddExpense {
        bool operator==(const AddExpense &) const = default;
    };
    struct CustomizeOverview {
        bool operator==(const CustomizeOverview &) const = default;
    };
    struct Privacy {
        bool operator==(const Privacy &) const = default;
    };
    // A screen, a local account's id, or one of the three fixed commands.
    using ID = std::variant<DashboardSection, QUuid, AddExpense, CustomizeOverview, Privacy>;

    // What the catalogue needs of a local account; the accounts area sits above this one.
    struct Account {
        QUuid id;
        QString label;
    };

    ID id;
    QString title;
    QString subtitle;
    QString symbol;
    // Further search words, never shown.
    QString keywords;
    bool isEnabled = true;

    bool operator==(const QuickAction &) const = default;

    // The three fixed commands, the fifteen screens, then one entry per account in the
    // given order. While privacy is on the account labels never appear, not even for
    // searching: accounts read "Účet " and their 1-based position.
    static QList<QuickAction> catalog(const QList<Account> &accounts, const std::optional<QUuid> &activeID,
                                      bool privacy, bool canAddExpense);
    // The actions whose folded title, subtitle and keywords hold every term of the folded
    // query, in their order; all of them when the query has no terms.
    static QList<QuickAction> search(const QString &query, const QList<QuickAction> &actions);
};

} // namespace zorvik
