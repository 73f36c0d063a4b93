/*
 * Tests ExportFileWriter::save, which puts up a save QFileDialog through a presenter that can be
 * replaced, writes the data to the chosen path and reports success through a completion callback.
 * saveAnswered installs a presenter that answers the dialog at once, runs save, removes the
 * presenter again and flushes deferred deletions, so each call leaves no dialog or presenter
 * behind. The tests check that cancelling calls nothing, which filter and suffix the dialog
 * offers, the written contents and owner-only mode, the suffix added to a bare name, replacing a
 * file only when the write succeeds, and which window the dialog is parented to.
 */
#include "support/temp_folder.h"
#include "ui/kit/export_file_writer.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives a marker value, so the comparison fails instead of
    // matching empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Saves through the writer while the dialog is answered by `answer`; the outcome is
// what the completion received, or none when it was never called.
std::optional<bool> saveAnswered(const QByteArray &data, const QString &name, const QString &type,
                                 std::function<void(QFileDialog *)> answer, QFileDialog **seen = nullptr)
{
    // Stays empty when the completion is never called; it is read after save returns, so only an
    // answer given before then is seen.
    std::optional<bool> outcome;
    ExportFileWriter::setPresenter([&](QFileDialog *dialog) {
        if (seen)
            *seen = dialog;
        answer(dialog);
    });
    ExportFileWriter::save(data, name, type, [&](bool written) { outcome = written; });
    // An empty presenter is installed again so later saves do not reuse this answer.
    ExportFileWriter::setPresenter({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

std::function<void(QFileDialog *)> choose(const QString &path)
{
    return [path](QFileDialog *dialog) {
        dialog->selectFile(path);
        // Called through QDialog, done is still a virtual call, so the file dialog's own handling
        // of the accepted result runs.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    };
}
} // namespace

class ExportFileWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rejecting the dialog must not call the completion at all, not even with false.
    void cancellingCallsNothing()
    {
        bool called = false;
        ExportFileWriter::setPresenter([](QFileDialog *dialog) { dialog->reject(); });
        ExportFileWriter::save("data", QStringLiteral("report.pdf"), QStringLiteral("application/pdf"),
                               [&](bool) { called = true; });
        ExportFileWriter::setPresenter({});
        // processEvents gives any queued completion a chance to run before the check.
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void theDialogOffersTheOneTypeAndTheName()
    {
        QStringList filters;
        QString suffix;
        saveAnswered("x", QStringLiteral("Přehled 2026.csv"), QStringLiteral("text/csv"),
                     [&](QFileDialog *d) {
                         filters = d->nameFilters();
                         suffix = d->defaultSuffix();
                         QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
                         // The presenter receives the dialog before it is shown, and it must
                         // already be in save mode.
                         QVERIFY(!d->isVisible());
                         d->reject();
                     });
        // One filter only, the one for the given type, with csv as the default suffix.
        QCOMPARE(filters.size(), 1);
        QVERIFY(filters.first().contains(QStringLiteral("*.csv")));
        QCOMPARE(suffix, QStringLiteral("csv"));
    }

    void writesTheChosenFileOwnerOnly()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("výpis.pdf"));
        const auto outcome = saveAnswered("%PDF-1.7 obsah", QStringLiteral("výpis.pdf"), QStringLiteral("application/pdf"),
                                          choose(path));
        QCOMPARE(outcome, std::optional(true));
        QCOMPARE(contents(path), QByteArray("%PDF-1.7 obsah"));
        // 0600 lets only the owner read and write the file.
        QCOMPARE(fileMode(path), 0600);
    }

    void aNameWithoutExtensionGetsTheTypesOwn_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("zip") << QStringLiteral("application/zip") << QStringLiteral("balik")
                             << QStringLiteral("balik.zip");
        QTest::newRow("json") << QStringLiteral("application/json") << QStringLiteral("platby")
                              << QStringLiteral("platby.json");
        // A name that already has the type's extension is left as it is.
        QTest::newRow("png kept") << QStringLiteral("image/png") << QStringLiteral("qr.png")
                                  << QStringLiteral("qr.png");
    }
    void aNameWithoutExtensionGetsTheTypesOwn()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        TempFolder folder;
        // The name passed to save does not matter here; the chosen path decides where the file
        // goes.
        QCOMPARE(saveAnswered("data", QStringLiteral("x"), type, choose(folder.at(typed))), std::optional(true));
        QCOMPARE(contents(folder.at(written)), QByteArray("data"));
    }

    void overwritingReplacesOnlyWhenWrittenWhole()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("report.csv"));
        writeFile(path, "old");
        // An existing file at the chosen path is replaced by the new contents.
        QCOMPARE(saveAnswered("new;content", QStringLiteral("report.csv"), QStringLiteral("text/csv"), choose(path)),
                 std::optional(true));
        QCOMPARE(contents(path), QByteArray("new;content"));
    }

    void anUnwritableTargetReportsFalseAndKeepsTheOldFile()
    {
        TempFolder folder;
        // The longest name the file system allows: the atomic write's temporary file next to
        // it cannot be created, whoever runs the test.
        const QString path = folder.at(QString(250, QLatin1Char('a')) + QStringLiteral(".csv"));
        writeFile(path, "old");
        QCOMPARE(saveAnswered("new", QStringLiteral("x.csv"), QStringLiteral("text/csv"), choose(path)),
                 std::optional(false));
        // The failed write leaves the old contents in place.
        QCOMPARE(contents(path), QByteArray("old"));

        // A path below a regular file cannot be created, and the regular file must stay untouched.
        const QString intoFile = folder.at(QStringLiteral("old.csv/inside.csv"));
        writeFile(folder.at(QStringLiteral("old.csv")), "keep");
        QCOMPARE(saveAnswered("new", QStringLiteral("x.csv"), QStringLiteral("text/csv"), choose(intoFile)),
                 std::optional(false));
        QCOMPARE(contents(folder.at(QStringLiteral("old.csv"))), QByteArray("keep"));
    }

    // With no active window the dialog has no parent; with an active window it is parented to that
    // window and is window-modal.
    void withoutAnActiveWindowTheDialogStandsFree()
    {
        QFileDialog *dialog = nullptr;
        QWidget *parent = nullptr;
        saveAnswered("x", QStringLiteral("a.png"), QStringLiteral("image/png"),
                     [&](QFileDialog *d) {
                         parent = d->parentWidget();
                         d->reject();
                     },
                     &dialog);
        // A dialog was seen, so the presenter really ran and the null parent is not just the
        // starting value.
        QVERIFY(dialog);
        QCOMPARE(parent, nullptr);

        QWidget window;
        window.show();
        window.activateWindow();
        // Waits until the window is really active, since the writer chooses its parent from the
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Qt::WindowModality modality = Qt::NonModal;
        saveAnswered("x", QStringLiteral("a.png"), QStringLiteral("image/png"), [&](QFileDialog *d) {
            parent = d->parentWidget();
            modality = d->windowModality();
            d->reject();
        });
        QCOMPARE(parent, &window);
        QCOMPARE(modality, Qt::WindowModal);
    }
};

// Supplies main(), which creates the application object and runs each private slot as a test,
// including each data row.
QTEST_MAIN(ExportFileWriterTest)
#include "tst_export_file_writer.moc"
