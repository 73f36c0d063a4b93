/*
 * Sets the process-wide look. At construction it records the desktop's style name, palette and
 * font. Later changes to the desktop, the appearance choice or the text size are rebuilt from
 * those recorded originals. applyAppearance resolves the choice and desktop state into one of four
 * appearances. It then picks either Fusion with the theme palette or the recorded desktop style
 * with a brand-tinted copy of the recorded palette, and repaints every widget. Because the
 * originals are kept, switching back restores the desktop look rather than layering changes.
 * Turning privacy on clears focus in the active window.
 */
#include "ui/design/vessa_appearance_root.h"

#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_style.h"
#include "ui/design/vessa_text_preferences.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace zorvik {

namespace {
const QString fusion = QStringLiteral("fusion");

// The named style under the application's own, which draws what every window shares.
void setStyleNamed(const QString &name)
{
    QStyle *current = QApplication::style();
    // Skips re-creating the style when the wrapper already sits over the requested base, since
    // setting a style restyles every widget.
    if (qobject_cast<VessaStyle *>(current) && VessaStyle::baseName(current).compare(name, Qt::CaseInsensitive) == 0)
        return;
    // A name the factory cannot create leaves the current style in place.
    if (QStyle *style = QStyleFactory::create(name))
        QApplication::setStyle(new VessaStyle(style));
}
} // namespace

VessaAppearanceRoot::VessaAppearanceRoot(DesktopAppearance *desktop, VessaAppearancePreferences *appearance,
                                         VessaTextPreferences *text, PrivacyPreferences *privacy, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_appearance(appearance ? appearance : &VessaAppearancePreferences::shared())
    , m_text(text ? text : &VessaTextPreferences::shared())
    , m_privacy(privacy ? privacy : &PrivacyPreferences::shared())
    , m_desktopStyle(QApplication::style() ? VessaStyle::baseName(QApplication::style()) : fusion)
    , m_desktopPalette(QApplication::palette())
    , m_desktopFont(QApplication::font())
{
    if (m_desktop)
        connect(m_desktop, &DesktopAppearance::changed, this, &VessaAppearanceRoot::applyAppearance);
    connect(m_appearance, &VessaAppearancePreferences::appearanceChanged, this, &VessaAppearanceRoot::applyAppearance);
    connect(m_text, &VessaTextPreferences::sizeChanged, this, &VessaAppearanceRoot::applyTextSize);
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, &VessaAppearanceRoot::onPrivacyChanged);
    // Both run once so the first window opens with the right font and colours.
    applyTextSize();
    applyAppearance();
}

VessaResolvedAppearance VessaAppearanceRoot::resolve(VessaAppearance choice, bool desktopDark, bool highContrast)
{
    const bool dark = choice == VessaAppearance::Dark || (choice == VessaAppearance::System && desktopDark);
    if (highContrast)
        return dark ? VessaResolvedAppearance::HighContrastDark : VessaResolvedAppearance::HighContrastLight;
    return dark ? VessaResolvedAppearance::Dark : VessaResolvedAppearance::Light;
}

void VessaAppearanceRoot::applyAppearance()
{
    // Without a desktop object, darkness is judged from the recorded palette and high contrast
    // counts as off.
    const bool desktopDark = m_desktop ? m_desktop->prefersDark() : desktopPaletteIsDark(m_desktopPalette);
    const bool contrast = m_desktop && m_desktop->highContrast();
    const VessaAppearance choice = m_appearance->appearance();
    const VessaResolvedAppearance resolved = resolve(choice, desktopDark, contrast);
    // Uses our own palette when the user forces an appearance. It also does so when following the
    // desktop whose palette's darkness disagrees with the resolved appearance. Example: System on
    // a desktop reporting dark while its palette is light gets the theme's dark palette on Fusion.
    const bool own = choice != VessaAppearance::System || desktopPaletteIsDark(m_desktopPalette) != vessaIsDark(resolved);
    // Nothing to do when neither the resolved appearance nor the palette source changed since the
    // last run.
    if (m_applied && resolved == m_resolved && own == m_ownPalette)
        return;
    // The signal fires on the first run and on a new resolved appearance. A change of palette
    // source alone repaints without emitting.
    const bool changed = !m_applied || resolved != m_resolved;
    m_applied = true;
    m_resolved = resolved;
    m_ownPalette = own;

    // Set first, because primaryFill() and blue() below read the current tokens.
    VessaTheme::setCurrent(resolved);
    QPalette palette;
    if (own) {
        setStyleNamed(fusion);
        palette = VessaTheme::palette(resolved);
    } else {
        setStyleNamed(m_desktopStyle);
        // Starts from the recorded desktop palette, not the application's current one, so tints
        // from earlier runs never pile up.
        palette = m_desktopPalette;
        // The brand is the tint of selections and links on any desktop.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, VessaTheme::primaryFill());
            palette.setColor(group, QPalette::HighlightedText, Qt::white);
            palette.setColor(group, QPalette::Link, VessaTheme::blue());
        }
    }
    QApplication::setPalette(palette);
    // Painted widgets read the tokens while painting; a palette that happens to stay the
    // same would not repaint them.
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        widget->update();
    if (changed)
        Q_EMIT resolvedAppearanceChanged(resolved);
}

void VessaAppearanceRoot::applyTextSize()
{
    QFont font = m_desktopFont;
    // Only the point size changes, taken from the body size scaled by the text step. Family and
    // other attributes stay the desktop's.
    font.setPointSizeF(VessaTextPreferences::fixedFont(m_text->scaled(bodyTextSize)).pointSizeF());
    QApplication::setFont(font);
}

void VessaAppearanceRoot::onPrivacyChanged(bool enabled)
{
    // Turning privacy off leaves focus where it is.
    if (!enabled)
        return;
    // No hidden value may stay in an active text field.
    if (QWidget *window = QApplication::activeWindow())
        if (QWidget *focus = window->focusWidget())
            focus->clearFocus();
}

} // namespace zorvik
