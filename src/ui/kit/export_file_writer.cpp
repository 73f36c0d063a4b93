/*
 * Shows a save dialog limited to one MIME type and, once accepted, writes the bytes through
 * QSaveFile so a failure leaves any earlier file intact. A process-wide presenter can replace the
 * dialog's open() so tests answer it.
 */
#include "ui/kit/export_file_writer.h"

#include "ui/kit/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

namespace zorvik {

namespace {

ExportFileWriter::Presenter &presenter()
{
    // Created on first use; empty means the dialog is opened normally.
    static ExportFileWriter::Presenter current;
    return current;
}

// A name without a suffix gets the type's own, as the dialog's filter promised.
QString withSuffix(const QString &path, const QString &suffix)
{
    // "report" with suffix "pdf" becomes "report.pdf"; "report.csv" is kept; an empty suffix
    // leaves every path alone.
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace

void ExportFileWriter::setPresenter(Presenter value)
{
    presenter() = std::move(value);
}

bool ExportFileWriter::write(const QByteArray &data, const QString &path)
{
    // Checked before QSaveFile creates anything: only a new file is narrowed to its owner, an
    // existing one keeps its permissions.
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Discards the temporary file; the target is untouched.
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ExportFileWriter::save(const QByteArray &data, const QString &name, const QString &type, Completion completion)
{
    // An unknown type gives an invalid MIME type with no suffix, and the filter then falls back to
    // the raw string.
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    const QString suffix = mime.preferredSuffix();

    // Attached to the active window as a window-modal dialog; free-standing without one.
    QWidget *window = QApplication::activeWindow();
    QFileDialog *dialog = FileDialogs::make(window);
    // Kept alive past closing so the handler can still read selectedFiles(); deleteLater() frees
    // it afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setMimeTypeFilters({mime.isValid() ? mime.name() : type});
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(name);

    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, data, suffix, completion = std::move(completion)](int result) {
                         dialog->deleteLater();
                         // Cancelling returns without calling completion.
                         if (result != QDialog::Accepted)
                             return;
                         const QStringList chosen = dialog->selectedFiles();
                         if (chosen.isEmpty() || chosen.first().isEmpty())
                             return;
                         const bool written = write(data, withSuffix(chosen.first(), suffix));
                         if (completion)
                             completion(written);
                     });
    if (presenter())
        presenter()(dialog);
    else
        dialog->open();
}

} // namespace zorvik
