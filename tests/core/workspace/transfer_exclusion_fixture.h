#pragma once

#include "platform/app_folders.h"
#include "platform/file_account_registry_storage.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QUuid>
#include <memory>
#include <stdexcept>

namespace zorvik::test {

inline const QUuid accountA(QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
inline const QUuid accountB(QStringLiteral("F0E1D2C3-B4A5-4968-8776-655443322110"));
// 19-123456/0800; the same account with other check digits, and a German one.
inline const QString czechIBAN = QStringLiteral("CZ4308000000190000123456");
inline const QString czechOtherCheck = QStringLiteral("CZ9908000000190000123456");
inline const QString germanIBAN = QStringLiteral("DE89370400440532013000");

// One stored entry as the file holds it.
inline QByteArray entryJson(const QByteArray &id, const QUuid &scope, const QByteArray &iban,
                            const QByteArray &label = "Spořicí", qint64 sortOrder = 0, const QByteArray &extra = {})
{
    return "{\"id\":\"" + id + "\",\"accountScope\":\""
        + scope.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\",\"iban\":\"" + iban
        + "\",\"label\":\"" + label + "\",\"createdAt\":757382400.5,\"sortOrder\":" + QByteArray::number(sortOrder)
        + extra + "}";
}

inline QByteArray idText(int n)
{
    return QByteArray("00000000-0000-4000-8000-") + QByteArray::number(n).rightJustified(12, '0');
}

// The real file storage, which can be told to refuse writes as a full disk would.
class SwitchableStorage final : public AccountRegistryStorage {
public:
    SwitchableStorage(const QString &path, const bool &failSaves) : m_file(path), m_failSaves(failSaves) {}
    std::optional<QByteArray> load() override { return m_file.load(); }
    void save(const QByteArray &bytes) override
    {
        if (m_failSaves)
            throw AccountRegistryStorageError("disk full");
        m_file.save(bytes);
    }

private:
    FileAccountRegistryStorage m_file;
    const bool &m_failSaves;
};

// A temporary data folder with the list's file in it.
struct ListFile {
    TempFolder folder;
    QString path = folder.at(QStringLiteral("ZorvikTransfers/exclusions.json"));
    bool failSaves = false;

    std::unique_ptr<AccountRegistryStorage> storage() { return std::make_unique<SwitchableStorage>(path, failSaves); }
    bool write(const QByteArray &bytes) const
    {
        return ensurePrivateFolder(folder.at(QStringLiteral("ZorvikTransfers"))) && writePlainFile(path, bytes);
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

} // namespace zorvik::test
