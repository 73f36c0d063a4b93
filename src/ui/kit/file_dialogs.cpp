#include "ui/kit/file_dialogs.h"

#include "foundation/byte_count_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStandardPaths>

namespace zorvik {

namespace {

QString &lastFolder()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The file system model's size column, its byte counts in Czech. Larger sizes keep Qt's
// own units.
class CzechByteCounts final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == sizeColumn) {
            const QModelIndex source = mapToSource(index);
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
                files && source.isValid() && !files->isDir(source)) {
                const qint64 bytes = files->size(source);
                if (bytes >= 0 && bytes < 1024)
                    return byteCountText(bytes);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int sizeColumn = 1;
};

} // namespace

QString FileDialogs::startFolder()
{
    if (isFolder(lastFolder()))
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

void FileDialogs::forgetLastFolder()
{
    lastFolder().clear();
}

QFileDialog *FileDialogs::make(QWidget *parent, const QString &caption)
{
    auto *dialog = new QFileDialog(parent, caption);
    // Qt's own dialog only; a desktop's dialog counts its bytes itself.
    dialog->setProxyModel(new CzechByteCounts(dialog));
    dialog->setDirectory(startFolder());
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog] {
        const QString folder = dialog->directory().absolutePath();
        if (isFolder(folder))
            lastFolder() = folder;
    });
    return dialog;
}

} // namespace zorvik
