#pragma once

#include "core/bank/vur_account.h"
#include "core/fx/cnb_daily_rates.h"
#include "core/reports/foreign_currency_spending.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the foreign-spending card shows, apart from the widgets: its figures made from
// immutable inputs (off the main thread) and every text that depends on them.
class ForeignSpendingCardView {
public:
    ForeignSpendingCardView() = delete;

    static constexpr int largestPaymentCount = 3;

    // A copy of everything the figures read, taken on the main thread.
    struct Inputs {
        QList<VurTransaction> transactions;
        QList<SubscriptionEntry> entries;
        QStringList ownAccounts; // IBAN texts
        std::optional<VurAccount> account;
        std::optional<CNBDailyRates> packet;
        ReserveMonth month{Instant()};
        Instant now;
    };

    struct Figures {
        ForeignCurrencySpending spending;
        QList<ReserveMonth> months; // what the picker offers, newest first
        friend bool operator==(const Figures &, const Figures &) = default;
    };

    static Figures make(const Inputs &inputs);

    // The months a picker offers, without those after the current month.
    static QList<ReserveMonth> monthChoices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                            Instant now);
    // "březen 2026".
    static QString monthTitle(const ReserveMonth &month);

    // "Kurz z 13.03.2026"; none without a ticket; the date as stored when it does not read.
    static std::optional<QString> rateLine(const std::optional<CNBDailyRates> &packet);
    static QString monthlyText(const ForeignCurrencySpending::Estimate &estimate);
    static QString czkText(const ForeignCurrencySpending::Estimate &estimate);
    // "Měsíční odhad: …" or "Známá část měsíčního odhadu: …"; none when nothing converted.
    static std::optional<QString> totalLine(const ForeignCurrencySpending &spending);
    // "Bez přepočtu: …"; none when every estimate converted.
    static std::optional<QString> missingLine(const ForeignCurrencySpending &spending);

    // The first three counted payments of the currency, largest first.
    static QList<VurTransaction> largestPayments(const ForeignCurrencySpending &spending, const QString &currency);
    // The selection opens movements only while it names a shown total.
    static bool namesTotal(const ForeignCurrencySpending &spending, const std::optional<QString> &currency);
    static QString paymentDate(const VurTransaction &payment);
    static QString paymentAmount(const VurTransaction &payment);
    static QString paymentAccessibleName(const VurTransaction &payment);
    static QString totalAmount(const ForeignCurrencySpending::Total &total);

    // Both tables: min(n × 38 + 44, 260) points, grown with the text size.
    static qreal tableHeight(qsizetype rows, qreal textFactor);
};

} // namespace zorvik
