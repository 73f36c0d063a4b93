/*
 * Tests the empty-state card: where its content sits when shown, what kind its action buttons
 * become, its parts without actions, what it exposes to accessibility, and screenshots in light
 * and dark. Every test builds the same card through emptyMovements. init resets the shared theme
 * and text size before each test, so the Largest text or Dark theme set in one test does not carry
 * into the next.
 */
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

using namespace zorvik;

namespace {
// The arguments are symbol name, message, title, colour token, minimum height and actions. The
// caller owns the returned widget, through a parent window or a unique_ptr.
VessaEmptyState *emptyMovements(QList<VessaButton *> actions = {}, qreal minHeight = 320)
{
    return new VessaEmptyState(QStringLiteral("creditcard"), QStringLiteral("Zatím tu nejsou žádné pohyby. Stáhněte "
                                                                      "výpis nebo upravte filtr."),
                               QStringLiteral("Žádné pohyby"), VessaTheme::Token::Steel, minHeight, actions);
}
} // namespace

class VessaEmptyStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void contentStaysAtTheTopCentredAcross()
    {
        QWidget window;
        auto *state = emptyMovements({new VessaSecondaryButton(QStringLiteral("Obnovit"))});
        state->setParent(&window);
        window.resize(640, 420);
        // The card fills the 420-pixel window, taller than its 320 minimum, so the checks below
        // can show the content stays at the top.
        state->setGeometry(0, 0, 640, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(state->height(), 420);
        const int centre = state->width() / 2;
        QWidget *symbol = state->symbolView();
        // The symbol's top is exactly at the card padding, and its centre is within one pixel of
        // the horizontal middle, which allows for odd widths.
        QCOMPARE(symbol->mapTo(state, QPoint(0, 0)).y(), int(VessaCard::padding));
        QVERIFY(qAbs(symbol->mapTo(state, symbol->rect().center()).x() - centre) <= 1);
        for (QLabel *label : {state->titleLabel(), state->messageLabel()}) {
            QVERIFY(label->wordWrap());
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            // Each label spans the card width less padding on both sides, so it wraps and centres
            // across the full inner width.
            QCOMPARE(label->width(), state->width() - 2 * int(VessaCard::padding));
        }
        // Everything ends well above the bottom of the taller card.
        QWidget *actions = state->actionsRow();
        QVERIFY(actions->mapTo(state, QPoint(0, actions->height())).y() < 300);
        test::saveScreenshot(&window, QStringLiteral("empty-state-top"));
    }

    void everyActionIsPrimary()
    {
        auto *a = new VessaSecondaryButton(QStringLiteral("Obnovit"));
        auto *b = new VessaButton(QStringLiteral("Upravit filtr"));
        // A secondary button and a plain button both come out primary, and the card reparents them
        // into its actions row.
        std::unique_ptr<VessaEmptyState> state(emptyMovements({a, b}));
        QCOMPARE(a->kind(), VessaButton::Kind::Primary);
        QCOMPARE(b->kind(), VessaButton::Kind::Primary);
        QCOMPARE(a->parentWidget(), state->actionsRow());
    }

    void withoutActionsOnlySymbolTitleAndMessage()
    {
        std::unique_ptr<VessaEmptyState> state(emptyMovements());
        // With no actions the row is never created, so actionsRow() is null rather than an empty
        // widget.
        QVERIFY(!state->actionsRow());
        QVERIFY(state->findChildren<QAbstractButton *>().isEmpty());
        QCOMPARE(state->titleLabel()->text(), QStringLiteral("Žádné pohyby"));
        QCOMPARE(state->symbolView()->color(), VessaTheme::Token::Steel);
    }

    void oneContainerWhoseChildrenStayReachable()
    {
        QWidget window;
        auto *state = emptyMovements({new VessaButton(QStringLiteral("Obnovit"))});
        state->setParent(&window);
        window.show();
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(state);
        QVERIFY(card);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Žádné pohyby"));
        QStringList names;
        QStringList headings;
        // Walks the accessible tree recursively, collecting the names of visible nodes and of
        // every heading; std::function lets the lambda call itself.
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface *child = node->child(i);
                if (!child->state().invisible)
                    names << child->text(QAccessible::Name);
                if (child->role() == QAccessible::Heading)
                    headings << child->text(QAccessible::Name);
                walk(child);
            }
        };
        walk(card);
        QVERIFY(names.contains(QStringLiteral("Žádné pohyby")));
        QVERIFY(names.contains(QStringLiteral("Obnovit")));
        // The title is the only heading, even though the card itself carries the same name.
        QCOMPARE(headings, QStringList{QStringLiteral("Žádné pohyby")});
    }

    void screenshots()
    {
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
            std::unique_ptr<VessaEmptyState> state(emptyMovements({new VessaButton(QStringLiteral("Obnovit"))}));
            // QWidget's heightForWidth returns a non-positive value when there is none, so 360 is
            // used instead.
            state->resize(560, state->heightForWidth(560) > 0 ? state->heightForWidth(560) : 360);
            state->show();
            QVERIFY(QTest::qWaitForWindowExposed(state.get()));
            test::saveScreenshot(state.get(),
                                 QStringLiteral("empty-state-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(VessaEmptyStateTest)
#include "tst_vessa_empty_state.moc"
