#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QWidget;

namespace zorvik {

// Maps a numeric domain linearly onto a pixel range; the range may run backwards (a
// vertical axis grows upwards). An empty domain maps everything to the range start.
struct VessaLinearScale {
    double domainMin = 0;
    double domainMax = 1;
    double rangeStart = 0;
    double rangeEnd = 1;

    double map(double value) const;
    double invert(double position) const;
};

// Round axis values (1, 2, 2.5 or 5 times a power of ten) inside [min, max], with as
// many ticks as possible near `desired`. A 2.5 step is used only from 2.5 upwards, so a
// label never needs more than one decimal. Empty for an empty or non-finite range.
QList<double> vessaNiceTicks(double min, double max, int desired);

// Evenly spaced categories (bars) across a pixel range: each category owns a slot of
// `step()` pixels, its band is the slot less the inner padding, centred in it.
struct VessaBandScale {
    int count = 0;
    double rangeStart = 0;
    double rangeEnd = 1;
    // Fraction of a slot left empty between neighbouring bands.
    double paddingInner = 0.2;

    double step() const;
    double bandwidth() const;
    double bandStart(int index) const;
    double center(int index) const;
    // The category whose slot holds `position`; none outside the range.
    std::optional<int> indexAt(double position) const;
};

// One painted mark as assistive tools see it: where it is, what it is and its value.
struct VessaPlotMark {
    QRectF rect;
    QString label;
    QString value;
};

// A painted chart that offers one accessible child per mark. The marks are asked for anew
// whenever a tool reads them, so they always describe what is painted.
class VessaPlotMarkSource {
public:
    virtual ~VessaPlotMarkSource() = default;
    virtual QList<VessaPlotMark> plotMarks() const = 0;

protected:
    // Call from the constructor of the chart widget that derives from this class.
    void enableMarkAccessibility(QWidget *chart);
};

} // namespace zorvik
