#pragma once

#include "core/reports/annual_report_screen_model.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {

class PragueDayTick;
class RefreshWhenShown;
class ScreenFrame;
class VessaAdaptiveGridLayout;
class VessaButton;
class VessaCard;
class VessaSensitive;
class VessaSyncEmptyState;

// One calendar year of the active account in one currency at a time: the year's totals,
// a card per month that opens its monthly report, the largest categories and the paid
// services. Figures are made on a worker whenever an input changes and at Prague
// midnight, and not while the screen is hidden.
class AnnualReportScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString loadingText = QStringLiteral("Připravuji roční přehled…");

    AnnualReportScreen(const ViewEnvironment &environment, int year, QWidget *parent = nullptr);
    ~AnnualReportScreen() override;

    // Blue for a difference of zero and above, the expense colour below zero.
    static VessaTheme::Token differenceColor(const Decimal &difference);

    AnnualReportScreenModel &model() { return *m_model; }
    PragueDayTick *dayTick() const { return m_day; }

    ScreenFrame *frame() const { return m_frame; }
    QComboBox *yearPicker() const { return m_year; }
    QComboBox *currencyPicker() const { return m_currency; }
    VessaSyncEmptyState *emptyState() const { return m_empty; }
    // Shown until the first figures come from the worker.
    QLabel *loadingLabel() const { return m_loading; }
    QWidget *reportContent() const { return m_content; }
    QLabel *coverageLabel() const { return m_coverage; }
    VessaCard *totalsCard() const { return m_totals; }
    QWidget *monthGrid() const { return m_grid; }
    VessaCard *categoriesCard() const { return m_categories; }
    VessaCard *servicesCard() const { return m_services; }
    VessaButton *moreServicesButton() const { return m_more; }
    VessaSensitive *privacyCover() const { return m_cover; }

Q_SIGNALS:
    // The user picked another year.
    void yearChosen(int year);
    // "Otevřít report" of a month card.
    void openMonth(const zorvik::ReserveMonth &month);

private:
    void readInputs();
    void present();
    void fillYears();
    void fillCurrencies();
    void fillTotals();
    void fillMonths();
    void fillCategories();
    void fillServices();
    QWidget *monthCard(const AnnualReportScreenModel::MonthCard &card);
    void openCategory(const MonthlyReport::CategoryTotal &row);

    ViewEnvironment m_environment;
    AnnualReportScreenModel *m_model;
    PragueDayTick *m_day;
    RefreshWhenShown *m_gate = nullptr;
    ScreenFrame *m_frame = nullptr;
    QComboBox *m_year = nullptr;
    VessaSyncEmptyState *m_empty = nullptr;
    QLabel *m_loading = nullptr;
    bool m_figuresShown = false;
    QWidget *m_content = nullptr;
    QComboBox *m_currency = nullptr;
    QLabel *m_coverage = nullptr;
    VessaCard *m_totals = nullptr;
    QVBoxLayout *m_totalRows = nullptr;
    QWidget *m_grid = nullptr;
    VessaAdaptiveGridLayout *m_gridLayout = nullptr;
    VessaCard *m_categories = nullptr;
    QVBoxLayout *m_categoryRows = nullptr;
    VessaCard *m_services = nullptr;
    QVBoxLayout *m_serviceRows = nullptr;
    QLabel *m_noServices = nullptr;
    VessaButton *m_more = nullptr;
    VessaSensitive *m_cover = nullptr;
};

} // namespace zorvik
