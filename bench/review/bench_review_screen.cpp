// The review screen with 12 000 open findings: one mark stored and the lists, counts and
// open ids made again from the held findings (target 16 ms on the main thread), and the
// first page of cards laid out and painted (target 50 ms).
#include "bench_timing.h"
#include "core/review_screen/review_screen_model.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "ui/review/review_finding_card.h"
#include "ui/review/review_screen.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

using namespace zorvik;

namespace {

// One finding of each movement put in `movements`.
ReviewFindingList openFindings(int count, QList<VurTransaction> &movements)
{
    ReviewFindingList findings;
    findings.reserve(count);
    for (int i = 0; i < count; ++i) {
        ReviewFinding finding;
        finding.id = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
        finding.kind = ReviewFinding::allKinds[std::size_t(i % 4)];
        VurTransaction row;
        row.id = QStringLiteral("m%1").arg(i);
        row.amount = Decimal::fromInt(-100 - i % 900);
        row.currency = QStringLiteral("CZK");
        row.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
        row.date = Instant::fromUnixSeconds(1'740'000'000 - 3600.0 * i);
        finding.rows = {row};
        findings.append(finding);
        movements.append(row);
    }
    return findings;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<VurTransaction> movements;
    const ReviewFindingList findings = openFindings(bench::smoke() ? 1000 : 12000, movements);

    MemorySettingsStore defaults;
    ManualClock clock(Instant::fromUnixSeconds(1'740'000'000));
    AccountWorkspace workspace(defaults, clock);
    const QUuid account = QUuid::createUuid();
    workspace.activate(account);
    ReviewScreenModel model(&workspace, &clock, [account] { return std::optional(account); });
    model.setHasStatement(true);
    model.setFindings(findings);

    bool resolved = false;
    const bench::Timing mark = bench::median(21, [&] {
        resolved = !resolved;
        model.markReviewed(findings[findings.size() / 2].id.text(), resolved, account);
    });
    bench::line("review mark", mark,
                QStringLiteral("%1 open, store write included, target 16 ms").arg(model.openCount()));

    ViewEnvironment environment;
    // The cards laid out in a column of the screen's width and painted, as the screen shows them.
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    column.resize(900, 800);
    column.show();
    const auto lookup = [&movements](const QString &id) -> std::optional<VurTransaction> {
        return movements.at(id.mid(1).toInt());
    };
    const bench::Timing page = bench::median(9, [&] {
        QList<ReviewFindingCard *> cards;
        for (int i = 0; i < ReviewScreen::pageSize; ++i)
            cards.append(new ReviewFindingCard(environment, &model, lookup, findings[i], account, &column));
        for (ReviewFindingCard *card : cards)
            layout->addWidget(card);
        column.repaint();
        qDeleteAll(cards);
    });
    bench::line("review first page of cards, painted", page,
                QStringLiteral("%1 cards, target 50 ms").arg(ReviewScreen::pageSize));
    return 0;
}
