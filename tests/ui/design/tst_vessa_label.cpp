// The wrapping label's remembered heights against a plain label's.
#include "ui/design/vessa_label.h"

#include <QTest>
#include <functional>

using namespace zorvik;

namespace {

using LabelChange = std::function<void(QLabel &)>;

// A long paragraph that wraps at the widths tested, given to both labels so any difference comes
// only from the label class.
const QString paragraph = QStringLiteral(
    "Přepočet používá jeden kurzovní lístek: částka × kurz zdrojové měny / kurz cílové měny. Výsledek "
    "zaokrouhlujeme podle cílové měny až při zobrazení.");

// Plain text with word wrap is the base state that every row of shapeChanges then alters.
void setUpLabel(QLabel &label)
{
    label.setText(paragraph);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
}

} // namespace

// Compares VessaLabel with a plain QLabel set up the same way; the plain label's hints are the
// expected values in every test.
class VessaLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each of the things that shape a label's text, changed in turn.
    static void shapeChanges()
    {
        // Each row holds a function applied to both labels, covering text, font, wrapping,
        // alignment, indent, margins, frame, size limits, interaction flags and text format; the
        // remembering label must follow each of them.
        QTest::addColumn<LabelChange>("change");
        QTest::newRow("nothing") << LabelChange([](QLabel &) {});
        QTest::newRow("shorter text") << LabelChange([](QLabel &l) { l.setText(QStringLiteral("Krátce.")); });
        QTest::newRow("longer text") << LabelChange([](QLabel &l) { l.setText(paragraph + QLatin1Char(' ') + paragraph); });
        QTest::newRow("larger font") << LabelChange([](QLabel &l) {
            QFont font = l.font();
            font.setPixelSize(24);
            l.setFont(font);
        });
        QTest::newRow("bold") << LabelChange([](QLabel &l) {
            QFont font = l.font();
            font.setBold(true);
            l.setFont(font);
        });
        QTest::newRow("no wrapping") << LabelChange([](QLabel &l) { l.setWordWrap(false); });
        QTest::newRow("right aligned") << LabelChange([](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); });
        QTest::newRow("indent") << LabelChange([](QLabel &l) { l.setIndent(40); });
        QTest::newRow("margin") << LabelChange([](QLabel &l) { l.setMargin(12); });
        QTest::newRow("contents margins") << LabelChange([](QLabel &l) { l.setContentsMargins(30, 4, 30, 4); });
        QTest::newRow("frame") << LabelChange([](QLabel &l) {
            l.setFrameStyle(QFrame::Box | QFrame::Plain);
            l.setLineWidth(6);
        });
        QTest::newRow("minimum size") << LabelChange([](QLabel &l) { l.setMinimumSize(300, 200); });
        QTest::newRow("maximum width") << LabelChange([](QLabel &l) { l.setMaximumWidth(150); });
        QTest::newRow("selectable") << LabelChange([](QLabel &l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); });
        QTest::newRow("rich text") << LabelChange([](QLabel &l) {
            l.setTextFormat(Qt::RichText);
            l.setText(QStringLiteral("<b>Zdroj</b> a pravidla kurzů ČNB, ") + paragraph);
        });
        QTest::newRow("markup found in the text") << LabelChange([](QLabel &l) {
            // AutoText leaves QLabel to detect the markup itself, unlike the explicit RichText row
            // above.
            l.setTextFormat(Qt::AutoText);
            l.setText(QStringLiteral("<b>Zdroj</b> a pravidla kurzů ČNB, ") + paragraph);
        });
    }

    void heightsFollowWhatShapesTheText_data() { shapeChanges(); }

    void heightsFollowWhatShapesTheText()
    {
        QFETCH(LabelChange, change);
        const QList<int> widths{600, 240, 120, 80, 50};
        VessaLabel remembering;
        setUpLabel(remembering);
        // Asking these widths first fills the label's remembered heights, so the comparisons after
        // the change fail if any stale one survives.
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

    // A label measured once lends its measures to others of the same text; one that
    // differs in anything that shapes the text measures its own.
    void sharedMeasuresFollowWhatShapesTheText_data() { shapeChanges(); }

    void sharedMeasuresFollowWhatShapesTheText()
    {
        QFETCH(LabelChange, change);
        const QList<int> widths{600, 240, 120, 80, 50};
        VessaLabel first;
        setUpLabel(first);
        // The first label is measured before the second exists, so the second could pick up those
        // values only by reuse.
        first.sizeHint();
        for (int width : widths)
            first.heightForWidth(width);

        VessaLabel second;
        setUpLabel(second);
        // The change comes before the second is asked anything; on the nothing row it matches the
        // first, on the others it must measure its own.
        change(second);
        QLabel plain;
        setUpLabel(plain);
        change(plain);
        QCOMPARE(second.sizeHint(), plain.sizeHint());
        QCOMPARE(second.minimumSizeHint(), plain.minimumSizeHint());
        for (int width : widths)
            QCOMPARE(second.heightForWidth(width), plain.heightForWidth(width));
        // The first keeps its own.
        QLabel firstPlain;
        setUpLabel(firstPlain);
        // The first still equals an unchanged plain label, so measuring the changed second did not
        // overwrite what the first holds.
        QCOMPARE(first.sizeHint(), firstPlain.sizeHint());
        QCOMPARE(first.minimumSizeHint(), firstPlain.minimumSizeHint());
    }

    // A label's own hints follow its changes after they were shared.
    void hintsFollowAChangedLabel()
    {
        VessaLabel label;
        setUpLabel(label);
        // The hint is taken before setText, so the check below fails if the old hint outlives the
        // new text.
        const QSize before = label.sizeHint();
        label.setText(QStringLiteral("Krátce."));
        QLabel plain;
        setUpLabel(plain);
        plain.setText(QStringLiteral("Krátce."));
        QVERIFY(label.sizeHint() != before);
        QCOMPARE(label.sizeHint(), plain.sizeHint());
        QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
        // A maximum width of 40 must reach sizeHint too, as it does for QLabel.
        label.setMaximumWidth(40);
        plain.setMaximumWidth(40);
        QCOMPARE(label.sizeHint(), plain.sizeHint());
    }
};

QTEST_MAIN(VessaLabelTest)
#include "tst_vessa_label.moc"
