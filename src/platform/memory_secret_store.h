#pragma once

#include "platform/secret_store.h"

#include <QMap>
#include <QPair>

namespace zorvik {

// Secrets kept in memory, for tests and previews.
class MemorySecretStore final : public SecretStore {
public:
    struct Item {
        QString label;
        QByteArray data;
        friend bool operator==(const Item &, const Item &) = default;
    };

    SecretResult load(const QString &service, const QString &account) override;
    SecretResult add(const QString &service, const QString &account, const QString &label,
                     const QByteArray &data) override;
    SecretResult update(const QString &service, const QString &account, const QString &label,
                        const QByteArray &data) override;
    SecretResult updateLabel(const QString &service, const QString &account, const QString &label) override;
    SecretResult remove(const QString &service, const QString &account) override;

    // What is stored, for assertions.
    std::optional<Item> item(const QString &service, const QString &account) const;
    int itemCount() const { return int(m_items.size()); }

    // Lets tests see how callers handle keychain failures: while set, every
    // operation of that kind fails with the status and changes nothing.
    std::optional<int> failLoad, failAdd, failUpdate, failUpdateLabel, failRemove;

private:
    using Key = QPair<QString, QString>;
    QMap<Key, Item> m_items;
};

} // namespace zorvik
