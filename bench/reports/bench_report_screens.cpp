// The cards of the report screens and of the overview, made from the whole history each
// time an input changes. 100 000 movements over ten years in CZK and EUR, newest first as
// the service holds them, some to own accounts. Targets (medians): the month-changes
// card's figures (comparison, insights, rows and texts; made on a worker) <= 50 ms;
// applying them to the card on the main thread <= 5 ms.
#include "bench_timing.h"
#include "core/reports/monthly_changes_view.h"
#include "core/shell/dashboard_navigation.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "ui/kit/view_environment.h"
#include "ui/reports/monthly_changes_card.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

const QStringList ownIBANs{QStringLiteral("CZ4308000000190000123456")};
const QStringList expenseIDs{QStringLiteral("food"), QStringLiteral("home"), QStringLiteral("car"),
                             QStringLiteral("fun"), QStringLiteral("travel"), QStringLiteral("tools")};

QList<CategoryValue> categories()
{
    QList<CategoryValue> list;
    for (const QString &id : expenseIDs + QStringList{QStringLiteral("salary")}) {
        CategoryValue c;
        c.id = id;
        c.name = QStringLiteral("Kategorie ") + id;
        c.kind = id == QStringLiteral("salary") ? CategoryKind::income : CategoryKind::expense;
        list.append(c);
    }
    return list;
}

QList<VurTransaction> history(int count, Instant first, int days)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(80000000 + i);
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        const bool income = i % 7 == 0;
        t.amount = *Decimal::parse(income ? QStringLiteral("%1.%2").arg(1200 + i % 4000).arg(i % 100)
                                          : QStringLiteral("-%1.%2").arg(30 + i % 2500).arg(i % 100));
        t.currency = i % 9 == 4 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Protistrana %1").arg(i % 250);
        if (i % 11 != 3)
            t.categoryID = income ? QStringLiteral("salary") : expenseIDs.at(i % expenseIDs.size());
        if (i % 30 == 0) {
            t.contraAccount = QStringLiteral("19-123456");
            t.contraBankCode = QStringLiteral("0800");
        }
        rows.append(t);
    }
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    keepLargeBlocksInTheHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Instant first = *PragueCalendar::dayStart(2016, 6, 1);
    const int days = 10 * 365;
    MonthlyChangesView::Inputs inputs;
    inputs.transactions = history(100000, first, days);
    inputs.categories = categories();
    inputs.ownAccounts = ownIBANs;
    inputs.now = PragueCalendar::addingDays(first, days).addingSeconds(12 * 3600.0);
    inputs.month = ReserveMonth(inputs.now);
    inputs.coverage = VurDateRange(first, inputs.now);

    MonthlyChangesView::Figures running;
    const bench::Timing made = bench::median(31, [&] { running = MonthlyChangesView::make(inputs); });
    bench::line("month-changes card", made,
                QStringLiteral("target <= 50 ms (worker); %1 + %2 blocks").arg(running.primary.size()).arg(
                    running.others.size()));

    // Applying alternates two months, so every round builds the blocks anew.
    inputs.month = inputs.month.shifted(-1);
    const MonthlyChangesView::Figures past = MonthlyChangesView::make(inputs);
    ManualClock clock(inputs.now);
    DashboardNavigation navigation(&clock);
    ViewEnvironment environment;
    environment.clock = &clock;
    environment.navigation = &navigation;
    MonthlyChangesCard card(environment);
    card.derivedFigures().setMode(DerivedValue<MonthlyChangesView::Figures>::Mode::synchronous);
    card.resize(900, 800);
    card.show();
    int round = 0;
    const bench::Timing applied = bench::median(31, [&] {
        const MonthlyChangesView::Figures &next = ++round % 2 ? running : past;
        card.derivedFigures().request([&next] { return next; });
        // Removing the previous blocks and laying out the new ones belong to applying;
        // painting does not.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    });
    bench::line("month-changes card applied", applied, QStringLiteral("target <= 5 ms (main thread)"));
    std::printf("month-changes card median %.2f ms, applied %.2f ms\n", made.wall, applied.wall);
    return 0;
}
