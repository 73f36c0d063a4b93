#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace zorvik {

// The font made smaller, down to `minimumScale` of its size, until `text` fits `width`.
QFont shrunkToFit(const QFont &font, const QString &text, qreal width, qreal minimumScale);

// One line of selectable text in the shared text-size step that shrinks down to
// `minimumScale` of its font to fit its width and elides only what still does not fit.
// The whole text stays in fullText() and in the tooltip while it is elided.
class VessaFittingLabel final : public QLabel {
    Q_OBJECT

public:
    VessaFittingLabel(qreal baseSize, QFont::Weight weight, qreal minimumScale, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_text; }
    // The font at the text-size step before any shrinking.
    QFont fullFont() const;
    bool isElided() const { return text() != m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_text;
    qreal m_baseSize;
    QFont::Weight m_weight;
    qreal m_minimumScale;
};

} // namespace zorvik
