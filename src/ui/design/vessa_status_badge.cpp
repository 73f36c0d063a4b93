/*
 * Draws a state badge: a symbol label in the badge's colour token, padded inside a rounded
 * rectangle filled with the same token at low opacity. The label paints its own symbol and text;
 * the badge paints only the tint behind it.
 */
#include "ui/design/vessa_status_badge.h"

#include "ui/design/vessa_symbol_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zorvik {

VessaStatusBadge::VessaStatusBadge(const QString &title, const QString &symbol, VessaTheme::Token color,
                                   QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_content(new VessaSymbolLabel(title, symbol, color, QFont::DemiBold, this))
{
    setObjectName(QStringLiteral("status-badge"));
    setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->addWidget(m_content);
    // Maximum across means the badge never grows past its content's size hint, so it stays compact
    // instead of stretching along a row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
}

void VessaStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::withOpacity(VessaTheme::color(m_color), tintOpacity));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace zorvik
