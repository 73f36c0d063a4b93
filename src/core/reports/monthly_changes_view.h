#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/reports/monthly_change_insights.h"
#include "core/tax/reserve_month.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the month-changes card shows, apart from the widgets: the comparison, the
// insights and every text, made from immutable inputs with one `now` (off the main thread).
class MonthlyChangesView {
public:
    MonthlyChangesView() = delete;

    static inline const QString explanationTitle = QStringLiteral("Jak se změny počítají");
    static inline const QString otherCurrenciesPrefix = QStringLiteral("Další měny · ");
    static inline const QString sourceNote =
        QStringLiteral("Výpočty vycházejí z uložených pohybů. Měny se nesčítají, vlastní převody jsou vynechané. "
                       "Načtený rozsah není zárukou úplnosti výpisu. Dnešní den může být neúplný.");
    static inline const QString contributionNote =
        QStringLiteral("Uvádíme největší příspěvky ve směru celkové změny. Ostatní kategorie mohou rozdíl zvyšovat "
                       "i snižovat.");

    // A copy of everything the figures read, taken on the main thread.
    struct Inputs {
        ReserveMonth month{Instant()};
        QList<VurTransaction> transactions;
        QList<CategoryValue> categories;
        QStringList ownAccounts; // IBAN texts
        std::optional<VurAccount> account;
        std::optional<VurDateRange> coverage;
        Instant now;
    };

    struct Contribution {
        PeriodComparison::Change row;
        QString text; // "Jídlo: +120,00 Kč"
        friend bool operator==(const Contribution &, const Contribution &) = default;
    };

    struct Block {
        QString id; // the total's
        QString sentence;
        QList<Contribution> contributions;
        friend bool operator==(const Block &, const Block &) = default;
    };

    struct Figures {
        QString title;
        std::optional<QString> unavailableReason;
        QString primaryCurrency;
        QList<Block> primary;        // the blocks in the primary currency
        QList<Block> others;         // the rest, in order
        int otherCurrencyCount = 0;  // currencies, not blocks
        QString explanation;
        QString periods;             // "Teď: …\nDříve: …"
        DateInterval currentInterval;
        DateInterval previousInterval;
        friend bool operator==(const Figures &, const Figures &) = default;
    };

    static Figures make(const Inputs &inputs);
    // The same from insights made already (the report screen shares their comparison).
    static Figures make(const MonthlyChangeInsights &insights, const ReserveMonth &month,
                        const std::optional<VurAccount> &account, Instant now);

    // "Co se tento měsíc změnilo" for the month of `now`, else "Co se v měsíci změnilo".
    static QString title(const ReserveMonth &month, Instant now);
    // The stored account's currency, else the first insight's, else CZK.
    static QString primaryCurrency(const std::optional<VurAccount> &account,
                                   const QList<MonthlyChangeInsights::Insight> &insights);
    // How many currencies the blocks outside the primary currency have.
    static int otherCurrencyCount(const QList<MonthlyChangeInsights::Insight> &insights, const QString &primary);

    // The tooltips and accessible labels of the two period buttons of a contribution.
    static QString nowTooltip(const PeriodComparison::Change &row);
    static QString earlierTooltip(const PeriodComparison::Change &row);
    static QString nowAccessibleName(const PeriodComparison::Change &row);
    static QString earlierAccessibleName(const PeriodComparison::Change &row);
};

} // namespace zorvik
