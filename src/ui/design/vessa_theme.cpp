/*
 * Maps each colour token to a colour for one of four resolved appearances and keeps the
 * process-wide current appearance. Base tokens come from a table of light and dark values with
 * optional high-contrast overrides; derived tokens are computed in color() from base tokens plus
 * an opacity, so they follow any edit to the table. The current appearance lives in a file-scope
 * variable that every short accessor reads. setCurrent() announces a change through one shared
 * signal object, and bindForeground() listens there to recolour a widget's text. palette() builds
 * a whole widget palette from the same tokens for an appearance passed in.
 */
#include "ui/design/vessa_theme.h"

#include "ui/design/vessa_binding.h"

#include <QWidget>
#include <optional>

namespace zorvik {

namespace {

// Colours are stored as 0xRRGGBB; a high-contrast entry is present only where that look needs its
// own value.
struct Adaptive {
    quint32 light;
    quint32 dark;
    std::optional<quint32> contrastLight;
    std::optional<quint32> contrastDark;

    // A high-contrast look without an override falls back to the plain light or dark value: Blue
    // in HighContrastDark has no contrastDark, so it resolves to 0x8DAAFF.
    QColor resolve(VessaResolvedAppearance appearance) const
    {
        quint32 rgb = light;
        switch (appearance) {
        case VessaResolvedAppearance::Light: rgb = light; break;
        case VessaResolvedAppearance::Dark: rgb = dark; break;
        case VessaResolvedAppearance::HighContrastLight: rgb = contrastLight.value_or(light); break;
        case VessaResolvedAppearance::HighContrastDark: rgb = contrastDark.value_or(dark); break;
        }
        // Splits the packed value into channels with full alpha, e.g. 0x6544B5 gives red 0x65,
        // green 0x44, blue 0xB5.
        return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
};

constexpr std::nullopt_t none = std::nullopt;

// Holds entries only for the base tokens; derived tokens reach the black default here, so color()
// must handle each of them before falling through to this table.
Adaptive base(VessaTheme::Token token)
{
    using T = VessaTheme::Token;
    switch (token) {
    case T::Background: return {0xF3F5FA, 0x141823, none, none};
    case T::Sidebar: return {0xEBEEF7, 0x1B2030, none, none};
    case T::Surface: return {0xFFFFFF, 0x212737, none, none};
    case T::Inset: return {0xEDF0F7, 0x2A3245, none, none};
    case T::Brand: return {0x6544B5, 0xC3ACFF, 0x4E2B9D, 0xDDCDFF};
    case T::Blue: return {0x315ABB, 0x8DAAFF, none, none};
    case T::Steel: return {0x53627C, 0xA7B4CB, none, none};
    case T::Income: return {0x157247, 0x78D4A6, none, none};
    case T::Expense: return {0xB3344A, 0xF394A3, none, none};
    case T::Warning: return {0x925B0B, 0xEDBC70, none, none};
    case T::Info: return {0x2663AD, 0x8ABCF5, none, none};
    case T::ChartPink: return {0xA5458C, 0xDFA5D1, none, none};
    case T::ChartSky: return {0x3A6F98, 0x8BB5D5, none, none};
    case T::Cyan: return {0x08768B, 0x67D6E8, none, none};
    case T::Teal: return {0x10786D, 0x6FD5C5, none, none};
    case T::SecondaryText: return {0x5C6475, 0xB4BED2, 0x3E4657, 0xD9E1EF};
    case T::Border: return {0xDCE1ED, 0x3B465C, 0x7A8599, 0x8F9BB2};
    case T::PrimaryFill: return {0x6544B5, 0x7351BB, 0x4E2B9D, 0x62409F};
    case T::DestructiveFill: return {0xB3344A, 0xAA304A, 0x8B1430, 0x8B1430};
    default: return {0x000000, 0x000000, none, none};
    }
}

// Starts as Light and changes only through setCurrent().
VessaResolvedAppearance g_current = VessaResolvedAppearance::Light;

} // namespace

QString vessaResolvedAppearanceName(VessaResolvedAppearance appearance)
{
    switch (appearance) {
    case VessaResolvedAppearance::Light: return QStringLiteral("light");
    case VessaResolvedAppearance::Dark: return QStringLiteral("dark");
    case VessaResolvedAppearance::HighContrastLight: return QStringLiteral("high-contrast-light");
    case VessaResolvedAppearance::HighContrastDark: return QStringLiteral("high-contrast-dark");
    }
    return {};
}

bool vessaIsDark(VessaResolvedAppearance appearance)
{
    return appearance == VessaResolvedAppearance::Dark || appearance == VessaResolvedAppearance::HighContrastDark;
}

// Example: ExpenseSoft in Light takes Expense 0xB3344A, which is opaque, and multiplies its alpha
// by 0.14, giving the same red at alpha 0.14.
QColor VessaTheme::color(Token token, VessaResolvedAppearance appearance)
{
    using T = Token;
    const bool dark = vessaIsDark(appearance);
    switch (token) {
    case T::ExpenseSoft: return withOpacity(color(T::Expense, appearance), 0.14);
    case T::WarningSoft: return withOpacity(color(T::Warning, appearance), 0.14);
    case T::SuccessSoft: return withOpacity(color(T::Income, appearance), 0.14);
    case T::InfoSoft: return withOpacity(color(T::Info, appearance), 0.14);
    case T::BrandSoft: return withOpacity(color(T::Brand, appearance), 0.13);
    case T::Success: return color(T::Income, appearance);
    case T::Muted: return color(T::SecondaryText, appearance);
    // A wash of white on the dark looks and of black on the light ones, at 4.5% alpha.
    case T::Hover: return withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), 0.045);
    case T::Text: {
        // The desktop's label colour: near-black or near-white, fully opaque when the
        // contrast is raised.
        const bool contrast = appearance == VessaResolvedAppearance::HighContrastLight
            || appearance == VessaResolvedAppearance::HighContrastDark;
        // Example: Text in Light is black at alpha 0.85; in HighContrastLight it is fully opaque
        // black.
        return withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), contrast ? 1.0 : 0.85);
    }
    default: return base(token).resolve(appearance);
    }
}

// Every enumerator has a case; the empty text after the switch is reached only by a value outside
// the enum.
QString VessaTheme::tokenName(Token token)
{
    using T = Token;
    switch (token) {
    case T::Background: return QStringLiteral("background");
    case T::Sidebar: return QStringLiteral("sidebar");
    case T::Surface: return QStringLiteral("surface");
    case T::Inset: return QStringLiteral("inset");
    case T::Brand: return QStringLiteral("brand");
    case T::Blue: return QStringLiteral("blue");
    case T::Steel: return QStringLiteral("steel");
    case T::Income: return QStringLiteral("income");
    case T::Expense: return QStringLiteral("expense");
    case T::Warning: return QStringLiteral("warning");
    case T::Info: return QStringLiteral("info");
    case T::ChartPink: return QStringLiteral("chartPink");
    case T::ChartSky: return QStringLiteral("chartSky");
    case T::Cyan: return QStringLiteral("cyan");
    case T::Teal: return QStringLiteral("teal");
    case T::SecondaryText: return QStringLiteral("secondaryText");
    case T::Border: return QStringLiteral("border");
    case T::PrimaryFill: return QStringLiteral("primaryFill");
    case T::DestructiveFill: return QStringLiteral("destructiveFill");
    case T::ExpenseSoft: return QStringLiteral("expenseSoft");
    case T::WarningSoft: return QStringLiteral("warningSoft");
    case T::SuccessSoft: return QStringLiteral("successSoft");
    case T::InfoSoft: return QStringLiteral("infoSoft");
    case T::BrandSoft: return QStringLiteral("brandSoft");
    case T::Success: return QStringLiteral("success");
    case T::Muted: return QStringLiteral("muted");
    case T::Hover: return QStringLiteral("hover");
    case T::Text: return QStringLiteral("text");
    }
    return {};
}

VessaResolvedAppearance VessaTheme::current()
{
    return g_current;
}

void VessaTheme::setCurrent(VessaResolvedAppearance appearance)
{
    // Returning early keeps listeners from hearing a change that did not happen.
    if (g_current == appearance)
        return;
    g_current = appearance;
    Q_EMIT changes().appearanceChanged(appearance);
}

VessaThemeChanges &VessaTheme::changes()
{
    // Created on first call and never deleted, so the same signal object serves every binding for
    // the life of the process.
    static VessaThemeChanges *instance = new VessaThemeChanges;
    return *instance;
}

void VessaTheme::bindForeground(QWidget *widget, Token token)
{
    // The lambda resolves the token at the appearance current when it runs. Only the Active and
    // Inactive groups are set, so a disabled widget keeps its palette's disabled text colours.
    vessaKeepInStep(widget, "_vessaForegroundBinding", &changes(), &VessaThemeChanges::appearanceChanged, [widget, token] {
        QPalette p = widget->palette();
        const QColor c = color(token);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            p.setColor(QPalette::Active, role, c);
            p.setColor(QPalette::Inactive, role, c);
        }
        widget->setPalette(p);
    });
}

QColor VessaTheme::balanceGradientStart()
{
    return QColor::fromRgb(0x5B, 0x3E, 0xA6);
}

QColor VessaTheme::balanceGradientEnd()
{
    return QColor::fromRgb(0x30, 0x42, 0x80);
}

QLinearGradient VessaTheme::balanceGradient(const QRectF &rect)
{
    // Running from the top-left to the bottom-right corner makes the gradient diagonal; its two
    // stops do not depend on the appearance.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, balanceGradientStart());
    gradient.setColorAt(1.0, balanceGradientEnd());
    return gradient;
}

QColor VessaTheme::withOpacity(const QColor &color, qreal opacity)
{
    QColor c = color;
    // Multiplying keeps a wash of a translucent colour proportional: Text in Light, at alpha 0.85,
    // taken at 0.5 ends at alpha 0.425.
    c.setAlphaF(color.alphaF() * opacity);
    return c;
}

QPalette VessaTheme::palette(VessaResolvedAppearance a)
{
    using T = Token;
    const QColor text = color(T::Text, a);
    const QColor secondary = color(T::SecondaryText, a);
    // The palette is built for the appearance passed in, not for the current one. The Disabled
    // group swaps labels to secondary text, the base, button and highlight fills to Inset, and
    // highlighted text to secondary text. Light, Midlight, Mid, Dark and Shadow map to Surface,
    // Inset and Border in every group.
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor label = disabled ? secondary : text;
        p.setColor(group, QPalette::Window, color(T::Background, a));
        p.setColor(group, QPalette::WindowText, label);
        p.setColor(group, QPalette::Base, disabled ? color(T::Inset, a) : color(T::Surface, a));
        p.setColor(group, QPalette::AlternateBase, color(T::Inset, a));
        p.setColor(group, QPalette::Text, label);
        p.setColor(group, QPalette::PlaceholderText, secondary);
        p.setColor(group, QPalette::Button, disabled ? color(T::Inset, a) : color(T::Surface, a));
        p.setColor(group, QPalette::ButtonText, label);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Light, color(T::Surface, a));
        p.setColor(group, QPalette::Midlight, color(T::Inset, a));
        p.setColor(group, QPalette::Mid, color(T::Border, a));
        p.setColor(group, QPalette::Dark, color(T::Border, a));
        p.setColor(group, QPalette::Shadow, color(T::Border, a));
        p.setColor(group, QPalette::Highlight, disabled ? color(T::Inset, a) : color(T::PrimaryFill, a));
        p.setColor(group, QPalette::HighlightedText, disabled ? secondary : QColor(Qt::white));
        p.setColor(group, QPalette::ToolTipBase, color(T::Surface, a));
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Link, color(T::Blue, a));
        p.setColor(group, QPalette::LinkVisited, color(T::Brand, a));
    }
    return p;
}

} // namespace zorvik
