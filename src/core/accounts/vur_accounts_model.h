#pragma once

#include "core/accounts/local_vur_account.h"
#include "core/accounts/vur_account_registry.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>

namespace zorvik {


// The one front through which screens change the account list. Every failure becomes
// one Czech sentence in errorMessage; hooks set by the service container let the rest
// of the application follow the change. Nothing is thrown to the caller.
class VurAccountsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VurAccountRegistry *registry READ registry CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // `registry` may be null when it could not be built; `startupError`, when given,
    // is shown at once.
    explicit VurAccountsModel(VurAccountRegistry *registry, std::exception_ptr startupError = nullptr,
                              QObject *parent = nullptr);

    VurAccountRegistry *registry() const { return m_registry; }
    // The sentence of the last failure; empty after a success.
    QString errorMessage() const { return m_errorMessage; }

    // Brings every account-bound part to the registry's active account.
    std::function<void()> onChange;
    // Stops work on the current account before anything of it is deleted.
    std::function<void()> beforeRemove;
    // Cleans up after an account is gone; `eraseHistory` asks to erase its local data.
    // May throw; the error becomes the message.
    std::function<void(const LocalVurAccount &account, bool eraseHistory)> onRemove;

    bool add(const QString &label, const QString &token);
    bool select(const QUuid &id);
    bool rename(const QUuid &id, const QString &label);
    // Runs beforeRemove, the registry's removal, onChange (also after a failed removal),
    // and onRemove only after a successful one.
    bool remove(const QUuid &id, bool eraseHistory);
    void clearMessage();

    // The sentence shown for an error of any kind.
    static QString message(const std::exception_ptr &error);

Q_SIGNALS:
    void errorMessageChanged();

private:
    bool succeed();
    bool fail(const std::exception_ptr &error);
    void setErrorMessage(const QString &message);
    void runOnChange();

    QPointer<VurAccountRegistry> m_registry;
    QString m_errorMessage;
};

} // namespace zorvik
