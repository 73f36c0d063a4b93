#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace zorvik {

class SettingsStore;

// Every file dialog of the application is made here. It opens in the folder last chosen in
// one of them, else in Documents, else in the home folder: never in the process's working
// folder, which Qt takes otherwise. That folder and the dialog's recent folders are kept in
// the application's own settings; Qt's record of them in the desktop-wide QtProject.conf,
// which others may read, is put back as it was as soon as a dialog is gone. Qt's own dialog
// gets its size column in Czech ("600 bajtů": Qt writes the bytes of a small file with the
// locale's one word for every count, and no translation reaches it), and its columns and
// size follow the text they show once the folder is read.
class FileDialogs {
public:
    // A dialog on `parent`'s window (none: free-standing), not yet shown.
    static QFileDialog *make(QWidget *parent, const QString &caption = {});
    static QString startFolder();
    // Where the last folder and the recent folders are kept; none keeps them for this run.
    static void attachStore(SettingsStore *store);
    // Tests start without the folders of an earlier one.
    static void forgetLastFolder();

    static const QString lastFolderKey;
    static const QString historyKey;

private:
    FileDialogs() = delete;
};

} // namespace zorvik
