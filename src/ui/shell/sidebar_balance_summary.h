#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QBoxLayout;
class QLabel;

namespace zorvik {

class VessaSensitive;

// A one-line amount: at its full size when it fits, shrunk down to 80 % when it does
// not, and cut with an ellipsis below that. It never wraps.
class FittedAmountLabel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minimumScale = 0.8;

    explicit FittedAmountLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    // What is painted at the current width: the scale and the possibly cut text.
    qreal shownScale() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont shownFont() const;

    QString m_text;
};

// The stored closing balance of the active account under the account picker, hidden
// behind the privacy mask while privacy mode is on. Assistive tools hear one element,
// "Poslední uložený zůstatek", with the balance as its value.
class SidebarBalanceSummary : public QWidget {
    Q_OBJECT

public:
    static inline const QString accessibleLabel = QStringLiteral("Poslední uložený zůstatek");
    static inline const QString noBalanceValue = QStringLiteral("Zatím bez uloženého zůstatku");
    static inline const QString noBalanceText = QStringLiteral("—");

    explicit SidebarBalanceSummary(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QString balanceText() const;
    QString accessibleValue() const;
    QWidget *content() const { return m_content; }
    FittedAmountLabel *amountLabel() const { return m_amount; }
    VessaSensitive *mask() const { return m_mask; }

    // True while the balance sits under its caption: beside it, it would not fit even shrunk.
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrange();

    ViewEnvironment m_environment;
    QWidget *m_content;
    QBoxLayout *m_row;
    QLabel *m_caption;
    FittedAmountLabel *m_amount;
    VessaSensitive *m_mask;
};

} // namespace zorvik
