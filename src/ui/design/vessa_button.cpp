/*
 * Paints a rounded push button. Its fill, wash, border and label colour come from its kind, role
 * and enabled, hover, pressed, checked and focus state. An optional symbol sits before a label
 * that wraps when space is short. Sizes come from measuring the label in the scaled label font.
 * The natural width and line height are cached per font and text, and wrapped sizes per offered
 * width, so repeated layout queries and paints reuse them. sizeHint asks heightForWidth at the
 * natural width. heightForWidth and paintEvent both subtract padding and the symbol to get the
 * text width, so layout and painting agree. A focus ring is created on first focus. Text-size
 * changes trigger relayout and repaint.
 */
#include "ui/design/vessa_button.h"

#include "ui/design/vessa_focus_ring.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

namespace zorvik {

namespace {
constexpr qreal symbolSpacing = 6;
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;
} // namespace

VessaButton::VessaButton(const QString &text, Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setText(text);
    // Keyboard focus only by Tab: a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    // WA_Hover makes Qt repaint on entering and leaving, which the hover wash depends on.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width starts on, matching the default of m_wrapsLabel.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &VessaButton::textSizeChanged);
}

void VessaButton::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
}

void VessaButton::setRole(VessaButtonRole role)
{
    if (role == m_role)
        return;
    m_role = role;
    update();
}

void VessaButton::setWrapsLabel(bool wraps)
{
    if (wraps == m_wrapsLabel)
        return;
    m_wrapsLabel = wraps;
    QSizePolicy policy = sizePolicy();
    // A non-wrapping button drops height-for-width, so layouts stop asking for a height per width.
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

void VessaButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    // The symbol adds width, so layouts must requery the size hint.
    updateGeometry();
    update();
}

QColor VessaButton::foreground() const
{
    // Precedence: disabled first, then the primary kind, then the destructive role, else the brand
    // colour.
    if (!isEnabled())
        return VessaTheme::secondaryText();
    if (m_kind == Kind::Primary)
        return Qt::white;
    if (m_role == VessaButtonRole::Destructive)
        return VessaTheme::expense();
    return VessaTheme::brand();
}

QColor VessaButton::fill() const
{
    if (!isEnabled())
        return VessaTheme::inset();
    const bool primary = m_kind == Kind::Primary;
    // A secondary toggle that is on stays tinted, like a button held down.
    if (!primary && isChecked())
        return VessaTheme::brandSoft();
    if (m_role == VessaButtonRole::Destructive)
        return primary ? VessaTheme::destructiveFill() : VessaTheme::expenseSoft();
    return primary ? VessaTheme::primaryFill() : VessaTheme::surface();
}

qreal VessaButton::washOpacity() const
{
    if (!isEnabled())
        return 0;
    // A press wash is twice as strong as the hover wash. Disabled buttons get none.
    if (isDown())
        return 0.10;
    if (underMouse())
        return 0.05;
    return 0;
}

QColor VessaButton::border() const
{
    // The focus outline wins. Otherwise an enabled primary button has no visible border, and a
    // checked enabled button gets the brand outline.
    if (hasFocus())
        return VessaTheme::brand();
    if (m_kind == Kind::Primary && isEnabled())
        return Qt::transparent;
    if (isChecked() && isEnabled())
        return VessaTheme::brand();
    return VessaTheme::border();
}

qreal VessaButton::borderWidth() const
{
    return hasFocus() ? 2 : 1;
}

bool VessaButton::showsFocusRing() const
{
    return hasFocus();
}

QFont VessaButton::labelFont() const
{
    return VessaTextPreferences::shared().font(labelSize, QFont::DemiBold);
}

qreal VessaButton::symbolWidth() const
{
    if (m_symbol.isEmpty())
        return 0;
    // The symbol is a square as wide as the font's pixel size, plus spacing only when there is a
    // label beside it.
    return VessaTextPreferences::pixelSize(labelFont()) + (text().isEmpty() ? 0 : symbolSpacing);
}

const VessaButton::LabelMeasure &VessaButton::labelMeasure() const
{
    LabelMeasure &m = m_labelMeasure;
    const QFont font = labelFont();
    const QString label = text();
    // Reused while font and text are unchanged. Any change rebuilds the measure and drops the
    // wrapped sizes with it.
    if (m.known && m.font == font && m.text == label)
        return m;
    const QFontMetricsF metrics(font);
    // An empty label measures 0 wide but keeps a line height, so an icon-only button still gets a
    // text line's height.
    m = LabelMeasure{font, label, true, label.isEmpty() ? 0 : metrics.horizontalAdvance(label), metrics.height(), {}};
    return m;
}

QSizeF VessaButton::labelSizeFor(qreal textWidth) const
{
    const LabelMeasure &measure = labelMeasure();
    if (measure.text.isEmpty())
        return {0, measure.lineHeight};
    // Wrapped measuring is a little wider than the plain advance; a line that fits stays one line.
    if (measure.natural <= textWidth)
        return {measure.natural, measure.lineHeight};
    // Wrapped sizes are remembered per offered width, since layouts ask the same widths
    // repeatedly.
    if (const QSizeF *known = measure.wrapped.find(textWidth))
        return *known;
    const QSizeF bounds = QFontMetricsF(measure.font)
                              .boundingRect(QRectF(0, 0, qMax<qreal>(1, textWidth), 1e6), textFlags, measure.text)
                              .size();
    m_labelMeasure.wrapped.add(textWidth, bounds);
    return bounds;
}

QSize VessaButton::sizeHint() const
{
    const LabelMeasure &measure = labelMeasure();
    // One spare pixel keeps the measured line from wrapping at its own width.
    const qreal textWidth = measure.text.isEmpty() ? 0 : qCeil(measure.natural) + 1;
    // Text, symbol and 12 px padding on each side.
    int width = qCeil(textWidth + symbolWidth() + 2 * horizontalPadding);
    // A button held to one width grows taller instead.
    if (minimumWidth() > 0 && minimumWidth() == maximumWidth())
        width = minimumWidth();
    return QSize(width, heightForWidth(width));
}

QSize VessaButton::minimumSizeHint() const
{
    if (!m_wrapsLabel)
        return sizeHint();
    // Uses the current width, or the hinted width before the first layout.
    const int height = heightForWidth(width() > 0 ? width() : sizeHint().width());
    // A symbol without a label (an icon-only toggle) needs no room for text.
    const qreal textRoom = text().isEmpty() ? 0 : QFontMetricsF(labelFont()).averageCharWidth() * 4;
    // Room for about four average characters, so a wrapping button can shrink far below its hint.
    return QSize(qCeil(2 * horizontalPadding + symbolWidth() + textRoom), height);
}

int VessaButton::heightForWidth(int width) const
{
    // Layouts may offer a whole cell to a button held narrower than it.
    width = qMin(width, maximumWidth());
    // Can go negative at very narrow widths; labelSizeFor then measures at 1 px.
    const qreal textWidth = width - 2 * horizontalPadding - symbolWidth();
    const qreal label = labelSizeFor(textWidth).height();
    // Example: a 17 px line plus 16 px of padding gives 33. If the scaled minimum is 36, the
    // height is 36.
    return qCeil(qMax(label + 2 * verticalPadding, VessaTextPreferences::shared().scaled(minimumHeight)));
}

void VessaButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = rect();
    QPainterPath shape;
    shape.addRoundedRect(outer, cornerRadius, cornerRadius);

    painter.fillPath(shape, fill());
    if (const qreal wash = washOpacity(); wash > 0) {
        // Black darkens the primary fill; the brand tint colours the secondary one.
        const QColor base = m_kind == Kind::Primary ? QColor(Qt::black) : VessaTheme::brand();
        painter.fillPath(shape, VessaTheme::withOpacity(base, wash));
    }
    // A transparent border, on an enabled primary without focus, skips the stroke.
    if (const QColor lineColor = border(); lineColor.alpha() > 0)
        vessaStrokeRoundedRect(painter, outer, cornerRadius, lineColor, borderWidth());

    // Label and symbol, centred together.
    const QFont font = labelFont();
    painter.setFont(font);
    const qreal symbol = symbolWidth();
    const qreal available = outer.width() - 2 * horizontalPadding - symbol;
    const QSizeF label = labelSizeFor(available);
    // The label width is capped to the space available, so the symbol-plus-label block centres
    // within the button.
    const qreal contentWidth = symbol + qMin(label.width(), available);
    const qreal left = outer.left() + (outer.width() - contentWidth) / 2;
    const QColor color = foreground();
    if (!m_symbol.isEmpty()) {
        const qreal side = VessaTextPreferences::pixelSize(font);
        VessaSymbols::paint(&painter, QRectF(left, outer.center().y() - side / 2, side, side), m_symbol, color);
    }
    painter.setPen(color);
    // One extra pixel keeps the label from wrapping at exactly its measured width.
    const QRectF textRect(left + symbol, outer.top() + verticalPadding, qMin(label.width(), available) + 1,
                          outer.height() - 2 * verticalPadding);
    // A single line is drawn centred with 2 px of slack on each side and no wrapping, so small
    // measuring differences cannot push a word onto a second line. Otherwise it uses the same
    // flags as measuring.
    const bool oneLine = label.height() <= QFontMetricsF(font).height();
    painter.drawText(oneLine ? textRect.adjusted(-2, 0, 2, 0) : textRect, oneLine ? int(Qt::AlignCenter) : textFlags, text());
}

void VessaButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // The ring is made only when the button has a parent to place it in; a top-level button gets
    // none.
    if (!m_ring && parentWidget())
        m_ring = new VessaFocusRing(this);
    if (m_ring)
        m_ring->setActive(true);
    update();
}

void VessaButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (m_ring)
        m_ring->setActive(false);
    update();
}

void VessaButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void VessaButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void VessaButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Being enabled changes every colour, so the button repaints.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void VessaButton::textSizeChanged()
{
    updateGeometry();
    update();
}

} // namespace zorvik
