/*
 * Maps each error kind to the Czech reply the command-line action returns. The disabled reply also
 * names the setting that turns the actions on.
 */
#include "core/integrations/shortcut_intent_error.h"

namespace zorvik {

QString ShortcutIntentError::message() const
{
    switch (m_kind) {
    case Kind::Disabled:
        return QStringLiteral("Akce Zorvik pro příkazovou řádku máš vypnuté. Zapni si je v Nastavení → Propojení. "
                              "Navigaci ani data neměním.");
    case Kind::InvalidVS:
        return QStringLiteral("VS musí mít 1 až 10 číslic.");
    case Kind::InvalidName:
        return QStringLiteral("Název šablony se nepodařilo použít.");
    case Kind::InvalidAmount:
        return QStringLiteral("Částku se nepodařilo použít. Zadej ji třeba jako 3143 nebo 1234.50.");
    }
    // Reached only for a value outside the four kinds, and it gives an empty reply.
    return {};
}

} // namespace zorvik
