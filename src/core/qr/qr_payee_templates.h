#pragma once

#include "core/qr/qr_payee_template_store.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class Clock;

// The active account's payee templates as every screen sees them; owns the one store.
// Main thread only. A failed read sets the unreadable sentence; a failed change throws
// and leaves `values` and `errorMessage` alone.
class QRPayeeTemplates : public QObject {
    Q_OBJECT

public:
    using StoreFactory = std::function<std::unique_ptr<QRPayeeTemplateStore>()>;

    // Opens the store once and lists every template, before any account scopes them.
    QRPayeeTemplates(const StoreFactory &makeStore, Clock &clock, QObject *parent = nullptr);
    ~QRPayeeTemplates() override;

    bool hasStore() const { return m_store != nullptr; }
    // Sorted by creation, then id.
    const QList<QRPayeeTemplateValue> &values() const { return m_values; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void activate(const std::optional<QUuid> &scope);
    void reload();
    // Throws the store's errors; QRPayeeTemplateError (unreadable) without a store.
    void save(const std::optional<QString> &id, const QRPayeeTemplateDraft &draft);
    void remove(const QString &id);
    void clear();
    void clear(const QUuid &accountScope);
    void migrateLegacyScope(const QUuid &account);

Q_SIGNALS:
    void valuesChanged();
    void errorMessageChanged();

private:
    QRPayeeTemplateStore &requireStore();
    // After a change of scope a failed read must not leave the previous account's payees.
    void read(bool scopeChanged);
    void setValues(QList<QRPayeeTemplateValue> values);
    void setErrorMessage(std::optional<QString> message);

    Clock &m_clock;
    std::unique_ptr<QRPayeeTemplateStore> m_store;
    QList<QRPayeeTemplateValue> m_values;
    std::optional<QString> m_errorMessage;
};

} // namespace zorvik
