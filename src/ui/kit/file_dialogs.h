#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace zorvik {

// Every file dialog of the application is made here. It opens in the folder the last one
// showed, this run's or an earlier run's, else in Documents, else in the home folder: never in
// the process's working folder, which Qt takes otherwise. Qt keeps that folder and the recent
// ones in a record of its own (QtProject.conf), by default in the configuration folder every
// Qt program shares and others may read; the application's record is kept in its private
// configuration folder instead. Qt's own dialog gets its size column in Czech ("600 bajtů":
// Qt writes the bytes of a small file with the locale's one word for every count, and no
// translation reaches it), and its columns and size follow the text they show once the
// folder is read.
class FileDialogs {
public:
    // Moves Qt's record of its dialogs, and with it every QSettings of the user's (the
    // application keeps none of its own), into the configuration root, which is closed to
    // others. Once, at start, before any dialog; the first dialog does it otherwise.
    static void keepQtsRecordPrivate();
    // A dialog on `parent`'s window (none: free-standing), not yet shown.
    static QFileDialog *make(QWidget *parent, const QString &caption = {});
    // Where a dialog opens when no earlier one showed a folder that is still there.
    static QString startFolder();
    // Tests start without the folder of an earlier one.
    static void forgetLastFolder();

private:
    FileDialogs() = delete;
};

} // namespace zorvik
