#pragma once

#include <QString>

namespace zorvik {

// Why a command-line action did nothing; its message is the action's reply.
class ShortcutIntentError {
public:
    enum class Kind { Disabled, InvalidVS, InvalidName, InvalidAmount };

    ShortcutIntentError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString message() const;

    friend bool operator==(const ShortcutIntentError &, const ShortcutIntentError &) = default;

private:
    Kind m_kind;
};

} // namespace zorvik
