#include "core/movements/movement_filter.h"

#include "foundation/prague_calendar.h"

#include <QTest>

using namespace zorvik;

namespace {

Instant prague(int year, int month, int day, int hour = 0)
{
    return PragueCalendar::dayStart(year, month, day)->addingSeconds(3600.0 * hour);
}

} // namespace

class MovementFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsRestrictNothingAndSpanTheMonthSoFar_data()
    {
        QTest::addColumn<Instant>("now");
        QTest::addColumn<Instant>("monthStart");
        QTest::newRow("mid month") << prague(2026, 6, 14, 10) << prague(2026, 6, 1);
        // 23:30 UTC on 31 March is already April in Prague.
        QTest::newRow("month turns earlier in Prague") << prague(2026, 4, 1, 1) << prague(2026, 4, 1);
        QTest::newRow("first instant") << prague(2026, 1, 1) << prague(2026, 1, 1);
    }
    void defaultsRestrictNothingAndSpanTheMonthSoFar()
    {
        QFETCH(Instant, now);
        QFETCH(Instant, monthStart);
        const MovementFilter filter(now);
        QVERIFY(filter.searchText.isEmpty());
        QCOMPARE(filter.category, MovementFilter::Category::all());
        QCOMPARE(filter.direction, MovementFilter::Direction::All);
        QVERIFY(!filter.currency && !filter.exactVS && !filter.transactionIDs && !filter.documents);
        QVERIFY(!filter.usesDates);
        QCOMPARE(filter.from, monthStart);
        QCOMPARE(filter.through, now);
        QVERIFY(filter.minimumAmount.isEmpty() && filter.maximumAmount.isEmpty());
    }

    void equalityComparesEveryField_data()
    {
        QTest::addColumn<int>("field");
        for (int field = 0; field < 13; ++field)
            QTest::addRow("field %d", field) << field;
    }
    void equalityComparesEveryField()
    {
        QFETCH(int, field);
        const MovementFilter base(prague(2026, 6, 14, 10));
        MovementFilter other = base;
        switch (field) {
        case 0: other.searchText = QStringLiteral("x"); break;
        case 1: other.category = MovementFilter::Category::uncategorized(); break;
        case 2: other.direction = MovementFilter::Direction::Transfers; break;
        case 3: other.currency = QString(); break;
        case 4: other.usesDates = true; break;
        case 5: other.from = other.from.addingSeconds(1); break;
        case 6: other.through = other.through.addingSeconds(-1); break;
        case 7: other.minimumAmount = QStringLiteral(" "); break;
        case 8: other.maximumAmount = QStringLiteral("0"); break;
        case 9: other.exactVS = QString(); break;
        case 10: other.transactionIDs = QSet<QString>(); break;
        case 11: other.documents = MovementFilter::Documents::Missing; break;
        case 12: other.category = MovementFilter::Category::selected(QString()); break;
        }
        QVERIFY(!(other == base));
    }

    void categoryPayloadAndIdSetsCompareByContent()
    {
        QCOMPARE(MovementFilter::Category::selected(QStringLiteral("a")),
                 MovementFilter::Category::selected(QStringLiteral("a")));
        QVERIFY(!(MovementFilter::Category::selected(QStringLiteral("a"))
                  == MovementFilter::Category::selected(QStringLiteral("b"))));
        MovementFilter a(Instant(0)), b(Instant(0));
        a.transactionIDs = QSet<QString>{QStringLiteral("9"), QStringLiteral("10")};
        b.transactionIDs = QSet<QString>{QStringLiteral("10"), QStringLiteral("9")};
        QCOMPARE(a, b);
    }
};

QTEST_GUILESS_MAIN(MovementFilterTest)
#include "tst_movement_filter.moc"
