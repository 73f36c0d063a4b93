/*
 * Tests the table options popover against fresh preferences for each test. init makes a new
 * settings store, a MovementTablePreferences over it and a shown anchor widget; open shows the
 * popover below the anchor, and toggles reads the on or off state of each optional column. The
 * tests check default states and labels, that toggles and the density picker write to the store,
 * that a change made from elsewhere is reflected while the popover is open, the reset, a fixed
 * size across text sizes, and the toolbar button. cleanup closes every popup before dropping the
 * anchor.
 */
#include "core/movements/movement_table_preferences.h"
#include "movement_widgets_fixture.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/movements/movement_table_options.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

using namespace zorvik;
using Column = MovementTableColumn;

class MovementTableOptionsPopoverTest : public QObject {
    Q_OBJECT

    MemorySettingsStore designStore;
    // Replaced in init so no test sees what an earlier one wrote; tests read its raw contents to
    // check what the preferences saved.
    MemorySettingsStore store;
    std::unique_ptr<MovementTablePreferences> preferences;
    std::unique_ptr<QWidget> anchor;

    // The popover is parented to the anchor and deletes itself when closed, so the popup loop in
    // cleanup also frees it.
    MovementTableOptions *open()
    {
        auto *options = new MovementTableOptions(preferences.get(), anchor.get());
        options->setAttribute(Qt::WA_DeleteOnClose);
        options->showBelow(anchor.get());
        return options;
    }

    // Maps every optional column's id to whether its toggle is checked. It needs a toggle for
    // every id in movementTableOptionColumns.
    QMap<QString, bool> toggles(MovementTableOptions *options) const
    {
        QMap<QString, bool> on;
        for (const auto &option : movementTableOptionColumns())
            on.insert(option.id, options->toggle(option.id)->isChecked());
        return on;
    }

private Q_SLOTS:
    // The text size goes back to Standard because fixedSizeAtEveryTextSize leaves it at Largest.
    void init()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        store = MemorySettingsStore();
        preferences = std::make_unique<MovementTablePreferences>(&store);
        anchor = std::make_unique<QWidget>();
        anchor->resize(40, 30);
        anchor->show();
    }
    // Closes popups one by one until none is active, then drops the anchor, which also deletes any
    // popover still parented to it.
    void cleanup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        anchor.reset();
    }

    void defaultsAndTitles()
    {
        MovementTableOptions *options = open();
        // Category and documents are on by default, while the VS, tags and note columns are off.
        const QMap<QString, bool> expected{{"category", true}, {"vs", false}, {"tags", false}, {"note", false},
                                           {"documents", true}};
        QCOMPARE(toggles(options), expected);
        QCOMPARE(options->toggle(QStringLiteral("vs"))->text(), QStringLiteral("Variabilní symbol"));
        QCOMPARE(options->toggle(QStringLiteral("vs"))->objectName(), QStringLiteral("movement-column-vs"));
        // The date column has no toggle, so asking for it returns null.
        QCOMPARE(options->toggle(QStringLiteral("date")), nullptr);
        QCOMPARE(options->densityPicker()->currentIndex(), int(MovementTableDensity::comfortable));
        QCOMPARE(options->densityPicker()->segment(0)->text(), QStringLiteral("Kompaktní"));
        QCOMPARE(options->densityPicker()->objectName(), QStringLiteral("movement-table-density"));
        QCOMPARE(options->resetButton()->text(), QStringLiteral("Obnovit výchozí tabulku"));
    }

    // Two clicks end at the default state, yet the store keeps the category's visibility set
    // explicitly to visible rather than empty.
    void togglesWriteExplicitVisibility()
    {
        MovementTableOptions *options = open();
        options->toggle(QStringLiteral("category"))->click();
        QCOMPARE(preferences->customization().visibility(Column::category), MovementColumnVisibility::hidden);
        options->toggle(QStringLiteral("category"))->click();
        QCOMPARE(preferences->customization().visibility(Column::category), MovementColumnVisibility::visible);
        QCOMPARE(store.bytes(MovementTablePreferences::columnsKey).value,
                 QByteArray(R"({"category":{"visibility":"visible"}})"));
        // Segment 0 is the compact density, and the store records its name as text.
        options->densityPicker()->segment(0)->click();
        QCOMPARE(store.text(MovementTablePreferences::densityKey).value, QStringLiteral("compact"));

        // A column hidden elsewhere (the table's header) shows as off while open.
        MovementColumnCustomization fromHeader = preferences->customization();
        // Hides documents and changes the note column's width outside the popover; the open
        // popover must show the toggle unchecked.
        fromHeader.setToggle(Column::documents, false);
        fromHeader.setWidth(Column::note, 300);
        preferences->setCustomization(fromHeader);
        QVERIFY(!options->toggle(QStringLiteral("documents"))->isChecked());

        // The reset empties the customisation and sets the density back to comfortable, and the
        // open popover's controls follow.
        options->resetButton()->click();
        QVERIFY(preferences->customization().isEmpty());
        QCOMPARE(preferences->density(), MovementTableDensity::comfortable);
        QVERIFY(options->toggle(QStringLiteral("documents"))->isChecked());
        QVERIFY(options->toggle(QStringLiteral("category"))->isChecked());
        QCOMPARE(options->densityPicker()->currentIndex(), int(MovementTableDensity::comfortable));
    }

    // The surface stays 380 by 510 at every text size, while the text inside it grows. The storage
    // note goes from 12 to 18 pixels, a factor of 1.5.
    void fixedSizeAtEveryTextSize()
    {
        MovementTableOptions *options = open();
        const QSize standard = options->surfaceRect().size();
        QCOMPARE(standard, QSize(380, 510));
        const auto notes = options->findChildren<QLabel *>();
        // The result is dereferenced without a check, so the storage note label must exist.
        const QLabel *storage = *std::find_if(notes.begin(), notes.end(), [](const QLabel *label) {
            return label->text() == MovementTableOptions::storageNote;
        });
        QCOMPARE(VessaTextPreferences::pixelSize(storage->font()), 12.0);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        QCOMPARE(options->surfaceRect().size(), standard);
        QCOMPARE(VessaTextPreferences::pixelSize(storage->font()), 18.0);
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            options->setPalette(VessaTheme::palette(appearance));
            test::saveScreenshot(options, QStringLiteral("movement-table-options-largest-%1")
                                              .arg(vessaResolvedAppearanceName(appearance)));
        }
        // init puts the text size back, but not the theme, so the theme is restored here.
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
    }

    // The button is parented to the anchor; clicking it must leave a MovementTableOptions as the
    // active popup.
    void buttonOpensThePopover()
    {
        QToolButton *button = MovementTableOptions::createButton(preferences.get(), anchor.get());
        button->show();
        QCOMPARE(button->objectName(), QStringLiteral("movement-table-options"));
        button->click();
        QVERIFY(qobject_cast<MovementTableOptions *>(QApplication::activePopupWidget()));
    }
};

QTEST_MAIN(MovementTableOptionsPopoverTest)
#include "tst_movement_table_options_popover.moc"
