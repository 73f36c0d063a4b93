#pragma once

#include "core/notes/movement_notes_backup.h"
#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

// The active account's notes for the screens. Every change reads the whole snapshot
// from the store, edits it and writes it back in one validated write; a failure
// leaves the sentence in errorMessage until the next activation or successful change.
// Main thread only; only the reading of chosen files runs elsewhere.
class MovementNotesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QUuid> accountID READ accountID NOTIFY accountIDChanged)
    Q_PROPERTY(QMap<QString, zorvik::MovementNote> records READ records NOTIFY recordsChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)

public:
    explicit MovementNotesModel(MovementNotesStore store, QObject *parent = nullptr);

    static QString message(MovementNotesError::Kind kind);
    static QString unreadableFileMessage();
    static QString unusableNameMessage();

    const MovementNotesStore &store() const { return m_store; }
    const std::optional<QUuid> &accountID() const { return m_accountID; }
    const MovementNotesBackup::Records &records() const { return m_records; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isAvailable() const { return m_isAvailable; }

    void activate(const std::optional<QUuid> &scope);
    // Throws the store's failure to delete; nothing else happens then.
    void clear(const QUuid &scope);

    bool save(const QString &text, const QStringList &tags, const QString &transactionID, const QUuid &scope);
    bool remove(const QUuid &documentID, const QString &transactionID, const QUuid &scope);
    // Reads the files off the main thread, asks canAttach once back on it, then
    // attaches them in one change. Overlapping imports each start from the store.
    QCoro::Task<bool> importFiles(QList<QUrl> files, QString transactionID, QUuid scope,
                                  std::function<bool()> canAttach);

Q_SIGNALS:
    void accountIDChanged();
    void recordsChanged();
    void errorMessageChanged();
    void isAvailableChanged();

private:
    using Edit = std::function<void(MovementNotesBackup &)>;
    bool change(const QUuid &scope, const QMap<QString, QByteArray> &replacements, const Edit &edit);
    bool fail(const QString &sentence);

    void setAccountID(const std::optional<QUuid> &value);
    void setRecords(const MovementNotesBackup::Records &value);
    void setErrorMessage(const std::optional<QString> &value);
    void setAvailable(bool value);

    MovementNotesStore m_store;
    std::optional<QUuid> m_accountID;
    MovementNotesBackup::Records m_records;
    std::optional<QString> m_errorMessage;
    bool m_isAvailable = false;
};

} // namespace zorvik
