#pragma once

#include "core/tax/reserve_month.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zorvik {

class AnnualReportScreen;
class MonthlyReportScreen;
class VessaSegmentedControl;

// The reports section: the monthly report of one month or the annual overview of one
// year, with the month and the year both start from. The shown screen is made anew each
// time its segment is shown and whenever the month changes, so its own choices start
// afresh; the year chosen in the annual screen stays here.
class FinanceReportsScreen final : public QWidget {
    Q_OBJECT

public:
    enum class Period { month, year };

    explicit FinanceReportsScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    Period period() const { return m_period; }
    void setPeriod(Period period);
    const ReserveMonth &month() const { return m_month; }
    int year() const { return m_year; }
    // Shows the monthly report of `month`.
    void openMonth(const ReserveMonth &month);

    VessaSegmentedControl *periodPicker() const { return m_picker; }
    // Null while the other one is shown.
    MonthlyReportScreen *monthlyScreen() const;
    AnnualReportScreen *annualScreen() const;

private:
    void showPeriod();

    ViewEnvironment m_environment;
    Period m_period = Period::month;
    ReserveMonth m_month;
    int m_year;
    VessaSegmentedControl *m_picker;
    QVBoxLayout *m_host;
    QPointer<MonthlyReportScreen> m_monthly;
    QPointer<AnnualReportScreen> m_annual;
};

} // namespace zorvik
