#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QCheckBox;

namespace zorvik {

// One question asked before something that cannot be taken back (or, with `destructive`
// off, before a plain consequential step).
struct Confirmation {
    // The box's object name; its buttons are named after it unless named below.
    QString identifier;
    // The window title, and the main text unless `text` is given.
    QString title;
    QString text;
    // The smaller text under the main one; none when empty.
    QString message;
    // The confirming button and the one that declines.
    QString action;
    QString cancel = QStringLiteral("Zrušit");
    QString actionIdentifier;
    QString cancelIdentifier;
    QMessageBox::Icon icon = QMessageBox::Warning;
    bool destructive = true;
    // A choice shown with the question; the box owns it.
    QCheckBox *checkBox = nullptr;
    // Whose the answer is: when it goes, or disconnects from the box, the answer is
    // dropped. The parent when none is given.
    QObject *receiver = nullptr;
};

// A window-modal question with the confirming button and the declining one. The declining
// button is the default and answers Esc, so neither Return nor Esc confirms. `decided` runs
// once as the box closes, with whether the confirming button was chosen. The box deletes
// itself when closed.
QMessageBox *confirmDestructive(QWidget *parent, const Confirmation &confirmation,
                                std::function<void(bool confirmed)> decided);

// The same with its title as the main text; `confirmed` runs only on the confirming button.
QMessageBox *confirmDestructive(QWidget *parent, const QString &identifier, const QString &title,
                                const QString &message, const QString &action, std::function<void()> confirmed);

} // namespace zorvik
