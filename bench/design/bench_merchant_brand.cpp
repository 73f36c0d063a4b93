// Brands are resolved for every movement whenever subscriptions, alerts, reminders and
// search results are computed: 100 000 movements must take at most 0.25 s.
#include <QTest>

#include "core/design/merchant_brand.h"

using namespace zorvik;

class MerchantBrandBench : public QObject {
    Q_OBJECT

    QList<QString> m_counterparties;
    // Parallel to m_counterparties: the same index is one movement, and nullopt stands for a
    // movement without a message.
    QList<std::optional<QString>> m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        // Mostly everyday payments without a brand, as a real account has them.
        const QStringList plain{
            QStringLiteral("Albert Česká republika, s.r.o."), QStringLiteral("Lidl Praha 4"),
            QStringLiteral("Dopravní podnik hl. m. Prahy"), QStringLiteral("Jan Novák"),
            QStringLiteral("ČEZ Prodej, a.s."), QStringLiteral("Lékárna U Zlatého hada"),
            QStringLiteral("PAYPAL *EBAY DE"), QStringLiteral("Kavárna Místo"),
        };
        const QStringList branded{QStringLiteral("OPENAI *CHATGPT SUBSCR"), QStringLiteral("STRIPE"),
                                  QStringLiteral("APPLE.COM/BILL"), QStringLiteral("WEDOS Internet, a.s.")};
        const QStringList messages{QStringLiteral("Nákup kartou 4111********1111"), QStringLiteral("Platba za zboží"),
                                   QStringLiteral("Nájem byt 3/2026"), QStringLiteral("Notion Labs subscription")};
        for (int i = 0; i < 100000; ++i) {
            // Every tenth movement (i % 10 == 0) takes a branded counterparty, cycling through
            // them by i / 10, so 10 000 of the 100 000 are branded and the rest cycle through the
            // plain names.
            m_counterparties.append(i % 10 == 0 ? branded.at(i / 10 % branded.size()) : plain.at(i % plain.size()));
            // One movement in three (i % 3 == 0) has no message at all.
            m_messages.append(i % 3 == 0 ? std::optional<QString>() : std::optional(messages.at(i % messages.size())));
        }
    }

    void resolveHundredThousandMovements()
    {
        int branded = 0;
        // QBENCHMARK may run its body several times, so branded is reset inside it and counts only
        // one pass.
        QBENCHMARK {
            branded = 0;
            for (int i = 0; i < m_counterparties.size(); ++i)
                if (resolveMerchantBrand({m_counterparties.at(i), m_messages.at(i)}) != MerchantBrand::Generic)
                    ++branded;
        }
        // The check keeps the loop's result in use, and it fails if no counterparty resolved to a
        // brand.
        QVERIFY(branded > 0);
    }
};

// QTEST_GUILESS_MAIN runs the slots with a core application only, with no GUI.
QTEST_GUILESS_MAIN(MerchantBrandBench)
#include "bench_merchant_brand.moc"
