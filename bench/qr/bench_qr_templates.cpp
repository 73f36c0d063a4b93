// The templates card and the QR screen read the active account's templates: list() of
// 1 000 stored ones, each validated again, should stay under 30 ms; the planner runs at
// every redraw over the same list and should stay under 1 ms.
#include "bench_timing.h"
#include "core/qr/qr_payee_template_store.h"
#include "core/qr/qr_prefill_planner.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QUuid account = QUuid::createUuid();
    QRPayeeTemplateStore store(dir.filePath(QRPayeeTemplateStore::fileName()));
    store.activate(account);
    for (int i = 0; i < 1000; ++i) {
        QRPayeeTemplateDraft draft;
        draft.name = QStringLiteral("Příjemce číslo %1").arg(i);
        draft.iban = QStringLiteral("CZ4308000000190000123456");
        draft.variableSymbol = QString::number(1000 + i);
        draft.amount = QStringLiteral("%1.50").arg(100 + i);
        draft.message = QStringLiteral("Platba za služby %1").arg(i);
        store.save(std::nullopt, draft, Instant(i));
    }

    QList<QRPayeeTemplateValue> values;
    const bench::Timing listing = bench::median(15, [&] { values = store.list(); });

    QRPrefillRequest request;
    request.nameHint = QStringLiteral(" příjemce ČÍSLO 999 ");
    request.amount = Decimal::fromInt(1500);
    request.accountID = account;
    QRPrefillPlanner::Plan plan;
    const bench::Timing planning =
        bench::median(51, [&] { plan = QRPrefillPlanner::plan(request, values, account, true); });

    bench::line("QRPayeeTemplateStore::list", listing, QStringLiteral("target <= 30 ms; %1 templates").arg(values.size()));
    bench::line("QRPrefillPlanner::plan", planning,
                QStringLiteral("target <= 1 ms; %1").arg(plan.kind == QRPrefillPlanner::Plan::Kind::applyTemplate
                                                              ? QStringLiteral("applies") : QStringLiteral("no match")));
    std::printf("list: %.2f ms, plan: %.3f ms\n", listing.wall, planning.wall);
    return 0;
}
