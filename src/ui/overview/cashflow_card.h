#pragma once

#include "core/overview/cashflow_series.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_plot.h"

#include <optional>

class QComboBox;

namespace zorvik {

struct ViewEnvironment;

// The painted bars of a cash-flow series: a pair per bucket, the chosen or pointed-at
// bucket full and the others faded, a dashed rule over the active one.
class CashflowChart : public QWidget, public VessaPlotMarkSource {
    Q_OBJECT

public:
    static constexpr qreal labelSize = 12;
    static constexpr qreal fadedOpacity = 0.4;

    explicit CashflowChart(QWidget *parent = nullptr);

    // A changed series drops both choices.
    void setSeries(const CashflowSeries &series);
    const CashflowSeries &series() const { return m_series; }
    std::optional<QString> selectedMonth() const { return m_selected; }
    std::optional<QString> hoveredMonth() const { return m_hovered; }
    void setSelectedMonth(const std::optional<QString> &label);
    std::optional<qsizetype> activeBucket() const;

    QRectF plotRect() const;
    // The bucket's centre, from the plot's left edge.
    double bucketPosition(qsizetype index) const;
    // The ticks and the labels of the vertical axis.
    QList<double> verticalTicks() const;
    // The horizontal labels shown, by bucket position.
    QList<qsizetype> shownLabels() const;
    QList<VessaPlotMark> plotMarks() const override;

Q_SIGNALS:
    void selectedMonthChanged();
    void activeBucketChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    VessaBandScale xScale() const;
    VessaLinearScale yScale() const;
    std::optional<QString> labelAt(double x) const;
    void setHovered(const std::optional<QString> &label);
    qreal axisWidth() const;
    QRectF barRect(qsizetype bucket, bool income) const;

    CashflowSeries m_series;
    std::optional<QString> m_selected;
    std::optional<QString> m_hovered;
};

// The figures of one bucket, laid over the chart beside the active bucket.
class CashflowTooltip : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal tooltipWidth = 204;

    explicit CashflowTooltip(QWidget *parent = nullptr);
    void setBucket(const CashflowBucket &bucket, const QString &currency, bool isDemo);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class QLabel *m_title;
    class QLabel *m_source;
    class QLabel *m_income;
    class QLabel *m_expenses;
    class QLabel *m_difference;
};

// Income against spending over the period, one pair of bars per bucket, with a picker of
// the bucket to describe.
class AnnualCashflowCard : public VessaCard {
    Q_OBJECT

public:
    static constexpr qreal fixedHeight = 330;

    AnnualCashflowCard(const ViewEnvironment &environment, const CashflowSeries &series, QWidget *parent = nullptr);

    void setSeries(const CashflowSeries &series);
    CashflowChart *chart() const { return m_chart; }
    QComboBox *picker() const { return m_picker; }
    CashflowTooltip *tooltip() const { return m_tooltip; }
    QString selectedMonthDescription() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildPicker();
    void syncPicker();
    void placeTooltip();

    CashflowChart *m_chart;
    QComboBox *m_picker;
    CashflowTooltip *m_tooltip;
    QWidget *m_currencyLabel = nullptr;
};

} // namespace zorvik
