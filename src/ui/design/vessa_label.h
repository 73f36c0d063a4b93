#pragma once

#include "ui/design/recent_measures.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace zorvik {

// A QLabel that remembers the sizes it measured. A wrapping label lays out its whole
// text for every height a layout asks for, and layouts ask for the same few widths on
// every pass; the measures are kept while the text, font and spacing stay the same.
// Plain texts also share their measures between labels: a screen made again on every
// visit shows the same texts in the same fonts, and shaping them again would be most of
// its layout.
class VessaLabel : public QLabel {
    Q_OBJECT
public:
    explicit VessaLabel(const QString &text = {}, QWidget *parent = nullptr) : QLabel(text, parent) {}
    explicit VessaLabel(QWidget *parent) : QLabel(parent) {}

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Everything a label's measure of its text depends on.
    struct Shape {
        QString text;
        QFont font;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        QMargins contents;
        QSize minimum;
        int frame = 0;
        Qt::TextInteractionFlags interaction;
        bool operator==(const Shape &) const = default;
    };
    // The hints a label gives.
    struct Hints {
        QSize size;
        QSize minimum;
    };

private:
    Shape shape() const;
    // Keeps `now` as the shape measured, forgetting the measures of another.
    void follow(Shape now) const;
    // Whether another label of the same shape measures the same: plain text only.
    bool sharesMeasures(const Shape &shape) const;
    Hints hints() const;

    mutable Shape m_shape;
    mutable RecentMeasures<int, int> m_heights;
    // The hints last given and the widest width they were measured for; -1: none.
    mutable int m_hintWidth = -1;
    mutable Hints m_hints;
};

// A plain, wrapping text at a base size of the text-size step, in a theme colour; both
// follow the user's text size and appearance.
QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);
// The same look for a label made elsewhere (a subclass of its own).
void vessaStyleLabel(QLabel *label, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);

// A text as a wrapping label shows it: a day number keeps to the month after it
// ("15. prosince", "15. 12."), as Czech typesetting wants. For the shown text only: a text
// that is stored, exported or compared keeps its ordinary spaces.
QString vessaWrappedText(const QString &text);

} // namespace zorvik
