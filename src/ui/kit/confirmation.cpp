/*
 * Builds a window-modal QMessageBox from a Confirmation, names the box and its buttons when
 * identifiers are given, makes the declining button both default and Esc button, and reports the
 * answer through a callback tied to the box's finished signal. The second overload fills a
 * Confirmation from plain strings and adapts its no-argument callback to the first overload's
 * bool.
 */
#include "ui/kit/confirmation.h"

#include "ui/design/vessa_accessibility.h"

#include <QCheckBox>
#include <QPushButton>

namespace zorvik {

namespace {

// An explicit name wins; otherwise the box's identifier plus the suffix, so identifier
// "delete-all" gives "delete-all-confirm". With both empty the result is empty and the button
// stays unnamed.
QString nameOr(const QString &name, const QString &identifier, const QString &suffix)
{
    if (!name.isEmpty() || identifier.isEmpty())
        return name;
    return identifier + suffix;
}

void nameButton(QPushButton *button, const QString &name)
{
    if (!name.isEmpty())
        vessaSetIdentifier(button, name, button->text());
}

} // namespace

QMessageBox *confirmDestructive(QWidget *parent, const Confirmation &confirmation,
                                std::function<void(bool confirmed)> decided)
{
    auto *box = new QMessageBox(parent);
    if (!confirmation.identifier.isEmpty())
        box->setObjectName(confirmation.identifier);
    // The box frees itself once closed, so the returned pointer must not be used after finished.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(confirmation.icon);
    box->setWindowTitle(confirmation.title);
    // The main text is never left to the window title alone: some desktops do not show it.
    box->setText(confirmation.text.isEmpty() ? confirmation.title : confirmation.text);
    if (!confirmation.message.isEmpty())
        box->setInformativeText(confirmation.message);
    if (confirmation.checkBox)
        box->setCheckBox(confirmation.checkBox);
    QPushButton *confirm = box->addButton(confirmation.action, confirmation.destructive ? QMessageBox::DestructiveRole
                                                                                          : QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(confirmation.cancel, QMessageBox::RejectRole);
    nameButton(confirm, nameOr(confirmation.actionIdentifier, confirmation.identifier, QStringLiteral("-confirm")));
    nameButton(cancel, nameOr(confirmation.cancelIdentifier, confirmation.identifier, QStringLiteral("-cancel")));
    // Return must never carry out what cannot be undone.
    confirm->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The connection's context: if the receiver is destroyed first, the callback never runs.
    // Without receiver or parent the box itself is the context, so the answer still arrives.
    QObject *receiver = confirmation.receiver ? confirmation.receiver : parent;
    QObject::connect(box, &QDialog::finished, receiver ? receiver : box,
                     [box, confirm, decided = std::move(decided)] {
                         // Any way of closing other than the confirming button, Esc or the
                         // window's close included, reports false.
                         if (decided)
                             decided(box->clickedButton() == confirm);
                     });
    box->open();
    return box;
}

QMessageBox *confirmDestructive(QWidget *parent, const QString &identifier, const QString &title,
                                const QString &message, const QString &action, std::function<void()> confirmed)
{
    Confirmation confirmation;
    confirmation.identifier = identifier;
    confirmation.title = title;
    confirmation.message = message;
    confirmation.action = action;
    // Only a true answer reaches `confirmed`; an empty `confirmed` is skipped.
    return confirmDestructive(parent, confirmation, [confirmed = std::move(confirmed)](bool yes) {
        if (yes && confirmed)
            confirmed();
    });
}

} // namespace zorvik
