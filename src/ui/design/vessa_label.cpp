#include "ui/design/vessa_label.h"

#include "ui/design/vessa_text_preferences.h"

#include <QCache>
#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>

namespace zorvik {

namespace {

// A shape on a screen's resolution and a width: the width asked for a height, or the
// widest the label may be for its hints.
struct SharedKey {
    VessaLabel::Shape shape;
    int dpi = 0;
    int width = 0;
    bool operator==(const SharedKey &) const = default;
};

size_t qHash(const SharedKey &key, size_t seed = 0)
{
    const VessaLabel::Shape &s = key.shape;
    return qHashMulti(seed, s.text, s.font, s.wordWrap, int(s.format), int(s.alignment), s.indent, s.margin,
                      s.contents.left(), s.contents.top(), s.contents.right(), s.contents.bottom(), s.minimum.width(),
                      s.minimum.height(), s.frame, int(s.interaction), key.dpi, key.width);
}

// Widgets live on the main thread only. Bounded: a long list of distinct texts only
// pushes out the oldest measures.
constexpr qsizetype sharedMeasures = 4096;

QCache<SharedKey, int> &sharedHeights()
{
    static QCache<SharedKey, int> cache(sharedMeasures);
    return cache;
}

QCache<SharedKey, VessaLabel::Hints> &sharedHints()
{
    static QCache<SharedKey, VessaLabel::Hints> cache(sharedMeasures);
    return cache;
}

// The measure another label of the same shape took, else `measure`'s, kept for the next.
template <typename Value, typename Measure>
Value sharedMeasure(QCache<SharedKey, Value> &cache, SharedKey key, Measure measure)
{
    if (const Value *shared = cache.object(key))
        return *shared;
    Value value = measure();
    cache.insert(std::move(key), new Value(value));
    return value;
}

} // namespace

VessaLabel::Shape VessaLabel::shape() const
{
    return {text(),      font(),      wordWrap(),        textFormat(),          alignment(),
            indent(),    margin(),    contentsMargins(), minimumSize(),         frameWidth(),
            textInteractionFlags()};
}

bool VessaLabel::sharesMeasures(const Shape &shape) const
{
    if (shape.text.isEmpty() || buddy())
        return false;
    return shape.format == Qt::PlainText || (shape.format == Qt::AutoText && !Qt::mightBeRichText(shape.text));
}

void VessaLabel::follow(Shape now) const
{
    if (now == m_shape)
        return;
    m_shape = std::move(now);
    m_heights.clear();
    m_hintWidth = -1;
}

int VessaLabel::heightForWidth(int width) const
{
    follow(shape());
    if (const int *known = m_heights.find(width))
        return *known;
    const auto measure = [this, width] { return QLabel::heightForWidth(width); };
    const int height = sharesMeasures(m_shape)
                           ? sharedMeasure(sharedHeights(), SharedKey{m_shape, logicalDpiY(), width}, measure)
                           : measure();
    m_heights.add(width, height);
    return height;
}

VessaLabel::Hints VessaLabel::hints() const
{
    // As the label's own hints: measured in the font its style gives it.
    ensurePolished();
    follow(shape());
    if (!sharesMeasures(m_shape))
        return {QLabel::sizeHint(), QLabel::minimumSizeHint()};
    if (m_hintWidth == maximumWidth())
        return m_hints;
    m_hints = sharedMeasure(sharedHints(), SharedKey{m_shape, logicalDpiY(), maximumWidth()}, [this]() -> Hints {
        // Both from one measure, as the label makes them.
        const QSize minimum = QLabel::minimumSizeHint();
        return {QLabel::sizeHint(), minimum};
    });
    m_hintWidth = maximumWidth();
    return m_hints;
}

QSize VessaLabel::sizeHint() const
{
    return hints().size;
}

QSize VessaLabel::minimumSizeHint() const
{
    return hints().minimum;
}

QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    auto *label = new VessaLabel(text);
    vessaStyleLabel(label, size, color, weight);
    return label;
}

void vessaStyleLabel(QLabel *label, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
}

QString vessaWrappedText(const QString &text)
{
    // A day is one or two digits and a dot, followed by a month in words or in digits.
    static const QRegularExpression dayBeforeMonth(QStringLiteral(R"((?<!\d)(\d{1,2}\.) (?=\p{Ll}|\d{1,2}\.))"));
    QString shown = text;
    return shown.replace(dayBeforeMonth, QStringLiteral("\\1\u00A0"));
}

} // namespace zorvik
