#pragma once

#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QList>
#include <QString>

namespace zorvik::test {

// One look of a widget: appearance, text size and privacy mode.
struct Look {
    QString name = QStringLiteral("light");
    VessaAppearance appearance = VessaAppearance::Light;
    VessaTextSize textSize = VessaTextSize::Standard;
    bool privacy = false;
};

// Every look a finished widget is checked in: both appearances, the three text sizes
// and privacy on.
inline QList<Look> everyLook()
{
    return {{QStringLiteral("light"), VessaAppearance::Light, VessaTextSize::Standard, false},
            {QStringLiteral("dark"), VessaAppearance::Dark, VessaTextSize::Standard, false},
            {QStringLiteral("larger"), VessaAppearance::Light, VessaTextSize::Larger, false},
            {QStringLiteral("largest"), VessaAppearance::Light, VessaTextSize::Largest, false},
            {QStringLiteral("dark-largest"), VessaAppearance::Dark, VessaTextSize::Largest, false},
            {QStringLiteral("private"), VessaAppearance::Dark, VessaTextSize::Standard, true}};
}

// Puts the shared design preferences into `look`. The theme is set as well, so a test
// without an appearance root sees the look too.
inline void applyLook(const Look &look)
{
    VessaAppearancePreferences::shared().setAppearance(look.appearance);
    const auto resolved =
        look.appearance == VessaAppearance::Dark ? VessaResolvedAppearance::Dark : VessaResolvedAppearance::Light;
    VessaTheme::setCurrent(resolved);
    QApplication::setPalette(VessaTheme::palette(resolved));
    VessaTextPreferences::shared().setSize(look.textSize);
    PrivacyPreferences::shared().setEnabled(look.privacy);
    QApplication::processEvents();
}

// Light, standard text, privacy off: what every test starts from and leaves behind.
inline void resetLook()
{
    applyLook(Look{});
}

// Runs `shoot` once in every look with the look's name, then resets the look.
template <typename Shoot>
void inEveryLook(Shoot shoot)
{
    for (const Look &look : everyLook()) {
        applyLook(look);
        shoot(look.name);
    }
    resetLook();
}

} // namespace zorvik::test
