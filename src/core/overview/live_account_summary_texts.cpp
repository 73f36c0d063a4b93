/*
 * Builds the balance card's texts for the active account from the account, the local movement
 * count, the period's totals and the time of the last successful save. Each line is filled on its
 * own; only the transfer line can stay unset.
 */
#include "core/overview/live_account_summary_texts.h"

#include "foundation/local_date_time_text.h"
#include "foundation/money_format.h"

namespace zorvik {

LiveAccountSummaryTexts LiveAccountSummaryTexts::make(const VurAccount &account, qsizetype transactionCount,
                                                      const std::optional<DashboardTotals> &periodTotals,
                                                      const std::optional<Instant> &lastSuccess)
{
    LiveAccountSummaryTexts texts;
    texts.balance = formatMoney(account.closingBalance, account.currency);
    texts.accountLine = QStringLiteral("Účet ") + account.accountID;
    // The bank may send an empty code; a bare slash would read as a cut-off number.
    if (account.bankID && !account.bankID->isEmpty())
        texts.accountLine += QStringLiteral("/") + *account.bankID;
    texts.savedLine = lastSuccess ? QStringLiteral("Z Vur · uloženo ")
                                        + localNumericDateTimeText(*lastSuccess)
                                  : QStringLiteral("Uložený údaj z Vur");
    texts.countLine = QStringLiteral("Pohyby v místní historii: ") + QString::number(transactionCount);
    // Both transfer sums are positive magnitudes, so their sum is the volume moved both ways; with
    // no totals or no transfer the line stays unset.
    if (periodTotals && periodTotals->transferCount >= 1)
        texts.transferLine =
            QStringLiteral("Převody v období: ")
            + formatMoney(periodTotals->transferIn + periodTotals->transferOut, account.currency);
    return texts;
}

} // namespace zorvik
