/*
 * Tests confirmDestructive, which builds a window-modal QMessageBox from a Confirmation and
 * reports the user's answer once through a callback. deletion() supplies a base Confirmation that
 * each test copies and adjusts, and confirmationButton finds the buttons by the object names the
 * box gives them: the identifier with "-confirm" or "-cancel", or actionIdentifier for the
 * confirming one. The tests check the texts and button roles the box is built with, that the
 * confirming button is the only way to a true answer, that given texts and a check box are used,
 * and that the answer stops once its receiver is gone or disconnected.
 */
#include "ui/kit/confirmation.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using namespace zorvik;

namespace {

// A destructive confirmation with an identifier, a title, a message and an action label, leaving
// every other field at its default.
Confirmation deletion()
{
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("thing-delete");
    confirmation.title = QStringLiteral("Smazat věc?");
    confirmation.message = QStringLiteral("Smazanou věc nevrátíš.");
    confirmation.action = QStringLiteral("Smazat věc");
    return confirmation;
}

// Returns null when the box has no button with that object name, and the tests check for this
// before using it.
QPushButton *confirmationButton(QMessageBox *box, const QString &name)
{
    return box->findChild<QPushButton *>(name);
}

} // namespace

class ConfirmationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Czech texts, the declining button as default and for Esc, never the confirming one.
    void buildsTheQuestion()
    {
        QWidget window;
        window.show();
        // An empty callback is passed because this test reads only how the box is built.
        QPointer<QMessageBox> box = confirmDestructive(&window, deletion(), {});
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->objectName(), QStringLiteral("thing-delete"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->windowTitle(), QStringLiteral("Smazat věc?"));
        // With no text given, the title is used both as the window title and as the box's main
        // text.
        QCOMPARE(box->text(), QStringLiteral("Smazat věc?"));
        QCOMPARE(box->informativeText(), QStringLiteral("Smazanou věc nevrátíš."));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QPushButton *confirm = confirmationButton(box, QStringLiteral("thing-delete-confirm"));
        QPushButton *cancel = confirmationButton(box, QStringLiteral("thing-delete-cancel"));
        QVERIFY(confirm && cancel);
        QCOMPARE(confirm->text(), QStringLiteral("Smazat věc"));
        QCOMPARE(cancel->text(), QStringLiteral("Zrušit"));
        QCOMPARE(box->buttonRole(confirm), QMessageBox::DestructiveRole);
        // The cancel button is the default and the escape button, so Return and Esc both decline.
        QCOMPARE(box->defaultButton(), cancel);
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(cancel));
        QVERIFY(!confirm->isDefault() && !confirm->autoDefault());
        box->close();
        // The QPointer becomes null once deferred deletions run, so closing the box schedules its
        // own deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
    }

    // Only the confirming button confirms; every other way out declines, and the answer
    // comes once.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirming button") << "confirm" << true;
        QTest::newRow("declining button") << "cancel" << false;
        // Return declines because the cancel button is the default.
        QTest::newRow("Return") << "return" << false;
        QTest::newRow("Esc") << "escape" << false;
        QTest::newRow("closed") << "close" << false;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        QWidget window;
        window.show();
        QList<bool> answers;
        QMessageBox *box = confirmDestructive(&window, deletion(), [&](bool yes) { answers.append(yes); });
        if (how == u"confirm")
            confirmationButton(box, QStringLiteral("thing-delete-confirm"))->click();
        else if (how == u"cancel")
            confirmationButton(box, QStringLiteral("thing-delete-cancel"))->click();
        else if (how == u"return")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        // Exactly one answer, and only the confirming button yields true.
        QCOMPARE(answers, QList<bool>{confirmed});
        // The box is still there to query, since deferred deletions are not processed in this
        // test.
        QVERIFY(!box->isVisible());
    }

    // A question asked for another text, an accepting step and a choice keeps all of them.
    void givenTextsAndChoice()
    {
        QWidget window;
        window.show();
        Confirmation confirmation = deletion();
        // A given text replaces the title as the main text, while the title stays on the window.
        confirmation.text = QStringLiteral("Věc zmizí ze všech seznamů.");
        confirmation.message.clear();
        confirmation.cancel = QStringLiteral("Pokračovat v úpravách");
        confirmation.actionIdentifier = QStringLiteral("thing-go");
        confirmation.icon = QMessageBox::Question;
        // Not destructive, so the confirming button takes AcceptRole instead of DestructiveRole.
        confirmation.destructive = false;
        auto *choice = new QCheckBox(QStringLiteral("Smazat i historii"));
        // The check box is created without a parent and handed to the box, and the box must show
        // this same object.
        confirmation.checkBox = choice;
        QMessageBox *box = confirmDestructive(&window, confirmation, {});
        QCOMPARE(box->windowTitle(), QStringLiteral("Smazat věc?"));
        QCOMPARE(box->text(), QStringLiteral("Věc zmizí ze všech seznamů."));
        QVERIFY(box->informativeText().isEmpty());
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->checkBox(), choice);
        QPushButton *go = confirmationButton(box, QStringLiteral("thing-go"));
        QVERIFY(go);
        QCOMPARE(box->buttonRole(go), QMessageBox::AcceptRole);
        // The given cancel label is on the default button.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Pokračovat v úpravách"));
        box->close();
    }

    // The answer belongs to its receiver: gone, or disconnected from the box, it hears nothing.
    void answerFollowsTheReceiver_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("receiver deleted") << true;
        QTest::newRow("receiver disconnected") << false;
    }
    // The callback is tied to the receiver: deleting the receiver, or cutting the box's
    // connections to it, means a click on the confirming button calls nothing.
    void answerFollowsTheReceiver()
    {
        QFETCH(bool, deleted);
        QWidget window;
        window.show();
        auto receiver = std::make_unique<QObject>();
        Confirmation confirmation = deletion();
        confirmation.receiver = receiver.get();
        int answers = 0;
        QMessageBox *box = confirmDestructive(&window, confirmation, [&](bool) { ++answers; });
        if (deleted)
            receiver.reset();
        else
            box->disconnect(receiver.get());
        confirmationButton(box, QStringLiteral("thing-delete-confirm"))->click();
        QCOMPARE(answers, 0);
    }
};

QTEST_MAIN(ConfirmationTest)
#include "tst_confirmation.moc"
