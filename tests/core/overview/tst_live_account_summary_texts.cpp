/*
 * Checks LiveAccountSummaryTexts::make, which turns a VurAccount, a local movement count, optional
 * period transfer totals and an optional save time into display strings. The data-driven rows vary
 * only currency, bank code and totals, and compare the balance, account line and transfer line. A
 * separate test covers the saved line, which depends on the process time zone and the ICU default
 * locale, and also checks that large counts print without grouping.
 */
#include <QTest>

#include "core/overview/live_account_summary_texts.h"
#include "support/prague_times.h"

#include <ctime>
#include <unicode/locid.h>

using namespace zorvik;

// These declarations let QTest data columns and QFETCH carry the optional values.
Q_DECLARE_METATYPE(std::optional<DashboardTotals>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The parse result is dereferenced unchecked, so callers pass only valid decimal literals.
Decimal amount(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The account number and closing balance stay fixed, so rows differ only in currency and bank
// code.
VurAccount bankAccount(const QString &currency, const std::optional<QString> &bankID)
{
    VurAccount account;
    account.accountID = QStringLiteral("2001234567");
    account.bankID = bankID;
    account.currency = currency;
    account.closingBalance = amount("184250.5");
    return account;
}

DashboardTotals transfers(const char *in, const char *out, int count)
{
    DashboardTotals totals;
    totals.transferIn = amount(in);
    totals.transferOut = amount(out);
    totals.transferCount = count;
    return totals;
}

} // namespace

class LiveAccountSummaryTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<std::optional<QString>>("bankID");
        QTest::addColumn<std::optional<DashboardTotals>>("totals");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("accountLine");
        QTest::addColumn<std::optional<QString>>("transferLine");
        const std::optional<QString> none;
        // The expected transfer line is in plus out, 1000 + 400 = 1 400,00 Kč, with Czech
        // non-breaking spaces and a decimal comma.
        QTest::newRow("koruny with a bank code")
            << "CZK" << std::optional(QStringLiteral("2010")) << std::optional(transfers("1000", "400", 2))
            << QStringLiteral("184\u00A0250,50\u00A0Kč") << QStringLiteral("Účet 2001234567/2010")
            << std::optional(QStringLiteral("Převody v období: 1\u00A0400,00\u00A0Kč"));
        QTest::newRow("no bank code, no totals")
            << "CZK" << none << std::optional<DashboardTotals>() << QStringLiteral("184\u00A0250,50\u00A0Kč")
            << QStringLiteral("Účet 2001234567") << none;
        // A present but empty bank code is expected to give the same account line as a missing
        // one, with no slash suffix.
        QTest::newRow("empty bank code")
            << "CZK" << std::optional(QString()) << std::optional<DashboardTotals>()
            << QStringLiteral("184\u00A0250,50\u00A0Kč") << QStringLiteral("Účet 2001234567") << none;
        // With zero transfers and zero amounts the transfer line is expected to be absent, even
        // though totals are given.
        QTest::newRow("period without transfers")
            << "EUR" << std::optional(QStringLiteral("2010")) << std::optional(transfers("0", "0", 0))
            << QStringLiteral("184\u00A0250,50\u00A0€") << QStringLiteral("Účet 2001234567/2010") << none;
        // Yen is expected to show no fraction digits: 0 + 1200.4 is shown as 1 200 JP¥, and the
        // balance 184250.5 as 184 250 JP¥.
        QTest::newRow("yen with Czech separators")
            << "JPY" << none << std::optional(transfers("0", "1200.4", 1)) << QStringLiteral("184\u00A0250\u00A0JP¥")
            << QStringLiteral("Účet 2001234567") << std::optional(QStringLiteral("Převody v období: 1\u00A0200\u00A0JP¥"));
    }
    void texts()
    {
        QFETCH(QString, currency);
        QFETCH(std::optional<QString>, bankID);
        QFETCH(std::optional<DashboardTotals>, totals);
        // The count 42 feeds countLine, which is the same in every row. The save time is left
        // empty so savedLine does not depend on the row.
        const auto texts = LiveAccountSummaryTexts::make(bankAccount(currency, bankID), 42, totals, std::nullopt);
        QTEST(texts.balance, "balance");
        QTEST(texts.accountLine, "accountLine");
        QTEST(texts.transferLine, "transferLine");
        QCOMPARE(texts.countLine, QStringLiteral("Pohyby v místní historii: 42"));
    }

    void savedLineFollowsTheLastSuccess()
    {
        const VurAccount account = bankAccount(QStringLiteral("CZK"), std::nullopt);
        QCOMPARE(LiveAccountSummaryTexts::make(account, 0, std::nullopt, std::nullopt).savedLine,
                 QStringLiteral("Uložený údaj z Vur"));
        // In the user's locale and time zone, as the status line says it (Los Angeles, nine
        // hours behind Prague in June).
        qputenv("TZ", "America/Los_Angeles");
        // tzset makes the C runtime reread TZ after qputenv has changed it.
        tzset();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("cs_CZ"), status);
        // 10:07 in Prague in June (UTC+2) is 01:07 in Los Angeles (UTC−7), so the expected line
        // shows 1:07 in Czech day-month-year form.
        QCOMPARE(LiveAccountSummaryTexts::make(account, 1234, std::nullopt, pragueAt(QStringLiteral("2026-06-14 10:07")))
                     .savedLine,
                 QStringLiteral("Z Vur · uloženo 14. 6. 2026 1:07"));
        // Thousands stay plain digits.
        QCOMPARE(LiveAccountSummaryTexts::make(account, 1234, std::nullopt, std::nullopt).countLine,
                 QStringLiteral("Pohyby v místní historii: 1234"));
    }
};

QTEST_APPLESS_MAIN(LiveAccountSummaryTextsTest)
#include "tst_live_account_summary_texts.moc"
