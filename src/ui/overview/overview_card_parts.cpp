/*
 * Shared pieces for overview cards: a label bound to text size and theme, single-line eliding and
 * painting, privacy masking, and ShrinkingText. ShrinkingText is a one-line widget that asks
 * shrunkToFit for a font no smaller than minimumScale of its full size for the current width. If
 * the text still does not fit, it is elided and painted clipped to the widget. The widget repaints
 * on text size and appearance changes. Its size hint is the full-size width, while its minimum
 * width is zero.
 */
#include "ui/overview/overview_card_parts.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/view_environment.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zorvik {

QLabel *overviewLabel(const QString &text, qreal baseSize, VessaTheme::Token color, QFont::Weight weight,
                      QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    VessaTextPreferences::bindFont(label, baseSize, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

// Returns the text unchanged when its advance fits the width; otherwise returns Qt's right-elided
// form within that width.
QString singleLineText(const QFont &font, qreal width, const QString &text)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // A cut glyph reads as a whole word or figure; the ellipsis says something is missing.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void paintSingleLine(QPainter &painter, const QRectF &box, const QString &text, Qt::Alignment alignment)
{
    // Too long even at the smallest size: the start stays readable.
    const QString shown = singleLineText(painter.font(), box.width(), text);
    painter.save();
    painter.setClipRect(box);
    // Alignment is forced to left only when eliding changed the text. The clip keeps overhanging
    // glyphs inside the box, and save/restore gives the caller's painter state back.
    painter.drawText(box, (shown == text ? alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void overviewMask(QWidget *content, const ViewEnvironment &environment)
{
    // Creates a VessaSensitive for the content with the environment's privacy setting; the
    // returned pointer is not stored.
    new VessaSensitive(content, false, {}, environment.privacy);
}

ShrinkingText::ShrinkingText(const QString &text, qreal baseSize, QFont::Weight weight, VessaTheme::Token color,
                             qreal minimumScale, QWidget *parent)
    : QWidget(parent), m_text(text), m_baseSize(baseSize), m_weight(weight), m_color(color),
      m_minimumScale(minimumScale)
{
    // The width expands and the height is fixed: the layout may grant any width and the font
    // shrinks to it, while the height stays one line.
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
    // The font is worked out on each call from the current width, so a resize changes it with no
    // stored state.
    return shrunkToFit(fullFont(), m_text, width(), m_minimumScale);
}

QString ShrinkingText::shownText() const
{
    return singleLineText(fittedFont(), width(), m_text);
}

// The hint is the unshrunk width of the whole text. minimumSizeHint gives zero width, so a layout
// may squeeze the widget and leave the fitting to paint time.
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
    // The full text is passed, so paintSingleLine elides it against the fitted font only when
    // shrinking was not enough.
    paintSingleLine(painter, QRectF(rect()), m_text, m_alignment);
}

} // namespace zorvik
