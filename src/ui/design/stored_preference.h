#pragma once

#include "platform/settings_store.h"

#include <QString>
#include <optional>

namespace zorvik {

// How a preference's value sits in the store; read gives nullopt for anything unusable.
template <typename T>
struct StoredPreferenceCodec {
    std::optional<T> (*read)(const SettingsStore &store, const QString &key);
    bool (*write)(SettingsStore &store, const QString &key, T value);
};

// A choice kept as its raw text (appearance, text size); an unknown text reads as nothing.
template <auto rawValue, auto fromRawValue>
auto rawTextCodec()
{
    using T = typename decltype(fromRawValue(QString()))::value_type;
    return StoredPreferenceCodec<T>{
        [](const SettingsStore &store, const QString &key) -> std::optional<T> {
            const auto stored = store.text(key);
            return stored.ok() ? fromRawValue(stored.value) : std::nullopt;
        },
        [](SettingsStore &store, const QString &key, T value) { return store.setText(key, rawValue(value)); }};
}

// The stored half of a preference model (appearance, text size, privacy): the value kept
// under one key of a SettingsStore. A missing, unreadable or unknown stored value reads as
// the default. Every set writes, so a stored value we no longer understand is replaced
// even when the choice stays the same; the owner's change signal fires only on a real
// change, its writeFailed() when the store refused the write (the value still holds for
// this session).
template <typename Owner, typename T>
class StoredPreference {
public:
    using Codec = StoredPreferenceCodec<T>;
    using ChangedSignal = void (Owner::*)(T);

    StoredPreference(Owner *owner, ChangedSignal changed, QString key, T defaultValue, Codec codec)
        : m_owner(owner), m_changed(changed), m_key(std::move(key)), m_default(defaultValue), m_value(defaultValue),
          m_codec(codec)
    {
    }

    T value() const { return m_value; }

    // Reads the value from `store` (nullptr: keeps the current value in memory only) and
    // writes there from now on.
    void attachStore(SettingsStore *store)
    {
        m_store = store;
        if (store)
            assign(m_codec.read(*store, m_key).value_or(m_default));
    }

    void set(T value)
    {
        assign(value);
        if (m_store && !m_codec.write(*m_store, m_key, value))
            Q_EMIT m_owner->writeFailed();
    }

private:
    void assign(T value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT(m_owner->*m_changed)(m_value);
    }

    Owner *m_owner;
    ChangedSignal m_changed;
    QString m_key;
    T m_default;
    T m_value;
    Codec m_codec;
    SettingsStore *m_store = nullptr;
};

} // namespace zorvik
