/*
 * Hosts the reports section as a segmented picker over a host layout that holds either a monthly
 * report screen or an annual overview screen. setPeriod and openMonth change the stored period or
 * month and call showPeriod. showPeriod removes and schedules deletion of whichever screen is
 * present, then builds a new one from the stored month or year. The annual screen reports back in
 * two ways: yearChosen only updates the stored year, and openMonth switches to a fresh monthly
 * screen. The picker's width follows the shared text scale.
 */
#include "ui/reports/finance_reports_screen.h"

#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/screen_frame.h"
#include "ui/reports/annual_report_screen.h"
#include "ui/reports/monthly_report_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zorvik {

namespace {

constexpr qreal pickerWidth = 420;
constexpr int pickerTop = 16;

} // namespace

// m_month takes the current instant and m_year the year of that instant in the Prague calendar, so
// both start at today. The picker's segment 0 is the monthly report and segment 1 the annual
// overview.
FinanceReportsScreen::FinanceReportsScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_month(environment.clock->now())
    , m_year(PragueCalendar::fields(environment.clock->now()).year)
    , m_picker(new VessaSegmentedControl({QStringLiteral("Měsíční report"), QStringLiteral("Roční přehled")},
                                         {QStringLiteral("month"), QStringLiteral("year")},
                                         QStringLiteral("reports-period"), QStringLiteral("Přehled reportů")))
{
    vessaSetIdentifier(this, QStringLiteral("screen-reports"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The picker stands above the shown screen, outside its privacy cover, so the other
    // report can be chosen while privacy mode hides the figures.
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(ScreenFrame::margin, pickerTop, ScreenFrame::margin, 0);
    pickerRow->addWidget(m_picker, 0, Qt::AlignHCenter);
    root->addLayout(pickerRow);
    m_host = new QVBoxLayout;
    m_host->setContentsMargins(0, 0, 0, 0);
    root->addLayout(m_host, 1);
    // The picker's maximum width is the base width scaled by the text size. Connecting with the
    // picker as context ties the update to the picker's lifetime.
    const auto applyWidth = [this] {
        m_picker->setMaximumWidth(int(VessaTextPreferences::shared().scaled(pickerWidth)));
    };
    applyWidth();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, m_picker, applyWidth);

    connect(m_picker, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { setPeriod(index == 1 ? Period::year : Period::month); });
    showPeriod();
}

MonthlyReportScreen *FinanceReportsScreen::monthlyScreen() const
{
    return m_monthly;
}

AnnualReportScreen *FinanceReportsScreen::annualScreen() const
{
    return m_annual;
}

void FinanceReportsScreen::setPeriod(Period period)
{
    if (m_period == period)
        return;
    m_period = period;
    showPeriod();
}

void FinanceReportsScreen::openMonth(const ReserveMonth &month)
{
    m_month = month;
    // The period is set directly instead of through setPeriod, so showPeriod rebuilds the monthly
    // screen even when one is already shown.
    m_period = Period::month;
    // A new month is a new screen, with nothing of the one before.
    showPeriod();
}

void FinanceReportsScreen::showPeriod()
{
    // Setting the index can emit currentIndexChanged, and setPeriod then finds the period
    // unchanged and returns.
    m_picker->setCurrentIndex(m_period == Period::year ? 1 : 0);
    // Later: the annual screen asks for a month from inside its own button.
    for (QWidget *shown : {static_cast<QWidget *>(m_monthly.data()), static_cast<QWidget *>(m_annual.data())}) {
        if (!shown)
            continue;
        m_host->removeWidget(shown);
        shown->hide();
        // deleteLater defers destruction to the event loop. An annual screen whose openMonth
        // signal led here therefore still exists while its handler returns.
        shown->deleteLater();
    }
    m_monthly = nullptr;
    m_annual = nullptr;
    if (m_period == Period::month) {
        m_monthly = new MonthlyReportScreen(m_environment, m_month);
        m_host->addWidget(m_monthly);
        return;
    }
    m_annual = new AnnualReportScreen(m_environment, m_year);
    // Only the stored year changes here; the next annual screen built by showPeriod starts from
    // it.
    connect(m_annual, &AnnualReportScreen::yearChosen, this, [this](int year) { m_year = year; });
    connect(m_annual, &AnnualReportScreen::openMonth, this, &FinanceReportsScreen::openMonth);
    m_host->addWidget(m_annual);
}

} // namespace zorvik
