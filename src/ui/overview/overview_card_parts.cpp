#include "ui/overview/overview_card_parts.h"

#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/shell/view_environment.h"

#include <QPainter>

namespace zorvik {

QLabel *overviewLabel(const QString &text, qreal baseSize, VessaTheme::Token color, QFont::Weight weight,
                      QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    VessaTextPreferences::bindFont(label, baseSize, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

void overviewMask(QWidget *content, const ViewEnvironment &environment)
{
    new VessaSensitive(content, false, {}, environment.privacy);
}

ShrinkingText::ShrinkingText(const QString &text, qreal baseSize, QFont::Weight weight, VessaTheme::Token color,
                             qreal minimumScale, QWidget *parent)
    : QWidget(parent), m_text(text), m_baseSize(baseSize), m_weight(weight), m_color(color),
      m_minimumScale(minimumScale)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, qOverload<>(&QWidget::update));
}

void ShrinkingText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ShrinkingText::setColor(VessaTheme::Token color)
{
    m_color = color;
    update();
}

void ShrinkingText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont ShrinkingText::fullFont() const
{
    return VessaTextPreferences::shared().font(m_baseSize, m_weight);
}

QFont ShrinkingText::fittedFont() const
{
    const QFont font = fullFont();
    const qreal needed = QFontMetricsF(font).horizontalAdvance(m_text);
    if (needed <= width() || needed <= 0)
        return font;
    const qreal scale = std::max(m_minimumScale, width() / needed);
    return VessaTextPreferences::fixedFont(VessaTextPreferences::pixelSize(font) * scale, m_weight);
}

QSize ShrinkingText::sizeHint() const
{
    const QFontMetricsF metrics(fullFont());
    return QSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(metrics.height()));
}

QSize ShrinkingText::minimumSizeHint() const
{
    return QSize(0, qCeil(QFontMetricsF(fullFont()).height()));
}

void ShrinkingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(fittedFont());
    painter.setPen(VessaTheme::color(m_color));
    painter.setClipRect(rect());
    // Too long even at the smallest size: the start stays readable, the end is cut.
    const bool fits = QFontMetricsF(painter.font()).horizontalAdvance(m_text) <= width();
    painter.drawText(rect(), (fits ? m_alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace zorvik
