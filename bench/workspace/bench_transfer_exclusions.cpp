// Own transfers out of 100 000 movements, as every figure does on each redraw: half
// with a domestic counter-account and bank code, a tenth with an IBAN, the rest
// without; five own accounts plus the synced one. Target for financialRows: < 50 ms.
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;
using bench::line;
using bench::median;
using bench::Timing;

namespace {

int movementCount()
{
    return bench::sized(100000);
}
constexpr int rounds = 9;

const QStringList ownIBANs = {
    QStringLiteral("CZ65 0800 0000 1920 0014 5399"), QStringLiteral("CZ69 0710 0000 0000 0012 3457"),
    QStringLiteral("CZ12 2010 0000 0021 0012 3457"), QStringLiteral("DE89 3704 0044 0532 0130 00"),
    QStringLiteral("SK31 1200 0000 1987 4263 7541"),
};

void counterAccount(VurTransaction &t, int i)
{
    switch (i % 10) {
    case 0:
    case 2:
    case 4:
        t.contraAccount = QString::number(100000 + i % 50000);
        t.contraBankCode = QStringLiteral("0300");
        break;
    case 6:
        t.contraAccount = QStringLiteral("19-%1").arg(2000000000 + i);
        t.contraBankCode = QStringLiteral("0800");
        break;
    case 8:
        // Now and then one of the own accounts: the synced one or a listed Czech one.
        t.contraAccount = i % 40 == 8 ? QStringLiteral("2100123456") : QStringLiteral("%1").arg(123457 + i % 3);
        t.contraBankCode = i % 40 == 8 ? QStringLiteral("2010") : QStringLiteral("0710");
        break;
    case 1:
        t.contraAccount = i % 20 == 1 ? ownIBANs.at(i % 5) : QStringLiteral("CZ55 0800 0000 0012 3456 7899");
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem(); // as the application does
    QCoreApplication app(argc, argv);
    const VurStatement statement = bench::statement(movementCount(), counterAccount);
    const QList<VurTransaction> &movements = statement.transactions;

    int identities = 0;
    const Timing identityTime = median(rounds, [&] {
        identities = 0;
        for (const VurTransaction &t : movements)
            identities += TransferAccountIdentity::account(t.contraAccount, t.contraBankCode) ? 1 : 0;
    });
    TransferExclusionSet set;
    const Timing buildTime = median(rounds, [&] { set = TransferExclusionSet(ownIBANs, statement.account); });
    // The floor of any list of the kept movements: copying them one by one.
    const Timing copyTime = median(rounds, [&] {
        QList<VurTransaction> copy;
        copy.reserve(movements.size());
        for (const VurTransaction &t : movements)
            copy.append(t);
    });
    qsizetype kept = 0;
    const Timing rowsTime = median(rounds, [&] { kept = set.financialRows(movements).size(); });
    const TransferExclusionSet foreign({QStringLiteral("AT61 1904 3002 3457 3201")}, std::nullopt);
    const Timing noTransferTime = median(rounds, [&] { kept = foreign.financialRows(movements).size(); });

    std::printf("%d movements, %lld own accounts in the set, median of %d rounds\n", movementCount(),
                static_cast<long long>(set.identities().size()), rounds);
    line("TransferAccountIdentity::account", identityTime, QStringLiteral("%1 with an identity").arg(identities));
    line("TransferExclusionSet(ibans:account:)", buildTime, {});
    line("copying every movement", copyTime, {});
    line("financialRows", rowsTime, QStringLiteral("target < 50 ms"));
    line("financialRows, no transfer among them", noTransferTime, QStringLiteral("%1 kept").arg(kept));
    return 0;
}
