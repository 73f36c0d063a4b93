// The rule editor's live preview over 100 000 movements and 20 stored rules, for a
// one-word pattern that catches about 1 % of them, run as one keystroke runs it. Prints
// the median and the worst of 20 runs, for the folded index and for folding each time.
#include "bench_report.h"
#include "bench_statement.h"
#include "core/categories/sorting_rule_preview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvik;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = 100000;
    const QList<CategoryValue> categories = CategorySeeds::values();
    const QStringList counterparts = {"Albert Česká republika", "Lidl Česká republika", "Hetzner Online GmbH",
                                      "Alza.cz a.s.", "Rohlik.cz", "Shell Praha 4", "Kavárna U Mostu",
                                      "Google Ireland", "Klient s.r.o.", "Finanční úřad pro Prahu 1"};
    const VurStatement statement = bench::statement(count, [&](VurTransaction &t, int i) {
        // About one movement in a hundred pays the bakery the edited rule looks for.
        t.counterpart = i % 100 == 42 ? QStringLiteral("Pekařství Dvořák") : counterparts.at(i % counterparts.size());
        t.isManualCategory = i % 31 == 0;
    });
    const QList<VurTransaction> &movements = statement.transactions;

    QList<RuleValue> stored;
    for (int r = 0; r < 20; ++r) {
        const QString pattern = r < counterparts.size() ? counterparts.at(r).section(' ', 0, 0)
                                                        : QStringLiteral("nikdo%1").arg(r);
        stored.append({QStringLiteral("rule-%1").arg(r, 2, 10, QLatin1Char('0')), RuleField::merchant, pattern,
                       RuleAmountSign::expense, categories.at(r % 9).id, r, true});
    }
    const RuleValue edited{QStringLiteral("edited"), RuleField::merchant, QStringLiteral("pekarstvi"),
                           RuleAmountSign::any, QStringLiteral("expense-other"), 0, true};

    const SortingRulePreviewIndex index(movements);
    qsizetype matches = 0;
    QElapsedTimer first;
    first.start();
    matches = index.make(edited, stored, categories).matches.size();
    std::printf("%-44s %7.2f ms\n", "first keystroke (folds the searched field)", double(first.nsecsElapsed()) / 1e6);

    bench::report("keystroke, folded index", 20, [&] { matches = index.make(edited, stored, categories).matches.size(); });
    std::printf("matches: %lld of %d\n", static_cast<long long>(matches), count);
    bench::report("keystroke, folding every movement", 5,
           [&] { matches = SortingRulePreview::make(edited, movements, stored, categories).matches.size(); });
    return 0;
}
