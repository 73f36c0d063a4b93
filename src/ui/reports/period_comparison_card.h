#pragma once

#include "core/reports/period_comparison.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class ComparisonChangeTable;
class VessaCard;

// A finished comparison of a month with the month before in three tables. Computes
// nothing; keeps only the selection of its tables across new comparisons.
class PeriodComparisonCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString incompleteText =
        QStringLiteral("Neúplná nebo nedoložená historie alespoň jednoho období. Rozdíly mohou být způsobené "
                       "chybějícími daty.");

    PeriodComparisonCard(const ViewEnvironment &environment, const PeriodComparison &comparison,
                         QWidget *parent = nullptr);

    void setComparison(const PeriodComparison &comparison);
    const PeriodComparison &comparison() const { return m_comparison; }

    VessaCard *card() const { return m_card; }
    QLabel *explanationLabel() const { return m_explanation; }
    QLabel *periodLabel() const { return m_periods; }
    QLabel *incompleteLabel() const { return m_incomplete; }
    ComparisonChangeTable *totalsTable() const { return m_totals; }
    ComparisonChangeTable *categoryTable() const { return m_categories; }
    ComparisonChangeTable *driversTable() const { return m_drivers; }

private:
    void open(const PeriodComparison::Change &row);

    ViewEnvironment m_environment;
    PeriodComparison m_comparison;
    VessaCard *m_card;
    QLabel *m_explanation;
    QLabel *m_periods;
    QLabel *m_incomplete;
    ComparisonChangeTable *m_totals;
    ComparisonChangeTable *m_categories;
    ComparisonChangeTable *m_drivers;
};

// Opens the movements of `row` over `interval` in the movement browser of the active account.
void openComparisonRow(const ViewEnvironment &environment, const PeriodComparison::Change &row,
                       const DateInterval &interval);

} // namespace zorvik
