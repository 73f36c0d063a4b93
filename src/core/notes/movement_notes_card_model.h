#pragma once

#include "core/notes/movement_note.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class MovementNotesModel;

// The state of one notes card: the unsaved note text and tag line of one movement, the
// running import and the result line. Everything stored goes through the notes model.
// Dirty and busy are announced on changes only; the card reports false for both when it
// goes away. Main thread only.
class MovementNotesCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString tags READ tags WRITE setTags NOTIFY tagsChanged)
    Q_PROPERTY(bool isReading READ isReading NOTIFY readingChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(std::optional<QString> notice READ notice NOTIFY noticeChanged)

public:
    static inline const QString savedNotice = QStringLiteral("Poznámka a štítky jsou uložené.");
    static inline const QString attachedNotice = QStringLiteral("Doklady jsou přiložené jako místní kopie.");
    static inline const QString chooserFailedNotice = QStringLiteral("Doklad se nepodařilo otevřít.");
    static inline const QString copyMissingNotice = QStringLiteral(
        "Doklad chybí nebo neodpovídá uloženému obsahu. Zkus ho znovu přiložit nebo obnovit ze zálohy.");
    static inline const QString copySavedNotice = QStringLiteral("Kopie dokladu je uložená.");
    static inline const QString copyFailedNotice = QStringLiteral("Doklad se nepodařilo uložit.");

    // `canAttach` answers whether the movement is still in the active history.
    MovementNotesCardModel(MovementNotesModel *notes, QString transactionID, std::optional<QUuid> scope,
                           std::function<bool()> canAttach, QObject *parent = nullptr);

    const QString &transactionID() const { return m_transactionID; }
    const std::optional<QUuid> &scope() const { return m_scope; }
    // The stored record, or an empty note.
    MovementNote storedNote() const;

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QString &tags() const { return m_tags; }
    void setTags(const QString &tags);
    bool isReading() const { return m_reading; }
    bool isDirty() const { return m_dirty; }
    bool isAvailable() const { return m_available; }
    // Save, attach and the document rows.
    bool canAct() const { return m_available && !m_reading; }
    const std::optional<QString> &notice() const { return m_notice; }

    // Text and tags from the stored note; on every appearance.
    void load();
    void save();
    // One import at a time; without a scope or while one runs the files are dropped.
    void importFiles(const QList<QUrl> &files);
    // Whether a drop is taken; a taken drop starts an import.
    bool drop(const QList<QUrl> &files);
    void chooserFailed();
    // The stored copy's bytes; none sets the missing-copy sentence.
    std::optional<QByteArray> copyBytes(const MovementDocument &document);
    // The save panel's outcome; a cancelled panel reports nothing.
    void copyWritten(bool written);
    // A refused removal shows the model's sentence; a removal leaves the line alone.
    void remove(const QUuid &documentID);

    // The MIME type a copy is offered as.
    static QString contentType(MovementDocument::Format format);

Q_SIGNALS:
    void textChanged();
    void tagsChanged();
    void readingChanged(bool reading);
    void dirtyChanged(bool dirty);
    void availableChanged();
    void noticeChanged();

private:
    static QCoro::Task<> runImport(QPointer<MovementNotesCardModel> self, QPointer<MovementNotesModel> notes,
                                   QList<QUrl> files, QString transactionID, QUuid scope,
                                   std::function<bool()> canAttach);
    void updateDirty();
    bool computeAvailable() const;
    void updateAvailable();
    void setReading(bool reading);
    void setNotice(const std::optional<QString> &notice);

    QPointer<MovementNotesModel> m_notes;
    QString m_transactionID;
    std::optional<QUuid> m_scope;
    std::function<bool()> m_canAttach;
    QString m_text;
    QString m_tags;
    bool m_reading = false;
    bool m_dirty = false;
    bool m_available = false;
    std::optional<QString> m_notice;
};

} // namespace zorvik
