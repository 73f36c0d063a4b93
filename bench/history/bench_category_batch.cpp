// Preview, apply and undo of a category batch that changes every movement, at 50 000
// and 100 000 movements: twice the movements should cost about twice the time.
#include "core/history/vur_history_store.h"
#include "foundation/prague_calendar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zorvik;

namespace {

VurStatement makeStatement(int count)
{
    const Instant first = *PragueCalendar::dayStart(2023, 1, 1);
    VurStatement s;
    s.account.accountID = QStringLiteral("2100123456");
    s.account.bankID = QStringLiteral("2010");
    s.account.currency = QStringLiteral("CZK");
    s.account.closingBalance = *Decimal::parse(u"123456.78");
    s.transactions.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(20000000000LL + i);
        t.date = PragueCalendar::addingDays(first, i / 100);
        t.amount = *Decimal::parse(QStringLiteral("-%1.%2").arg(100 + i % 9000).arg(i % 100, 2, 10, QLatin1Char('0')));
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Hetzner Online GmbH");
        t.message = QStringLiteral("Platba číslo %1").arg(i);
        t.variableSymbol = QString::number(1000000 + i);
        s.transactions.append(t);
    }
    return s;
}

struct Timings {
    double preview = 0;
    double apply = 0;
    double undo = 0;
};

template <typename Body>
double seconds(Body body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.nsecsElapsed()) / 1e9;
}

Timings run(const QString &path, int count)
{
    VurHistoryStore store(false, path);
    store.activate(QUuid::createUuid(), std::nullopt);
    store.upsert(makeStatement(count), Instant(0), std::nullopt);
    // Every movement is uncategorised; the new rule sorts all of them.
    RuleValue rule;
    rule.id = QStringLiteral("hetzner");
    rule.pattern = QStringLiteral("hetzner");
    rule.categoryID = QStringLiteral("expense-hosting");
    store.saveRule(rule);

    Timings t;
    CategoryBatch batch;
    t.preview = seconds([&] { batch = store.previewRuleBatch(false); });
    CategoryBatch undo;
    t.apply = seconds([&] { undo = store.applyCategoryBatch(batch); });
    t.undo = seconds([&] { store.applyCategoryBatch(undo); });
    if (batch.changes.size() != count) {
        std::fprintf(stderr, "expected %d changes, got %d\n", count, int(batch.changes.size()));
        std::exit(1);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const Timings half = run(dir.filePath(QStringLiteral("half/VurHistory.sqlite")), 50000);
    const Timings full = run(dir.filePath(QStringLiteral("full/VurHistory.sqlite")), 100000);
    const auto line = [](const char *label, double a, double b) {
        std::printf("%-28s %7.3f s  %7.3f s  ratio %5.2f  (target < 3)\n", label, a, b, b / a);
    };
    std::printf("%-28s %9s  %9s\n", "", "50 000", "100 000");
    line("rule batch preview", half.preview, full.preview);
    line("batch apply (read + write)", half.apply, full.apply);
    line("undo apply", half.undo, full.undo);
    return 0;
}
