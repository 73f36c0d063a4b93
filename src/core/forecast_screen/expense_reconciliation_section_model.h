#pragma once

#include "core/forecast/expense_reconciliation.h"
#include "core/kit/derived_value.h"
#include "core/tax/reserve_month.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class Clock;
class ExpenseReconciliationIndex;
class PragueDayTick;
class VurAccountsModel;
class VurSyncService;

// The plan-and-actual section: a month's planned payments with their links, statuses and
// suggestions, and the totals per currency. The figures are made on a worker from the
// movements, the subscription entries, the workspace settings, the own accounts and the
// Prague day; the movements' index is made again only when what it depends on changed.
// Main thread only.
class ExpenseReconciliationSectionModel : public QObject {
    Q_OBJECT

public:
    using Occurrence = ExpenseForecast::Occurrence;
    using Item = ExpenseReconciliation::Item;
    using Status = ExpenseReconciliation::Status;

    struct Sources {
        VurSyncService *sync = nullptr;
        AccountWorkspace *workspace = nullptr;
        VurAccountsModel *accounts = nullptr;
        const Clock *clock = nullptr;
    };

    struct Figures {
        std::shared_ptr<const ExpenseReconciliationIndex> index;
        QList<Item> items;
        QList<ExpenseReconciliation::Total> totals;
        // A new index counts even with the same items: the next request builds on it.
        friend bool operator==(const Figures &a, const Figures &b)
        {
            return a.index == b.index && a.items == b.items && a.totals == b.totals;
        }
    };

    // What the review is opened with; every press makes a new one.
    struct MatchRequest {
        QUuid id;
        Occurrence occurrence;
        QUuid scope;
        std::optional<QString> selectedID;
    };

    explicit ExpenseReconciliationSectionModel(const Sources &sources, QObject *parent = nullptr);
    ~ExpenseReconciliationSectionModel() override;

    const ReserveMonth &month() const { return m_month; }
    void setMonth(const ReserveMonth &month);
    // Newest first: the current month and the 23 before it, months with movements, the chosen one.
    QList<ReserveMonth> monthChoices() const;
    static QString monthLabel(const ReserveMonth &month);

    const Figures &figures() const { return m_figures.value(); }
    PragueDayTick *dayTick() const { return m_dayTick; }
    bool isComputing() const { return m_figures.isComputing(); }
    // The first figures are being made: none were published yet.
    bool isLoading() const { return !m_figures.value().index && m_figures.isComputing(); }
    bool hasAccount() const { return activeID().has_value(); }
    // The history the month should be covered by, and what the coverage line says of it.
    DateInterval coverage() const;
    QString coverageText() const;
    // The main row button needs both; the manage button the workspace only.
    bool mainButtonEnabled() const;
    bool manageEnabled() const;

    // Opens the review for the account active now; nothing without one.
    void open(const Occurrence &occurrence, const std::optional<QString> &selectedID);
    const std::optional<MatchRequest> &request() const { return m_request; }
    void closeReview();

    // The figures are made afresh through `schedule` whenever an input changes; by
    // default at once. A screen passes its gate, so a hidden section does no work.
    void setRefreshScheduler(std::function<void()> schedule);
    void refresh();
    // Tests and the first paint: the figures are made inside refresh().
    void setSynchronous(bool synchronous);

    // Row texts.
    static QString statusTitle(Status status);
    static QString dueLine(const Occurrence &occurrence);
    static QString paymentTitle(const VurTransaction &payment);
    static QString suggestionTitle(const VurTransaction &payment);
    static QString differenceLine(const VurTransaction &payment, const Occurrence &occurrence);
    static QString totalsTitle(const ReserveMonth &month);
    static QString countLine(const ExpenseReconciliation::Total &total);

    static inline const QString explanation = QStringLiteral(
        "Termíny a očekávané částky vycházejí z dnešního nastavení nákladů a potvrzených aktivních předplatných. "
        "Nejde o historicky uložený rozpočet. Návrhy porovnávají platby ve stejné měně nejvýše 7 dní před nebo po "
        "termínu; potvrzení je vždy na tobě.");
    static inline const QString noAccount = QStringLiteral("Vyber účet pro porovnání výdajů.");
    static inline const QString emptyTitle = QStringLiteral("Žádný plánovaný termín v tomto měsíci");
    static inline const QString emptyMessage = QStringLiteral(
        "Přidej pravidelný náklad ve Výhledu nebo potvrď předplatné a nastav jeho interval. Starší propojení "
        "najdeš ve správě.");
    static inline const QString staleWarning = QStringLiteral(
        "Plán, platba nebo její dostupnost se od potvrzení změnily. Spojení znovu zkontroluj; do potvrzených "
        "součtů jej nepočítáme.");
    static inline const QString choosePayment = QStringLiteral("Vybrat platbu…");
    static inline const QString editLink = QStringLiteral("Upravit propojení…");
    static inline const QString manage = QStringLiteral("Spravovat propojení…");
    static inline const QString planned = QStringLiteral("Plánováno");
    static inline const QString confirmed = QStringLiteral("Potvrzené platby");

Q_SIGNALS:
    void monthChanged();
    void figuresChanged();
    // A computation started or ended, whether or not the figures changed.
    void isComputingChanged();
    void requestChanged();
    // Workspace or history availability, or the active account.
    void availabilityChanged();

private:
    std::optional<QUuid> activeID() const;
    void inputsChanged();

    Sources m_sources;
    ReserveMonth m_month;
    std::optional<MatchRequest> m_request;
    DerivedValue<Figures> m_figures;
    PragueDayTick *m_dayTick;
    std::function<void()> m_schedule;
};

} // namespace zorvik
