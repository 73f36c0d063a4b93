/*
 * Builds the set-aside form and keeps it in step with the tax settings and the sync service. User
 * edits go straight into the settings or the service, and the widgets only mirror them back
 * through signals, with signal blocking where a mirror would write back. The typed reserve amount
 * is a draft. It is reloaded when the month, the account or the stored reserves change. startOver,
 * run on month change, account change and each showing, also clears the service's reserve
 * messages. m_accountKey and m_reserves hold the last seen values, so repeated or unrelated
 * signals leave the user's typing alone.
 */
#include "ui/tax/tax_controls.h"

#include "core/accounts/vur_sync_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/tax/tax_disclaimer.h"
#include "ui/tax/tax_month_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// One string serves as the row label, the entry's accessible name and the field's identifier, so
// all three read the same.
const QString savedLabel = QStringLiteral("Už odloženo (ručně)");

// A history without an account key falls back to a fixed key, so two keyless histories compare as
// the same account.
QString accountKeyOf(const VurSyncService &sync)
{
    return sync.storedHistory().accountKey.value_or(QStringLiteral("demo"));
}

// A label beside a control keeps to one line.
QLabel *rowLabel(const QString &text, VessaTheme::Token color = VessaTheme::Token::Text)
{
    QLabel *label = vessaLabel(text, 14, color);
    label->setWordWrap(false);
    return label;
}

} // namespace

// m_accountKey and m_reserves start from the service's current state. The change handlers compare
// against them to tell real changes from repeats.
TaxControls::TaxControls(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_monthPicker(new TaxMonthPicker(environment, true))
    , m_percent(new QSpinBox)
    , m_percentLabel(rowLabel(QString()))
    , m_basis(new QComboBox)
    , m_explanation(new VessaDisclosureGroup(QStringLiteral("Z čeho odklad počítáme")))
    , m_saved(new QLineEdit)
    , m_save(new VessaPrimaryButton(QStringLiteral("Uložit odklad")))
    , m_error(vessaLabel(QString(), 12, VessaTheme::Token::Warning))
    , m_notice(vessaLabel(QString(), 12, VessaTheme::Token::Steel))
    , m_accountKey(accountKeyOf(*environment.sync))
    , m_reserves(environment.sync->manualReserves())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_monthPicker);

    auto *percentRow = new QHBoxLayout;
    // The spin box clamps any typed percent into 0 to 60, in whole steps.
    m_percent->setRange(0, 60);
    m_percent->setSingleStep(1);
    vessaSetIdentifier(m_percent, QStringLiteral("set-aside-percent"), QStringLiteral("Procento odkladu"));
    VessaTextPreferences::bindFont(m_percent, 14);
    // Each change writes straight to the settings. showSettings blocks this signal while
    // mirroring, so the settings are not written back in a loop.
    connect(m_percent, &QSpinBox::valueChanged, this,
            [this](int value) { m_environment.taxSettings->setPercent(value); });
    percentRow->addWidget(m_percentLabel);
    percentRow->addWidget(m_percent);
    percentRow->addStretch();
    column->addLayout(percentRow);

    auto *basisRow = new QHBoxLayout;
    basisRow->addWidget(rowLabel(QStringLiteral("Z čeho počítat")));
    // Each item stores its basis as an int in the item data. Lookups then go by that value, not by
    // item order.
    for (SetAsideBasis basis : allSetAsideBases)
        m_basis->addItem(TaxViews::basisTitle(basis), static_cast<int>(basis));
    vessaSetIdentifier(m_basis, QStringLiteral("set-aside-basis"), QStringLiteral("Z čeho počítat"));
    VessaTextPreferences::bindFont(m_basis, 14);
    // activated fires only on a user's choice, not on setCurrentIndex from showSettings, so
    // mirroring never writes the settings back.
    connect(m_basis, &QComboBox::activated, this, [this](int index) {
        m_environment.taxSettings->setBasis(static_cast<SetAsideBasis>(m_basis->itemData(index).toInt()));
    });
    basisRow->addWidget(m_basis);
    basisRow->addStretch();
    column->addLayout(basisRow);

    m_explanation->setContent(vessaLabel(QStringLiteral("Čistý pohyb = příjmy \u2212 výdaje. Počítáme všechny korunové "
                                                        "pohyby, i nezařazené. Záporný základ znamená nulový cíl. "
                                                        "Jiné měny nepřevádíme."),
                                         12, VessaTheme::Token::SecondaryText));
    column->addWidget(m_explanation);

    auto *entry = new QWidget;
    entry->setAccessibleName(savedLabel);
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(0, 0, 0, 0);
    entryRow->setSpacing(12);
    entryRow->addWidget(rowLabel(savedLabel));
    m_saved->setPlaceholderText(QStringLiteral("0,00"));
    vessaSetIdentifier(m_saved, QStringLiteral("set-aside-saved"), savedLabel);
    VessaTextPreferences::bindFont(m_saved, 14);
    m_saved->setMinimumWidth(140);
    m_saved->setMaximumWidth(200);
    entryRow->addWidget(m_saved);
    entryRow->addWidget(rowLabel(QStringLiteral("Kč"), VessaTheme::Token::Muted));
    vessaSetIdentifier(m_save, QStringLiteral("save-set-aside"), m_save->text());
    // Saving reports only through the service's messages, which arrive before it returns.
    connect(m_save, &QAbstractButton::clicked, this,
            [this] { m_environment.sync->saveManualReserve(m_environment.taxSettings->month(), m_saved->text()); });
    // Enter saves only while the button is enabled, so the account and local-store check also
    // guards the keyboard path.
    connect(m_saved, &QLineEdit::returnPressed, m_save, [this] {
        if (m_save->isEnabled())
            m_save->click();
    });
    entryRow->addWidget(m_save);
    entryRow->addStretch();
    column->addWidget(entry);

    QLabel *hint = vessaLabel(QStringLiteral("Ruční částka patří účtu a měsíci výše. Slouží jen pro průběh odkládání; "
                                             "peníze nikam nepřevádíme. Pro vynulování ulož 0."),
                              12, VessaTheme::Token::SecondaryText);
    column->addWidget(hint);
    m_error->setObjectName(QStringLiteral("set-aside-error"));
    m_notice->setObjectName(QStringLiteral("set-aside-notice"));
    column->addWidget(m_error);
    column->addWidget(m_notice);
    column->addWidget(new TaxDisclaimer);

    VurSyncService *sync = environment.sync;
    TaxSetAsideSettings *settings = environment.taxSettings;
    connect(settings, &TaxSetAsideSettings::percentChanged, this, &TaxControls::showSettings);
    connect(settings, &TaxSetAsideSettings::basisChanged, this, &TaxControls::showSettings);
    // A month change resets the draft and messages because they belong to one month. Percent and
    // basis changes only repaint.
    connect(settings, &TaxSetAsideSettings::monthChanged, this, &TaxControls::startOver);
    // History and reserve signals go to handlers that first check whether anything relevant
    // changed.
    connect(sync, &VurSyncService::storedHistoryChanged, this, &TaxControls::onStoredHistoryChanged);
    connect(sync, &VurSyncService::manualReservesChanged, this, &TaxControls::onReservesChanged);
    connect(sync, &VurSyncService::reserveErrorChanged, this, &TaxControls::showMessages);
    connect(sync, &VurSyncService::reserveNoticeChanged, this, &TaxControls::showMessages);
    connect(sync, &VurSyncService::accountChanged, this, &TaxControls::updateSaveEnabled);
    connect(sync, &VurSyncService::localStoreAvailableChanged, this, &TaxControls::updateSaveEnabled);
    // These bring the widgets in line with current state. startOver is left to showEvent, which
    // runs it on every showing.
    showSettings();
    showMessages();
    updateSaveEnabled();
}

void TaxControls::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing reloads the draft and clears the messages, so text typed before the form was
    // hidden is dropped.
    startOver();
}

void TaxControls::startOver()
{
    // The typed amount and the messages belonged to the previous month or account.
    m_environment.sync->clearReserveMessages();
    reloadDraft();
}

void TaxControls::reloadDraft()
{
    // The field text is derived from the selected month and the whole reserve map, so it follows a
    // change in either.
    m_saved->setText(TaxViews::reserveDraft(m_environment.taxSettings->month(), m_environment.sync->manualReserves()));
}

void TaxControls::showSettings()
{
    const TaxSetAsideSettings &settings = *m_environment.taxSettings;
    {
        // Blocking stops setValue from emitting valueChanged, which would otherwise write the same
        // percent back into the settings.
        const QSignalBlocker blocker(m_percent);
        m_percent->setValue(settings.percent());
    }
    m_percentLabel->setText(TaxViews::percentLabel(settings.percent()));
    // If no item holds the basis, findData gives -1 and the combo shows no selection.
    m_basis->setCurrentIndex(m_basis->findData(static_cast<int>(settings.basis())));
}

void TaxControls::showMessages()
{
    const VurSyncService &sync = *m_environment.sync;
    // Each label is hidden while its message is absent. A present but empty string still shows the
    // label.
    m_error->setText(sync.reserveError().value_or(QString()));
    m_error->setVisible(sync.reserveError().has_value());
    m_notice->setText(sync.reserveNotice().value_or(QString()));
    m_notice->setVisible(sync.reserveNotice().has_value());
}

void TaxControls::updateSaveEnabled()
{
    const VurSyncService &sync = *m_environment.sync;
    // Saving needs both an active account and an available local store. Without either, the button
    // and the Enter key both stop saving.
    m_save->setEnabled(sync.account().has_value() && sync.localStoreAvailable());
}

void TaxControls::onStoredHistoryChanged()
{
    // Stored history can change without a change of account. Only a new key resets the draft, so a
    // resync of the same account keeps the typed text.
    const QString key = accountKeyOf(*m_environment.sync);
    if (key == m_accountKey)
        return;
    m_accountKey = key;
    // The snapshot is renewed before startOver, so the next reserves signal is compared against
    // the new account's reserves.
    m_reserves = m_environment.sync->manualReserves();
    startOver();
}

void TaxControls::onReservesChanged()
{
    const QMap<QString, Decimal> reserves = m_environment.sync->manualReserves();
    // Only a real change of the map reloads the draft, and messages are left as they are here,
    // unlike in startOver.
    if (reserves == m_reserves)
        return;
    m_reserves = reserves;
    reloadDraft();
}

} // namespace zorvik
