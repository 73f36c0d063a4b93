// The row stack: rows top to bottom at their height for the stack's width, and a change to
// one row measures that row alone.
#include "ui/design/vessa_row_stack.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// Counts how often the stack asks the row for its height.
class CountingLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    int heightForWidth(int width) const override
    {
        ++asked;
        return QVBoxLayout::heightForWidth(width);
    }
    mutable int asked = 0;
};

struct TextRow {
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    CountingLayout *layout = nullptr;
};

TextRow textRow(const QString &text)
{
    TextRow row;
    row.widget = new QWidget;
    row.layout = new CountingLayout(row.widget);
    row.layout->setContentsMargins(0, 4, 0, 4);
    row.label = new QLabel(text);
    row.label->setWordWrap(true);
    row.layout->addWidget(row.label);
    return row;
}

// A row asks for a new pass, then its parent does, each on a later turn of the loop.
void settle()
{
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
}

QWidget *fixedRow(int height)
{
    auto *row = new QWidget;
    row->setFixedHeight(height);
    return row;
}

} // namespace

class TestVessaRowStack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowEachOtherAndHiddenOnesTakeNoSpace()
    {
        VessaRowStack stack;
        QWidget *first = fixedRow(20);
        QWidget *second = fixedRow(30);
        QWidget *third = fixedRow(40);
        stack.setRows({first, second, third});
        stack.resize(200, stack.heightForWidth(200));
        stack.show();
        settle();
        QCOMPARE(stack.heightForWidth(200), 90);
        QCOMPARE(third->geometry(), QRect(0, 50, 200, 40));
        QCOMPARE(stack.rows(), (QList<QWidget *>{first, second, third}));

        second->hide();
        settle();
        QCOMPARE(stack.heightForWidth(200), 60);
        QCOMPARE(third->geometry(), QRect(0, 20, 200, 40));

        // A new order keeps known rows and hands the ones left out back hidden.
        QWidget *fourth = fixedRow(10);
        stack.setRows({third, fourth});
        settle();
        QVERIFY(first->isHidden());
        QCOMPARE(fourth->geometry(), QRect(0, 40, 200, 10));
        delete first;
        delete second;
    }

    // Rows given to a stack that has no width yet are neither measured nor laid out before
    // it gets one; then they stand at that width.
    void rowsWaitForTheStacksWidth()
    {
        VessaRowStack stack;
        const TextRow row = textRow(QStringLiteral("Nájem za byt"));
        stack.setRows({row.widget});
        QCOMPARE(row.layout->asked, 0);
        QVERIFY(!row.label->testAttribute(Qt::WA_WState_Polished));
        stack.resize(240, stack.heightForWidth(240));
        stack.show();
        settle();
        QVERIFY(row.widget->isVisible());
        QCOMPARE(row.widget->geometry(), QRect(0, 0, 240, stack.heightForWidth(240)));
    }

    void aChangedRowIsMeasuredAloneAndMovesTheRowsBelow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *stack = new VessaRowStack;
        layout->addWidget(stack);
        layout->addStretch();
        QList<TextRow> rows;
        QList<QWidget *> widgets;
        for (int i = 0; i < 40; ++i) {
            rows.append(textRow(QStringLiteral("Služba %1").arg(i)));
            widgets.append(rows.last().widget);
        }
        stack->setRows(widgets);
        window.resize(300, 2000);
        window.show();
        settle();
        const int below = rows[11].widget->y();
        for (const TextRow &row : rows)
            row.layout->asked = 0;

        rows[10].label->setText(QStringLiteral("Dlouhý popis služby, který se na této šířce zalomí do více řádků. ").repeated(4));
        settle();
        QVERIFY(rows[10].widget->height() > rows[9].widget->height());
        QCOMPARE(rows[11].widget->y(), rows[10].widget->geometry().bottom() + 1);
        QVERIFY(rows[11].widget->y() > below);
        for (int i = 0; i < rows.size(); ++i)
            if (i != 10)
                QVERIFY2(rows[i].layout->asked == 0, qPrintable(QStringLiteral("row %1 measured again").arg(i)));

        // Another width measures every row for it.
        window.resize(200, 2000);
        settle();
        QVERIFY(rows[0].layout->asked > 0);
        QCOMPARE(rows[39].widget->width(), stack->width());
    }

    void aReplacedRowTakesThePlaceOfTheOld()
    {
        VessaRowStack stack;
        QWidget *first = fixedRow(20);
        QWidget *old = fixedRow(30);
        QWidget *last = fixedRow(10);
        stack.setRows({first, old, last});
        stack.resize(100, 60);
        stack.show();
        settle();
        QWidget *fresh = fixedRow(50);
        stack.replaceRow(old, fresh);
        settle();
        QVERIFY(old->isHidden());
        QCOMPARE(stack.rows(), (QList<QWidget *>{first, fresh, last}));
        QCOMPARE(fresh->geometry(), QRect(0, 20, 100, 50));
        QCOMPARE(last->y(), 70);
        delete old;
    }
};

QTEST_MAIN(TestVessaRowStack)
#include "tst_vessa_row_stack.moc"
