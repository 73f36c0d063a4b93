#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QLabel>

namespace zorvik {

// A label of the account screens: the text-size step scales `base`, the colour follows
// the appearance. Wraps unless told otherwise.
QLabel *accountText(const QString &text, qreal base, QFont::Weight weight, VessaTheme::Token color,
                    QWidget *parent = nullptr, bool wrap = true);

// A one-line label that cuts a text too long for its width with "…"; the whole text stays
// its accessible name and tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
};

} // namespace zorvik
