#pragma once

#include "core/kit/derived_value.h"
#include "core/reports/annual_report.h"
#include "core/reports/monthly_report_screen_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

class Clock;

// The annual report screen apart from its widgets: the year and the currency the user
// picked, how many services are listed, the year's report with the year choices and the
// offered currencies (made together off the main thread with one `now`), and the rows
// and texts derived from them for the shown currency. Main thread only.
class AnnualReportScreenModel : public QObject {
    Q_OBJECT

public:
    using Inputs = MonthlyReportScreenModel::Inputs;

    static constexpr int serviceStep = 20;
    static constexpr int topCategoryCount = 5;

    struct Figures {
        int year = 0;
        Instant now;
        std::optional<AnnualReport> report;
        QList<int> years;     // newest first
        QStringList offered;  // ascending, unique
        QString accountCurrency; // "CZK" without an account
        friend bool operator==(const Figures &, const Figures &) = default;
    };

    enum class MonthState { notStarted, noCoverage, partial, loaded };

    struct MonthCard {
        ReserveMonth month{Instant()};
        QString key;   // "yyyy-MM"
        QString title; // "LLLL yyyy"
        MonthState state = MonthState::loaded;
        MovementResultsSummary summary;
        bool blank = false; // rows show "—"
        friend bool operator==(const MonthCard &, const MonthCard &) = default;
    };

    static inline const QString noCategories = QStringLiteral("V uloženém období nejsou položky tohoto typu.");
    static inline const QString noServices = QStringLiteral("V uloženém období nejsou platby nalezeným předplatným.");

    AnnualReportScreenModel(const Clock *clock, int year, QObject *parent = nullptr);
    ~AnnualReportScreenModel() override;

    int year() const { return m_year; }
    // The user's choice: another year lists 20 services again.
    void chooseYear(int year);
    // The stored choice; shown only while the year offers it.
    const QString &currency() const { return m_currency; }
    void chooseCurrency(const QString &code);
    int serviceLimit() const { return m_serviceLimit; }
    void showMoreServices();

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    void refresh();
    void setSynchronous(bool synchronous);
    const Figures &figures() const { return m_figures.value(); }
    // Benches hand it figures made beforehand.
    DerivedValue<Figures> &derivedFigures() { return m_figures; }
    bool hasAccount() const { return m_inputs.account.has_value(); }

    // What the shown figures give for the shown currency.
    QString shownCurrency() const;
    MovementResultsSummary yearSummary() const;
    QList<MonthCard> monthCards() const;
    QList<MonthlyReport::CategoryTotal> topCategories(CategoryKind kind) const;
    // The year's services in the shown currency, all of them.
    QList<MonthlyReport::PaidService> services() const;
    QList<MonthlyReport::PaidService> listedServices() const;
    bool hasMoreServices() const;
    // The row's movements over the year so far, in the shown currency.
    MovementFilter movementFilter(const MonthlyReport::CategoryTotal &row) const;

    static Figures make(const Inputs &inputs, int year, Instant now);
    static QStringList offeredCurrencies(const QString &accountCurrency, const QList<MovementResultsSummary> &totals);
    static QString shownCurrency(const QStringList &offered, const QString &stored,
                                 const std::optional<QString> &accountCurrency);
    // The first entry of the currency, or zeros.
    static MovementResultsSummary summary(const QList<MovementResultsSummary> &totals, const QString &currency);
    static MonthCard monthCard(const MonthlyReport &month, const QString &currency, Instant now);
    static QList<MonthlyReport::CategoryTotal> topCategories(const QList<MonthlyReport::CategoryTotal> &categories,
                                                             const QString &currency, CategoryKind kind);
    // "Souhrn roku 2025 · CZK"; the year without digit grouping.
    static QString totalsTitle(int year, const QString &currency);
    static QString badgeText(MonthState state);
    // "12 plateb · Aktivní"
    static QString serviceLine(const MonthlyReport::PaidService &service);

Q_SIGNALS:
    void yearChanged();
    void currencyChanged();
    void serviceLimitChanged();
    void figuresChanged();

private:
    const Clock *m_clock;
    int m_year;
    QString m_currency = QStringLiteral("CZK");
    int m_serviceLimit = serviceStep;
    Inputs m_inputs;
    DerivedValue<Figures> m_figures;
};

} // namespace zorvik
