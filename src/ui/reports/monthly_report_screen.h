#pragma once

#include "core/reports/monthly_report_screen_model.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace zorvik {

class MonthlyCategoryReport;
class MonthlyChangesCard;
class MonthlyServicesReport;
class MovementResultsCard;
class PeriodComparisonCard;
class PragueDayTick;
class RefreshWhenShown;
class ScreenFrame;
class VessaButton;
class VessaCard;
class VessaSensitive;
class VessaSyncEmptyState;

// One calendar month of the active account: the summary with the save actions, the
// totals, the category and service tables, what changed and the comparison with the
// month before. Figures come from the model, made on a worker whenever an input changes
// and at Prague midnight, and not while the screen is hidden.
class MonthlyReportScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString currencyNote =
        QStringLiteral("Měny se nepřepočítávají. Převody jsou mimo příjmy a výdaje. Jde o podklad z místních dat, "
                       "nikoli daňové přiznání.");
    static inline const QString partialNote = QStringLiteral("Rozpracovaný měsíc · včetně dneška");
    static inline const QString loadingText = QStringLiteral("Připravuji report…");

    // Starts with the month of now.
    explicit MonthlyReportScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);
    MonthlyReportScreen(const ViewEnvironment &environment, const ReserveMonth &month, QWidget *parent = nullptr);
    ~MonthlyReportScreen() override;

    MonthlyReportScreenModel &model() { return *m_model; }
    PragueDayTick *dayTick() const { return m_day; }

    ScreenFrame *frame() const { return m_frame; }
    QComboBox *monthPicker() const { return m_month; }
    VessaSyncEmptyState *emptyState() const { return m_empty; }
    // Shown until the first figures come from the worker.
    QLabel *loadingLabel() const { return m_loading; }
    QWidget *reportContent() const { return m_content; }
    VessaCard *summaryCard() const { return m_summary; }
    QLabel *coverageLabel() const { return m_coverage; }
    QLabel *partialLabel() const { return m_partial; }
    VessaButton *pdfButton() const { return m_pdf; }
    VessaButton *csvButton() const { return m_csv; }
    VessaButton *packageButton() const { return m_package; }
    QLabel *noticeLabel() const { return m_notice; }
    MovementResultsCard *totalsCard() const { return m_totals; }
    MonthlyCategoryReport *categoryReport() const { return m_categories; }
    MonthlyServicesReport *servicesReport() const { return m_services; }
    MonthlyChangesCard *changesCard() const { return m_changes; }
    PeriodComparisonCard *comparisonCard() const { return m_comparison; }
    VessaSensitive *privacyCover() const { return m_cover; }

private:
    void buildSummary();
    void readInputs();
    void checkScope();
    void present();
    void fillMonths();
    void showNotice();
    // The bytes are made on the main thread before the dialog opens.
    void run(const std::function<void()> &action);

    ViewEnvironment m_environment;
    MonthlyReportScreenModel *m_model;
    PragueDayTick *m_day;
    RefreshWhenShown *m_gate = nullptr;
    ScreenFrame *m_frame = nullptr;
    QComboBox *m_month = nullptr;
    VessaSyncEmptyState *m_empty = nullptr;
    QLabel *m_loading = nullptr;
    bool m_figuresShown = false;
    QWidget *m_content = nullptr;
    VessaCard *m_summary = nullptr;
    QLabel *m_coverage = nullptr;
    QLabel *m_partial = nullptr;
    VessaButton *m_pdf = nullptr;
    VessaButton *m_csv = nullptr;
    VessaButton *m_package = nullptr;
    QLabel *m_notice = nullptr;
    MovementResultsCard *m_totals = nullptr;
    MonthlyCategoryReport *m_categories = nullptr;
    MonthlyServicesReport *m_services = nullptr;
    MonthlyChangesCard *m_changes = nullptr;
    PeriodComparisonCard *m_comparison = nullptr;
    VessaSensitive *m_cover = nullptr;
    QList<ReserveMonth> m_filledMonths;
};

} // namespace zorvik
