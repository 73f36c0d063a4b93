// The wrapping label's remembered heights against a plain label's.
#include "ui/design/vessa_label.h"

#include <QTest>
#include <functional>

using namespace zorvik;

namespace {

using LabelChange = std::function<void(QLabel &)>;

const QString paragraph = QStringLiteral(
    "Přepočet používá jeden kurzovní lístek: částka × kurz zdrojové měny / kurz cílové měny. Výsledek "
    "zaokrouhlujeme podle cílové měny až při zobrazení.");

void setUpLabel(QLabel &label)
{
    label.setText(paragraph);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
}

} // namespace

class VessaLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heightsFollowWhatShapesTheText_data()
    {
        QTest::addColumn<LabelChange>("change");
        QTest::newRow("nothing") << LabelChange([](QLabel &) {});
        QTest::newRow("shorter text") << LabelChange([](QLabel &l) { l.setText(QStringLiteral("Krátce.")); });
        QTest::newRow("longer text") << LabelChange([](QLabel &l) { l.setText(paragraph + QLatin1Char(' ') + paragraph); });
        QTest::newRow("larger font") << LabelChange([](QLabel &l) {
            QFont font = l.font();
            font.setPixelSize(24);
            l.setFont(font);
        });
        QTest::newRow("no wrapping") << LabelChange([](QLabel &l) { l.setWordWrap(false); });
        QTest::newRow("indent") << LabelChange([](QLabel &l) { l.setIndent(40); });
        QTest::newRow("margin") << LabelChange([](QLabel &l) { l.setMargin(12); });
        QTest::newRow("contents margins") << LabelChange([](QLabel &l) { l.setContentsMargins(30, 4, 30, 4); });
        QTest::newRow("rich text") << LabelChange([](QLabel &l) {
            l.setTextFormat(Qt::RichText);
            l.setText(QStringLiteral("<b>Zdroj</b> a pravidla kurzů ČNB, ") + paragraph);
        });
    }

    void heightsFollowWhatShapesTheText()
    {
        QFETCH(LabelChange, change);
        const QList<int> widths{600, 240, 120, 80, 50};
        VessaLabel remembering;
        setUpLabel(remembering);
        for (int width : widths)
            remembering.heightForWidth(width);
        change(remembering);

        QLabel plain;
        setUpLabel(plain);
        change(plain);
        for (int width : widths)
            QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
        // Asked again, the same.
        for (int width : widths)
            QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
    }
};

QTEST_MAIN(VessaLabelTest)
#include "tst_vessa_label.moc"
