#pragma once

#include "ui/design/recent_measures.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSizeF>

namespace zorvik {

class VessaFocusRing;

// The role a button plays; only the destructive role changes its look.
enum class VessaButtonRole { None, Cancel, Destructive };

// A push button in one of the application's two looks: primary for the main action of a
// card, sheet or empty state, secondary for every other button. Painted here in full, so
// hover, press, focus, the disabled state and the text size look the same on any desktop.
// The label wraps onto more lines rather than being cut off. A checkable secondary button
// that is checked shows the brand tint and outline.
class VessaButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { Primary, Secondary };

    explicit VessaButton(const QString &text = {}, Kind kind = Kind::Secondary, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    VessaButtonRole role() const { return m_role; }
    void setRole(VessaButtonRole role);
    // A symbol name shown before the label (see VessaSymbols); empty for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    // The colours of the current state, as painted.
    QColor foreground() const;
    QColor fill() const;
    // Opacity of the press/hover wash over the fill (black for primary, brand for secondary).
    qreal washOpacity() const;
    QColor border() const;
    qreal borderWidth() const;
    bool showsFocusRing() const;

    // Whether the label wraps onto more lines when the button is narrower than it (the
    // default). One that does not is never narrower than its label, and its height never
    // follows its width or its label: for a toolbar, which must not change height with it.
    bool wrapsLabel() const { return m_wrapsLabel; }
    void setWrapsLabel(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrapsLabel; }
    int heightForWidth(int width) const override;

    static constexpr qreal cornerRadius = 9;
    static constexpr qreal horizontalPadding = 12;
    static constexpr qreal verticalPadding = 8;
    static constexpr qreal labelSize = 14;
    static constexpr qreal minimumHeight = 36;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    qreal symbolWidth() const;
    QSizeF labelSizeFor(qreal textWidth) const;
    void textSizeChanged();

    // Shaping the label is the dear part of every layout pass and paint, and layouts ask
    // for the same few widths again and again: the measures of the current font and text.
    struct LabelMeasure {
        QFont font;
        QString text;
        bool known = false;
        qreal natural = 0;
        qreal lineHeight = 0;
        RecentMeasures<qreal, QSizeF> wrapped;
    };
    const LabelMeasure &labelMeasure() const;

    Kind m_kind;
    VessaButtonRole m_role = VessaButtonRole::None;
    QString m_symbol;
    bool m_wrapsLabel = true;
    // Lives in the window, which may go first.
    QPointer<VessaFocusRing> m_ring;
    mutable LabelMeasure m_labelMeasure;
};

class VessaPrimaryButton : public VessaButton {
    Q_OBJECT
public:
    explicit VessaPrimaryButton(const QString &text = {}, QWidget *parent = nullptr)
        : VessaButton(text, Kind::Primary, parent) {}
};

class VessaSecondaryButton : public VessaButton {
    Q_OBJECT
public:
    explicit VessaSecondaryButton(const QString &text = {}, QWidget *parent = nullptr)
        : VessaButton(text, Kind::Secondary, parent) {}
};

} // namespace zorvik
