#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace zorvik {

// Every file dialog of the application is made here. It opens in the folder last chosen in
// one of them during this run, else in Documents, else in the home folder: never in the
// process's working folder, which Qt takes otherwise. Qt's own dialog gets its size column
// in Czech ("600 bajtů"): Qt writes the bytes of a small file with the locale's one word for
// every count, and no translation reaches it.
class FileDialogs {
public:
    // A dialog on `parent`'s window (none: free-standing), not yet shown.
    static QFileDialog *make(QWidget *parent, const QString &caption = {});
    static QString startFolder();
    // Tests start without the folder of an earlier one.
    static void forgetLastFolder();

private:
    FileDialogs() = delete;
};

} // namespace zorvik
