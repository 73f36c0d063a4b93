#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/kit/derived_value.h"
#include "core/movements/movement_filter.h"
#include "core/reports/monthly_changes_view.h"
#include "core/reports/monthly_report.h"
#include "core/reports/period_comparison.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class Clock;
class MovementNotesModel;

// The monthly report screen apart from its widgets: the month shown, the report, the
// comparison with the month before and the month choices (made together off the main
// thread with one `now`), the package button's state and the three save actions with
// the result line they leave. Main thread only.
class MonthlyReportScreenModel : public QObject {
    Q_OBJECT

public:
    // A copy of everything the figures read, taken on the main thread.
    struct Inputs {
        QList<VurTransaction> transactions;
        QList<CategoryValue> categories;
        QList<SubscriptionEntry> subscriptions;
        QStringList ownAccounts; // IBAN texts
        std::optional<VurAccount> account; // none before the first stored statement
        std::optional<VurDateRange> coverage;
        std::optional<Instant> lastSuccess;
        QString scope = QStringLiteral("demo");
        QString accountLabel = QStringLiteral("Vur účet");
        std::optional<QUuid> activeAccountID;
    };

    struct Figures {
        ReserveMonth month{Instant()};
        Instant now;
        MonthlyReport report;
        // Shared by the comparison card and the month-changes card.
        PeriodComparison comparison;
        MonthlyChangesView::Figures changes;
        // Newest first, none after the month of `now`.
        QList<ReserveMonth> choices;
        friend bool operator==(const Figures &, const Figures &) = default;
    };

    // Renders the report as PDF; throws when it cannot.
    using PdfMaker = std::function<QByteArray(const MonthlyReport &)>;
    // Offers the bytes under the name; calls back with the outcome of a write, never
    // after a cancel.
    using Saver = std::function<void(const QByteArray &data, const QString &name, const QString &type,
                                     std::function<void(bool written)> completion)>;

    static inline const QString pdfFailed =
        QStringLiteral("PDF se nepodařilo připravit. Zkus to znovu nebo použij CSV.");
    static inline const QString reportSaved = QStringLiteral(
        "Report je uložený. Obsahuje místní finanční data; zkontroluj úplnost před předáním účetní.");
    static inline const QString reportNotSaved =
        QStringLiteral("Report se nepodařilo uložit. Zkontroluj volné místo a zkus to znovu.");
    static inline const QString packageSaved =
        QStringLiteral("Balíček je uložený. Soubor doklady.csv propojuje doklady s Vur ID plateb.");
    static inline const QString packageNotSaved = QStringLiteral("Balíček se nepodařilo uložit.");
    static inline const QString packageFailed = QStringLiteral(
        "Balíček se nepodařilo připravit. Zkontroluj dostupnost dokladů a limit 10 000 pohybů / 64 MB. Nic nebylo "
        "vyexportováno.");

    MonthlyReportScreenModel(const Clock *clock, const ReserveMonth &month, MovementNotesModel *notes,
                             QObject *parent = nullptr);
    ~MonthlyReportScreenModel() override;

    const ReserveMonth &month() const { return m_month; }
    // The user's choice: a new month clears the result line.
    void chooseMonth(const ReserveMonth &month);
    const std::optional<QString> &notice() const { return m_notice; }

    const Inputs &inputs() const { return m_inputs; }
    // New inputs make the figures again.
    void setInputs(Inputs inputs);
    // Another account, or the first statement of this one: no result line and the month
    // of now again. The first call only remembers the scope.
    void setScope(const QString &scope, const std::optional<QUuid> &activeAccountID);
    // Makes the figures again with the current `now`.
    void refresh();
    void setSynchronous(bool synchronous);
    const Figures &figures() const { return m_figures.value(); }
    // Benches hand it figures made beforehand.
    DerivedValue<Figures> &derivedFigures() { return m_figures; }
    bool isComputing() const { return m_figures.isComputing(); }
    // Whether a statement of the account is stored, so there is something to report.
    bool hasStatement() const { return m_inputs.account.has_value(); }

    bool packageEnabled() const;

    // Both build every byte before anything is offered; a failure offers nothing.
    void save(bool pdf);
    void savePackage();
    void setPdfMaker(PdfMaker maker);
    void setSaver(Saver saver);

    static QString fileName(const ReserveMonth &month, const QString &kind);
    static QString monthTitle(const ReserveMonth &month);
    // The report's months up to the month of `now`, in the given order.
    static QList<ReserveMonth> monthChoices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                            Instant now);
    static Figures make(const Inputs &inputs, const ReserveMonth &month, Instant now);
    // The row's category (or the uncategorised), direction and currency over the
    // report's interval, through its last second.
    static MovementFilter movementFilter(const MonthlyReport::CategoryTotal &row, const DateInterval &interval,
                                         Instant now);
    // The first row with `id`; none when the selection names no row.
    static std::optional<MonthlyReport::CategoryTotal> selectedRow(const QList<MonthlyReport::CategoryTotal> &rows,
                                                                   const std::optional<QString> &id);
    // min(38 × rows + 44, 300) and min(38 × rows + 44, 250) points, before the text size.
    static qreal categoryTableHeight(qsizetype rows);
    static qreal servicesTableHeight(qsizetype rows);

Q_SIGNALS:
    void monthChanged();
    void noticeChanged();
    void figuresChanged();
    void packageEnabledChanged();

private:
    QByteArray buildPackage(const MonthlyReport &report);
    void setNotice(std::optional<QString> notice);
    void setMonth(const ReserveMonth &month);
    void updatePackageEnabled();

    const Clock *m_clock;
    MovementNotesModel *m_notes;
    ReserveMonth m_month;
    std::optional<QString> m_notice;
    Inputs m_inputs;
    std::optional<std::pair<QString, std::optional<QUuid>>> m_scope;
    bool m_packageEnabled = false;
    PdfMaker m_pdf;
    Saver m_saver;
    DerivedValue<Figures> m_figures;
};

} // namespace zorvik
