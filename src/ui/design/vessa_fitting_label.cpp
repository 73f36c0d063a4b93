/*
 * Keeps one line of text within the label's width: it first shrinks the font, then elides whatever
 * still overflows. fit() runs again on every resize, on every text change and whenever the shared
 * text size changes. It applies the shrunk font and the elided text, and it puts the whole text in
 * the tooltip only while the text is cut. The size hints are measured in the full font, so layouts
 * still offer the label its natural width.
 */
#include "ui/design/vessa_fitting_label.h"

#include "ui/design/vessa_text_preferences.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

namespace zorvik {

QFont shrunkToFit(const QFont &font, const QString &text, qreal width, qreal minimumScale)
{
    const qreal full = VessaTextPreferences::pixelSize(font);
    QFont fitted = font;
    // Hinted glyphs do not scale exactly, so step down until the text fits or the floor is reached.
    for (qreal scale = 1.0; QFontMetricsF(fitted).horizontalAdvance(text) > width && scale > minimumScale;) {
        scale = std::max(minimumScale, scale - 0.02);
        fitted = VessaTextPreferences::fixedFont(full * scale, QFont::Weight(font.weight()));
    }
    return fitted;
}

VessaFittingLabel::VessaFittingLabel(qreal baseSize, QFont::Weight weight, qreal minimumScale, QWidget *parent)
    : QLabel(parent), m_baseSize(baseSize), m_weight(weight), m_minimumScale(minimumScale)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(fullFont());
    // A new text-size step changes the full font, so both the hints and the fit are out of date.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        fit();
    });
}

void VessaFittingLabel::setFullText(const QString &text)
{
    // The same text again is ignored, which spares a geometry update and a new fit.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    fit();
}

QFont VessaFittingLabel::fullFont() const
{
    return VessaTextPreferences::shared().font(m_baseSize, m_weight);
}

QSize VessaFittingLabel::sizeHint() const
{
    const QFontMetricsF metrics(fullFont());
    const QMargins margins = contentsMargins();
    return QSize(qCeil(metrics.horizontalAdvance(m_text)) + margins.left() + margins.right(),
                 qCeil(metrics.height()) + margins.top() + margins.bottom());
}

QSize VessaFittingLabel::minimumSizeHint() const
{
    // With no minimum width, layouts may narrow the label as far as they need and fit() shrinks
    // and elides the text. The height stays one full-size line.
    return QSize(0, sizeHint().height());
}

void VessaFittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void VessaFittingLabel::fit()
{
    const qreal width = contentsRect().width();
    // Before the label has a width (zero or less), the text is shown whole in the full font, with
    // no shrinking or eliding.
    const QFont fitted = width > 0 ? shrunkToFit(fullFont(), m_text, width, m_minimumScale) : fullFont();
    const QString shown =
        width > 0 ? QFontMetricsF(fitted).elidedText(m_text, Qt::ElideRight, width) : m_text;
    // Only values that changed are set, so a resize that changes nothing leaves the label as it
    // is.
    if (font() != fitted)
        setFont(fitted);
    if (text() != shown)
        setText(shown);
    // The tooltip is empty unless the text is elided.
    setToolTip(shown == m_text ? QString() : m_text);
}

} // namespace zorvik
