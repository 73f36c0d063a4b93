// Privacy masking of sensitive values and what assistive tools hear.
#include "design_widgets_fixture.h"

using namespace zorvik;
using namespace zorvik::designtest;
using A = VessaResolvedAppearance;

// Qt Test case for privacy masking: each slot builds its own window, masks widgets with
// vessaSensitive, switches the shared PrivacyPreferences and checks visibility, enabled state,
// geometry, focus, clipboard and what the accessibility interface reports.
class VessaSensitiveTest : public QObject {
    Q_OBJECT

    DesignWidgetsFixture m_fixture;

private Q_SLOTS:
    // Qt Test calls init before every test function and before every data row. Several slots
    // finish with PrivacyPreferences or VessaTextPreferences still changed, so each slot sets the
    // mode it needs itself.
    void init() { m_fixture.reset(); }

    // Round trip on one value. With the mode on, the value is hidden and disabled and its cover
    // stands on the value's exact window rectangle. The neighbour keeps its geometry, and
    // accessibility reports the value invisible. With the mode off, all of this is undone.
    void maskHidesAndRestoresContent()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"), &window);
        auto *below = new QLabel(QStringLiteral("pod"), &window);
        // Disabled before masking, so the test can tell what masking changed from what the screen
        // set itself.
        auto *alreadyDisabled = new QLabel(QStringLiteral("vypnuto"), &window);
        alreadyDisabled->setEnabled(false);
        layout->addWidget(amount);
        layout->addWidget(below);
        layout->addWidget(alreadyDisabled);
        VessaSensitive *cover = vessaSensitive(amount);
        // This cover is only checked after the mode is off: it must be gone while its widget stays
        // disabled.
        VessaSensitive *otherCover = vessaSensitive(alreadyDisabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken before the mode is on, so the cover and the restored value are both compared
        // against the unmasked placement.
        const QRect amountGeometry = windowRect(amount);
        const QRect belowGeometry = below->geometry();
        // The cover exists from vessaSensitive on, but it stays hidden while the mode is off.
        QVERIFY(!cover->isVisible());

        PrivacyPreferences::shared().setEnabled(true);
        // Lets any queued reaction to the preference change run before the checks.
        QApplication::processEvents();
        QVERIFY(!amount->isVisible());
        QVERIFY(!amount->isEnabled());
        QVERIFY(cover->isVisible());
        QCOMPARE(windowRect(cover), amountGeometry);
        QCOMPARE(below->geometry(), belowGeometry);
        // A cover made without the dismissable flag lets clicks through and has no close button,
        // unlike the one in dismissableMaskExplainsAndCloses.
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!cover->closeButton());
        auto *bullets = cover->findChild<QLabel *>(QStringLiteral("privacy-bullets"));
        QCOMPARE(bullets->text(), QStringLiteral("••••"));
        QCOMPARE(bullets->accessibleName(), QStringLiteral("Soukromé údaje jsou skryté"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(amount);
        QVERIFY(accessible);
        QVERIFY(accessible->state().invisible);
        // The cover's centre must show the theme's inset colour, so the value is painted over and
        // not merely overlaid.
        QVERIFY(sameRgb(centrePixel(cover), VessaTheme::inset()));

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(amount->isVisible());
        QVERIFY(amount->isEnabled());
        QVERIFY(!cover->isVisible());
        QCOMPARE(windowRect(amount), amountGeometry);
        QCOMPARE(below->geometry(), belowGeometry);
        // The interface is queried again, so the state is read after the mode went off.
        QVERIFY(!QAccessible::queryAccessibleInterface(amount)->state().invisible);
        // What the screen had disabled stays disabled.
        QVERIFY(!alreadyDisabled->isEnabled());
        QVERIFY(!otherCover->isVisible());
    }

    // The screen keeps showing, enabling and hiding its widgets while the mode is on; none
    // of that may bring a masked value back.

    void maskHoldsAgainstTheScreen_data()
    {
        // Four rows cross two things: whether the value starts hidden and is only shown later, and
        // whether the mode is already on when the window is built.
        QTest::addColumn<bool>("hiddenFirst");
        QTest::addColumn<bool>("privacyAtStart");
        QTest::newRow("value shown when loaded") << true << false;
        QTest::newRow("value shown when loaded, mode on from start") << true << true;
        QTest::newRow("visible value shown and enabled again") << false << false;
        QTest::newRow("visible value, mode on from start") << false << true;
    }

    // With the mode on, the screen calls show, setVisible and setEnabled on the masked field. The
    // field must stay hidden, disabled and invisible to accessibility, and it must not take focus
    // or be copied. Once the mode is off, it comes back at the cover's rectangle.
    void maskHoldsAgainstTheScreen()
    {
        QFETCH(bool, hiddenFirst);
        QFETCH(bool, privacyAtStart);
        PrivacyPreferences::shared().setEnabled(privacyAtStart);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Číslo účtu"), &window));
        auto *field = new QLineEdit(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), &window);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&window));
        VessaSensitive *cover = vessaSensitive(field);
        // Hidden before the window shows, like a screen that shows its value only once loaded.
        if (hiddenFirst)
            field->hide();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // In the rows with privacyAtStart the mode is already on, so this call repeats the current
        // value.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        // Each of these three calls on its own would undo the masking on a plain widget.
        field->show();
        field->setVisible(true);
        field->setEnabled(true);
        QApplication::processEvents();
        QVERIFY(!field->isVisible());
        QVERIFY(!field->isEnabled());
        QVERIFY(QAccessible::queryAccessibleInterface(field)->state().invisible);
        QVERIFY(cover->isVisible());
        // Kept so the field's place after the mode goes off can be compared with where its cover
        // stood.
        const QRect covered = windowRect(cover);

        // Neither focus nor the clipboard reach the number.
        QApplication::clipboard()->setText(QStringLiteral("prázdné"));
        // A focus request on the masked field is refused.
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(!field->hasFocus());
        // Ctrl+A then Ctrl+C go to the window. With the field unfocused nothing is copied, and the
        // clipboard keeps the text set just before.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("prázdné"));

        // With the mode off the screen's own wish holds: shown and enabled.
        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(field->isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(!cover->isVisible());
        // The unmasked field lands exactly where its cover stood.
        QCOMPARE(windowRect(field), covered);
    }

    // While the mode is on, the screen hides one masked value and disables a masked button.
    // Turning the mode off must undo only what the masking changed: the value stays hidden, and
    // the button is shown but stays disabled.
    void turningOffKeepsWhatTheScreenChanged()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *pending = new QLabel(QStringLiteral("Čeká na zaúčtování: 1 200 Kč"), &window);
        auto *save = new VessaPrimaryButton(QStringLiteral("Uložit"), &window);
        layout->addWidget(pending);
        layout->addWidget(save);
        VessaSensitive *pendingCover = vessaSensitive(pending);
        // Its cover is not kept; only the button's own state is checked afterwards.
        vessaSensitive(save);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        // The label is already not visible under its mask, so what is tested is that this hide is
        // remembered.
        pending->hide();
        save->setEnabled(false);
        QApplication::processEvents();
        // A value the screen removed takes its cover with it.
        QVERIFY(!pendingCover->isVisible());

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(!pending->isVisible());
        QVERIFY(save->isVisible());
        QVERIFY(!save->isEnabled());
    }

    // Measured on a real show: the cover must lie exactly where the value stands once the
    // mode is off again, whatever happened to the layout meanwhile.

    void coverLiesOverTheValue_data()
    {
        // Rows cross the starting mode with one change made while masked: none, a taller neighbour
        // plus a larger window, or a longer value text.
        QTest::addColumn<bool>("privacyAtStart");
        QTest::addColumn<QString>("change");
        QTest::newRow("mode on from start") << true << QString();
        QTest::newRow("mode on from start, layout grows") << true << QStringLiteral("layout");
        QTest::newRow("layout grows while masked") << false << QStringLiteral("layout");
        QTest::newRow("value grows while masked") << false << QStringLiteral("value");
    }

    // The cover's rectangle is measured after the change, while still masked. The mode is then
    // turned off, and the value must stand on that same rectangle at its size hint. So the cover
    // has to follow both layout changes and the value's own hint while it hides it.
    void coverLiesOverTheValue()
    {
        QFETCH(bool, privacyAtStart);
        QFETCH(QString, change);
        PrivacyPreferences::shared().setEnabled(privacyAtStart);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *above = new QLabel(QStringLiteral("Zůstatek"), &window);
        layout->addWidget(above);
        auto *amount = new QLabel(QStringLiteral("0 Kč"), &window);
        // With an alignment, the box layout gives the label its hint width instead of the whole
        // row, so a longer text changes the label's width too.
        layout->addWidget(amount, 0, Qt::AlignLeft);
        layout->addWidget(new QLabel(QStringLiteral("pod"), &window));
        // The stretch takes the extra height, so the value keeps its hint height; the final size
        // check relies on this.
        layout->addStretch(1);
        VessaSensitive *cover = vessaSensitive(amount);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        if (change == QLatin1String("layout")) {
            // A minimum height of 80 on the label above pushes the value down, and the resize also
            // widens the window.
            above->setMinimumHeight(80);
            window.resize(500, 300);
        } else if (change == QLatin1String("value")) {
            amount->setText(QStringLiteral("84 213 480,00 Kč"));
        }
        QApplication::processEvents();
        // A second pass gives layout work queued during the first pass the chance to finish before
        // the cover is measured.
        QApplication::processEvents();
        const QRect covered = windowRect(cover);

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QCOMPARE(covered, windowRect(amount));
        QCOMPARE(amount->size(), amount->sizeHint());
    }

    // A masked value that changes size moves its neighbours exactly as an unmasked one
    // does, and as soon.

    void maskedValueResizesLikeAPlainOne_data()
    {
        // Two ways to grow the value: one text-size step to Largest, or a text three times as
        // long.
        QTest::addColumn<bool>("textSize");
        QTest::newRow("text size step") << true;
        QTest::newRow("longer value") << false;
    }

    // Builds two identical pages, one plain and one masked, with the mode on. The label below the
    // value must sit at the same geometry on both pages after each of three event passes, so any
    // lag in the masked page's layout shows up as a mismatch.
    void maskedValueResizesLikeAPlainOne()
    {
        QFETCH(bool, textSize);
        // The window is declared first, so the labels created without a parent are reparented to
        // it when added to the layout, and the window deletes them.
        struct Page {
            QWidget window;
            QLabel *amount = new QLabel(QStringLiteral("12 480,00 Kč, z toho blokováno 1 200 Kč"));
            QLabel *below = new QLabel(QStringLiteral("pod"));
            explicit Page(bool masked)
            {
                auto *layout = new QVBoxLayout(&window);
                // Word wrap makes the label's height depend on its text and font, so growing
                // either one pushes below downwards.
                amount->setWordWrap(true);
                // Ties the label's font to VessaTextPreferences, so the Largest step in the
                // text-size row reaches it.
                VessaTextPreferences::bindFont(amount, 26);
                layout->addWidget(amount);
                layout->addWidget(below);
                layout->addStretch(1);
                if (masked)
                    vessaSensitive(amount);
                window.resize(300, 400);
                window.show();
            }
        };
        // Turned on before either page is built, so the masked page is masked from its first show.
        PrivacyPreferences::shared().setEnabled(true);
        Page plain(false);
        Page masked(true);
        QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
        QVERIFY(QTest::qWaitForWindowExposed(&masked.window));
        // Before any change, both pages already place below identically.
        QCOMPARE(masked.below->geometry(), plain.below->geometry());

        if (textSize) {
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        } else {
            plain.amount->setText(plain.amount->text().repeated(3));
            masked.amount->setText(masked.amount->text().repeated(3));
        }
        // Read before any events run, so it holds the position from before the change.
        const int start = plain.below->y();
        // Compared after every pass, not only at the end, so the masked page must move exactly
        // when the plain one does.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            QCOMPARE(masked.below->geometry(), plain.below->geometry());
        }
        // Confirms the change really moved the neighbour; otherwise equal geometries would prove
        // nothing.
        QVERIFY(plain.below->y() > start);
    }

    // The value is masked while it has no parent or layout, then added to an already shown window.
    // The cover must appear once the value is laid out, and it must go away when the value is
    // deleted.
    void maskFollowsValueIntoItsLayout()
    {
        PrivacyPreferences::shared().setEnabled(true);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Zůstatek"), &window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"));
        VessaSensitive *cover = vessaSensitive(amount);
        layout->addWidget(amount);
        amount->show();
        // Polls while processing events, because the cover shows only after the layout has placed
        // the value.
        QTRY_VERIFY(cover->isVisible());
        QVERIFY(!amount->isVisible());
        const QRect covered = windowRect(cover);
        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(amount->isVisible());
        QCOMPARE(windowRect(amount), covered);
        // The cover goes with its value.
        const QPointer<VessaSensitive> watched = cover;
        delete amount;
        // Polls, so the cover may also go away later through the event loop rather than inside
        // delete.
        QTRY_VERIFY(watched.isNull());
    }

    // The holder takes the value's item in whatever layout holds it, ours included and
    // inside other layouts; nothing of it lies over the button beside the value, which
    // answers a click at its place in the window with the mode off and on.
    void holderTakesTheValuesPlaceInEveryLayout_data()
    {
        // Six layout kinds, each with the mode off and on, giving twelve rows named from kind and
        // mode.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("privacy");
        for (const char *kind : {"box", "box inside box", "fitting", "fitting inside box", "adaptive grid",
                                 "adaptive grid inside box"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, mode off").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, mode on").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << true;
        }
    }
    // Puts the value and a button into the chosen layout kind, either directly on the window or
    // nested in an outer vertical box, and only then masks the value. The holder must end up a
    // child of the window and stay clear of the button, and a click at the button's centre must
    // reach the button.
    void holderTakesTheValuesPlaceInEveryLayout()
    {
        QFETCH(QString, kind);
        QFETCH(bool, privacy);
        PrivacyPreferences::shared().setEnabled(privacy);
        QWidget window;
        window.resize(420, 200);
        // Made on its own, as a screen's parts are: until laid out it keeps a window's
        // default size, larger than the whole row.
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"));
        auto *button = new QPushButton(QStringLiteral("Upravit"), &window);
        QLayout *outer = nullptr;
        // The parent for the row layout. When nested, it is null, so the row layout is created
        // without a parent and added to the outer box below.
        QWidget *inner = &window;
        if (kind.endsWith(QLatin1String("inside box"))) {
            outer = new QVBoxLayout(&window);
            outer->addWidget(new QLabel(QStringLiteral("Nadpis"), &window));
            inner = nullptr;
        }
        QLayout *layout = nullptr;
        if (kind.startsWith(QLatin1String("fitting"))) {
            layout = new VessaFittingLayout(amount, button, {}, inner);
        } else if (kind.startsWith(QLatin1String("adaptive grid"))) {
            layout = new VessaAdaptiveGridLayout(120, 200, 12, 12, inner);
            layout->addWidget(amount);
            layout->addWidget(button);
        } else {
            layout = new QHBoxLayout(inner);
            layout->addWidget(amount);
            layout->addWidget(button);
        }
        if (outer)
            static_cast<QVBoxLayout *>(outer)->addLayout(layout);
        int clicks = 0;
        connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
        // Masked after the value is in its layout, so the holder must already be in the window.
        VessaSensitive *cover = vessaSensitive(amount);
        QCOMPARE(cover->holder()->parentWidget(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The cover shows exactly when the mode is on.
        QCOMPARE(cover->isVisible(), privacy);
        QVERIFY(!windowRect(cover->holder()).intersects(windowRect(button)));

        const QPoint centre = windowRect(button).center();
        // childAt proves that neither the holder nor the cover lies on top of the button at that
        // point.
        QCOMPARE(window.childAt(centre), button);
        // Sent to the window handle in window coordinates, so the click goes through ordinary hit
        // testing instead of straight to the button.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks, 1);
    }

    // Content outside any layout has no place a holder could take: said at once, never
    // papered over with a holder lying somewhere by hand.
    void valueOutsideALayoutIsAFault()
    {
        QWidget window;
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"), &window);
        // ignoreMessage expects a critical message matching this pattern and swallows it; Qt Test
        // fails the function if no such message arrives.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("privacy cover found no layout item")));
        VessaSensitive *cover = vessaSensitive(amount);
        // With no layout item to take, the holder is left without a parent widget.
        QVERIFY(!cover->holder()->parentWidget());
    }

    // Content masked in a window not shown yet is not laid out before the window shows and
    // gives it a size; then it stands in its place as it would unmasked.
    void contentWaitsForTheWindowToShow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The content is created without a parent and only reaches the window through the layout.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"));
        column->addWidget(amount);
        layout->addWidget(content);
        vessaSensitive(content);
        // Qt sets WA_Resized on an explicit resize. Its absence shows that masking did not size
        // the label before the window showed.
        QVERIFY(!amount->testAttribute(Qt::WA_Resized));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(amount->isVisible());
        QVERIFY(windowRect(amount).width() > 0);
    }

    void dismissableMaskExplainsAndCloses()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *sheet = new QLabel(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), &window);
        sheet->setMinimumHeight(200);
        layout->addWidget(sheet);
        int dismissed = 0;
        // true asks for a dismissable cover; the lambda counts every dismissal.
        VessaSensitive *cover = vessaSensitive(sheet, true, [&] { ++dismissed; });
        // Set before the window shows, so the explanation is built at the Largest step.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        PrivacyPreferences::shared().setEnabled(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A dismissable cover takes mouse events itself, so its close button can be clicked.
        QVERIFY(!cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(cover->explanationLabel()->text(), QStringLiteral("Údaje jsou skryté režimem soukromí."));
        // The explanation follows the Largest step at 18 px, while the bullets checked next stay
        // at 13 px.
        QCOMPARE(VessaTextPreferences::pixelSize(cover->explanationLabel()->font()), 18.0);
        // The bullets keep the desktop's body size whatever the step.
        QCOMPARE(VessaTextPreferences::pixelSize(cover->findChild<QLabel *>(QStringLiteral("privacy-bullets"))->font()), 13.0);
        VessaButton *close = cover->closeButton();
        QVERIFY(close && close->isEnabled() && close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("Zavřít"));
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(dismissed, 1);
        // A shortcut press animates the click, which lands a moment later.
        QTest::keyClick(&window, Qt::Key_Escape);
        // Polls until the delayed click from the Escape shortcut has called the lambda a second
        // time.
        QTRY_COMPARE(dismissed, 2);
    }

    // A dismissable cover made without a callback: its close button closes the dialog holding it.
    void dismissWithoutActionClosesTheWindow()
    {
        QDialog sheet;
        auto *layout = new QVBoxLayout(&sheet);
        auto *body = new QLabel(QStringLiteral("Import historie"), &sheet);
        body->setMinimumHeight(160);
        layout->addWidget(body);
        VessaSensitive *cover = vessaSensitive(body, true);
        PrivacyPreferences::shared().setEnabled(true);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(cover->closeButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        // Rejected is the result QDialog::reject sets, not Accepted.
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
    }

    // No events are processed between these calls, so taking focus away and giving it back must
    // both happen inside setEnabled itself. After a focus request made while the mode is on,
    // turning the mode off must leave the field focused.
    void privacyOnTakesFocusOutOfTextFields()
    {
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QVERIFY(field->hasFocus());
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(!field->hasFocus());
        field->setFocus();
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(field->hasFocus());
    }

    void privacyToggleNamesItsState_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        // Each row gives the mode, the toggle's title for that mode and the value text assistive
        // tools should read.
        QTest::newRow("off") << false << QStringLiteral("Skrýt soukromé údaje") << QStringLiteral("Vypnuto, údaje viditelné");
        QTest::newRow("on") << true << QStringLiteral("Zobrazit soukromé údaje") << QStringLiteral("Zapnuto, údaje skryté");
    }

    void privacyToggleNamesItsState()
    {
        QFETCH(bool, on);
        QFETCH(QString, title);
        QFETCH(QString, value);
        // The toggle is created before the preference is set, so it must follow changes made after
        // it exists.
        PrivacyToggle toggle;
        PrivacyPreferences::shared().setEnabled(on);
        QCOMPARE(toggle.objectName(), QStringLiteral("privacy-toggle"));
        QCOMPARE(toggle.isChecked(), on);
        QCOMPARE(toggle.text(), title);
        // The tooltip is the title followed by the shortcut.
        QCOMPARE(toggle.toolTip(), title + QStringLiteral(" · Ctrl+Shift+H"));
        // Assistive tools hear the name, then the state as the value and the checked flag.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&toggle);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Režim soukromí"));
        QCOMPARE(accessible->text(QAccessible::Value), value);
        // The state is read only as the value, not repeated in the description.
        QVERIFY(!accessible->text(QAccessible::Description).contains(value));
        QVERIFY(accessible->state().checkable);
        QCOMPARE(bool(accessible->state().checked), on);

        // Switching it through the accessibility action works like a click.
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The toggle action flips the shared preference, and the checked state follows it.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(PrivacyPreferences::shared().isEnabled(), !on);
        QCOMPARE(bool(accessible->state().checked), !on);
    }

    // Decorations say nothing to assistive tools; the card title next to the bar still does.

    void decorationsAreSilent()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *mark = new VessaMark(64);
        auto *card = new VessaCard;
        card->setTitle(QStringLiteral("Výdaje"));
        card->setAccent(VessaTheme::Token::Warning);
        auto *divider = new VessaDivider;
        layout->addWidget(mark);
        layout->addWidget(card);
        layout->addWidget(divider);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QWidget *> decorations = {mark, divider};
        // The bar is the header's 4-pixel-wide child.
        for (auto *child : card->headerRow()->findChildren<QWidget *>())
            if (child->isVisible() && child->width() == 4)
                decorations << child;
        // Exactly one visible 4-pixel-wide child is expected in the header, which makes three
        // decorations in all.
        QCOMPARE(decorations.size(), 3);
        for (QWidget *decoration : std::as_const(decorations)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(decoration);
            QVERIFY(accessible);
            // On failure, QVERIFY2 prints the widget's object name.
            QVERIFY2(accessible->state().invisible, qPrintable(decoration->objectName()));
            QVERIFY(accessible->text(QAccessible::Name).isEmpty());
        }
        QAccessibleInterface *title = QAccessible::queryAccessibleInterface(card->titleLabel());
        QVERIFY(!title->state().invisible);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("Výdaje"));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(VessaSensitiveTest)
#include "tst_vessa_sensitive.moc"
