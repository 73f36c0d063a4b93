/*
 * Table-driven checks of MovementSearchQuery covering three things: how raw search text becomes
 * folded terms, which fields of a movement, its alias and its note a query matches, and how a list
 * of matched fields becomes a label. Each _data slot builds named rows that the same-named slot
 * reads with QFETCH. The fields rows write their expected result as phrases joined by "|", so a
 * failure prints readable names. Every fields row searches the same movement, alias and note, so
 * each expectation depends on exactly those texts.
 */
#include <QTest>

#include "core/movements/movement_search_query.h"
#include "core/notes/movement_note.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Field = MovementSearchQuery::Field;
using Fields = QList<Field>;

// Expected text when fields() returns no value. It differs from an empty string, which means the
// query matched but named no field.
const QString noMatch = QStringLiteral("-");

// Flattens an optional field list into one string that QCOMPARE can check. nullopt gives noMatch;
// otherwise the phrases are joined by "|" in list order, so a wrong order also fails.
QString searchQueryDescribed(const std::optional<Fields> &fields)
{
    if (!fields)
        return noMatch;
    QStringList names;
    for (const Field field : *fields)
        names.append(MovementSearchQuery::phrase(field));
    return names.join(u'|');
}

} // namespace

// Registers the field list type so label_data can store it in a QTest column.
Q_DECLARE_METATYPE(Fields)

class MovementSearchQueryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void terms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        // Terms are accent-folded, lower-cased and split on any run of whitespace, keeping input
        // order: "  Káva   PRAHA " gives kava, praha.
        QTest::newRow("folded, split, in order") << QStringLiteral("  Káva   PRAHA ") << QStringList{"kava", "praha"};
        // Duplicate terms are not merged; "a A" keeps two terms.
        QTest::newRow("repetitions kept") << QStringLiteral("a A") << QStringList{"a", "a"};
        QTest::newRow("line breaks split") << QStringLiteral("Řeka\n\tŮdolí") << QStringList{"reka", "udoli"};
        // A no-break space counts as whitespace, so this text yields no terms at all.
        QTest::newRow("only spaces") << QStringLiteral("  \u00a0 ") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void terms()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QCOMPARE(MovementSearchQuery(text).terms(), terms);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("found"); // phrases joined by "|", "-" for no match

        // Expectations are built from phrase() so the rows do not depend on how each field is
        // worded.
        const QString bank = MovementSearchQuery::phrase(Field::bank);
        const QString alias = MovementSearchQuery::phrase(Field::alias);
        const QString note = MovementSearchQuery::phrase(Field::note);
        const QString tags = MovementSearchQuery::phrase(Field::tags);
        const QString document = MovementSearchQuery::phrase(Field::documentName);
        // Blank text gives a present but empty field list, described as an empty string rather
        // than noMatch: a query without terms matches while naming no field.
        QTest::newRow("no terms, no fields") << QStringLiteral("  ") << QString();
        // Terms may be found in different fields, and the result lists every field that held one.
        // "praha" is in the counterpart, and "kava" matches the folded note text "dobra kava".
        QTest::newRow("terms in different fields") << QStringLiteral("praha kava") << bank + "|" + note;
        // The result follows the field table's order, not term order: "smlouva" (the document
        // name) is typed first, yet bank is listed first.
        QTest::newRow("fields in table order") << QStringLiteral("smlouva praha") << bank + "|" + document;
        // "kavarna" is found in the folded counterpart; having an alias does not stop the bank
        // text from being searched.
        QTest::newRow("bank text despite alias") << QStringLiteral("kavarna") << bank;
        QTest::newRow("alias") << QStringLiteral("ranní") << alias;
        QTest::newRow("tag word") << QStringLiteral("dane") << tags;
        QTest::newRow("both tag words") << QStringLiteral("dane 2024") << tags;
        QTest::newRow("variable symbol") << QStringLiteral("777") << bank;
        // Every term must be found somewhere. "xyz" is in no field, so the whole query gives
        // nullopt even though "faktura" matches.
        QTest::newRow("one term missing") << QStringLiteral("faktura xyz") << noMatch;
        // Terms match inside words: "ni" is found within the folded alias "ranni", and "kafe" is
        // found in the same alias.
        QTest::newRow("across words of a field") << QStringLiteral("ni kafe") << alias;
        // The alias's spaces and line break do not stop its words from matching. The four terms
        // spread over tags and alias, and the result lists them in table order.
        QTest::newRow("folded spaces in a field") << QStringLiteral("dane 2024 ranni kafe") << alias + "|" + tags;
    }

    void fields()
    {
        QFETCH(QString, search);
        QFETCH(QString, found);
        // The one movement every fields row searches. Its bank texts are a counterpart, a message
        // and a variable symbol; it is paired with an alias containing a line break and a note
        // with text, two tags and one document.
        const VurTransaction m = movement("1", "-85", [](VurTransaction &m) {
            m.counterpart = QStringLiteral("Kavárna PRAHA 1");
            m.message = QStringLiteral("Faktura 12");
            m.variableSymbol = QStringLiteral("777");
        });
        MovementDocument contract;
        contract.id = QUuid();
        contract.name = QStringLiteral("Smlouva.pdf");
        const MovementNote note{QStringLiteral("Dobrá káva"), {QStringLiteral("Daně"), QStringLiteral("2024")}, {contract}};
        // fields() takes the movement, an optional alias and a pointer to the note, which may be
        // null.
        const auto result = MovementSearchQuery(search).fields(m, QStringLiteral("Ranní \n kafe"), &note);
        QCOMPARE(searchQueryDescribed(result), found);
    }

    void bankText_data()
    {
        QTest::addColumn<QString>("counterpart");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("matches");
        // The test expects the whole account number not to be searchable, while the next row
        // expects "0800" to match.
        QTest::newRow("full account number hidden") << QStringLiteral("19-2000145399/0800")
                                                    << QStringLiteral("2000145399") << false;
        QTest::newRow("its last four shown") << QStringLiteral("19-2000145399/0800") << QStringLiteral("0800") << true;
        // Even when typed in matching lower case, the full IBAN is expected to find nothing.
        QTest::newRow("full IBAN hidden") << QStringLiteral("CZ6508000000192000145399")
                                          << QStringLiteral("cz6508000000192000145399") << false;
        // "forpsi" is expected to match even though it does not appear in this counterpart's text.
        QTest::newRow("brand name joins") << QStringLiteral("WEDOS Internet, a.s.") << QStringLiteral("forpsi") << true;
        QTest::newRow("generic brand name never") << QStringLiteral("Pekárna Novák") << QStringLiteral("obchodnik")
                                                  << false;
    }

    void bankText()
    {
        QFETCH(QString, counterpart);
        QFETCH(QString, search);
        QFETCH(bool, matches);
        const VurTransaction m = movement("1", "-1", [&](VurTransaction &m) { m.counterpart = counterpart; });
        // No alias and a null note are passed, so only text derived from the bank data can produce
        // a match.
        QCOMPARE(MovementSearchQuery(search).fields(m, std::nullopt, nullptr).has_value(), matches);
    }

    // The test expects "obchod" to be found in the sample movement's bank text even without a
    // note. A term found nowhere ("pozn") gives nullopt instead of falling back to any note field.
    void noNoteSearchesBankAndAlias()
    {
        const VurTransaction m = movement("1", "-1");
        QCOMPARE(MovementSearchQuery("obchod").fields(m, std::nullopt, nullptr), Fields{Field::bank});
        QVERIFY(!MovementSearchQuery("pozn").fields(m, std::nullopt, nullptr));
    }

    void label_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("label"); // null = none
        // An empty field list gives no label at all.
        QTest::newRow("empty") << Fields() << QString();
        // The label joins one Czech phrase per field, separated by ", ", in the order given.
        QTest::newRow("bank and note") << Fields{Field::bank, Field::note}
                                       << QStringLiteral("Nalezeno v údajích platby, v poznámce");
        QTest::newRow("document") << Fields{Field::documentName} << QStringLiteral("Nalezeno v názvu přílohy");
        QTest::newRow("alias and tags") << Fields{Field::alias, Field::tags}
                                        << QStringLiteral("Nalezeno ve vlastním názvu, ve štítcích");
    }

    void label()
    {
        QFETCH(Fields, fields);
        QFETCH(QString, label);
        QCOMPARE(MovementSearchQuery::label(fields).value_or(QString()), label);
        // Presence is checked separately because value_or turns nullopt and an empty label into
        // the same string.
        QCOMPARE(MovementSearchQuery::label(fields).has_value(), !label.isNull());
    }
};

// Runs without any QApplication, since only value types are tested.
QTEST_APPLESS_MAIN(MovementSearchQueryTest)
#include "tst_movement_search_query.moc"
