// The rule editor's live preview over 100 000 movements and 20 stored rules, for a
// one-word pattern that catches about 1 % of them, run as one keystroke runs it. Prints
// medians of wall-clock and CPU time, for the folded index and for folding each time.
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/categories/sorting_rule_preview.h"

#include <QCoreApplication>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    const int count = bench::sized(100000);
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
    const auto keystroke = [&] { matches = index.make(edited, stored, categories).matches.size(); };
    // The first one folds the searched field of the whole list.
    bench::line("first keystroke", bench::median(1, keystroke), QString());
    bench::line("keystroke, folded index", bench::median(20, keystroke),
                QStringLiteral("%1 of %2 movements caught").arg(matches).arg(count));
    bench::line("keystroke, folding every movement", bench::median(5, [&] {
                    matches = SortingRulePreview::make(edited, movements, stored, categories).matches.size();
                }),
                QString());
    return 0;
}
