#pragma once

#include "core/accounts/local_vur_account.h"

#include <QUuid>
#include <optional>

namespace zorvik {

// One request to show the account editor: no account to add one, an account to rename
// it. Each request has a new id, so every presentation starts afresh.
struct AccountEditorRequest {
    QUuid id = QUuid::createUuid();
    std::optional<LocalVurAccount> account;

    bool isRenaming() const { return account.has_value(); }

    static AccountEditorRequest adding() { return {}; }
    static AccountEditorRequest renaming(const LocalVurAccount &account) { return {QUuid::createUuid(), account}; }
};

} // namespace zorvik
