/*
 * Publishes whether the active account has a stored bank token, and lets the user save or delete
 * it. The constructor wraps the registry in three closures that look up the active account each
 * time they run, so every operation follows account switches without keeping an id. refresh, save
 * and deleteToken call these closures and turn any exception into errorMessage through
 * VurAccountsModel::message. On success they set the flags through changed, which also calls
 * onTokenChange. Each setter goes through assignAndNotify with its own change signal.
 */
#include "core/accounts/token_settings_model.h"

#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/kit/assign_if_changed.h"

namespace zorvik {

namespace {

// The id of the account active at the moment of the call.
QUuid activeID(const QPointer<VurAccountRegistry> &registry)
{
    // A missing registry and the absence of an active account produce the same missingAccount
    // error.
    const auto active = registry ? registry->active() : std::nullopt;
    if (!active)
        throw VurAccountError::missingAccount();
    return active->id;
}

} // namespace

TokenSettingsModel::TokenSettingsModel(VurAccountRegistry *registry, QObject *parent) : QObject(parent)
{
    const QPointer<VurAccountRegistry> held(registry);
    // Loading with no registry or no active account returns nothing instead of throwing, so
    // refresh reports no token stored rather than an error.
    m_loadToken = [held]() -> std::optional<QString> {
        const auto active = held ? held->active() : std::nullopt;
        return active ? held->loadToken(active->id) : std::nullopt;
    };
    // The id first: it throws while there is no registry, before the pointer is used.
    m_saveToken = [held](const QString &token) {
        const QUuid id = activeID(held);
        held->replaceToken(id, token);
    };
    m_deleteToken = [held] {
        const QUuid id = activeID(held);
        held->deleteToken(id);
    };
}

void TokenSettingsModel::refresh()
{
    try {
        const bool stored = m_loadToken().has_value();
        setHasToken(stored);
        setDidCheckKeychain(true);
        // A successful check clears an earlier error but leaves the current notice.
        setErrorMessage(QString());
    } catch (...) {
        // hasToken keeps its last value, so only didCheckKeychain shows that the answer is
        // unknown.
        setDidCheckKeychain(false);
        setErrorMessage(VurAccountsModel::message(std::current_exception()));
    }
}

void TokenSettingsModel::activateAccount()
{
    // Everything from the previous account is cleared first, so a failing refresh leaves hasToken
    // false and the state unknown.
    setNotice(QString());
    setErrorMessage(QString());
    setHasToken(false);
    setDidCheckKeychain(false);
    refresh();
}

bool TokenSettingsModel::save(const QString &token)
{
    try {
        m_saveToken(token);
    } catch (...) {
        setNotice(QString());
        setErrorMessage(VurAccountsModel::message(std::current_exception()));
        return false;
    }
    // changed sets hasToken from the operation that just succeeded, without asking the keychain
    // again.
    changed(true, savedNotice);
    return true;
}

void TokenSettingsModel::deleteToken()
{
    try {
        m_deleteToken();
    } catch (...) {
        setErrorMessage(VurAccountsModel::message(std::current_exception()));
        return;
    }
    changed(false, deletedNotice);
}

void TokenSettingsModel::changed(bool hasToken, const QString &notice)
{
    setHasToken(hasToken);
    setDidCheckKeychain(true);
    setErrorMessage(QString());
    setNotice(notice);
    if (onTokenChange)
        onTokenChange();
}

void TokenSettingsModel::setHasToken(bool value)
{
    assignAndNotify(this, m_hasToken, value, &TokenSettingsModel::hasTokenChanged);
}

void TokenSettingsModel::setDidCheckKeychain(bool value)
{
    assignAndNotify(this, m_didCheckKeychain, value, &TokenSettingsModel::didCheckKeychainChanged);
}

void TokenSettingsModel::setErrorMessage(const QString &value)
{
    assignAndNotify(this, m_errorMessage, value, &TokenSettingsModel::errorMessageChanged);
}

void TokenSettingsModel::setNotice(const QString &value)
{
    assignAndNotify(this, m_notice, value, &TokenSettingsModel::noticeChanged);
}

} // namespace zorvik
