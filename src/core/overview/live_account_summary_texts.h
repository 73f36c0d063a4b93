#pragma once

#include "core/bank/vur_account.h"
#include "core/overview/dashboard_totals.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// The texts of the balance card of the active bank account.
struct LiveAccountSummaryTexts {
    static inline const QString balanceCaption = QStringLiteral("Poslední uložený zůstatek");
    static inline const QString transferHelp =
        QStringLiteral("Převody podle nastavených účtů · orientační · mimo příjmy, výdaje a odklad");

    QString balance;
    // "Účet " + number, with "/" + bank code when known.
    QString accountLine;
    QString savedLine;
    QString countLine;
    // The volume moved both ways between own accounts, only when the period has any.
    std::optional<QString> transferLine;

    static LiveAccountSummaryTexts make(const VurAccount &account, qsizetype transactionCount,
                                        const std::optional<DashboardTotals> &periodTotals,
                                        const std::optional<Instant> &lastSuccess);

    friend bool operator==(const LiveAccountSummaryTexts &, const LiveAccountSummaryTexts &) = default;
};

} // namespace zorvik
