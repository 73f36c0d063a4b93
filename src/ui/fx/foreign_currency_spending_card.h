/*
 * Declares the panel widget that shows a month's foreign-currency spending in one card and today's
 * CZK estimate of confirmed foreign subscriptions in a second. The computed figures live in a
 * DerivedValue, which tests can drive directly. The inputs behind the latest request are kept as a
 * Request in m_lastRequest. Memberwise equality of Request is what tells refresh whether anything
 * changed. The many getters expose each child widget, so callers and tests can inspect every part
 * of both cards.
 */
#pragma once

#include "core/kit/derived_value.h"
#include "core/reports/foreign_spending_card_view.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <optional>

// These are only declared because the class holds the widgets by pointer, which keeps the full Qt
// widget headers out of this header.
class QComboBox;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace zorvik {

class ForeignSpendingEstimatesModel;
class ForeignSpendingTotalsModel;
class PragueDayTick;
class RefreshWhenShown;
class VessaButton;
class VessaCard;

// The "Moje výdaje" panel: a month's payments in currencies other than CZK per currency,
// their three largest each, and today's CZK estimate of the confirmed foreign
// subscriptions. The figures are made off the main thread, only when an input changed.
class ForeignCurrencySpendingCard : public QWidget {
    Q_OBJECT

public:
    using Figures = ForeignSpendingCardView::Figures;

    explicit ForeignCurrencySpendingCard(const ViewEnvironment &environment, QWidget *parent = nullptr);
    ~ForeignCurrencySpendingCard() override;

    ReserveMonth month() const { return m_month; }
    void setMonth(const ReserveMonth &month);
    std::optional<QString> selectedCurrency() const { return m_selected; }
    const Figures &figures() const { return m_figures.value(); }
    // Tests run the figures synchronously.
    DerivedValue<Figures> &derivedFigures() { return m_figures; }
    // Asks for new figures when an input changed since the last request.
    void refresh();

    // Each getter returns the pointer as held, so it is null for any part that has not been
    // assigned yet.
    QComboBox *monthPicker() const { return m_picker; }
    QLabel *noAccountLabel() const { return m_noAccount; }
    VessaCard *spendingCard() const { return m_spendingCard; }
    QLabel *coverageLabel() const { return m_coverage; }
    QLabel *emptyLabel() const { return m_empty; }
    QTableView *totalsTable() const { return m_totalsTable; }
    VessaButton *movementsButton() const { return m_movements; }
    QLabel *largestHeading() const { return m_largestHeading; }
    QWidget *paymentsList() const { return m_payments; }
    VessaCard *estimateCard() const { return m_estimateCard; }
    QLabel *rateLabel() const { return m_rate; }
    QLabel *noEstimatesLabel() const { return m_noEstimates; }
    QTableView *estimatesTable() const { return m_estimatesTable; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *missingLabel() const { return m_missing; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the figures were last asked for with.
    struct Request {
        // These are compared by value like every other field, so a change in either number alone
        // makes two requests unequal.
        quint64 history = 0;
        quint64 movements = 0;
        QList<SubscriptionEntry> entries;
        QStringList ownAccounts;
        std::optional<VurAccount> account;
        std::optional<CNBDailyRates> packet;
        ReserveMonth month{Instant()};
        Instant day;
        // The defaulted equality compares all eight fields. Two empty optionals compare equal,
        // while an empty optional and a filled one never do.
        friend bool operator==(const Request &, const Request &) = default;
    };

    void buildSpending(QVBoxLayout *column);
    void buildEstimates(QVBoxLayout *column);
    void present(const Figures &figures);
    void showCoverage();
    void showPayments(const ForeignCurrencySpending &spending);
    void showSelection();
    void selectCurrency(const std::optional<QString> &currency);
    void accountKeyMaybeChanged();
    void open(const MovementFilter &filter);
    void applySizes();
    ReserveMonth currentMonth() const;

    ViewEnvironment m_environment;
    ReserveMonth m_month;
    std::optional<QString> m_selected;
    QString m_accountKey;
    // This starts empty. An empty optional never equals a Request, so comparing a fresh Request
    // against it reports a change.
    std::optional<Request> m_lastRequest;
    DerivedValue<Figures> m_figures;
    PragueDayTick *m_day;
    RefreshWhenShown *m_gate;
    ForeignSpendingTotalsModel *m_totalsModel;
    ForeignSpendingEstimatesModel *m_estimatesModel;

    QComboBox *m_picker = nullptr;
    QLabel *m_noAccount = nullptr;
    VessaCard *m_spendingCard = nullptr;
    QLabel *m_coverage = nullptr;
    QLabel *m_empty = nullptr;
    QTableView *m_totalsTable = nullptr;
    VessaButton *m_movements = nullptr;
    QLabel *m_largestHeading = nullptr;
    QWidget *m_payments = nullptr;
    QVBoxLayout *m_paymentRows = nullptr;
    VessaCard *m_estimateCard = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_noEstimates = nullptr;
    QTableView *m_estimatesTable = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_missing = nullptr;
};

} // namespace zorvik
