/*
 * Builds the "Vzhled" settings section: a segmented appearance picker, a text-size combo box and a
 * privacy toggle, each followed by a note. Both pickers are tied two ways to preference objects.
 * vessaKeepInStep pushes the preference into the control with its signals blocked. The control's
 * index change writes back to the preference. Position in the appearances and textSizes lists is
 * the only bridge between control index and enum value, so each list's order must match the labels
 * it is paired with.
 */
#include "ui/integrations/appearance_settings_card.h"

#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/integrations/settings_section_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace zorvik {

namespace {

// The order matches the three segment labels, so control index 0 means System, 1 Light and 2 Dark.
const QList<VessaAppearance> appearances{VessaAppearance::System, VessaAppearance::Light, VessaAppearance::Dark};
// The order matches the combo box items, so index 1 ("Větší · 125 %") maps to
// VessaTextSize::Larger.
const QList<VessaTextSize> textSizes{VessaTextSize::Standard, VessaTextSize::Larger, VessaTextSize::Largest};

} // namespace

AppearanceSettingsCard::AppearanceSettingsCard(const ViewEnvironment &environment, QWidget *parent) : QWidget(parent)
{
    auto *body = settingsSectionBody();
    auto *rows = body->layout();

    QStringList keys;
    // The keys are the raw values of the same list, so labels, keys and enum values line up by
    // position.
    for (VessaAppearance appearance : appearances)
        keys << vessaAppearanceRawValue(appearance);
    m_appearance = new VessaSegmentedControl(
        {QStringLiteral("Podle systému"), QStringLiteral("Světlý"), QStringLiteral("Tmavý")}, keys,
        QStringLiteral("appearance-picker"), QStringLiteral("Vzhled aplikace"), body);
    m_appearance->setMaximumWidth(360);
    rows->addWidget(m_appearance);
    rows->setAlignment(m_appearance, Qt::AlignLeft);
    rows->addWidget(settingsNote(QStringLiteral("Volba platí pro celou aplikaci včetně okna ikony v systémové liště."), body));

    auto *sizeRow = new QWidget(body);
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(12);
    auto *sizeLabel = new VessaLabel(QStringLiteral("Velikost textu"), sizeRow);
    VessaTextPreferences::bindFont(sizeLabel, 13);
    VessaTheme::bindForeground(sizeLabel, VessaTheme::Token::Text);
    m_textSize = new QComboBox(sizeRow);
    vessaSetIdentifier(m_textSize, QStringLiteral("text-size-picker"), sizeLabel->text());
    // Pairing the label with the combo box sends the label's shortcut focus to the picker.
    sizeLabel->setBuddy(m_textSize);
    VessaTextPreferences::bindFont(m_textSize, 13);
    m_textSize->addItems(
        {QStringLiteral("Výchozí · 100 %"), QStringLiteral("Větší · 125 %"), QStringLiteral("Největší · 150 %")});
    sizeLayout->addWidget(sizeLabel);
    sizeLayout->addWidget(m_textSize);
    sizeLayout->addStretch(1);
    rows->addWidget(sizeRow);
    rows->addWidget(settingsNote(QStringLiteral("Zvětší text v aplikaci. Volba se ukládá na tomto počítači; rozepsané "
                                                "formuláře zůstávají otevřené."),
                                 body));

    m_privacy = new PrivacyToggle(false, environment.privacy, body);
    rows->addWidget(m_privacy);
    rows->setAlignment(m_privacy, Qt::AlignLeft);
    rows->addWidget(settingsNote(QStringLiteral("Skryje soukromé údaje a jejich detaily v celé aplikaci. Skryté oblasti "
                                                "nelze upravovat ani kopírovat. Stav se pamatuje i po spuštění aplikace."),
                                 body));
    fillWithSettingsSection(this, QStringLiteral("Vzhled"), body);

    // Both pickers show the shared preferences, which every window follows.
    VessaAppearancePreferences &appearance = VessaAppearancePreferences::shared();
    // Uses the environment's text preferences when one is given, and the shared instance
    // otherwise. Both lambdas keep a reference to whichever was chosen, so it must outlive this
    // card.
    VessaTextPreferences &text = environment.textSize ? *environment.textSize : VessaTextPreferences::shared();
    vessaKeepInStep(m_appearance, "_appearanceChoice", &appearance, &VessaAppearancePreferences::appearanceChanged,
                    [this, &appearance] {
                        const QSignalBlocker blocker(m_appearance);
                        // Blocking stops this index change from reaching the write-back connection
                        // below, so following the preference does not set it again.
                        m_appearance->setCurrentIndex(int(appearances.indexOf(appearance.appearance())));
                    });
    vessaKeepInStep(m_textSize, "_textSizeChoice", &text, &VessaTextPreferences::sizeChanged, [this, &text] {
        const QSignalBlocker blocker(m_textSize);
        // A size missing from the list gives index -1, which leaves the combo box with no choice.
        m_textSize->setCurrentIndex(int(textSizes.indexOf(text.size())));
    });
    connect(m_appearance, &VessaSegmentedControl::currentIndexChanged, this, [&appearance](int index) {
        // Indices outside the list, such as -1, are ignored, so only a listed appearance reaches
        // the preference.
        if (index >= 0 && index < appearances.size())
            appearance.setAppearance(appearances.at(index));
    });
    connect(m_textSize, &QComboBox::currentIndexChanged, this, [&text](int index) {
        // The same bounds check covers a cleared combo box, which reports index -1.
        if (index >= 0 && index < textSizes.size())
            text.setSize(textSizes.at(index));
    });
}

} // namespace zorvik
