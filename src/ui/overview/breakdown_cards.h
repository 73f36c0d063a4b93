#pragma once

#include "core/categories/category_breakdown.h"
#include "core/overview/demo_dashboard_data.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_plot.h"
#include "ui/design/vessa_row_button.h"

#include <optional>

namespace zorvik {

struct ViewEnvironment;

// The ring of a breakdown card: a sector per entry, the total in its hole, and an
// accessible child per sector. Without entries it shows the grey empty ring and a text.
class OverviewRing : public VessaDonutRing, public VessaPlotMarkSource {
    Q_OBJECT

public:
    struct Sector {
        QString label;
        QString value;
    };

    explicit OverviewRing(QWidget *parent = nullptr);

    void setSectors(const QList<Sector> &sectors) { m_sectors = sectors; }
    void setCentre(const QString &total, VessaTheme::Token captionColor, qreal minimumScale);
    void setEmptyText(const QString &text);
    QString centreTotal() const { return m_total; }
    QList<VessaPlotMark> plotMarks() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Sector> m_sectors;
    QString m_total;
    VessaTheme::Token m_captionColor = VessaTheme::Token::Muted;
    qreal m_minimumScale = 0.75;
    QString m_emptyText;
};

// One legend row: dot, title, share and amount; the active row lies on the inset colour.
class BreakdownLegendRow : public VessaRowButton {
    Q_OBJECT

public:
    BreakdownLegendRow(VessaTheme::Token color, const QString &title, const QString &share, const QString &amount,
                       QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Spoken as the row's value: "Vybráno" on the active row of the demo legend.
    void setAccessibleValue(const QString &value);
    QString accessibleValue() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
    QString m_value;
};

VessaTheme::Token demoColorToken(DemoColor color);

// What both ring cards share: the ring, the legend rows and the selection along the
// running total of the plotted values.
class RingBreakdownCard : public VessaDonutCard {
    Q_OBJECT

public:
    OverviewRing *ring() const { return m_ring; }
    const QList<BreakdownLegendRow *> &rows() const { return m_rows; }
    // A click on the active row clears the selection, on another row selects its middle.
    void clickLegend(qsizetype index);

protected:
    RingBreakdownCard(const QString &title, const QString &footer, QWidget *accessory, QWidget *parent);

    void addRow(BreakdownLegendRow *row);
    // The position the highlight follows.
    virtual std::optional<double> position() const { return m_selected; }
    virtual double midpoint(qsizetype index) const = 0;
    virtual void legendClicked() {}
    virtual void activeShown(std::optional<qsizetype>) {}
    std::optional<qsizetype> activeIndex() const;
    void refresh();

    QList<double> m_values;
    std::optional<double> m_selected;

private:
    OverviewRing *m_ring;
    QList<BreakdownLegendRow *> m_rows;
};

// The demo ring of the spending or income shares; shares below 8 % are folded.
class BreakdownCard : public RingBreakdownCard {
    Q_OBJECT

public:
    BreakdownCard(const QString &title, double total, const QList<DemoBreakdown> &segments,
                  QWidget *parent = nullptr);

    const QList<DemoBreakdown> &displayedSegments() const { return m_displayed; }
    std::optional<double> selectedShare() const { return m_selected; }
    std::optional<double> hoveredShare() const { return m_hovered; }
    std::optional<QString> activeID() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::optional<double> position() const override { return m_hovered ? m_hovered : m_selected; }
    double midpoint(qsizetype index) const override;
    void legendClicked() override { m_hovered.reset(); }
    void activeShown(std::optional<qsizetype> active) override;

private:
    QList<DemoBreakdown> m_displayed;
    std::optional<double> m_hovered;
};

// The ring of a stored breakdown; masked in privacy mode.
class LiveCategoryBreakdownCard : public RingBreakdownCard {
    Q_OBJECT

public:
    LiveCategoryBreakdownCard(const ViewEnvironment &environment, const QString &title,
                              const CategoryBreakdown &breakdown, QWidget *parent = nullptr);

    std::optional<double> selectedAmount() const { return m_selected; }
    std::optional<QString> selectedID() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    double midpoint(qsizetype index) const override;

private:
    CategoryBreakdown m_breakdown;
};

} // namespace zorvik
