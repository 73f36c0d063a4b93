#pragma once

#include "ui/design/vessa_fitting_label.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QPainter;

namespace zorvik {

class PrivacyPreferences;
struct ViewEnvironment;

// A label in the shared text-size step and a theme colour.
QLabel *overviewLabel(const QString &text, qreal baseSize, VessaTheme::Token color,
                      QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

// One line in the box; a text that does not fit starts at the leading edge and ends in "…".
void paintSingleLine(QPainter &painter, const QRectF &box, const QString &text, Qt::Alignment alignment);
QString singleLineText(const QFont &font, qreal width, const QString &text);

// Covers `content` with the privacy mask of the environment's model, without a dismiss line.
void overviewMask(QWidget *content, const ViewEnvironment &environment);

// A text on one line that shrinks down to `minimumScale` of its size to fit its width and
// beyond that ends in "…".
class ShrinkingText : public QWidget {
    Q_OBJECT

public:
    ShrinkingText(const QString &text, qreal baseSize, QFont::Weight weight, VessaTheme::Token color,
                  qreal minimumScale, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(VessaTheme::Token color);
    VessaTheme::Token color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // The font the text is painted in at the current width.
    QFont fittedFont() const;
    QFont fullFont() const;
    // What is painted at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    qreal m_baseSize;
    QFont::Weight m_weight;
    VessaTheme::Token m_color;
    qreal m_minimumScale;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace zorvik
