/*
 * A labelled month combo, with an optional button for the current month, that reads and writes the
 * month in the tax settings. Choosing an item or pressing the button only sets the month.
 * monthChanged then reaches a RefreshWhenShown gate, which rebuilds the items from the sync
 * service's choices and reselects. Items carry each month's start as seconds, which the activated
 * handler turns back into a month.
 */
#include "ui/tax/tax_month_picker.h"

#include "core/accounts/vur_sync_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/refresh_when_shown.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace zorvik {

namespace {

const QString menuLabel = QStringLiteral("Měsíc odkladu");

} // namespace

TaxMonthPicker::TaxMonthPicker(const ViewEnvironment &environment, bool showsCurrentMonthButton, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_menu(new QComboBox)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *label = vessaLabel(menuLabel, 14, VessaTheme::Token::Text);
    label->setWordWrap(false);
    layout->addWidget(label);
    vessaSetIdentifier(m_menu, QStringLiteral("set-aside-month"), menuLabel);
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    VessaTextPreferences::bindFont(m_menu, 14);
    layout->addWidget(m_menu);
    // activated fires only on a user's choice. The stored seconds become an Instant that falls in
    // the picked month.
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        m_environment.taxSettings->setMonth(ReserveMonth(Instant(m_menu->itemData(index).toDouble())));
    });
    if (showsCurrentMonthButton) {
        m_current = new VessaSecondaryButton(QStringLiteral("Tento měsíc"));
        vessaSetIdentifier(m_current, QStringLiteral("set-aside-current-month"), m_current->text());
        connect(m_current, &QAbstractButton::clicked, this,
                [this] { m_environment.taxSettings->setMonth(ReserveMonth(m_environment.clock->now())); });
        layout->addWidget(m_current);
    }
    layout->addStretch();

    // The choices walk every movement: a hidden picker waits until it is shown.
    auto *gate = new RefreshWhenShown(this, [this] { refresh(); });
    // Both a month change and new transactions can alter the choices, so each asks the gate for a
    // rebuild.
    connect(environment.taxSettings, &TaxSetAsideSettings::monthChanged, gate, &RefreshWhenShown::request);
    connect(environment.sync, &VurSyncService::transactionsChanged, gate, &RefreshWhenShown::request);
    // Filling the combo here gives it items before any signal arrives.
    refresh();
}

void TaxMonthPicker::refresh()
{
    const ReserveMonth selected = m_environment.taxSettings->month();
    const Instant now = m_environment.clock->now();
    // Blocking keeps the clear and refill from emitting index changes to the combo's listeners.
    const QSignalBlocker blocker(m_menu);
    m_menu->clear();
    for (const ReserveMonth &month : m_environment.sync->reserveMonthChoices(selected, now))
        m_menu->addItem(TaxViews::monthTitle(month), month.start().secondsSinceReference());
    // If the selected month is not among the choices, findData gives -1 and the combo shows no
    // selection.
    m_menu->setCurrentIndex(m_menu->findData(selected.start().secondsSinceReference()));
    // The button is disabled while the current month is already selected, since pressing it would
    // set the same month.
    if (m_current)
        m_current->setEnabled(!(selected == ReserveMonth(now)));
}

} // namespace zorvik
