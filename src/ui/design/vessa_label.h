#pragma once

#include "ui/design/recent_measures.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace zorvik {

// A QLabel that remembers the heights it measured. A wrapping label lays out its whole
// text for every height a layout asks for, and layouts ask for the same few widths on
// every pass; the measures are kept while the text, font and spacing stay the same.
class VessaLabel : public QLabel {
    Q_OBJECT
public:
    explicit VessaLabel(const QString &text = {}, QWidget *parent = nullptr) : QLabel(text, parent) {}

    int heightForWidth(int width) const override;

private:
    struct Shape {
        QString text;
        QFont font;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        QMargins contents;
        bool operator==(const Shape &) const = default;
    };
    Shape shape() const;

    mutable Shape m_shape;
    mutable RecentMeasures<int, int> m_heights;
};

// A plain, wrapping text at a base size of the text-size step, in a theme colour; both
// follow the user's text size and appearance.
QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);
// The same look for a label made elsewhere (a subclass of its own).
void vessaStyleLabel(QLabel *label, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);

} // namespace zorvik
