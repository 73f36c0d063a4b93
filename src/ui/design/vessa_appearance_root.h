#pragma once

#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>

namespace zorvik {

class DesktopAppearance;
class PrivacyPreferences;
class VessaTextPreferences;

// Applies the appearance, tint, text size and privacy focus rule to every window of the
// process at once. The application makes one, before its first window.
// - Colours: the user's choice and the desktop (dark/light, contrast) give the resolved
//   appearance every token follows. A forced appearance, or a desktop whose palette
//   disagrees with its own colour scheme, gets our palette on the Fusion style; following
//   the desktop keeps its style and palette, tinted with the brand.
// - Text size: the default font of every window is the body font of the step, so the
//   desktop's standard controls grow with it.
// - Privacy: switching privacy mode on takes keyboard focus out of the active window.
class VessaAppearanceRoot : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VessaResolvedAppearance resolvedAppearance READ resolvedAppearance NOTIFY resolvedAppearanceChanged)

public:
    explicit VessaAppearanceRoot(DesktopAppearance *desktop,
                                 VessaAppearancePreferences *appearance = nullptr,
                                 VessaTextPreferences *text = nullptr,
                                 PrivacyPreferences *privacy = nullptr,
                                 QObject *parent = nullptr);

    static VessaResolvedAppearance resolve(VessaAppearance choice, bool desktopDark, bool highContrast);

    VessaResolvedAppearance resolvedAppearance() const { return m_resolved; }
    bool usesOwnPalette() const { return m_ownPalette; }

    static constexpr qreal bodyTextSize = 14;

Q_SIGNALS:
    void resolvedAppearanceChanged(zorvik::VessaResolvedAppearance appearance);

private:
    void applyAppearance();
    void applyTextSize();
    void onPrivacyChanged(bool enabled);

    QPointer<DesktopAppearance> m_desktop;
    VessaAppearancePreferences *m_appearance;
    VessaTextPreferences *m_text;
    PrivacyPreferences *m_privacy;
    QString m_desktopStyle;
    QPalette m_desktopPalette;
    QFont m_desktopFont;
    VessaResolvedAppearance m_resolved = VessaResolvedAppearance::Light;
    bool m_ownPalette = false;
    bool m_applied = false;
};

} // namespace zorvik
