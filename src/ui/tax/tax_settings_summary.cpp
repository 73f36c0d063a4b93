/*
 * Shows the tax set-aside in the settings: a line with the percentage and basis, a line with the
 * month and its manual reserves, and a button that switches the dashboard to the tax section.
 * refresh reads both lines again from the settings and the sync service whenever one of the four
 * connected signals fires. Only the month line sits behind a privacy cover.
 */
#include "ui/tax/tax_settings_summary.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/kit/settings_form_section.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Stacks the labels and the button in this order; the button is left-aligned so it is not
// stretched to the column's width.
QWidget *summaryContent(QLabel *settings, QLabel *month, VessaButton *open)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(settings);
    column->addWidget(month);
    column->addWidget(open, 0, Qt::AlignLeft);
    return content;
}

} // namespace

TaxSettingsSummary::TaxSettingsSummary(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_settings(vessaLabel(QString(), 14, VessaTheme::Token::Text))
    , m_month(vessaLabel(QString(), 12, VessaTheme::Token::Muted))
    , m_open(new VessaSecondaryButton(QStringLiteral("Upravit v Daních")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The section gets its title here and the content built by the helper.
    layout->addWidget(new SettingsFormSection(QStringLiteral("Odklad na daň"), summaryContent(m_settings, m_month, m_open)));
    setObjectName(QStringLiteral("tax-settings-summary"));
    m_settings->setObjectName(QStringLiteral("tax-settings-line"));
    m_month->setObjectName(QStringLiteral("tax-settings-month"));
    vessaSetIdentifier(m_open, QStringLiteral("open-tax-settings"), m_open->text());
    m_open->setSymbol(QStringLiteral("percent"));
    // Only the month and its amount are personal.
    new VessaSensitive(m_month, false, {}, environment.privacy);
    // Selects the section and nothing else: no pending request is set or cleared.
    connect(m_open, &QAbstractButton::clicked, this,
            [this] { m_environment.navigation->setSelection(DashboardSection::Taxes); });

    // Each of the four signals rewrites both lines, even when only one of them is affected.
    TaxSetAsideSettings *settings = environment.taxSettings;
    connect(settings, &TaxSetAsideSettings::percentChanged, this, &TaxSettingsSummary::refresh);
    connect(settings, &TaxSetAsideSettings::basisChanged, this, &TaxSettingsSummary::refresh);
    connect(settings, &TaxSetAsideSettings::monthChanged, this, &TaxSettingsSummary::refresh);
    connect(environment.sync, &VurSyncService::manualReservesChanged, this, &TaxSettingsSummary::refresh);
    refresh();
}

void TaxSettingsSummary::refresh()
{
    const TaxSetAsideSettings &settings = *m_environment.taxSettings;
    // Reads the settings on every call and keeps no copy, so the line cannot fall behind them.
    m_settings->setText(TaxViews::settingsLine(settings.percent(), settings.basis()));
    // The month line combines the settings' month with the sync service's manual reserves, which
    // is why manualReservesChanged also leads here.
    m_month->setText(TaxViews::settingsMonthLine(settings.month(), m_environment.sync->manualReserves()));
}

} // namespace zorvik
