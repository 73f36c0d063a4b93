#pragma once

#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class SettingsStore;

// One JSON value per local account in the user defaults, under prefix + the account's
// upper-case UUID, stored as bytes. It bounds the size and composes the key; what the
// value means and whether it is valid is the caller's business.
class ScopedPresentationStore {
public:
    static constexpr qsizetype maximumBytes = 1024 * 1024; // inclusive

    ScopedPresentationStore(SettingsStore &defaults, QString prefix);

    const QString &prefix() const { return m_prefix; }
    QString key(const QUuid &scope) const;

    // Nothing when the key is absent. Throws PresentationPreferenceError `invalid` for a
    // value that is not bytes, too large or not JSON; the stored value is left alone.
    std::optional<JsonValue> read(const QUuid &scope) const;

    // Reads and decodes with `decode`, whose nothing also means `invalid`.
    template <typename Decode>
    auto read(const QUuid &scope, Decode decode) const -> std::optional<typename decltype(decode(JsonValue()))::value_type>
    {
        const std::optional<JsonValue> json = read(scope);
        if (!json)
            return std::nullopt;
        auto value = decode(*json);
        if (!value)
            throwInvalid();
        return value;
    }

    // Compact JSON with sorted keys. Throws `invalid` above the size limit and
    // `unavailable` when the user defaults refuse the write; the old value stays in
    // both cases.
    void write(const JsonValue &value, const QUuid &scope);

    // Whether the user defaults removed the key (an absent key counts as removed).
    [[nodiscard]] bool remove(const QUuid &scope);

    // Removes the key of every account of this prefix: only keys whose rest is a UUID
    // in either case, so other values sharing the prefix survive. False when the
    // user defaults refused a removal.
    [[nodiscard]] bool clearAll();

    // The bytes `write` stores for `value`.
    static QByteArray encode(const JsonValue &value);

private:
    [[noreturn]] static void throwInvalid();

    SettingsStore &m_defaults;
    QString m_prefix;
};

} // namespace zorvik
