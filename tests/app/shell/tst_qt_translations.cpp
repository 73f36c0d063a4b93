/*
 * Checks that installing the Czech Qt translations on the running application makes Qt's own
 * widgets speak Czech: the entries of a line edit's standard context menu, and the file icon
 * provider's type names. The translator is installed once for the whole class and dropped in
 * cleanupTestCase. Each row of the data table names one menu text that must be present.
 */
#include "app/qt_translations.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>
#include <memory>

using namespace zorvik;

class QtTranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The returned translator is owned here, and a null result fails every test of the class.
        m_translator.reset(installCzechQtTranslations(*QApplication::instance()));
        QVERIFY(m_translator);
    }
    // Other classes of this executable keep Qt's own texts.
    void cleanupTestCase() { m_translator.reset(); }

    void aTextFieldsMenuSpeaksCzech_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("paste") << QStringLiteral("Vložit");
        QTest::newRow("copy") << QStringLiteral("Kopírovat");
        QTest::newRow("undo") << QStringLiteral("Zpět");
    }
    void aTextFieldsMenuSpeaksCzech()
    {
        QFETCH(QString, text);
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
        // On failure the message lists every text the menu actually had.
        QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1String(", "))));
    }

    // Qt's own Czech lacks the file dialog's types; the application's texts fill them in.
    void theFileDialogsTypesSpeakCzech()
    {
        const QAbstractFileIconProvider provider;
        // The temp path is a folder, so the provider returns its translated folder type.
        QCOMPARE(provider.type(QFileInfo(QDir::tempPath())), QStringLiteral("Složka"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), QStringLiteral("Disk"));
        // Texts of the same context that are not among them stay untouched.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Nothing"), QStringLiteral("Nothing"));
    }

private:
    std::unique_ptr<QTranslator> m_translator;
};

QTEST_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
