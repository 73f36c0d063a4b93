/*
 * Wraps each registry operation for screens. A null registry fails first, then the registry call
 * runs and any exception it throws is caught and turned into a sentence by message(). Each
 * operation returns true or false, and a success clears errorMessage. The registry is held by
 * QPointer, so it also reads as null once destroyed. onChange follows add, select and every
 * removal attempt, but never a rename.
 */
#include "core/accounts/vur_accounts_model.h"

#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry.h"
#include "core/bank/vur_token_error.h"
#include "core/history/vur_history_error.h"
#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_model.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "foundation/workspace_settings_error.h"

namespace zorvik {

VurAccountsModel::VurAccountsModel(VurAccountRegistry *registry, std::exception_ptr startupError, QObject *parent)
    : QObject(parent), m_registry(registry)
{
    // Assigned directly during construction, so no errorMessageChanged is emitted for the startup
    // error.
    if (startupError)
        m_errorMessage = message(startupError);
}

// Rethrows the stored exception to dispatch on its type. Each known error supplies its own
// sentence, and movement-notes errors are mapped through MovementNotesModel. Any other exception
// falls through to the generic sentence below.
QString VurAccountsModel::message(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VurAccountError &e) {
        return e.message();
    } catch (const VurTokenError &e) {
        return e.message();
    } catch (const VurHistoryError &e) {
        // Erasing a removed account's history, or a store that could not be opened.
        return e.message();
    } catch (const HistoryStorageError &e) {
        return e.message();
    } catch (const TransferExclusionError &e) {
        return e.message();
    } catch (const WorkspaceSettingsError &e) {
        return e.message();
    } catch (const MovementNotesError &e) {
        return MovementNotesModel::message(e.kind());
    } catch (const MovementNotesFileError &) {
        return MovementNotesModel::message(MovementNotesError::Kind::unavailable);
    } catch (...) {
    }
    return QStringLiteral("Změna účtu se nedokončila. Zkontroluj seznam a zkus to znovu; při odebírání už mohl "
                          "být token smazaný.");
}

void VurAccountsModel::setErrorMessage(const QString &message)
{
    // Equal text emits nothing, so a repeated identical failure, or a success after a success,
    // sends no signal.
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

bool VurAccountsModel::succeed()
{
    setErrorMessage(QString());
    return true;
}

bool VurAccountsModel::fail(const std::exception_ptr &error)
{
    setErrorMessage(message(error));
    return false;
}

void VurAccountsModel::runOnChange()
{
    if (onChange)
        onChange();
}

void VurAccountsModel::clearMessage()
{
    setErrorMessage(QString());
}

bool VurAccountsModel::add(const QString &label, const QString &token)
{
    if (!m_registry)
        return fail(std::make_exception_ptr(VurAccountError::registryUnavailable()));
    try {
        m_registry->add(label, token);
    } catch (...) {
        return fail(std::current_exception());
    }
    runOnChange();
    return succeed();
}

bool VurAccountsModel::select(const QUuid &id)
{
    if (!m_registry)
        return fail(std::make_exception_ptr(VurAccountError::registryUnavailable()));
    try {
        m_registry->select(id);
    } catch (...) {
        return fail(std::current_exception());
    }
    runOnChange();
    return succeed();
}

bool VurAccountsModel::rename(const QUuid &id, const QString &label)
{
    if (!m_registry)
        return fail(std::make_exception_ptr(VurAccountError::registryUnavailable()));
    try {
        m_registry->rename(id, label);
    } catch (...) {
        return fail(std::current_exception());
    }
    // Unlike add and select, a rename does not run onChange.
    return succeed();
}

bool VurAccountsModel::remove(const QUuid &id, bool eraseHistory)
{
    // The record is copied before removal so onRemove can still receive the whole account once it
    // is gone. A null registry and an unknown id both fail as missingAccount.
    std::optional<LocalVurAccount> removed;
    if (m_registry) {
        for (const LocalVurAccount &account : m_registry->accounts()) {
            if (account.id == id) {
                removed = account;
                break;
            }
        }
    }
    if (!removed)
        return fail(std::make_exception_ptr(VurAccountError::missingAccount()));

    // Runs only after the account was found, and before anything is deleted.
    if (beforeRemove)
        beforeRemove();
    try {
        m_registry->remove(id);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The token may already be gone: every part must look at the list again.
        runOnChange();
        return fail(error);
    }
    runOnChange();
    // Runs after onChange; if it throws, the call reports failure even though the account is
    // already removed.
    if (onRemove) {
        try {
            onRemove(*removed, eraseHistory);
        } catch (...) {
            return fail(std::current_exception());
        }
    }
    return succeed();
}

} // namespace zorvik
