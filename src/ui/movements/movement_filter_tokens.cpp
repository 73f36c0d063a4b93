/*
 * Shows the active filter criteria as removable chips. Each MovementFilterChip paints a rounded
 * capsule with its elided title and a cross icon, and sizes itself from font metrics and the
 * shared text-size factor. MovementFilterTokens replaces all of its chips whenever the token list
 * changes and lays them out in an adaptive grid. It turns a click on any chip into remove with
 * that chip's kind, and hides itself while there are no tokens.
 */
#include "ui/movements/movement_filter_tokens.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/vessa_adaptive_grid_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <QtMath>

namespace zorvik {

MovementFilterChip::MovementFilterChip(const MovementFilterToken &token, QWidget *parent)
    : QAbstractButton(parent), m_kind(token.kind)
{
    setText(token.title);
    const QString label = QStringLiteral("Odebrat filtr: ") + token.title;
    // The identifier comes from the token kind, so two tokens of the same kind would share an
    // identifier.
    vessaSetIdentifier(this, QStringLiteral("movement-token-") + rawValue(token.kind), label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(this, textSize);
}

QSize MovementFilterChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal factor = VessaTextPreferences::shared().factor();
    // Example: padding 10, title advance 80, cross 9 at factor 1 gives 10+10+80+6+9 = 115 before
    // rounding up. The 6 is the gap before the cross.
    const qreal width = 2 * horizontalPadding + metrics.horizontalAdvance(text()) + 6 + crossSize * factor;
    // Height is twice the vertical padding plus the taller of the text line and the scaled cross.
    const qreal height = 2 * verticalPadding + std::max(metrics.height(), crossSize * factor);
    return {qCeil(width), qCeil(height)};
}

// A zero minimum width lets the grid squeeze the chip. paintEvent then elides the title to fit.
QSize MovementFilterChip::minimumSizeHint() const { return {0, sizeHint().height()}; }

void MovementFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath capsule;
    // A radius of half the height turns both ends into semicircles.
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, isDown() ? VessaTheme::hover() : VessaTheme::inset());
    const qreal cross = crossSize * VessaTextPreferences::shared().factor();
    // The cross sits against the right padding, vertically centred. The text gets the width left
    // of it, less the same 6-pixel gap used in sizeHint.
    const QRectF crossRect(bounds.right() - horizontalPadding - cross, bounds.center().y() - cross / 2, cross, cross);
    const QRectF textRect(horizontalPadding, 0, crossRect.left() - 6 - horizontalPadding, bounds.height());
    painter.setPen(VessaTheme::text());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
    const QIcon icon = VessaSymbols::icon(QStringLiteral("xmark"), VessaTheme::secondaryText(), qCeil(cross));
    icon.paint(&painter, crossRect.toAlignedRect());
}

// Grid columns run from 170 to 260 pixels wide, with a 6-pixel gap both ways.
MovementFilterTokens::MovementFilterTokens(QWidget *parent) : QWidget(parent), m_grid(new VessaAdaptiveGridLayout(minimumColumn, maximumColumn, gap, gap))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QWidget(this);
    grid->setLayout(m_grid);
    outer->addWidget(grid);
    vessaSensitive(grid);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The widget starts hidden and only appears once setTokens receives a non-empty list.
    hide();
}

void MovementFilterTokens::setTokens(const QList<MovementFilterToken> &tokens)
{
    // An equal list leaves the existing chips untouched instead of rebuilding them.
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    // Later: the click of a chip is what removes its filter.
    for (MovementFilterChip *chip : std::as_const(m_chips)) {
        // Removing and hiding first takes the old chips out of the layout and out of sight at
        // once. deleteLater defers destruction to the event loop, so a chip whose own click led
        // here is not destroyed while its signal is still running.
        m_grid->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    QWidget *grid = m_grid->parentWidget();
    for (const MovementFilterToken &token : tokens) {
        auto *chip = new MovementFilterChip(token, grid);
        // The kind is captured by value, so each chip emits its own kind.
        connect(chip, &QAbstractButton::clicked, this, [this, kind = token.kind] { Q_EMIT remove(kind); });
        m_grid->addWidget(chip);
        m_chips.append(chip);
    }
    // No tokens hides the widget, so it takes no room. updateGeometry makes the parent layout pick
    // up the new grid height.
    setVisible(!tokens.isEmpty());
    updateGeometry();
}

MovementFilterChip *MovementFilterTokens::chip(MovementFilterToken::Kind kind) const
{
    // Returns the first chip of that kind, or null if none is shown.
    for (MovementFilterChip *chip : m_chips)
        if (chip->kind() == kind)
            return chip;
    return nullptr;
}

} // namespace zorvik
