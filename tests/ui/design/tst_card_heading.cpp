/*
 * Checks that card titles reach assistive technology as headings. One slot builds a screen with a
 * retitled card, an untitled card and a donut card, then walks the accessibility tree with the
 * recursive headingsUnder helper and compares the names it finds. A second slot checks that an
 * explicit accessible name on a heading label wins over its text.
 */
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_heading_label.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace zorvik;

namespace {

// Every heading a screen reader finds under `root`, by name, in reading order.
QStringList headingsUnder(QAccessibleInterface *root)
{
    QStringList found;
    // Depth-first, pre-order: a heading is recorded before anything beneath it, so the result
    // follows tree order; null children are skipped.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        if (child->role() == QAccessible::Heading)
            found << child->text(QAccessible::Name);
        found << headingsUnder(child);
    }
    return found;
}

} // namespace

class CardHeadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardTitlesAreHeadings_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("title") << QStringLiteral("Výdaje podle kategorie");
        QTest::newRow("retitled") << QStringLiteral("Příjmy");
    }
    void cardTitlesAreHeadings()
    {
        QFETCH(QString, title);
        QWidget screen;
        auto *card = new VessaCard(&screen);
        card->setTitle(QStringLiteral("Dříve"));
        // Setting a title twice checks that retitling replaces the heading rather than adding a
        // second one.
        card->setTitle(title);
        card->setContent(new QLabel(QStringLiteral("12 300 Kč")));
        // Passing null for the last three donut arguments still gives a titled card, which counts
        // as the second heading.
        auto *donut = new VessaDonutCard(QStringLiteral("Kategorie"), QStringLiteral("Za poslední měsíc"), nullptr,
                                         nullptr, nullptr, &screen);
        Q_UNUSED(donut);
        auto *untitled = new VessaCard(&screen);
        untitled->setContent(new QLabel(QStringLiteral("Bez nadpisu")));

        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(card->titleLabel());
        QVERIFY(heading);
        QCOMPARE(heading->role(), QAccessible::Heading);
        QCOMPARE(heading->text(QAccessible::Name), title);
        // A screen reader walking the screen meets one heading per titled card, and none
        // for the card without a title or for the content.
        QCOMPARE(headingsUnder(QAccessible::queryAccessibleInterface(&screen)),
                 QStringList({title, QStringLiteral("Kategorie")}));
    }

    void spokenNameWinsOverTheText()
    {
        VessaHeadingLabel label;
        label.setText(QStringLiteral("Přehled"));
        // Without an accessible name, the label's text serves as its spoken name.
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), QStringLiteral("Přehled"));
        label.setAccessibleName(QStringLiteral("Přehled financí"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), QStringLiteral("Přehled financí"));
    }
};

QTEST_MAIN(CardHeadingTest)
#include "tst_card_heading.moc"
