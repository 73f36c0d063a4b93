/*
 * Builds the overview's tax card. The top row holds a month picker and a button to the tax screen,
 * with the set-aside progress tile and a fixed note below, all inside one card. The summary comes
 * from the sync service for the month stored in the shared tax settings, so the tile shows
 * whatever month the picker holds. When set-aside inputs change, the registered refresh asks the
 * sync service again and hands the new summary to the tile only; the rest of the card is built
 * once.
 */
#include "ui/overview/dashboard_tax_card.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/tax/set_aside_refresh.h"
#include "ui/tax/tax_month_picker.h"
#include "ui/tax/tax_progress_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Takes the month from the shared tax settings and asks the sync service for that month's
// set-aside. Both environment.taxSettings and environment.sync are dereferenced with no null
// check, so both must be set before a card is built.
SetAsideSummary currentSummary(const ViewEnvironment &environment)
{
    const TaxSetAsideSettings &settings = *environment.taxSettings;
    return environment.sync->setAside(settings.month(), settings);
}

} // namespace

// The tile receives its first summary in the initializer list, so it has figures before any
// refresh runs.
DashboardTaxCard::DashboardTaxCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_card(new VessaCard)
    , m_picker(new TaxMonthPicker(environment, false))
    , m_open(new VessaSecondaryButton(QStringLiteral("Otevřít Daně")))
    , m_tile(new TaxProgressTile(currentSummary(environment), false, environment.privacy))
    , m_note(vessaLabel(note, 12, VessaTheme::Token::SecondaryText))
{
    setObjectName(QStringLiteral("overview-tax"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Uses the class constant of 220 as the card's minimum height.
    m_card->setMinimumCardHeight(minimumHeight);
    layout->addWidget(m_card);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_picker, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    // The button's own label is passed with the identifier, so the accessible name and the visible
    // text are the same words.
    vessaSetIdentifier(m_open, QStringLiteral("overview-open-taxes"), m_open->text());
    row->addWidget(m_open, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(m_tile);
    m_note->setObjectName(QStringLiteral("overview-tax-note"));
    column->addWidget(m_note);
    column->addStretch();
    m_card->setContent(content);

    DashboardNavigation *navigation = environment.navigation;
    // The lambda captures the navigation pointer, not this. With navigation as the context object,
    // Qt drops the connection once navigation is destroyed.
    connect(m_open, &QAbstractButton::clicked, navigation,
            [navigation] { navigation->setSelection(DashboardSection::Taxes); });

    // The month is the tax views' own: the tax screen and this card move together.
    refreshOnSetAsideChanges(this, environment, [this] { refresh(); });
}

void DashboardTaxCard::refresh()
{
    // Only the tile is updated; the picker and the note keep what they were built with.
    m_tile->setSummary(currentSummary(m_environment));
}

} // namespace zorvik
