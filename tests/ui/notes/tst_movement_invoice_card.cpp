// The invoice card of a movement over a fake application registry and opener: when the
// number can be sent, what the variable symbol may do, and what an attempt reports.
#include "core/integrations/ecosystem_link_preferences.h"
#include "support/transaction_builder.h"
#include "support/ui/ecosystem_links_fixture.h"
#include "ui/design/vessa_button.h"
#include "ui/notes/movement_invoice_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace zorvik;

namespace {

// Expected result text when the target app cannot be found; outcomeOfAnAttempt compares it with
// the result line.
const QString notFoundBillowdesk = QStringLiteral(
    "Appku Billowdesk na tomhle počítači nemůžu najít. Pokud ji máš, spusť ji a zkus propojení znovu.");

// An amount of 1200 plus an optional variable symbol, where nullopt means the movement has none.
VurTransaction movementWithVS(std::optional<QString> vs)
{
    return TransactionBuilder().amount("1200").variableSymbol(std::move(vs)).build();
}

} // namespace

class MovementInvoiceCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vsButtonOnlyForAVariableSymbol_data()
    {
        QTest::addColumn<QString>("vs"); // a null text: none
        QTest::addColumn<bool>("offered");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("eleven digits") << "12345678901" << false;
        QTest::newRow("letters") << "12AB" << false;
        QTest::newRow("ten digits with spaces") << " 0012345678 " << true;
    }

    // When the variable symbol doesn't qualify, the button is not created at all rather than
    // created disabled.
    void vsButtonOnlyForAVariableSymbol()
    {
        QFETCH(QString, vs);
        QFETCH(bool, offered);
        EcosystemLinksFixture links;
        MovementInvoiceCard card(links.environment(), movementWithVS(vs.isNull() ? std::nullopt : std::optional(vs)));
        QCOMPARE(card.findChild<VessaButton *>(QStringLiteral("movement-use-vs")) != nullptr, offered);
    }

    // Cancelling the confirmation leaves the number field empty. Confirming copies the trimmed
    // symbol into both the field and the draft and enables the open button. The opener still
    // receives nothing and no open message appears.
    void confirmedVSIsCopiedAndNothingOpens()
    {
        EcosystemLinksFixture links;
        links.install(EcosystemApp::billowdesk, Installed::owner);
        MovementInvoiceCard card(links.environment(), movementWithVS(QStringLiteral(" 0012345678 ")));
        card.show();

        QTest::mouseClick(card.useVSButton(), Qt::LeftButton);
        QPointer<QMessageBox> box = card.vsConfirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Opravdu se VS tohoto pohybu shoduje s přesným číslem faktury?"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Číslo jen vložím do pole. Fakturu otevřeš až samostatným tlačítkem."));
        box->findChild<QPushButton *>(QStringLiteral("movement-use-vs-cancel"))->click();
        QVERIFY(card.numberField()->text().isEmpty());

        QTest::mouseClick(card.useVSButton(), Qt::LeftButton);
        box = card.vsConfirmation();
        QVERIFY(box);
        auto *use = box->findChild<QPushButton *>(QStringLiteral("movement-use-vs-confirm"));
        QCOMPARE(use->text(), QStringLiteral("Ano, použít VS"));
        use->click();
        QCOMPARE(card.numberField()->text(), QStringLiteral("0012345678"));
        QCOMPARE(card.draft().variableSymbol, std::optional<QString>(QStringLiteral("0012345678")));
        QVERIFY(card.openButton()->isEnabled());
        QVERIFY(links.opener.opened.isEmpty());
        QVERIFY(!card.openMessage());
    }

    // Empty input neither warns nor sends. Whitespace only, 129 characters, an inner tab and a run
    // of 64 letters all warn and block sending. "  FV/001 " is trimmed, and its slash is
    // percent-encoded as %2F in the link.
    void numberDecidesWarningButtonAndReturn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warns");
        QTest::addColumn<QString>("opened"); // empty: the number cannot be sent
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("spaces only") << "   " << true << "";
        QTest::newRow("129 characters") << QString(129, u'1') << true << "";
        QTest::newRow("a tab inside") << "FV\t001" << true << "";
        QTest::newRow("a token-shaped run") << QString(64, u'A') << true << "";
        QTest::newRow("FV/001 with spaces around") << "  FV/001 " << false << "billowdesk://invoice?number=FV%2F001";
    }

    void numberDecidesWarningButtonAndReturn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warns);
        QFETCH(QString, opened);
        EcosystemLinksFixture links;
        links.install(EcosystemApp::billowdesk, Installed::owner);
        MovementInvoiceCard card(links.environment(), movementWithVS(std::nullopt));
        card.show();
        // Pasted, as a tab cannot be typed into the field.
        card.numberField()->insert(typed);
        // The draft keeps the text exactly as typed, surrounding spaces included.
        QCOMPARE(card.draft().number, typed);
        QCOMPARE(card.warningLine()->isVisible(), warns);
        if (warns)
            QCOMPARE(card.warningLine()->text(), MovementInvoiceCard::warningText);
        QCOMPARE(card.openButton()->isEnabled(), !opened.isEmpty());

        // Return in the field tries to open only when the number can be sent, and only then is the
        // result line shown.
        QTest::keyClick(card.numberField(), Qt::Key_Return);
        QCOMPARE(links.opened(), opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(card.resultLine()->isVisible(), !opened.isEmpty());
    }

    void outcomeOfAnAttempt_data()
    {
        // Installed travels as an int and is cast back in the test.
        QTest::addColumn<int>("installed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("opened");
        QTest::newRow("switched off")
            << int(Installed::owner) << false << MovementInvoiceCard::switchedOffStatus
            << "Propojení s appkou Billowdesk máš vypnuté. Zapni si ho v Nastavení → Propojení." << 0;
        QTest::newRow("not installed") << int(Installed::nothing) << true << "Nenalezeno" << notFoundBillowdesk << 0;
        QTest::newRow("handed over") << int(Installed::owner) << true << "Nainstalováno · schéma dostupné"
                                     << MovementInvoiceCard::successMessage << 1;
    }

    void outcomeOfAnAttempt()
    {
        QFETCH(int, installed);
        QFETCH(bool, enabled);
        QFETCH(QString, status);
        QFETCH(QString, result);
        QFETCH(int, opened);
        EcosystemLinksFixture links;
        links.model.preferences().setEnabled(enabled, EcosystemApp::billowdesk);
        links.install(EcosystemApp::billowdesk, Installed(installed));
        MovementInvoiceCard card(links.environment(), movementWithVS(std::nullopt));
        card.show();
        // The status line is filled in when the card is built, before any attempt.
        QCOMPARE(card.statusLine()->text(), status);

        QTest::keyClicks(card.numberField(), QStringLiteral("2026001"));
        // Whatever the status says, a good number can be tried.
        QVERIFY(card.openButton()->isEnabled());
        QTest::mouseClick(card.openButton(), Qt::LeftButton);
        QCOMPARE(card.resultLine()->text(), result);
        QVERIFY(card.resultLine()->isVisible());
        // Only the handed-over case reaches the opener, exactly once.
        QCOMPARE(links.opener.opened.size(), opened);

        // Any edit makes the outcome stale.
        QTest::keyClicks(card.numberField(), QStringLiteral("7"));
        QVERIFY(!card.openMessage());
        QVERIFY(!card.resultLine()->isVisible());
    }

    // The status reads not found at construction and is checked again on show, so the
    // other-handler install made after creating the card is reflected.
    void statusIsCheckedWhenTheCardIsShown()
    {
        EcosystemLinksFixture links;
        MovementInvoiceCard card(links.environment(), movementWithVS(std::nullopt));
        QCOMPARE(card.statusLine()->text(), QStringLiteral("Nenalezeno"));
        links.install(EcosystemApp::billowdesk, Installed::otherHandler);
        card.show();
        QCOMPARE(card.statusLine()->text(), QStringLiteral("Schéma obsluhuje jiná aplikace"));
    }
};

QTEST_MAIN(MovementInvoiceCardTest)
#include "tst_movement_invoice_card.moc"
