#pragma once

#include "core/fx/currency_history_series.h"
#include "core/fx/currency_history_view.h"
#include "ui/design/vessa_plot.h"

#include <QWidget>
#include <optional>

namespace zorvik {

// The rate line of one currency over Prague days, with the displayed day marked by a rule
// and a point. Pointing at the chart selects the date under the pointer.
class CurrencyHistoryChart : public QWidget, public VessaPlotMarkSource {
    Q_OBJECT

public:
    static constexpr int chartHeight = 200;

    explicit CurrencyHistoryChart(QWidget *parent = nullptr);

    void setSeries(const QList<CurrencyHistorySeries::Point> &points, const QString &code,
                   std::optional<qsizetype> displayed);
    // Where a point is drawn, in widget coordinates.
    QPointF position(qsizetype index) const;
    QRectF plotRect() const;

    QList<VessaPlotMark> plotMarks() const override;

Q_SIGNALS:
    void dateSelected(zorvik::Instant date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The plot's place and both scales, measured once for all the points of a pass.
    struct Frame {
        QRectF plot;
        VessaLinearScale x;
        VessaLinearScale y;
    };
    Frame frame() const;
    QPointF position(const Frame &frame, qsizetype index) const;
    void select(const QPointF &position);

    QList<CurrencyHistorySeries::Point> m_points;
    QString m_code;
    std::optional<qsizetype> m_displayed;
    CurrencyHistoryView::Range m_domain;
};

} // namespace zorvik
