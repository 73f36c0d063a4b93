#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

namespace zorvik {

// The four looks a colour resolves for. The user's choice (system, light, dark) and the
// desktop's contrast setting together select one of them (VessaAppearanceRoot).
enum class VessaResolvedAppearance { Light, Dark, HighContrastLight, HighContrastDark };

QString vessaResolvedAppearanceName(VessaResolvedAppearance appearance);
bool vessaIsDark(VessaResolvedAppearance appearance);

// Announces that the current appearance changed; widgets that keep a resolved colour
// (a label's palette) listen here. Painted widgets are repainted by the appearance root.
class VessaThemeChanges : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void appearanceChanged(zorvik::VessaResolvedAppearance appearance);
};

// The one palette of the application. Views take every colour from here, apart from plain
// white, black and transparent. The short accessors resolve for the current appearance,
// which the appearance root keeps up to date; paint code reads them on every paint, so a
// change of appearance recolours everything at the next repaint.
class VessaTheme {
public:
    enum class Token {
        Background, Sidebar, Surface, Inset, Brand, Blue, Steel, Income, Expense, Warning, Info,
        ChartPink, ChartSky, Cyan, Teal, SecondaryText, Border, PrimaryFill, DestructiveFill,
        // Derived tokens.
        ExpenseSoft, WarningSoft, SuccessSoft, InfoSoft, BrandSoft, Success, Muted, Hover, Text,
    };

    static QColor color(Token token, VessaResolvedAppearance appearance);
    static QColor color(Token token) { return color(token, current()); }
    static QString tokenName(Token token);

    static VessaResolvedAppearance current();
    // Only the appearance root (and tests) set this; it announces the change but repaints
    // nothing itself.
    static void setCurrent(VessaResolvedAppearance appearance);
    static VessaThemeChanges &changes();

    // Gives `widget` the token as its text colour (WindowText, Text and ButtonText) and
    // keeps it in step with the appearance.
    static void bindForeground(QWidget *widget, Token token);

    static QColor background() { return color(Token::Background); }
    static QColor sidebar() { return color(Token::Sidebar); }
    static QColor surface() { return color(Token::Surface); }
    static QColor inset() { return color(Token::Inset); }
    static QColor brand() { return color(Token::Brand); }
    static QColor blue() { return color(Token::Blue); }
    static QColor steel() { return color(Token::Steel); }
    static QColor income() { return color(Token::Income); }
    static QColor expense() { return color(Token::Expense); }
    static QColor warning() { return color(Token::Warning); }
    static QColor info() { return color(Token::Info); }
    static QColor chartPink() { return color(Token::ChartPink); }
    static QColor chartSky() { return color(Token::ChartSky); }
    static QColor cyan() { return color(Token::Cyan); }
    static QColor teal() { return color(Token::Teal); }
    static QColor secondaryText() { return color(Token::SecondaryText); }
    static QColor border() { return color(Token::Border); }
    static QColor primaryFill() { return color(Token::PrimaryFill); }
    static QColor destructiveFill() { return color(Token::DestructiveFill); }
    static QColor expenseSoft() { return color(Token::ExpenseSoft); }
    static QColor warningSoft() { return color(Token::WarningSoft); }
    static QColor successSoft() { return color(Token::SuccessSoft); }
    static QColor infoSoft() { return color(Token::InfoSoft); }
    static QColor brandSoft() { return color(Token::BrandSoft); }
    static QColor success() { return color(Token::Success); }
    static QColor muted() { return color(Token::Muted); }
    static QColor hover() { return color(Token::Hover); }
    static QColor text() { return color(Token::Text); }

    // The balance gradient: two fixed colours from the top-left to the bottom-right corner
    // of `rect`, the same in every appearance.
    static QLinearGradient balanceGradient(const QRectF &rect);
    static QColor balanceGradientStart();
    static QColor balanceGradientEnd();

    // The widget palette of a forced appearance, built from the tokens.
    static QPalette palette(VessaResolvedAppearance appearance);

    // `color` at `opacity` of its own alpha; the one way views make a wash of a token.
    static QColor withOpacity(const QColor &color, qreal opacity);

private:
    VessaTheme() = delete;
};

} // namespace zorvik
