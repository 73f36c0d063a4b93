/*
 * Keeps an in-memory copy of one store's payee templates and signals when that copy or the error
 * sentence changes. The constructor builds the store through the factory and lists it once.
 * activate and reload list it again. save, remove and the unscoped clear change the store first
 * and then patch the copy, so a store call that throws leaves the copy untouched. Every later
 * write to the list or the error goes through setValues or setErrorMessage, which emit only on a
 * real difference.
 */
#include "core/qr/qr_payee_templates.h"

#include "core/qr/qr_payee_template_error.h"
#include "platform/clock.h"

#include <algorithm>

namespace zorvik {
namespace {

QString unreadableSentence()
{
    // Reuses the message of an unreadable QRPayeeTemplateError, so a failed read here and a thrown
    // error elsewhere show the same wording.
    return QRPayeeTemplateError(QRPayeeTemplateError::Kind::unreadable).message();
}

} // namespace

QRPayeeTemplates::QRPayeeTemplates(const StoreFactory &makeStore, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    // A factory that throws is treated like one that returns null: the object still constructs,
    // just without a store.
    try {
        m_store = makeStore();
    } catch (...) {
        m_store.reset();
    }
    if (!m_store) {
        // The fields are written directly instead of through the setters, because nothing can be
        // connected to this object's signals while it is still being constructed.
        m_errorMessage = unreadableSentence();
        return;
    }
    try {
        // This first list happens before any activate call, so it shows whatever scope the store
        // starts in.
        m_values = m_store->list();
    } catch (...) {
        // If the first list fails, the values stay empty and only the sentence records the
        // failure.
        m_errorMessage = unreadableSentence();
    }
}

QRPayeeTemplates::~QRPayeeTemplates() = default;

void QRPayeeTemplates::activate(const std::optional<QUuid> &scope)
{
    if (!m_store) {
        setErrorMessage(unreadableSentence());
        return;
    }
    // The scope counts as changed when the store does not use account scopes, or when its current
    // scope text differs from the requested one. For example, a store scoped to account A that is
    // asked for no scope compares A's text with nullopt and reports a change.
    const bool changed = !m_store->usesAccountScopes()
                         || m_store->accountScope()
                                != (scope ? std::optional(QRPayeeTemplateStore::scopeText(*scope)) : std::nullopt);
    // changed must be computed before this call, because afterwards the store already reports the
    // new scope.
    m_store->activate(scope);
    read(changed);
}

void QRPayeeTemplates::reload()
{
    if (!m_store) {
        setErrorMessage(unreadableSentence());
        return;
    }
    // Passing false means a failed reload keeps showing the same account's last good list.
    read(false);
}

void QRPayeeTemplates::read(bool scopeChanged)
{
    try {
        QList<QRPayeeTemplateValue> values = m_store->list();
        setValues(std::move(values));
        setErrorMessage(std::nullopt);
    } catch (...) {
        // After a scope change the old list belongs to another scope, so it is emptied rather than
        // left beside the error.
        if (scopeChanged)
            setValues({});
        setErrorMessage(unreadableSentence());
    }
}

QRPayeeTemplateStore &QRPayeeTemplates::requireStore()
{
    if (!m_store)
        throw QRPayeeTemplateError(QRPayeeTemplateError::Kind::unreadable);
    return *m_store;
}

void QRPayeeTemplates::save(const std::optional<QString> &id, const QRPayeeTemplateDraft &draft)
{
    // The store call comes first; if it throws, nothing below runs. The store stamps the value
    // with the clock's time and returns the stored form.
    const QRPayeeTemplateValue saved = requireStore().save(id, draft, m_clock.now());
    QList<QRPayeeTemplateValue> values = m_values;
    // Drops the earlier copy of an edited template, so saving with an existing id replaces the
    // entry instead of duplicating it.
    values.removeIf([&](const QRPayeeTemplateValue &v) { return v.id == saved.id; });
    values.append(saved);
    // Keeps the order that values() promises. Two templates created at the same instant with ids
    // "a" and "b" sort as a, then b.
    std::stable_sort(values.begin(), values.end(), [](const QRPayeeTemplateValue &a, const QRPayeeTemplateValue &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    setValues(std::move(values));
    // A successful change clears any earlier read error.
    setErrorMessage(std::nullopt);
}

void QRPayeeTemplates::remove(const QString &id)
{
    requireStore().remove(id);
    QList<QRPayeeTemplateValue> values = m_values;
    values.removeIf([&](const QRPayeeTemplateValue &v) { return v.id == id; });
    setValues(std::move(values));
    setErrorMessage(std::nullopt);
}

void QRPayeeTemplates::clear()
{
    requireStore().clear();
    setValues({});
    setErrorMessage(std::nullopt);
}

void QRPayeeTemplates::clear(const QUuid &accountScope)
{
    requireStore().clear(accountScope);
    // Lists again instead of patching, because the values carry no scope to tell which entries
    // belong to that account.
    read(false);
}

void QRPayeeTemplates::migrateLegacyScope(const QUuid &account)
{
    // Only the store changes here; the copy is not read again.
    requireStore().migrateLegacyScope(account);
}

void QRPayeeTemplates::setValues(QList<QRPayeeTemplateValue> values)
{
    // Equal lists emit nothing, so repeated reads of an unchanged store trigger no refresh.
    if (values == m_values)
        return;
    m_values = std::move(values);
    Q_EMIT valuesChanged();
}

void QRPayeeTemplates::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

} // namespace zorvik
