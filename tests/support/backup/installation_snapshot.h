#pragma once

#include "core/accounts/vur_account_registry.h"
#include "core/history/stored_vur_history.h"
#include "core/history/vur_history_store.h"
#include "core/notes/movement_notes_store.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace zorvik {

// Everything an installation holds, as its stores read it back and as its files lie on
// disk: two snapshots are equal only when nothing was written in between.
struct InstallationSnapshot {
    struct File {
        QByteArray bytes; // empty for a folder
        int mode = -1;
        bool isFolder = false;
        friend bool operator==(const File &, const File &) = default;
    };

    // The stores to read; any of them may be missing.
    struct Sources {
        VurHistoryStore *history = nullptr;
        VurAccountRegistry *registry = nullptr;
        TransferExclusionStore *ownAccounts = nullptr;
        const MovementNotesStore *notes = nullptr;
        const SettingsStore *settings = nullptr;
        QString folder; // every file below it
        // When not empty: only the files below these folders of `folder` count (SQLite
        // may rewrite a store's file without a change in what it holds).
        QStringList onlyBelow;
        // Each write of a synchronisation record draws a new random revision: two runs
        // of the same writes compare equal only without it.
        bool withoutRevisions = false;
    };

    std::optional<StoredVurHistory> current;             // what read() shows
    QMap<QString, StoredVurHistory> histories;           // account UUID text -> its stored history
    std::optional<VurAccountRegistryDocument> registry;
    QList<TransferExclusionEntry> ownAccounts;
    // Account UUID text -> records; none when they cannot be read (the files still count).
    QMap<QString, std::optional<MovementNotesBackup::Records>> notes;
    QMap<QString, SettingsValue> settings;
    QMap<QString, File> files;                           // path below the folder -> content

    static InstallationSnapshot take(const Sources &sources)
    {
        InstallationSnapshot s;
        QList<LocalVurAccount> accounts;
        if (sources.registry) {
            s.registry = sources.registry->document();
            accounts = sources.registry->accounts();
        }
        if (sources.history) {
            s.current = sources.history->read();
            for (const LocalVurAccount &a : accounts)
                s.histories.insert(text(a.id), sources.history->backupHistory(a.id, a.accountKey));
        }
        if (sources.withoutRevisions) {
            if (s.current)
                s.current->revision.reset();
            for (StoredVurHistory &h : s.histories)
                h.revision.reset();
        }
        if (sources.ownAccounts)
            s.ownAccounts = sources.ownAccounts->entries();
        if (sources.notes) {
            for (const LocalVurAccount &a : accounts) {
                std::optional<MovementNotesBackup::Records> records;
                try {
                    records = sources.notes->read(a.id);
                } catch (...) {
                }
                s.notes.insert(text(a.id), records);
            }
        }
        if (sources.settings) {
            for (const QString &key : sources.settings->keys())
                s.settings.insert(key, sources.settings->value(key));
        }
        if (!sources.folder.isEmpty()) {
            const QDir root(sources.folder);
            QDirIterator it(sources.folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString relative = root.relativeFilePath(path);
                if (!sources.onlyBelow.isEmpty()
                    && std::none_of(sources.onlyBelow.begin(), sources.onlyBelow.end(), [&relative](const QString &f) {
                           return relative == f || relative.startsWith(f + u'/');
                       }))
                    continue;
                // SQLite's shared-memory index changes on reads as well.
                if (path.endsWith(QLatin1String("-shm")))
                    continue;
                File file;
                file.mode = fileMode(path);
                file.isFolder = it.fileInfo().isDir();
                if (!file.isFolder) {
                    QFile f(path);
                    if (f.open(QIODevice::ReadOnly))
                        file.bytes = f.readAll();
                }
                s.files.insert(relative, file);
            }
        }
        return s;
    }

    // The first part that differs, for a readable failure; empty when equal.
    QString difference(const InstallationSnapshot &other) const
    {
        if (current != other.current)
            return QStringLiteral("current history");
        if (histories != other.histories) {
            for (const QString &id : histories.keys() + other.histories.keys()) {
                const StoredVurHistory a = histories.value(id), b = other.histories.value(id);
                if (a == b)
                    continue;
                const QString part = a.account != b.account             ? QStringLiteral("bank account")
                                     : a.transactions != b.transactions ? QStringLiteral("movements")
                                     : a.lastSuccessAt != b.lastSuccessAt ? QStringLiteral("last success")
                                     : a.categories != b.categories     ? QStringLiteral("categories")
                                     : a.rules != b.rules               ? QStringLiteral("rules")
                                     : a.reserves != b.reserves         ? QStringLiteral("reserves")
                                     : a.coverage != b.coverage         ? QStringLiteral("coverage")
                                                                        : QStringLiteral("synchronisation state");
                return QStringLiteral("stored history of ") + id + QStringLiteral(": ") + part;
            }
        }
        if (registry != other.registry)
            return QStringLiteral("registry");
        if (ownAccounts != other.ownAccounts)
            return QStringLiteral("own accounts");
        if (notes != other.notes)
            return QStringLiteral("notes");
        if (settings != other.settings) {
            for (const QString &key : settings.keys() + other.settings.keys()) {
                if (settings.value(key) != other.settings.value(key))
                    return QStringLiteral("setting ") + key;
            }
        }
        if (files != other.files) {
            for (const QString &path : files.keys() + other.files.keys()) {
                if (files.value(path) != other.files.value(path))
                    return QStringLiteral("file ") + path;
            }
        }
        return {};
    }

    friend bool operator==(const InstallationSnapshot &, const InstallationSnapshot &) = default;

private:
    static QString text(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
};

} // namespace zorvik
