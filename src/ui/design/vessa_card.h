#pragma once

#include "ui/design/vessa_theme.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zorvik {

// The container of almost every block of content: a rounded surface with a 16-pixel
// padding, an optional header row (accent bar, title, accessory) above the content.
// Heights are outer heights, padding included.
class VessaCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal padding = 16;
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal spacing = 12;
    static constexpr qreal headerMinimumHeight = 26;
    static constexpr qreal titleSize = 16;

    explicit VessaCard(QWidget *parent = nullptr);

    // A title (an empty text included) gives the card its header row; nullopt removes it.
    void setTitle(const std::optional<QString> &title);
    std::optional<QString> title() const { return m_title; }
    void setMinimumCardHeight(std::optional<qreal> height);
    std::optional<qreal> minimumCardHeight() const { return m_minHeight; }
    void setCardHeight(std::optional<qreal> height);
    std::optional<qreal> cardHeight() const { return m_height; }
    // Paints the balance gradient instead of the surface.
    void setBalance(bool balance);
    bool isBalance() const { return m_balance; }
    // An accent bar before the title and, unless the card shows the balance, a faint wash.
    void setAccent(std::optional<VessaTheme::Token> accent);
    std::optional<VessaTheme::Token> accent() const { return m_accent; }

    // The card takes ownership; a previous widget is deleted.
    void setAccessory(QWidget *accessory);
    QWidget *accessory() const { return m_accessory; }
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    QWidget *headerRow() const { return m_header; }
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildHeader();
    void applyHeights();

    std::optional<QString> m_title;
    std::optional<qreal> m_minHeight;
    std::optional<qreal> m_height;
    bool m_balance = false;
    std::optional<VessaTheme::Token> m_accent;
    QVBoxLayout *m_layout;
    QWidget *m_header = nullptr;
    QWidget *m_accentBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_content;
};

// Wraps `content` in a card without title or accessory.
VessaCard *vessaCard(QWidget *content, std::optional<qreal> minHeight = std::nullopt,
                     std::optional<qreal> height = std::nullopt, bool balance = false,
                     std::optional<VessaTheme::Token> accent = std::nullopt, QWidget *parent = nullptr);

// A 1-pixel rule across the available width between rows of a card or list.
class VessaDivider : public QWidget {
    Q_OBJECT
public:
    explicit VessaDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One slice of a ring chart: its value and the token it is painted in.
struct VessaDonutSegment {
    double value = 0;
    VessaTheme::Token color = VessaTheme::Token::Steel;
    friend bool operator==(const VessaDonutSegment &, const VessaDonutSegment &) = default;
};

// A painted ring chart: one sector per segment, proportional to its value, with a thin gap
// between neighbours. While one segment is active the others are faded.
class VessaDonutRing : public QWidget {
    Q_OBJECT

public:
    // The donut card's proportions; other rings set their own.
    static constexpr qreal defaultInnerRadiusRatio = 0.73;
    static constexpr qreal defaultAngularInset = 1.5;
    static constexpr qreal fadedOpacity = 0.35;

    explicit VessaDonutRing(QWidget *parent = nullptr);

    void setSegments(const QList<VessaDonutSegment> &segments);
    QList<VessaDonutSegment> segments() const { return m_segments; }
    void setActiveIndex(std::optional<int> index);
    std::optional<int> activeIndex() const { return m_active; }
    // The inner radius as a share of the outer one.
    void setInnerRadiusRatio(qreal ratio);
    qreal innerRadiusRatio() const { return m_innerRadiusRatio; }
    // The gap between neighbouring sectors, in pixels along the ring.
    void setAngularInset(qreal inset);
    qreal angularInset() const { return m_angularInset; }

    // The segment under `point` (widget coordinates), if the point lies on the ring.
    std::optional<int> segmentAt(const QPointF &point) const;
    // How far round the ring `point` lies, 0 to 1 clockwise from twelve o'clock, if it
    // lies on the ring.
    std::optional<double> fractionAt(const QPointF &point) const;

    QSize sizeHint() const override { return {144, 144}; }

    QRectF plotRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<VessaDonutSegment> m_segments;
    std::optional<int> m_active;
    qreal m_innerRadiusRatio = defaultInnerRadiusRatio;
    qreal m_angularInset = defaultAngularInset;
};

// The fixed-height card that frames a ring chart, its legend and a footer line.
class VessaDonutCard : public VessaCard {
    Q_OBJECT

public:
    static constexpr qreal fixedCardHeight = 432;
    static constexpr qreal chartSide = 144;
    static constexpr qreal legendHeight = 140;
    static constexpr qreal footerHeight = 26;
    static constexpr qreal footerSize = 12;

    VessaDonutCard(const QString &title, const QString &footer, QWidget *accessory, QWidget *chart, QWidget *legend,
                   QWidget *parent = nullptr);

    void setFooter(const QString &footer);
    QString footer() const;
    QWidget *chart() const { return m_chart; }
    QWidget *legend() const { return m_legend; }
    QWidget *legendArea() const { return m_legendArea; }
    // The footer's box, exactly footerHeight high; the card paints its text, whose second
    // line may run into the upper half of the bottom padding. The card is fixedCardHeight
    // high unless the lines need more (large text): then it grows to hold them.
    QWidget *footerLabel() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitFooter();

    QWidget *m_chart;
    QWidget *m_legend;
    QWidget *m_legendArea;
    QWidget *m_footer = nullptr;
};

} // namespace zorvik
