#pragma once

#include "core/notes/movement_document.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class MovementNotesModel;
class MovementNotesStore;

// What the document viewer shows of one movement: its documents while the movement's
// account is the active one everywhere, the selected one, and the bytes of that one read
// and verified off the main thread. Each change of the load key starts a new read; a read
// whose key or account changed meanwhile is dropped. Images arrive wrapped as a one-page
// PDF, so the canvas only ever loads PDF bytes. Main thread only.
class MovementDocumentViewerModel : public QObject {
    Q_OBJECT

public:
    enum class State { noDocument, loading, loaded, missing };
    // The registry's active account, none without one or without a registry.
    using ActiveAccount = std::function<std::optional<QUuid>()>;

    MovementDocumentViewerModel(MovementNotesModel *notes, ActiveAccount activeAccount, QString transactionID,
                                std::optional<QUuid> scope, QObject *parent = nullptr);

    // "<SCOPE>:<movement>:<DOCUMENT>:<digest>", empty without a scope or a document.
    static QString loadKey(const std::optional<QUuid> &scope, const QString &transactionID,
                           const std::optional<MovementDocument> &selected);
    // The bytes the canvas gets for a stored document: verified, images wrapped as PDF
    // (empty when they do not decode). Throws like the reader. Safe off the main thread.
    static QByteArray readPayload(const MovementDocument &document, const QUuid &scope,
                                  const MovementNotesStore &store);

    QList<MovementDocument> documents() const;
    std::optional<MovementDocument> selected() const;
    const QString &key() const { return m_key; }
    State state() const;
    // The bytes of the loaded state, else empty.
    QByteArray payload() const;

    // The parent's selection, read only; the model writes it only through pick().
    const std::optional<QUuid> &selectedDocumentID() const { return m_selectedDocumentID; }
    void setSelectedDocumentID(const std::optional<QUuid> &id);
    // The user's choice: stored and announced for the parent.
    void pick(const QUuid &id);

    // Takes in a change of the notes, the accounts or the selection.
    void refresh();

Q_SIGNALS:
    void changed();
    void picked(const QUuid &id);

private:
    struct Payload {
        QString key;
        QByteArray data;
    };
    static QCoro::Task<> load(QPointer<MovementDocumentViewerModel> self, quint64 generation, QString key,
                              MovementDocument document, QUuid scope);
    bool isActiveEverywhere() const;

    QPointer<MovementNotesModel> m_notes;
    ActiveAccount m_activeAccount;
    QString m_transactionID;
    std::optional<QUuid> m_scope;
    std::optional<QUuid> m_selectedDocumentID;
    QString m_key;
    // Grows with every load, so a superseded read is dropped even if its key comes back.
    quint64 m_generation = 0;
    std::optional<Payload> m_payload;
    std::optional<QString> m_failedKey;
};

} // namespace zorvik
