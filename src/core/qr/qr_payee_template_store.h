#pragma once

#include "core/qr/qr_payee_template.h"
#include "core/qr/qr_payee_template_value.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <exception>
#include <functional>
#include <optional>

namespace zorvik {

// The template file could not be opened: another schema, a damaged file, no folder.
class QRTemplateStorageError : public std::exception {
public:
    explicit QRTemplateStorageError(QString detail) : m_detail(std::move(detail)), m_utf8(m_detail.toUtf8()) {}
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_detail;
    QByteArray m_utf8;
};

// The payee templates of every local account, in a SQLite file of their own (one
// connection, write-ahead log, 0600 in a 0700 folder). Every change is one transaction;
// a failed one is rolled back and reported as writeFailed. Main thread only.
class QRPayeeTemplateStore {
public:
    // PRAGMA user_version of schema 1.0.0.
    static constexpr int schemaVersion = 10000;
    static QString fileName() { return QStringLiteral("QRPayeeTemplates.sqlite"); }

    // An empty path keeps the templates in memory. A file of another schema or program is
    // refused (QRTemplateStorageError) and left as found.
    explicit QRPayeeTemplateStore(const QString &filePath);
    ~QRPayeeTemplateStore();
    QRPayeeTemplateStore(const QRPayeeTemplateStore &) = delete;
    QRPayeeTemplateStore &operator=(const QRPayeeTemplateStore &) = delete;

    bool usesAccountScopes() const { return m_usesAccountScopes; }
    const std::optional<QString> &accountScope() const { return m_accountScope; }
    // From the first call on, only the given account's templates are visible (none without
    // an account).
    void activate(const std::optional<QUuid> &account);

    // The upper-case text form of an account's UUID, as scopes are stored.
    static QString scopeText(const QUuid &account);

    // Throws QRPayeeTemplateError (unreadable) when any visible record cannot be read.
    QList<QRPayeeTemplateValue> list();
    // Inserts (no id: a new upper-case UUID) or updates a template; the stored value.
    QRPayeeTemplateValue save(const std::optional<QString> &id, const QRPayeeTemplateDraft &draft, Instant at);
    void remove(const QString &id);
    void clear();
    void clear(const QUuid &account);
    void migrateLegacyScope(const QUuid &account);

private:
    std::optional<QRPayeeTemplate> row(const QString &id);
    bool visible(const QRPayeeTemplate &record) const;
    QList<QRPayeeTemplate> fetchAll();
    void write(const std::function<void()> &body);
    void openSchema(bool isFile);

    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_usesAccountScopes = false;
    std::optional<QString> m_accountScope;
};

} // namespace zorvik
