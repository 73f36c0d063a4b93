/*
 * Checks the DashboardPeriod helpers. The list of all periods must hold week, month, quarter and
 * year in that order. Each period must map to its raw string and Czech label, and parsing must
 * accept only the exact raw strings.
 */
#include "core/overview/dashboard_period.h"

#include <QTest>

using namespace zorvik;
using P = DashboardPeriod;

class DashboardPeriodTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void casesRawValuesAndLabels()
    {
        QCOMPARE(allDashboardPeriods(), (QList<P>{P::Week, P::Month, P::Quarter, P::Year}));
        const QStringList raws{QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("quarter"),
                               QStringLiteral("year")};
        const QStringList labels{QStringLiteral("Týden"), QStringLiteral("Měsíc"), QStringLiteral("Čtvrtletí"),
                                 QStringLiteral("Rok")};
        // Index i lines up the period list with the raw and label lists, and parsing each raw
        // string back must return the same period.
        for (int i = 0; i < 4; ++i) {
            const P period = allDashboardPeriods().at(i);
            QCOMPARE(dashboardPeriodRawValue(period), raws.at(i));
            QCOMPARE(dashboardPeriodLabel(period), labels.at(i));
            QCOMPARE(dashboardPeriodFromRawValue(raws.at(i)), std::optional(period));
        }
    }

    // Each row is a near miss that must not parse: a capitalised raw value, a label instead of a
    // raw value, an empty string and a value with a leading space.
    void onlyExactRawValuesBuildAPeriod_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("upper case") << QStringLiteral("Month");
        QTest::newRow("label") << QStringLiteral("Týden");
        QTest::newRow("empty") << QString();
        QTest::newRow("padded") << QStringLiteral(" year");
    }
    void onlyExactRawValuesBuildAPeriod()
    {
        QFETCH(QString, raw);
        QCOMPARE(dashboardPeriodFromRawValue(raw), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(DashboardPeriodTest)
#include "tst_dashboard_period.moc"
