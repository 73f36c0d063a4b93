#include "ui/kit/file_dialogs.h"

#include "foundation/byte_count_text.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

namespace zorvik {

namespace {

const QString qtsOrganisation = QStringLiteral("QtProject");

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder the last dialog showed, as Qt's dialogs write it into their record as they go.
// Qt opens there too, but takes a folder that is gone for the nearest one still there, and
// the process's working folder when it knows none.
QString lastFolderInQtsRecord()
{
    const QSettings record(QSettings::UserScope, qtsOrganisation);
    const QUrl folder(record.value(QStringLiteral("FileDialog/lastVisited")).toString());
    return folder.isLocalFile() ? folder.toLocalFile() : QString();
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

// Qt sizes the list's columns for sample texts in English ("128.88 GB") before it knows the
// folder, and its places list for English names; larger text and Czech sizes, types and
// places end up cut. Whenever the list shows another folder or what it shows changes (the
// sizes and types of a folder read ahead for a typed path arrive before it is shown, or
// after), and when the dialog shows, every column gets the width of its widest text, the
// name takes what is left, the places list the width of its longest place, and the dialog
// widens for them as far as the screen lets it.
class FileDialogColumnFit final : public QObject {
public:
    FileDialogColumnFit(QFileDialog *dialog, QTreeView *view, QFileSystemModel *files)
        : QObject(dialog), m_dialog(dialog), m_view(view)
    {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
        // The list takes a new folder only after the model announced it.
        connect(files, &QFileSystemModel::rootPathChanged, this, &FileDialogColumnFit::fitSoon);
        connect(files, &QFileSystemModel::directoryLoaded, this, &FileDialogColumnFit::fitSoon);
        const QAbstractItemModel *shown = view->model();
        connect(shown, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft) { fitSoonWithin(topLeft.parent()); });
        connect(shown, &QAbstractItemModel::rowsInserted, this, &FileDialogColumnFit::fitSoonWithin);
        connect(shown, &QAbstractItemModel::layoutChanged, this, &FileDialogColumnFit::fitSoon);
        dialog->installEventFilter(this);
        // The places are the list beside the folder's contents.
        m_splitter = dialog->findChild<QSplitter *>();
        if (m_splitter && m_splitter->count() == 2)
            m_places = qobject_cast<QAbstractItemView *>(m_splitter->widget(0));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent before the window appears, with its contents laid out.
        if (watched == m_dialog && event->type() == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int nameColumn = 0;

    // Once for all the model says in one pass of the event loop, after the list took it.
    void fitSoon()
    {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QMetaObject::invokeMethod(this, [this] {
            m_fitPending = false;
            fit();
        }, Qt::QueuedConnection);
    }

    void fitSoonWithin(const QModelIndex &parent)
    {
        if (parent == m_view->rootIndex())
            fitSoon();
    }

    void fit()
    {
        // A hidden dialog's list has no width of its own yet; showing it fits it.
        if (!m_dialog->isVisible())
            return;
        const int columnsShortBy = m_view->isVisible() ? fitColumns() : 0;
        const int placesShortBy = m_places ? std::max(0, placesWidth() - m_places->width()) : 0;
        keepOnScreen(columnsShortBy + placesShortBy);
        if (placesShortBy > 0) {
            QList<int> sizes = m_splitter->sizes();
            const int taken = std::min(placesShortBy, sizes[1]);
            sizes[0] += taken;
            sizes[1] -= taken;
            m_splitter->setSizes(sizes);
        }
    }

    // Widens every column but the name to its widest text; answers how much wider the list
    // must be for the name to fit as well.
    int fitColumns()
    {
        QHeaderView *header = m_view->header();
        int wanted = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // Public on the base class; the tree's own measures its rows.
            const int needed = std::max(static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            if (column == nameColumn) {
                wanted += needed;
                continue;
            }
            // Never narrower: a folder seen before keeps fitting, and so does a column the
            // user widened.
            if (header->sectionSize(column) < needed)
                header->resizeSection(column, needed);
            wanted += header->sectionSize(column);
        }
        return std::max(0, wanted - m_view->viewport()->width());
    }

    // Measured from each place's name and icon: the list's own size hints follow its width.
    int placesWidth() const
    {
        QStyleOptionViewItem option;
        option.initFrom(m_places);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        const int icon = m_places->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_places);
        option.decorationSize = m_places->iconSize().isValid() ? m_places->iconSize() : QSize(icon, icon);
        const QAbstractItemModel *model = m_places->model();
        int widest = 0;
        for (int row = 0; row < model->rowCount(m_places->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, m_places->rootIndex());
            option.text = index.data().toString();
            option.icon = index.data(Qt::DecorationRole).value<QIcon>();
            widest = std::max(
                widest, m_places->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_places).width());
        }
        const QScrollBar *bar = m_places->verticalScrollBar();
        return widest + 2 * m_places->frameWidth() + (bar->isVisible() ? bar->width() : 0);
    }

    // Widens the dialog by `extra` to both sides, within the screen's free area, and brings
    // it back inside that area.
    void keepOnScreen(int extra)
    {
        const QScreen *screen = m_dialog->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QRect frame = m_dialog->frameGeometry();
        const QSize decoration = frame.size() - m_dialog->size();
        const QSize size(std::min(m_dialog->width() + extra, available.width() - decoration.width()),
                         std::min(m_dialog->height(), available.height() - decoration.height()));
        QRect placed(QPoint(), size + decoration);
        placed.moveCenter(frame.center());
        // A dialog whose least size is larger than the screen keeps its top left corner on it.
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height())));
        if (size != m_dialog->size())
            m_dialog->resize(size);
        if (placed.topLeft() != frame.topLeft())
            m_dialog->move(placed.topLeft());
    }

    QFileDialog *m_dialog;
    QTreeView *m_view;
    QSplitter *m_splitter = nullptr;
    QAbstractItemView *m_places = nullptr;
    bool m_fitPending = false;
};

} // namespace

QString FileDialogs::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

void FileDialogs::keepQtsRecordPrivate()
{
    static bool moved = false;
    if (moved)
        return;
    moved = true;
    // Qt's dialog reads and writes its record in the native format; the INI one goes along,
    // so nothing of Qt's is left in the shared place.
    const QString folder = AppFolders::configRoot();
    (void)ensurePrivateFolder(folder);
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

void FileDialogs::forgetLastFolder()
{
    keepQtsRecordPrivate();
    // An empty folder clears the one Qt keeps for the process, and its record as it goes.
    QFileDialog dialog;
    dialog.setDirectory(QString());
}

QFileDialog *FileDialogs::make(QWidget *parent, const QString &caption)
{
    keepQtsRecordPrivate();
    const QString last = lastFolderInQtsRecord();
    auto *dialog = new QFileDialog(parent, caption);
    // Qt's own dialog only; a desktop's dialog counts its bytes itself.
    dialog->setProxyModel(new CzechByteCounts(dialog));
    // With sizes and dates, whatever an earlier dialog showed.
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setDirectory(isFolder(last) ? last : startFolder());

    auto *view = dialog->findChild<QTreeView *>();
    auto *files = dialog->findChild<QFileSystemModel *>();
    if (view && files)
        new FileDialogColumnFit(dialog, view, files);
    return dialog;
}

} // namespace zorvik
