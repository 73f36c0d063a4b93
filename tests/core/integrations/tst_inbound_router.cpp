#include "core/integrations/ecosystem_links.h"
#include "core/integrations/inbound_router.h"
#include "core/integrations/navigation_input_validation.h"

#include <QTest>

using namespace zorvik;

// Lets std::optional<InboundRoute> be a table column, with nullopt as the refused case.
Q_DECLARE_METATYPE(std::optional<zorvik::InboundRoute>)

namespace {

// 64 lowercase hex characters, mostly 'a' with six digits and letters written in at index 10, so a
// valid token contains more than one kind of character.
const QString hex64 = QString(64, u'a').replace(10, 6, QStringLiteral("0123ef"));

std::optional<InboundRoute> refused()
{
    return std::nullopt;
}

// Builds the expected qr-template route. A null amount means no amount, and text such as "1.5" is
// parsed into a Decimal so rows read like the link.
std::optional<InboundRoute> qr(std::optional<QString> name, const char *amount = nullptr)
{
    std::optional<Decimal> value;
    if (amount)
        value = *Decimal::parse(QString::fromLatin1(amount));
    return InboundRoute::qrTemplate(name, value);
}

// Renders a route as short text so a failed comparison prints both sides readably. Missing name or
// amount show as "-", and the amount prints through Decimal::toString.
QString describe(const std::optional<InboundRoute> &route)
{
    if (!route)
        return QStringLiteral("refused");
    switch (route->kind()) {
    case InboundRoute::Kind::Transactions:
        return QStringLiteral("transactions(%1)").arg(route->vs());
    case InboundRoute::Kind::QRTemplate:
        return QStringLiteral("qrTemplate(%1, %2)")
            .arg(route->name().value_or(QStringLiteral("-")),
                 route->amount() ? route->amount()->toString() : QStringLiteral("-"));
    case InboundRoute::Kind::Taxes:
        return QStringLiteral("taxes");
    case InboundRoute::Kind::Calendar:
        return QStringLiteral("calendar");
    }
    return {};
}

// A valid qr-template link whose amount is padded with leading zeros to `length` characters.
QString qrLinkOfLength(qsizetype length)
{
    // The head is 26 + 35 + 8 = 69 characters, with the name at its 35-character maximum.
    const QString head = QStringLiteral("zorvik://qr-template?name=") + QString(35, u'a') + QStringLiteral("&amount=");
    // Zero padding fills the rest: for 512 that is 512 − 69 − 4 = 439 zeros before "1.00", and the
    // amount still parses as 1.
    return head + QString(length - head.size() - 4, u'0') + QStringLiteral("1.00");
}

} // namespace

class TestInboundRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<InboundRoute>>("route");

        // hosts, scheme and authority
        QTest::newRow("taxes") << "zorvik://taxes" << std::optional(InboundRoute::taxes());
        // Scheme and host match case-insensitively, and an escaped host is decoded before
        // matching. The calendar version and query keys stay case-sensitive.
        QTest::newRow("upper-case scheme and host") << "ZORVIK://TAXES" << std::optional(InboundRoute::taxes());
        // A single trailing slash counts as an empty path; "//" or any segment is refused.
        QTest::newRow("taxes slash") << "zorvik://taxes/" << std::optional(InboundRoute::taxes());
        QTest::newRow("encoded host") << "zorvik://ta%78es" << std::optional(InboundRoute::taxes());
        QTest::newRow("taxes double slash") << "zorvik://taxes//" << refused();
        QTest::newRow("taxes path") << "zorvik://taxes/x" << refused();
        // A bare question mark is refused for taxes, while qr-template accepts it.
        QTest::newRow("taxes lone question mark") << "zorvik://taxes?" << refused();
        QTest::newRow("taxes query") << "zorvik://taxes?a=1" << refused();
        QTest::newRow("lone number sign") << "zorvik://taxes#" << refused();
        QTest::newRow("fragment") << "zorvik://qr-template#x" << refused();
        QTest::newRow("port") << "zorvik://taxes:80" << refused();
        QTest::newRow("empty port") << "zorvik://taxes:" << refused();
        QTest::newRow("user name") << "zorvik://jana@taxes" << refused();
        QTest::newRow("user and password") << "zorvik://jana:x@taxes" << refused();
        QTest::newRow("other scheme") << "https://taxes" << refused();
        QTest::newRow("no scheme") << "//taxes" << refused();
        QTest::newRow("unknown host") << "zorvik://settings" << refused();
        QTest::newRow("empty host") << "zorvik:///" << refused();
        QTest::newRow("no host") << "zorvik:taxes" << refused();
        QTest::newRow("empty") << "" << refused();

        // calendar
        QTest::newRow("calendar") << "zorvik://calendar/v1/" + hex64 << std::optional(InboundRoute::calendar());
        QTest::newRow("calendar upper-case digit")
            << "zorvik://calendar/v1/" + hex64.left(63) + "A" << refused();
        QTest::newRow("calendar 63 digits") << "zorvik://calendar/v1/" + hex64.left(63) << refused();
        QTest::newRow("calendar 65 digits") << "zorvik://calendar/v1/" + hex64 + "a" << refused();
        QTest::newRow("calendar trailing slash") << "zorvik://calendar/v1/" + hex64 + "/" << refused();
        QTest::newRow("calendar upper-case version") << "zorvik://calendar/V1/" + hex64 << refused();
        QTest::newRow("calendar query") << "zorvik://calendar/v1/" + hex64 + "?" << refused();
        // %61 decodes to a valid digit yet is refused, so the calendar path is checked as raw
        // text.
        QTest::newRow("calendar encoded digit") << "zorvik://calendar/v1/%61" + hex64.mid(1) << refused();
        QTest::newRow("calendar without path") << "zorvik://calendar" << refused();

        // transactions
        QTest::newRow("vs") << "zorvik://transactions?vs=0012" << std::optional(InboundRoute::transactions("0012"));
        QTest::newRow("vs slash") << "zorvik://transactions/?vs=7" << std::optional(InboundRoute::transactions("7"));
        QTest::newRow("vs trimmed after decoding")
            << "zorvik://transactions?vs=%200012%20" << std::optional(InboundRoute::transactions("0012"));
        QTest::newRow("vs ten digits")
            << "zorvik://transactions?vs=1234567890" << std::optional(InboundRoute::transactions("1234567890"));
        QTest::newRow("no query") << "zorvik://transactions" << refused();
        QTest::newRow("empty query") << "zorvik://transactions?" << refused();
        QTest::newRow("empty vs") << "zorvik://transactions?vs=" << refused();
        QTest::newRow("vs without equals") << "zorvik://transactions?vs" << refused();
        QTest::newRow("vs repeated equal") << "zorvik://transactions?vs=1&vs=1" << refused();
        QTest::newRow("upper-case key") << "zorvik://transactions?VS=1" << refused();
        QTest::newRow("eleven digits") << "zorvik://transactions?vs=12345678901" << refused();
        QTest::newRow("vs with letter") << "zorvik://transactions?vs=12a" << refused();
        QTest::newRow("foreign key") << "zorvik://transactions?vs=1&name=x" << refused();
        QTest::newRow("transactions path") << "zorvik://transactions/x?vs=1" << refused();
        // '+' is not decoded to a space, so "+1" keeps its sign and is refused.
        QTest::newRow("vs plus stays") << "zorvik://transactions?vs=+1" << refused();

        // qr-template
        QTest::newRow("qr bare") << "zorvik://qr-template" << qr(std::nullopt);
        QTest::newRow("qr empty query") << "zorvik://qr-template?" << qr(std::nullopt);
        QTest::newRow("qr name and amount")
            << "zorvik://qr-template?name=N%C3%A1jem&amount=1234.50" << qr(QStringLiteral("Nájem"), "1234.5");
        QTest::newRow("qr highest amount") << "zorvik://qr-template?amount=9999999.99" << qr(std::nullopt, "9999999.99");
        // The leading zero is accepted and disappears in the decimal value.
        QTest::newRow("qr leading zero") << "zorvik://qr-template?amount=01.5" << qr(std::nullopt, "1.5");
        QTest::newRow("qr amount 0") << "zorvik://qr-template?amount=0" << refused();
        QTest::newRow("qr amount 0.00") << "zorvik://qr-template?amount=0.00" << refused();
        QTest::newRow("qr amount too high") << "zorvik://qr-template?amount=10000000" << refused();
        QTest::newRow("qr amount comma") << "zorvik://qr-template?amount=1,5" << refused();
        QTest::newRow("qr amount three places") << "zorvik://qr-template?amount=1.505" << refused();
        QTest::newRow("qr amount no whole part") << "zorvik://qr-template?amount=.5" << refused();
        QTest::newRow("qr amount no decimals") << "zorvik://qr-template?amount=5." << refused();
        QTest::newRow("qr amount negative") << "zorvik://qr-template?amount=-5" << refused();
        // The amount is not trimmed, unlike vs and name, so an encoded space refuses it.
        QTest::newRow("qr amount encoded space") << "zorvik://qr-template?amount=%205" << refused();
        QTest::newRow("qr name 35")
            << "zorvik://qr-template?name=" + QString(35, u'a') << qr(QString(35, u'a'));
        QTest::newRow("qr name 36") << "zorvik://qr-template?name=" + QString(36, u'a') << refused();
        QTest::newRow("qr name trimmed") << "zorvik://qr-template?name=%20%20N%C3%A1jem%20" << qr(QStringLiteral("Nájem"));
        QTest::newRow("qr name spaces only") << "zorvik://qr-template?name=%20%20" << refused();
        QTest::newRow("qr name line feed") << "zorvik://qr-template?name=A%0AB" << refused();
        QTest::newRow("qr name trailing tab") << "zorvik://qr-template?name=Najem%09" << refused();
        QTest::newRow("qr name plus stays") << "zorvik://qr-template?name=A+B" << qr(QStringLiteral("A+B"));
        // The query is split on '&' before decoding, so an encoded ampersand stays inside the
        // name.
        QTest::newRow("qr decoded ampersand")
            << "zorvik://qr-template?name=A%26B" << qr(QStringLiteral("A&B"));
        QTest::newRow("qr unknown key") << "zorvik://qr-template?note=x" << refused();
        QTest::newRow("qr name repeated") << "zorvik://qr-template?name=a&name=b" << refused();

        // malformed text
        QTest::newRow("bad escape") << "zorvik://qr-template?name=%G1" << refused();
        QTest::newRow("cut escape") << "zorvik://qr-template?name=a%4" << refused();
        QTest::newRow("escape at end") << "zorvik://qr-template?name=a%" << refused();
        QTest::newRow("not UTF-8") << "zorvik://qr-template?name=%FF" << refused();
        QTest::newRow("raw non-ASCII") << QStringLiteral("zorvik://qr-template?name=Nájem") << refused();
        QTest::newRow("raw space") << "zorvik://qr-template?name=a b" << refused();
        QTest::newRow("raw control") << "zorvik://taxes\n" << refused();
        // Every piece of the query must be non-empty and have a key.
        QTest::newRow("empty piece") << "zorvik://qr-template?name=a&&amount=5" << refused();
        QTest::newRow("trailing ampersand") << "zorvik://qr-template?name=a&" << refused();
        QTest::newRow("piece without name") << "zorvik://qr-template?=a" << refused();

        // the bound is on the whole text, before anything is split
        QTest::newRow("512 accepted") << qrLinkOfLength(512) << qr(QString(35, u'a'), "1");
        // One more zero gives 513 characters. It is refused although the amount value is
        // unchanged, so the limit depends on length alone.
        QTest::newRow("513 refused") << qrLinkOfLength(513) << refused();
    }

    void parse()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<InboundRoute>, route);
        // describe cannot show every difference, so the routes are also compared with operator==
        // below.
        QCOMPARE(describe(InboundRouter::parse(link)), describe(route));
        QVERIFY(InboundRouter::parse(link) == route);
    }

    // Trimming also removes a no-break space. The 35 limit counts visible characters, so letters
    // with combining marks and two-unit emoji still pass at 35.
    void templateName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::newRow("plain") << "Nájem" << "Nájem";
        QTest::newRow("trimmed") << "  Nájem \u00a0" << "Nájem";
        QTest::newRow("35 letters") << QString(35, u'á') << QString(35, u'á');
        QTest::newRow("36 letters") << QString(36, u'a') << "";
        // Counted as the user sees them: 35 letters each with a combining mark.
        QTest::newRow("35 combined") << QString("a\u0301").repeated(35) << QString("a\u0301").repeated(35);
        // Each emoji is two UTF-16 code units, 70 in all, yet counts as one character each.
        QTest::newRow("35 emoji") << QStringLiteral("👍").repeated(35) << QStringLiteral("👍").repeated(35);
        QTest::newRow("spaces only") << "   " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("tab at end") << "Nájem\t" << "";
        QTest::newRow("line feed at start") << "\nNájem" << "";
        QTest::newRow("zero-width space") << "Ná\u200bjem" << "";
    }

    void templateName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(NavigationInputValidation::templateName(text).value_or(QString()), name);
    }

    // A no-break space is allowed. Tab, CR, DEL, format characters such as the byte-order mark and
    // zero-width joiner, the soft hyphen and line or paragraph separators all count as controls.
    void hasControls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("controls");
        QTest::newRow("letters and spaces") << "Nájem za byt" << false;
        QTest::newRow("no-break space") << "a\u00a0b" << false;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("carriage return") << "a\rb" << true;
        QTest::newRow("delete") << "a\u007fb" << true;
        QTest::newRow("byte-order mark") << "a\ufeffb" << true;
        QTest::newRow("zero-width joiner") << "a\u200db" << true;
        QTest::newRow("right-to-left mark") << "a\u200fb" << true;
        QTest::newRow("soft hyphen") << "a\u00adb" << true;
        QTest::newRow("line separator") << "a\u2028b" << true;
        QTest::newRow("paragraph separator") << "a\u2029b" << true;
    }

    void hasControls()
    {
        QFETCH(QString, text);
        QFETCH(bool, controls);
        QCOMPARE(NavigationInputValidation::hasControls(text), controls);
    }

    // Tabs and newlines around the text are trimmed, and at most ten ASCII digits are kept. A
    // sign, an inner space, a letter or non-ASCII digits are refused.
    void invoiceNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("vs"); // empty: refused
        QTest::newRow("leading zeros") << "0012" << "0012";
        QTest::newRow("trimmed") << " \t0012\n " << "0012";
        QTest::newRow("ten digits") << "1234567890" << "1234567890";
        QTest::newRow("eleven digits") << "12345678901" << "";
        QTest::newRow("letter") << "12a" << "";
        QTest::newRow("inner space") << "12 3" << "";
        QTest::newRow("sign") << "+12" << "";
        QTest::newRow("non-ASCII digit") << QStringLiteral("١٢") << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces only") << "   " << "";
    }

    void invoiceNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, vs);
        QCOMPARE(EcosystemLinks::invoiceNumber(text).value_or(QString()), vs);
    }
};

QTEST_APPLESS_MAIN(TestInboundRouter)
#include "tst_inbound_router.moc"
