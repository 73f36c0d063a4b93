/*
 * Tests TransferExclusionStore, which keeps per-account lists of IBANs in a single JSON array
 * file. init resets the fixture, and open() builds a store with a fixed clock and sequential ids,
 * scoped to account A. The tests then cover loading, input checks on add and rename, ordering by
 * sortOrder, changes limited to the active scope, clearing, restore and failed writes. Throughout,
 * a refused or failed change must leave both entries() and the file bytes exactly as they were.
 * Errors are compared by their TransferExclusionError kind, as returned by failure().
 */
#include "core/workspace/transfer_exclusion_error.h"
#include "core/workspace/transfer_exclusion_store.h"
#include "support/caught.h"
#include "transfer_exclusion_fixture.h"

#include <QTest>
#include <limits>

using namespace zorvik;
using namespace zorvik::test;

using Kind = TransferExclusionError::Kind;

namespace {

// Joins already-encoded entries inside brackets, so {a, b} becomes "[a,b]".
QByteArray array(std::initializer_list<QByteArray> entries)
{
    return "[" + QList<QByteArray>(entries).join(',') + "]";
}

// Entry n gets the id idText(n), a numbered label, and createdAt 1000·n, so entries built from
// different n never compare equal.
TransferExclusionEntry entry(int n, const QUuid &scope, const QString &iban, qint64 sortOrder = 0)
{
    return {QUuid::fromString(QString::fromLatin1(idText(n))), scope, iban, QStringLiteral("Účet %1").arg(n),
            Instant(1000.0 * n), sortOrder};
}

// Gives the kind of a TransferExclusionError thrown by body, or nullopt when body completes.
std::optional<Kind> failure(const std::function<void()> &body)
{
    const auto error = caught<TransferExclusionError>(body);
    return error ? std::optional<Kind>(error->kind()) : std::nullopt;
}

QStringList ibansOf(const QList<TransferExclusionEntry> &entries)
{
    QStringList out;
    for (const TransferExclusionEntry &e : entries)
        out.append(e.iban);
    return out;
}

} // namespace

// Registers the optional kind so that it can serve as a data column type.
Q_DECLARE_METATYPE(std::optional<zorvik::TransferExclusionError::Kind>)

class TstTransferExclusionStore : public QObject {
    Q_OBJECT

    ListFile file;
    // Replaced on every open(), so re-opening re-reads the file. It stays null after a failed
    // load.
    std::unique_ptr<TransferExclusionStore> store;
    // The id generator pre-increments this, so the first id handed out is idText(1).
    int nextID = 0;

    // A store on the fixture's file, scoped to account A, with a fixed clock and ids.
    TransferExclusionStore &open()
    {
        store = std::make_unique<TransferExclusionStore>(file.storage());
        store->setClock([] { return Instant(757382400.25); });
        store->setIdGenerator([this] { return QUuid::fromString(QString::fromLatin1(idText(++nextID))); });
        store->setScope(accountA);
        return *store;
    }

private Q_SLOTS:
    // Runs before each test function, so every test starts with no file, no store, working saves
    // and ids counting from 1.
    void init()
    {
        file.failSaves = false;
        QFile::remove(file.path);
        store.reset();
        nextID = 0;
    }

    void loading_data();
    void loading();
    void writesAndReadsBackTheWholeList();
    void addingChecksTheInput_data();
    void addingChecksTheInput();
    void sameAccountMayStandInTwoLists();
    void newEntriesGoToTheEndAndTiesSortById();
    void largestSortOrderIsRefusedNotOverflowed();
    void renameKeepsEverythingButTheLabel();
    void changesStayWithinTheActiveAccount();
    void clearRemovesOneAccountOrAll();
    void restoreChecksLikeLoading_data();
    void restoreChecksLikeLoading();
    void failedWriteLeavesListAndFile();
};

void TstTransferExclusionStore::loading_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<none>": no file at all
    // A row with a negative count expects the load to throw `unavailable`.
    QTest::addColumn<int>("count");        // -1: unavailable

    const QByteArray cz = czechIBAN.toLatin1();
    QTest::newRow("no file") << QByteArray("<none>") << 0;
    QTest::newRow("empty array") << QByteArray("[]") << 0;
    // No file loads as an empty list, but an existing empty file is refused.
    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("not a list") << QByteArray("{}") << -1;
    QTest::newRow("broken JSON") << QByteArray("[{") << -1;
    QTest::newRow("one IBAN in two accounts")
        << array({entryJson(idText(1), accountA, cz), entryJson(idText(2), accountB, cz)}) << 2;
    QTest::newRow("extra keys ignored") << array({entryJson(idText(1), accountA, cz, "x", 0, ",\"note\":1")}) << 1;
    // An id in lower case with other hex digits in its version group is still read.
    QTest::newRow("lower-case id read") << array({entryJson(idText(1).toLower().replace("4000", "4abc"), accountA, cz)})
                                        << 1;
    QTest::newRow("label with spaces at its ends") << array({entryJson(idText(1), accountA, cz, "  Spoření  ")}) << 1;
    QTest::newRow("label of 60 characters") << array({entryJson(idText(1), accountA, cz, QByteArray(60, 'a'))}) << 1;
    QTest::newRow("61-character label") << array({entryJson(idText(1), accountA, cz, QByteArray(61, 'a'))}) << -1;
    QTest::newRow("duplicate ids")
        << array({entryJson(idText(1), accountA, cz), entryJson(idText(1), accountB, cz)}) << -1;
    QTest::newRow("lower-case IBAN") << array({entryJson(idText(1), accountA, cz.toLower())}) << -1;
    QTest::newRow("IBAN with spaces") << array({entryJson(idText(1), accountA, "CZ43 0800 0000 1900 0012 3456")})
                                      << -1;
    QTest::newRow("IBAN of the wrong length") << array({entryJson(idText(1), accountA, cz + "7")}) << -1;
    // Another form of the same account in one scope counts as a duplicate on load as well.
    QTest::newRow("one identity twice in one account")
        << array({entryJson(idText(1), accountA, cz), entryJson(idText(2), accountA, czechOtherCheck.toLatin1())})
        << -1;
    // This object lacks the sortOrder key.
    QTest::newRow("missing key") << QByteArray(R"([{"id":"00000000-0000-4000-8000-000000000001",)"
                                               R"("accountScope":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",)"
                                               R"("iban":"DE89370400440532013000","label":"","createdAt":0}])")
                                 << -1;
    // The braced UUID form is refused as an id.
    QTest::newRow("id that is no UUID") << array({entryJson("{00000000-0000-4000-8000-000000000001}", accountA, cz)})
                                        << -1;
    QTest::newRow("fractional sortOrder") << array({entryJson(idText(1), accountA, cz, "", 0, "")}).replace(
                                                 "\"sortOrder\":0", "\"sortOrder\":0.5")
                                          << -1;
}

void TstTransferExclusionStore::loading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    if (bytes != "<none>")
        QVERIFY(file.write(bytes));

    // Loading happens in the constructor, so a bad file throws from open().
    const auto kind = failure([&] { open(); });
    QCOMPARE(kind, count < 0 ? std::optional<Kind>(Kind::unavailable) : std::nullopt);
    // Whatever happened, the file is exactly as it was.
    QCOMPARE(file.bytes(), bytes);
    // After a failed load, make_unique threw before assignment, so `store` is still null and may
    // only be used on success.
    if (count >= 0)
        QCOMPARE(store->entries().size(), count);
}

void TstTransferExclusionStore::writesAndReadsBackTheWholeList()
{
    open();
    // The spaced lower-case IBAN is stored as czechIBAN, and the label is trimmed. The id is the
    // first generated one and createdAt comes from the fixed clock.
    const QUuid first = store->add(QStringLiteral("cz43 0800 0000 1900 0012 3456"), QStringLiteral("  Spořicí / ČS  "));
    // Changing scope puts the next add under account B, while entries() still returns every
    // account's entries.
    store->setScope(accountB);
    store->add(germanIBAN, QString());

    const QList<TransferExclusionEntry> written = store->entries();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0], (TransferExclusionEntry{first, accountA, czechIBAN, QStringLiteral("Spořicí / ČS"),
                                                 Instant(757382400.25), 0}));
    // The file may be read and written by its owner only; the folder may also be entered by its
    // owner only.
    QCOMPARE(fileMode(file.path), 0600);
    QCOMPARE(fileMode(file.folder.at(QStringLiteral("ZorvikTransfers"))), 0700);
    QVERIFY(file.bytes().contains(R"("id":"00000000-0000-4000-8000-000000000001")"));
    QVERIFY(file.bytes().contains(R"("createdAt":757382400.25)"));
    // The label's slash is written escaped.
    QVERIFY(file.bytes().contains(R"("label":"Spořicí \/ ČS")"));

    // A fresh store on the same file reads back the identical list.
    open();
    QCOMPARE(store->entries(), written);
}

void TstTransferExclusionStore::addingChecksTheInput_data()
{
    QTest::addColumn<bool>("scoped");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("label");
    QTest::addColumn<std::optional<Kind>>("error");
    QTest::addColumn<QString>("storedLabel");

    // An empty optional means the add must succeed.
    const std::optional<Kind> ok;
    QTest::newRow("no active account") << false << germanIBAN << "" << std::optional(Kind::noAccount) << "";
    // IBAN lengths are checked by country. A Polish IBAN of Czech length is refused, while a
    // French one, outside the table, passes. Check digits are not verified.
    QTest::newRow("czech IBAN one short") << true << "CZ430800000019000012345" << "" << std::optional(Kind::invalidIBAN)
                                          << "";
    QTest::newRow("polish IBAN of a czech length")
        << true << "PL43080000001900001234567" << "" << std::optional(Kind::invalidIBAN) << "";
    QTest::newRow("token-shaped IBAN") << true << QString(64, QLatin1Char('A')) << ""
                                       << std::optional(Kind::invalidIBAN) << "";
    QTest::newRow("61-character label") << true << germanIBAN << QString(61, QLatin1Char('x'))
                                        << std::optional(Kind::invalidLabel) << "";
    QTest::newRow("token-shaped label") << true << germanIBAN << QString(64, QLatin1Char('7'))
                                        << std::optional(Kind::invalidLabel) << "";
    // Duplicates are found after normalising spacing and case, and also across check digits for
    // the same Czech account.
    QTest::newRow("same IBAN, other spacing and case")
        << true << "cz43 0800 0000 1900 0012 3456" << "" << std::optional(Kind::duplicate) << "";
    QTest::newRow("same account, other check digits") << true << czechOtherCheck << ""
                                                      << std::optional(Kind::duplicate) << "";
    // Labels are trimmed before the 60-character limit applies. Whitespace-only labels become
    // empty. Sixty base letters with combining marks (120 code units) still pass, so the limit
    // counts user-perceived characters.
    QTest::newRow("label of only spaces") << true << germanIBAN << "   \n" << ok << "";
    QTest::newRow("60 characters after trimming")
        << true << germanIBAN << " " + QString(60, QChar(0x10D)) + " " << ok << QString(60, QChar(0x10D));
    QTest::newRow("60 user-perceived characters with marks")
        << true << germanIBAN << QString("e\u0301").repeated(60) << ok << QString("e\u0301").repeated(60);
    QTest::newRow("wrong check digits accepted") << true << "DE00370400440532013000" << "Firma" << ok << "Firma";
    QTest::newRow("outside the length table") << true << "FR7630006000011234567890189" << "" << ok << "";
}

void TstTransferExclusionStore::addingChecksTheInput()
{
    QFETCH(bool, scoped);
    QFETCH(QString, iban);
    QFETCH(QString, label);
    QFETCH(std::optional<Kind>, error);
    QFETCH(QString, storedLabel);

    // Each row starts with one Czech entry in scope, so duplicate rows have something to collide
    // with.
    open().add(czechIBAN, QStringLiteral("Spořicí"));
    const QByteArray before = file.bytes();
    if (!scoped)
        store->setScope(std::nullopt);

    QUuid id;
    QCOMPARE(failure([&] { id = store->add(iban, label); }), error);
    // A refusal adds nothing and leaves the file untouched. A success appends to the scoped list
    // with the generated id and the trimmed label.
    if (error) {
        QCOMPARE(store->entries().size(), 1);
        QCOMPARE(file.bytes(), before);
    } else {
        QCOMPARE(store->list().size(), 2);
        QCOMPARE(store->list().last().id, id);
        QCOMPARE(store->list().last().label, storedLabel);
    }
}

void TstTransferExclusionStore::sameAccountMayStandInTwoLists()
{
    // The same IBAN is accepted in both A and B. list() shows only the active scope, while
    // entries() holds both.
    open().add(czechIBAN, QString());
    store->setScope(accountB);
    store->add(czechIBAN, QString());
    // The synced account itself may be listed too: the list knows nothing of it.
    QCOMPARE(store->list().size(), 1);
    QCOMPARE(store->entries().size(), 2);
}

void TstTransferExclusionStore::newEntriesGoToTheEndAndTiesSortById()
{
    // list() sorts by sortOrder, then by id. Entry 1 (order 1) comes first, and entries 3 and 9
    // tie at 4 and sort by id, so the Czech IBAN precedes the German one.
    open().restoreEntries({entry(9, accountA, germanIBAN, 4), entry(3, accountA, czechIBAN, 4),
                           entry(5, accountB, czechIBAN, 7), entry(1, accountA, QStringLiteral("AT611904300234573201"), 1)});
    // Moving the counter keeps the new id clear of the restored ids 1, 3, 5 and 9.
    nextID = 20;
    store->add(QStringLiteral("SK3112000000198742637541"), QString());
    QCOMPARE(ibansOf(store->list()), (QStringList{QStringLiteral("AT611904300234573201"), czechIBAN, germanIBAN,
                                                  QStringLiteral("SK3112000000198742637541")}));
    // Largest of this account plus one; the other account's 7 does not count.
    QCOMPARE(store->list().last().sortOrder, 5);
    // Appended at the end of the file, whatever its place in the list.
    QCOMPARE(store->entries().last().iban, QStringLiteral("SK3112000000198742637541"));

    // An account with no entries starts its sortOrder at 0.
    store->setScope(QUuid::createUuid());
    store->add(germanIBAN, QString());
    QCOMPARE(store->list().first().sortOrder, 0);
}

void TstTransferExclusionStore::largestSortOrderIsRefusedNotOverflowed()
{
    // The next sortOrder would be max + 1, which cannot be represented, so the add throws
    // `unavailable` and writes nothing.
    open().restoreEntries({entry(1, accountA, germanIBAN, std::numeric_limits<qint64>::max())});
    const QByteArray before = file.bytes();
    QCOMPARE(failure([&] { store->add(czechIBAN, QString()); }), std::optional(Kind::unavailable));
    QCOMPARE(store->entries().size(), 1);
    QCOMPARE(file.bytes(), before);
}

void TstTransferExclusionStore::renameKeepsEverythingButTheLabel()
{
    open().restoreEntries({entry(1, accountA, germanIBAN, 3), entry(2, accountB, czechIBAN, 0),
                           entry(3, accountA, czechIBAN, 1)});
    const QList<TransferExclusionEntry> before = store->entries();

    // The label is trimmed, while id, scope, IBAN, createdAt, sortOrder and position all stay.
    store->rename(before[0].id, QStringLiteral("  Firma GmbH "));
    TransferExclusionEntry expected = before[0];
    expected.label = QStringLiteral("Firma GmbH");
    QCOMPARE(store->entries(), (QList<TransferExclusionEntry>{expected, before[1], before[2]}));

    // An over-long rename throws and leaves the previous rename in place.
    QCOMPARE(failure([&] { store->rename(before[0].id, QString(61, QLatin1Char('x'))); }),
             std::optional(Kind::invalidLabel));
    QCOMPARE(store->entries()[0], expected);
}

void TstTransferExclusionStore::changesStayWithinTheActiveAccount()
{
    // B's entry behaves like an unknown id when seen from A or from no scope: rename, replace and
    // delete all throw `missing`.
    open().restoreEntries({entry(1, accountA, germanIBAN), entry(2, accountB, czechIBAN)});
    const QUuid ofB = store->entries()[1].id;
    QCOMPARE(failure([&] { store->rename(ofB, QStringLiteral("x")); }), std::optional(Kind::missing));
    QCOMPARE(failure([&] { store->replace(ofB, czechIBAN, QStringLiteral("x")); }), std::optional(Kind::missing));
    QCOMPARE(failure([&] { store->deleteEntry(ofB); }), std::optional(Kind::missing));
    QCOMPARE(failure([&] { store->deleteEntry(QUuid::createUuid()); }), std::optional(Kind::missing));
    store->setScope(std::nullopt);
    QCOMPARE(failure([&] { store->deleteEntry(ofB); }), std::optional(Kind::missing));
    QCOMPARE(store->entries().size(), 2);

    // Once the scope is B, the delete works and survives a reopen.
    store->setScope(accountB);
    store->deleteEntry(ofB);
    QCOMPARE(store->entries().size(), 1);
    open();
    QCOMPARE(store->entries().size(), 1);
}

void TstTransferExclusionStore::clearRemovesOneAccountOrAll()
{
    open().restoreEntries({entry(1, accountA, germanIBAN), entry(2, accountB, czechIBAN),
                           entry(3, accountA, czechIBAN)});
    // Only A's entries go, and B's remain in the file.
    store->clear(accountA);
    QCOMPARE(ibansOf(store->entries()), QStringList{czechIBAN});
    QVERIFY(store->list().isEmpty());

    // Rewritten even when nothing goes away: a damaged file is replaced by the known list.
    QVERIFY(file.write("garbage"));
    // Clearing an account with no entries still rewrites the file from the in-memory list, which
    // overwrites the garbage.
    store->clear(QUuid::createUuid());
    QCOMPARE(file.bytes(), TransferExclusionEntry::encoded(store->entries()));

    // An emptied store is written as an empty JSON array.
    store->clearAll();
    QVERIFY(store->entries().isEmpty());
    QCOMPARE(file.bytes(), QByteArray("[]"));
}

void TstTransferExclusionStore::restoreChecksLikeLoading_data()
{
    QTest::addColumn<QList<TransferExclusionEntry>>("entries");
    QTest::addColumn<std::optional<Kind>>("error");

    TransferExclusionEntry longLabel = entry(2, accountB, czechIBAN);
    longLabel.label = QString(61, QLatin1Char('x'));
    TransferExclusionEntry spacedLabel = entry(2, accountB, czechIBAN);
    spacedLabel.label = QStringLiteral(" x ");

    // Unlike add, restore keeps label spaces. Structural problems (duplicate ids, an IBAN not in
    // normal form, one account twice in one scope) throw `unavailable`. A bad length or an
    // over-long label throws the input kinds.
    QTest::newRow("two accounts, one IBAN")
        << QList{entry(1, accountA, czechIBAN), entry(2, accountB, czechIBAN)} << std::optional<Kind>();
    QTest::newRow("label with spaces kept") << QList{spacedLabel} << std::optional<Kind>();
    QTest::newRow("duplicate ids") << QList{entry(1, accountA, czechIBAN), entry(1, accountB, germanIBAN)}
                                   << std::optional(Kind::unavailable);
    QTest::newRow("IBAN not in normal form") << QList{entry(1, accountA, czechIBAN.toLower())}
                                             << std::optional(Kind::unavailable);
    QTest::newRow("one identity twice in one account")
        << QList{entry(1, accountA, czechIBAN), entry(2, accountA, czechOtherCheck)} << std::optional(Kind::unavailable);
    QTest::newRow("IBAN of the wrong length") << QList{entry(1, accountA, germanIBAN + "0")}
                                              << std::optional(Kind::invalidIBAN);
    QTest::newRow("label too long") << QList{entry(1, accountA, germanIBAN), longLabel}
                                    << std::optional(Kind::invalidLabel);
}

void TstTransferExclusionStore::restoreChecksLikeLoading()
{
    QFETCH(QList<TransferExclusionEntry>, entries);
    QFETCH(std::optional<Kind>, error);
    // The store starts with one entry, so a refused restore can be seen leaving it in place.
    open().add(germanIBAN, QStringLiteral("Před obnovou"));
    const QList<TransferExclusionEntry> before = store->entries();
    const QByteArray bytes = file.bytes();

    QCOMPARE(failure([&] { store->restoreEntries(entries); }), error);
    // A successful restore replaces every entry, not just those of the active scope.
    QCOMPARE(store->entries(), error ? before : entries);
    if (error)
        QCOMPARE(file.bytes(), bytes);
    else
        QCOMPARE(TransferExclusionStore(file.storage()).entries(), entries);
}

void TstTransferExclusionStore::failedWriteLeavesListAndFile()
{
    open().restoreEntries({entry(1, accountA, germanIBAN), entry(2, accountA, czechIBAN)});
    const QList<TransferExclusionEntry> before = store->entries();
    const QByteArray bytes = file.bytes();
    const QUuid id = before[0].id;

    // Every kind of change must throw `unavailable` while saves fail. Memory and file must then
    // still match their state before the change.
    file.failSaves = true;
    const QList<std::function<void()>> changes{
        [&] { store->add(QStringLiteral("AT611904300234573201"), QString()); },
        [&] { store->rename(id, QStringLiteral("Nový")); },
        [&] { store->replace(id, QStringLiteral("AT611904300234573201"), QString()); },
        [&] { store->deleteEntry(id); },
        [&] { store->clear(accountA); },
        [&] { store->clearAll(); },
        [&] { store->restoreEntries({}); },
    };
    for (const auto &change : changes) {
        QCOMPARE(failure(change), std::optional(Kind::unavailable));
        QCOMPARE(store->entries(), before);
        QCOMPARE(file.bytes(), bytes);
    }

    // After saves work again, the same store still accepts changes.
    file.failSaves = false;
    store->deleteEntry(id);
    QCOMPARE(store->entries().size(), 1);
}

// No application object is created; the store needs none.
QTEST_APPLESS_MAIN(TstTransferExclusionStore)
#include "tst_transfer_exclusion_store.moc"
