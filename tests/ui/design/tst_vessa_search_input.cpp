/*
 * Tests the search input: its line edit passes each keystroke on at once, carries its accessible
 * name, placeholder and tooltip, and registers its search state as the window's published search
 * target while shown. WorkspaceSearchTarget::of gives a target per window, and publishedFor
 * reports the state now registered, or null. A focus request increments a counter in
 * WorkspaceSearchState, and the field answers each increment by taking focus, which also activates
 * its focus ring. init resets the shared theme and text size, which the screenshot and height
 * tests change.
 */
#include "core/movements/workspace_search_state.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_focus_ring.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/workspace_search_field.h"
#include "ui/design/workspace_search_target.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;


namespace {
VessaSearchInput *subscriptionSearch()
{
    // The arguments are, in order, the placeholder, the accessible name and the field's object
    // name, as checked in namesPromptAndTooltip.
    return new VessaSearchInput(QStringLiteral("Hledat předplatné…"), QStringLiteral("Hledat předplatné"),
                                QStringLiteral("subscription-search"));
}

// A window with a search input and a button that can take the focus away from it.
struct SearchWindow {
    QWidget window;
    // These widgets are created without a parent. Adding them to the layout reparents them to the
    // window, which then deletes them with itself.
    VessaSearchInput *input = subscriptionSearch();
    QPushButton *other = new QPushButton(QStringLiteral("Jinam"));

    SearchWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(input);
        layout->addWidget(other);
        window.resize(420, 140);
    }
};
} // namespace

class VessaSearchInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void everyKeystrokeGoesThroughAtOnce()
    {
        SearchWindow w;
        QSignalSpy changed(w.input, &VessaSearchInput::textChanged);
        w.window.show();
        QTest::keyClicks(w.input->field(), QStringLiteral("Net"));
        // Each of the three keystrokes emits textChanged, with no delay or merging.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().first().toString(), QStringLiteral("Net"));
        // Clearing emits an empty string that is not null, and text() is not null either.
        w.input->field()->clear();
        const QString cleared = changed.last().first().toString();
        QVERIFY(cleared.isEmpty());
        QVERIFY(!cleared.isNull());
        QVERIFY(!w.input->text().isNull());

        const int before = changed.count();
        w.input->setText(QStringLiteral("Spotify"));
        // Setting the same text twice emits only once.
        w.input->setText(QStringLiteral("Spotify"));
        QCOMPARE(changed.count(), before + 1);
        QCOMPARE(w.input->field()->text(), QStringLiteral("Spotify"));
    }

    void namesPromptAndTooltip()
    {
        std::unique_ptr<VessaSearchInput> input(subscriptionSearch());
        QCOMPARE(input->field()->objectName(), QStringLiteral("subscription-search"));
        QCOMPARE(input->field()->accessibleName(), QStringLiteral("Hledat předplatné"));
        QCOMPARE(input->field()->placeholderText(), QStringLiteral("Hledat předplatné…"));
        QCOMPARE(input->field()->toolTip(), QStringLiteral("Hledat · Ctrl+F"));
        // The tooltip names the search shortcut, and the field is drawn without a frame.
        QVERIFY(!input->field()->hasFrame());
    }

    void registeredAsTheWindowsSearchWhileShown()
    {
        SearchWindow w;
        WorkspaceSearchState *state = w.input->search()->state();
        // Nothing is published for the window until the input is shown.
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&w.window), nullptr);
        w.window.show();
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&w.window), state);

        QSignalSpy targetChanged(WorkspaceSearchTarget::of(&w.window), &WorkspaceSearchTarget::stateChanged);
        // Hiding the input unpublishes its state and emits stateChanged once. With nothing
        // published, requestFocus returns false.
        w.input->hide();
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&w.window), nullptr);
        QCOMPARE(targetChanged.count(), 1);
        QVERIFY(!WorkspaceSearchTarget::of(&w.window)->requestFocus());
        w.input->show();
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&w.window), state);
    }

    void hidingAnotherFieldKeepsTheLatest()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = subscriptionSearch();
        auto *second = subscriptionSearch();
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        // The input shown most recently stays published: second is re-shown after first, so hiding
        // first leaves second in place.
        second->hide();
        second->show();
        first->hide();
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&window), second->search()->state());
        // Deleting the published input clears the window's entry instead of leaving a dangling
        // state.
        delete second;
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&window), nullptr);

        // A window closed and deleted while its field is shown leaves nothing behind.
        auto *closing = new SearchWindow;
        closing->window.show();
        closing->window.close();
        // Closing the window unpublishes its search even though the field itself was never hidden.
        QCOMPARE(WorkspaceSearchTarget::publishedFor(&closing->window), nullptr);
        delete closing;
    }

    void focusRequestFocusesTheFieldEachTime()
    {
        SearchWindow w;
        w.window.show();
        // Keyboard focus only lands in an active window, so the test waits for activation.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.other->setFocus();
        QVERIFY(!w.input->field()->hasFocus());
        VessaFocusRing *ring = w.input->search()->ring();
        QVERIFY(!ring->isActive());

        QVERIFY(WorkspaceSearchTarget::of(&w.window)->requestFocus());
        // Focus arrives asynchronously, so QTRY polls until the field has it.
        QTRY_VERIFY(w.input->field()->hasFocus());
        QVERIFY(ring->isActive());

        w.other->setFocus();
        QTRY_VERIFY(!ring->isActive());
        WorkspaceSearchTarget::of(&w.window)->requestFocus();
        QTRY_VERIFY(w.input->field()->hasFocus());
        // Each request increments the counter, so two requests leave it at 2.
        QCOMPARE(w.input->search()->state()->focusRequest(), 2);
    }

    void focusRequestThatDoesNotChangeAsksNothing()
    {
        WorkspaceSearchState state;
        QSignalSpy changed(&state, &WorkspaceSearchState::focusRequestChanged);
        // Setting the counter to its current value 0 emits nothing. requestFocus then moves it to
        // 1 with one signal.
        state.setFocusRequest(0);
        QCOMPARE(changed.count(), 0);
        state.requestFocus();
        QCOMPARE(state.focusRequest(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void sharedStateComesFromTheScreen()
    {
        SearchWindow w;
        WorkspaceSearchState screenState;
        auto *own = new QLineEdit;
        w.window.layout()->addWidget(own);
        // The field ties a plain line edit to a state owned elsewhere, and a request on that state
        // focuses that edit.
        auto *field = new WorkspaceSearchField(own, &screenState);
        QCOMPARE(field->state(), &screenState);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        screenState.requestFocus();
        QTRY_VERIFY(own->hasFocus());
    }

    void heightFollowsTheTextSize_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("minimumHeight");
        QTest::addColumn<qreal>("textPixels");
        // Minimum height and text size scale together: 36 and 14 at standard, ×1.25 gives 45 and
        // 17.5, and ×1.5 gives 54 and 21.
        QTest::newRow("standard") << VessaTextSize::Standard << 36 << 14.0;
        QTest::newRow("larger") << VessaTextSize::Larger << 45 << 17.5;
        QTest::newRow("largest") << VessaTextSize::Largest << 54 << 21.0;
    }
    void heightFollowsTheTextSize()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, minimumHeight);
        QFETCH(qreal, textPixels);
        SearchWindow w;
        VessaTextPreferences::shared().setSize(size);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Only a lower bound is checked, because the layout may make the input taller.
        QVERIFY(w.input->height() >= minimumHeight);
        QCOMPARE(VessaTextPreferences::pixelSize(w.input->field()->font()), textPixels);
    }

    void screenshots()
    {
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
            SearchWindow w;
            test::fillBackground(&w.window, VessaTheme::background());
            w.window.resize(520, 180);
            w.window.show();
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
            // The screenshot shows text in the field and focus on it, so the focus ring is
            // captured.
            w.input->setText(QStringLiteral("Netflix"));
            WorkspaceSearchTarget::of(&w.window)->requestFocus();
            QTRY_VERIFY(w.input->field()->hasFocus());
            test::saveScreenshot(&w.window,
                                 QStringLiteral("search-input-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(VessaSearchInputTest)
#include "tst_vessa_search_input.moc"
