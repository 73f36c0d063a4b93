/*
 * Builds the integrations card: for each sibling application a row with a switch bound to the link
 * preferences and a capsule for its presence, then notes, a disclosure on availability and, when
 * the environment has them, a command-line actions switch with a badge. refreshApp is the one
 * place that reads preferences and presence back into an app's widgets; it runs for each app
 * during construction and whenever the preferences or the links model signal a change for one app.
 * Presence is asked for again through refreshPresence when the program shows the card and when the
 * scene becomes active while the card is visible, and answers arrive through presenceChanged.
 */
#include "ui/integrations/ecosystem_settings_card.h"

#include "core/integrations/ecosystem_link_preferences.h"
#include "core/integrations/ecosystem_links_model.h"
#include "core/integrations/shortcuts_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/integrations/ecosystem_capsule.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/scene_activity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Opacity of the Steel fill for an app that is switched off or not ready, so its capsule reads as
// faint.
constexpr qreal fadedSteel = 0.14;

// Stacks each text as a settings note, 8 apart with no margins, in a parentless widget meant for a
// disclosure group's setContent.
QWidget *disclosureText(const QStringList &texts)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const QString &text : texts)
        column->addWidget(settingsNote(text, content));
    return content;
}

// The cast relies on the section body's layout being a QVBoxLayout, since QLayout has no
// addLayout; each row lands at the body's end, so rows appear in call order.
QHBoxLayout *switchRow(QLayout *rows)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->setAlignment(Qt::AlignVCenter);
    static_cast<QVBoxLayout *>(rows)->addLayout(row);
    return row;
}

} // namespace

EcosystemSettingsCard::EcosystemSettingsCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    auto *body = settingsSectionBody();
    QLayout *rows = body->layout();
    EcosystemLinksModel *links = environment.ecosystemLinks;

    if (links) {
        // Rows follow the order of EcosystemApps::allCases; each toggle and capsule is stored
        // under its app so refreshApp and the accessors can find it.
        for (const EcosystemApp app : EcosystemApps::allCases) {
            QHBoxLayout *row = switchRow(rows);
            auto *toggle = new QCheckBox(EcosystemApps::displayName(app), body);
            vessaSetIdentifier(toggle, QStringLiteral("ecosystem-toggle-") + EcosystemApps::rawValue(app),
                               toggle->text());
            auto *capsule = new EcosystemCapsule(body);
            vessaSetIdentifier(capsule, QStringLiteral("ecosystem-status-") + EcosystemApps::rawValue(app), QString());
            row->addWidget(toggle);
            row->addStretch(1);
            row->addWidget(capsule);
            m_toggles.insert(app, toggle);
            m_capsules.insert(app, capsule);
            // toggled also fires on setChecked, which is why refreshApp sets the box under a
            // QSignalBlocker; otherwise mirroring the stored value would write it straight back to
            // the preferences.
            connect(toggle, &QCheckBox::toggled, this,
                    [links, app](bool on) { links->preferences().setEnabled(on, app); });
            // Called only after both insertions, since refreshApp returns early when no toggle is
            // stored for the app.
            refreshApp(app);
        }
        // Both signals carry the app, so only that app's row is refreshed.
        connect(&links->preferences(), &EcosystemLinkPreferences::enabledChanged, this,
                &EcosystemSettingsCard::refreshApp);
        connect(links, &EcosystemLinksModel::presenceChanged, this, &EcosystemSettingsCard::refreshApp);
    }

    rows->addWidget(settingsNote(QStringLiteral("Propojení jen otevírá druhou appku. Do Billowdesk po kliknutí předáš "
                                                "jen číslo faktury, které zadáš v detailu pohybu; token, zůstatek ani "
                                                "historii neposílám."),
                                 body));
    m_availability = new VessaDisclosureGroup(QStringLiteral("Více o dostupnosti"), 12,
                                              VessaTheme::Token::SecondaryText, body);
    m_availability->setObjectName(QStringLiteral("ecosystem-availability"));
    m_availability->setContent(disclosureText(
        {QStringLiteral("Přepínače povolují odchozí odkazy, samy nic neotevřou. Tidewarden otevřeš bez dalších údajů. "
                        "Billowdesk otevřeš v Pohybech → detail pohybu → přesné číslo faktury. VS není číslo faktury; "
                        "převzít ho můžeš jen s potvrzením. Schéma ani úspěšné předání odkazu nezaručuje existenci "
                        "faktury. Neověřenému nebo jinému klientovi nic neposílám.")}));
    rows->addWidget(m_availability);

    // Without these preferences the toggle and badge stay null, and refreshShortcuts, which
    // dereferences them and the preferences, is neither connected nor called.
    if (ShortcutsPreferences *shortcuts = environment.shortcutsPreferences) {
        QHBoxLayout *row = switchRow(rows);
        m_shortcutsToggle = new QCheckBox(QStringLiteral("Akce z příkazové řádky"), body);
        vessaSetIdentifier(m_shortcutsToggle, QStringLiteral("shortcuts-toggle"), m_shortcutsToggle->text());
        m_shortcutsBadge = new EcosystemCapsule(body);
        m_shortcutsBadge->setText(QStringLiteral("Akce aktivní"));
        m_shortcutsBadge->setColors(VessaTheme::Token::Info, VessaTheme::Token::InfoSoft);
        row->addWidget(m_shortcutsToggle);
        row->addWidget(m_shortcutsBadge);
        // The stretch after the badge keeps switch and badge together on the left, while the app
        // rows push their capsule to the right.
        row->addStretch(1);
        connect(m_shortcutsToggle, &QCheckBox::toggled, this, [shortcuts](bool on) { shortcuts->setEnabled(on); });
        connect(shortcuts, &ShortcutsPreferences::enabledChanged, this, &EcosystemSettingsCard::refreshShortcuts);
        refreshShortcuts();
    }
    rows->addWidget(settingsNote(QStringLiteral("Akce otevřou Zorvik na pohybech podle VS nebo na QR šabloně. Nic "
                                                "nezapisují a QR vyplní až po tvém Použít. Vypnuté akce zůstanou "
                                                "dostupné, jen nic neudělají."),
                                 body));
    m_howItWorks =
        new VessaDisclosureGroup(QStringLiteral("Jak to funguje"), 12, VessaTheme::Token::SecondaryText, body);
    m_howItWorks->setObjectName(QStringLiteral("shortcuts-how-it-works"));
    m_howItWorks->setContent(disclosureText(
        {QStringLiteral("Akce spustíš příkazem zorvik --open-movements-vs VS nebo zorvik --open-qr-template --name "
                        "NÁZEV --amount ČÁSTKA, třeba z klávesové zkratky svého prostředí. Přepínač jen povolí "
                        "spuštění, nic automaticky neotevře."),
         QStringLiteral("Akce nevracejí finanční údaje ani hodnoty pro další kroky; odpoví jen jednou větou."),
         QStringLiteral("Akce otevírají vybrané obrazovky. Finanční údaje zobrazíš přímo ve Zorvik.")}));
    rows->addWidget(m_howItWorks);
    fillWithSettingsSection(this, QStringLiteral("Propojení"), body);

    // Coming back to the application may follow an installation; going away changes nothing.
    if (links && environment.scene)
        connect(environment.scene, &SceneActivity::isActiveChanged, this, [this, links](bool active) {
            // Only activation while the card is visible asks again; deactivation and activation
            // while hidden do nothing.
            if (active && isVisible())
                links->refreshPresence();
        });
}

void EcosystemSettingsCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and are
    // skipped; returning to the application is covered by the scene's activity instead.
    if (m_environment.ecosystemLinks && !event->spontaneous())
        m_environment.ecosystemLinks->refreshPresence();
}

void EcosystemSettingsCard::refreshApp(EcosystemApp app)
{
    const EcosystemLinksModel *links = m_environment.ecosystemLinks;
    QCheckBox *toggle = m_toggles.value(app);
    EcosystemCapsule *capsule = m_capsules.value(app);
    // Toggle and capsule are always inserted together, so a stored toggle implies a stored
    // capsule.
    if (!links || !toggle)
        return;
    const bool enabled = links->preferences().isEnabled(app);
    const EcosystemPresence presence = links->presence(app);
    {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(enabled);
    }
    capsule->setText(EcosystemPresences::statusLabel(presence));
    capsule->setAccessibleName(capsule->text());
    // A switched-off app gets muted text on faint steel whatever its presence; a switched-on,
    // ready app gets income text on the soft success fill; a switched-on app in any other state
    // gets steel text on steel at 0.14.
    if (!enabled)
        capsule->setColors(VessaTheme::Token::Muted, VessaTheme::Token::Steel, fadedSteel);
    else if (presence == EcosystemPresence::ready)
        capsule->setColors(VessaTheme::Token::Income, VessaTheme::Token::SuccessSoft);
    else
        capsule->setColors(VessaTheme::Token::Steel, VessaTheme::Token::Steel, fadedSteel);
}

void EcosystemSettingsCard::refreshShortcuts()
{
    const bool enabled = m_environment.shortcutsPreferences->enabled();
    {
        const QSignalBlocker blocker(m_shortcutsToggle);
        m_shortcutsToggle->setChecked(enabled);
    }
    // The badge shows only while the actions are switched on.
    m_shortcutsBadge->setVisible(enabled);
}

} // namespace zorvik
