/*
 * Checks the backup document type: round trips through `encoded()` and `decode()`, the exact JSON
 * text it writes, how `decode()` refuses bad bytes, its size limit, and the ordered rules of
 * `validate()`. Every case starts from `validDocument()` and changes one thing. The change is made
 * either on the JSON tree, through `edited`, or on the decoded document, through `DocumentChange`
 * lambdas. The test then compares the `BackupError` kind that comes out, if any, with the expected
 * kind; an empty optional means no error was expected. Several rows combine faults on purpose, so
 * the tables also fix which check wins when more than one rule is broken.
 */
#include "core/backup/backup_test_data.h"
#include "support/caught.h"
#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_document.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <QTest>
#include <cmath>
#include <functional>

using namespace zorvik;
using namespace zorvik::backuptest;

using BackupKind = BackupError::Kind;
using OptBackupKind = std::optional<BackupKind>;
using DocumentChange = std::function<void(VurBackupDocument &)>;
using TreeChange = std::function<void(JsonObject &)>;
// Both aliases are used as QTest data columns and read back with `QFETCH`, which needs them
// registered as metatypes.
Q_DECLARE_METATYPE(OptBackupKind)
Q_DECLARE_METATYPE(DocumentChange)

namespace {

// 104,857,600 bytes is 100 MiB; `sizeLimitOfDecode` shows `decode()` accepts a text of exactly
// this size and refuses one byte more.
constexpr qint64 textLimit = 104'857'600;

// Validates against the shared `now` from the test data, so rules that compare with the present,
// such as a subscription ending after now, are judged against that fixed instant.
OptBackupKind validationError(const VurBackupDocument &document)
{
    return caughtKind<BackupError>([&] { document.validate(now); });
}

// The decoded document is thrown away; only the kind of a thrown `BackupError` matters, and an
// empty result means the bytes decoded and validated.
OptBackupKind decodeError(const QByteArray &bytes)
{
    return caughtKind<BackupError>([&] { (void)VurBackupDocument::decode(bytes); });
}

// Edits one object of a JSON tree in place, by a path of keys and array indexes.
JsonObject edited(const JsonObject &object, QStringList path, const TreeChange &change)
{
    // The input is never changed: each level copies its object and puts the rebuilt child back, so
    // the caller gets a new tree and can keep reusing the original.
    JsonObject copy = object;
    if (path.isEmpty()) {
        change(copy);
        return copy;
    }
    // Each step consumes one key, plus an index when the value is an array; for example
    // {"accounts","0","preferences"} takes "accounts", then index 0, then recurses with
    // {"preferences"}, and the change runs once the path is empty.
    const QString key = path.takeFirst();
    const JsonValue &inner = *object.value(key);
    if (inner.isArray()) {
        // Only the element at this index is rebuilt; every other element of the array is copied
        // unchanged into the new array.
        const int index = path.takeFirst().toInt();
        JsonArray array;
        for (qsizetype i = 0; i < inner.toArray().size(); ++i)
            array.append(i == index ? JsonValue(edited(inner.toArray().at(i).toObject(), path, change))
                                    : inner.toArray().at(i));
        copy.insert(key, array);
    } else {
        copy.insert(key, edited(inner.toObject(), path, change));
    }
    return copy;
}

// Builds a fresh tree on each call from the valid document's own JSON, so edits made for one table
// row never leak into another.
JsonObject validTree()
{
    return validDocument().toJson().toObject();
}

QByteArray text(const JsonObject &tree)
{
    return writeJson(tree);
}

// Used below with -2,208,988,800 and 7,258,118,400, the 1900 and 2200 bounds named by the
// validation rows.
Instant unix(double seconds)
{
    return Instant::fromUnixSeconds(seconds);
}

// A text of `n` user-perceived characters without a run of letters or digits.
QString spacedText(int n)
{
    // Alternates 'ř' and a space, so for example n = 3 gives "ř ř"; this lets rows break length
    // limits without also tripping the rule against long runs of letters or digits.
    QString out;
    for (int i = 0; i < n; ++i)
        out += (i % 2) ? u' ' : u'ř';
    return out;
}

} // namespace

class BackupDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripWithEverything();
    void absentValuesAreLeftOut();
    void nullAndUnknownKeysAreRead();
    void textForm();
    void decodeRefuses_data();
    void decodeRefuses();
    void sizeLimitOfDecode();
    void encodedValidatesFirst();
    void validate_data();
    void validate();
};

// Uses the fully populated valid document, so every optional part and nested list goes through the
// encoder and decoder at least once.
void BackupDocumentTest::roundTripWithEverything()
{
    const VurBackupDocument document = validDocument();
    QCOMPARE(validationError(document), std::nullopt);
    // Encoding is done only after the document has passed validation, so this round trip starts
    // from an accepted document.
    const QByteArray bytes = document.encoded();
    const VurBackupDocument decoded = VurBackupDocument::decode(bytes);
    QCOMPARE(decoded, document);
    // Dates keep their fraction, decimals their digits.
    QCOMPARE(decoded.createdAt, Instant(786'100'000.375));
    // The amount must come back as the same decimal text, with no rounding through a binary
    // double.
    QCOMPARE(decoded.accounts[0].transactions[0].amount.toString(), QStringLiteral("-15000.5"));
    QCOMPARE(decoded.accounts[0].notes->documents, document.accounts[0].notes->documents);
    // Encoding the decoded document must give the same bytes, so the text form is stable across a
    // round trip.
    QCOMPARE(decoded.encoded(), bytes);
}

void BackupDocumentTest::absentValuesAreLeftOut()
{
    const VurBackupDocument document = validDocument();
    // Account 1 of the valid document has no bank account, coverage, last success or notes, so it
    // shows how unset optionals are written.
    const JsonObject account = parseJson(document.encoded())->toObject().value(u"accounts")->toArray().at(1).toObject();
    for (const char16_t *key : {u"bankAccount", u"coverage", u"lastSuccessAt", u"notes"})
        QVERIFY2(!account.contains(key), QString::fromUtf16(key).toUtf8());
    const JsonObject preferences = account.value(u"preferences")->toObject();
    QVERIFY(!preferences.contains(u"workspace"));
    // An integral tax percent is written as "15" with no fractional part.
    QCOMPARE(preferences.value(u"taxPercent")->numberText(), QStringLiteral("15"));
    QCOMPARE(preferences.value(u"taxBasis")->toString(), QStringLiteral("netFlow"));

    const VurBackupDocument decoded = VurBackupDocument::decode(document.encoded());
    const VurBackupDocument::Account &b = decoded.accounts[1];
    // Keys left out of the text must decode as unset optionals, not as empty values.
    QVERIFY(!b.bankAccount && !b.coverage && !b.lastSuccessAt && !b.notes && !b.preferences.workspace);
}

void BackupDocumentTest::nullAndUnknownKeysAreRead()
{
    const VurBackupDocument document = validDocument();
    // Adds a key the format does not define, holding a nested object, to check that decoding skips
    // unknown members at any depth.
    const auto unknown = [](JsonObject &o) { o.insert(QStringLiteral("zzUnknown"), JsonObject{{QStringLiteral("x"), true}}); };
    JsonObject tree = validTree();
    // An empty path applies the change to the root object itself.
    tree = edited(tree, {}, unknown);
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("0")}, unknown);
    for (const QString &key : {QStringLiteral("bankAccount"), QStringLiteral("coverage"), QStringLiteral("preferences"),
                               QStringLiteral("notes")})
        tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("0"), key}, unknown);
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("0"), QStringLiteral("transactions"), QStringLiteral("2")}, unknown);
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("0"), QStringLiteral("transferAccounts"), QStringLiteral("0")}, unknown);
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("0"), QStringLiteral("preferences"), QStringLiteral("details"), serviceA}, unknown);
    // Explicit JSON nulls for account 1's optional members must read the same as the members being
    // absent.
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("1")}, [](JsonObject &o) {
        for (const QString &key : {QStringLiteral("notes"), QStringLiteral("bankAccount"), QStringLiteral("coverage"),
                                   QStringLiteral("lastSuccessAt")})
            o.insert(key, JsonValue());
    });
    tree = edited(tree, {QStringLiteral("accounts"), QStringLiteral("1"), QStringLiteral("preferences")},
                  [](JsonObject &o) { o.insert(QStringLiteral("workspace"), JsonValue()); });
    // Despite the unknown keys and nulls, the decoded document must equal the untouched valid
    // document.
    QCOMPARE(VurBackupDocument::decode(text(tree)), document);
}

void BackupDocumentTest::textForm()
{
    // Each check below looks for a literal piece of the pretty-printed text, so a change to
    // indentation, key order, spacing or escaping breaks these checks.
    QByteArray bytes = validDocument().encoded();
    // Pretty, sorted, UUIDs in capitals, "/" escaped like the platform's encoder.
    QVERIFY(bytes.startsWith("{\n  \"accounts\" : ["));
    QVERIFY(bytes.contains("\"id\" : \"0B0B0B0B-0000-4000-8000-0000000000A1\""));
    QVERIFY(bytes.contains("byt 2+1 \\/ Praha"));
    // "accounts" comes before "createdAt" and "format" before "version", which is the alphabetical
    // key order of the writer.
    QVERIFY(bytes.indexOf("\"createdAt\" : 786100000.375") > bytes.indexOf("\"accounts\""));
    QVERIFY(bytes.indexOf("\"format\" : \"ZorvikBackup\"") < bytes.indexOf("\"version\" : 1"));
    QVERIFY(bytes.contains("\"closingBalance\" : 12345.67"));
    // Lower-case UUIDs are read as well.
    QCOMPARE(VurBackupDocument::decode(bytes.replace("0B0B0B0B-0000-4000-8000-0000000000A1",
                                                     "0b0b0b0b-0000-4000-8000-0000000000a1")),
             validDocument());
}

void BackupDocumentTest::decodeRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OptBackupKind>("error");
    const QStringList account0{QStringLiteral("accounts"), QStringLiteral("0")};
    // `change` rebuilds the valid text with one edit, and `set` is the common edit of inserting or
    // replacing a single key; both start from a new `validTree()` each time.
    const auto change = [&](const QStringList &path, const TreeChange &c) { return text(edited(validTree(), path, c)); };
    const auto set = [&](const QStringList &path, const QString &key, const JsonValue &value) {
        return change(path, [=](JsonObject &o) { o.insert(key, value); });
    };
    // The unchanged text is the control row: it must decode without any error.
    QTest::newRow("valid") << text(validTree()) << OptBackupKind();
    QTest::newRow("not JSON") << QByteArray("{\"accounts\": [") << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("empty") << QByteArray() << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("top-level array") << QByteArray("[]") << OptBackupKind(BackupKind::invalidFile);
    // Structural faults, like a missing key, a missing list, a wrong type or a null required
    // value, all map to `invalidFile`, not to a separate kind.
    QTest::newRow("missing key") << change(account0, [](JsonObject &o) { o.remove(u"createdAt"); })
                                 << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("missing list") << change(account0, [](JsonObject &o) { o.remove(u"transferAccounts"); })
                                  << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("wrong type") << set(account0, QStringLiteral("label"), JsonValue::fromInt(7)) << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("null required") << set(account0, QStringLiteral("preferences"), JsonValue()) << OptBackupKind(BackupKind::invalidFile);
    // Counted in digits, -1234567890123456789012345678901234.5 has 35, one more than the decimals
    // these rows accept.
    QTest::newRow("35-digit amount")
        << set(account0 + QStringList{QStringLiteral("transactions"), QStringLiteral("0")}, QStringLiteral("amount"),
               JsonValue::number(u"-1234567890123456789012345678901234.5"))
        << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("35-digit reserve")
        << set(account0, QStringLiteral("reserves"),
               JsonObject{{QStringLiteral("2026-03"), JsonValue::number(u"12345678901234567890123456789012345")}})
        << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("unknown enumeration text")
        << set(account0 + QStringList{QStringLiteral("preferences")}, QStringLiteral("taxBasis"), QStringLiteral("gross"))
        << OptBackupKind(BackupKind::invalidFile);
    // Decision texts are read from a fixed set, so an unlisted text such as "Confirmed" fails like
    // a wrong type.
    QTest::newRow("unknown decision")
        << set(account0 + QStringList{QStringLiteral("preferences")}, QStringLiteral("decisions"),
               JsonObject{{serviceA, QStringLiteral("Confirmed")}})
        << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("fractional tax percent")
        << set(account0 + QStringList{QStringLiteral("preferences")}, QStringLiteral("taxPercent"), JsonValue::number(u"15.5"))
        << OptBackupKind(BackupKind::invalidFile);
    // A UUID must be exactly the 36-character hyphenated form; a short string or one in braces is
    // a structural fault.
    QTest::newRow("UUID of 35 characters")
        << set(account0, QStringLiteral("id"), QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000A"))
        << OptBackupKind(BackupKind::invalidFile);
    QTest::newRow("UUID in braces")
        << set(account0, QStringLiteral("id"), QStringLiteral("{0B0B0B0B-0000-4000-8000-0000000000A1}"))
        << OptBackupKind(BackupKind::invalidFile);
    // A readable document with the wrong version or format is reported as `unsupportedVersion`,
    // not as `invalidFile`.
    QTest::newRow("version 2") << set({}, QStringLiteral("version"), JsonValue::fromInt(2)) << OptBackupKind(BackupKind::unsupportedVersion);
    QTest::newRow("other format") << set({}, QStringLiteral("format"), QStringLiteral("OtherBackup"))
                                  << OptBackupKind(BackupKind::unsupportedVersion);
    // With the label missing and version 2, `invalidFile` wins: `decode()` reports structural
    // faults before it looks at the version, unlike `validate()` below.
    QTest::newRow("version 2 with a missing key")
        << text(edited(edited(validTree(), account0, [](JsonObject &o) { o.remove(u"label"); }), {},
                       [](JsonObject &o) { o.insert(QStringLiteral("version"), JsonValue::fromInt(2)); }))
        << OptBackupKind(BackupKind::invalidFile);
    // The version must be a JSON number; the text "1" is a type fault, not an unknown version.
    QTest::newRow("version as text") << set({}, QStringLiteral("version"), QStringLiteral("1")) << OptBackupKind(BackupKind::invalidFile);
    // An empty label parses fine, so the `invalidFile` here can only come from the validation that
    // `decode()` runs after parsing.
    QTest::newRow("validation passes through")
        << set(account0, QStringLiteral("label"), QString()) << OptBackupKind(BackupKind::invalidFile);
}

void BackupDocumentTest::decodeRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(OptBackupKind, error);
    // Each row's bytes go through the full `decode()` path, and the thrown kind, or none, must
    // match the expected column.
    QCOMPARE(decodeError(bytes), error);
}

void BackupDocumentTest::sizeLimitOfDecode()
{
    QByteArray bytes = validDocument().encoded();
    // The padding is spaces, which JSON allows after the value, so the text stays valid while
    // reaching exactly `textLimit` bytes.
    bytes.append(QByteArray(textLimit - bytes.size(), ' '));
    QCOMPARE(bytes.size(), textLimit);
    QCOMPARE(VurBackupDocument::decode(bytes), validDocument());
    bytes.append(' ');
    // One byte past the limit changes the result to `tooLarge` even though the content is still a
    // valid document.
    QCOMPARE(decodeError(bytes), OptBackupKind(BackupKind::tooLarge));
    // Refused before parsing: broken JSON of that size is too large, not invalid.
    QCOMPARE(decodeError(QByteArray(textLimit + 1, '{')), OptBackupKind(BackupKind::tooLarge));
}

void BackupDocumentTest::encodedValidatesFirst()
{
    VurBackupDocument document = validDocument();
    // A tax percent of 61 is one above the accepted maximum of 60, so `encoded()` must refuse to
    // write the document.
    document.accounts[0].preferences.taxPercent = 61;
    QCOMPARE(caughtKind<BackupError>([&] { (void)document.encoded(); }), OptBackupKind(BackupKind::invalidFile));
    // With both faults present, the version error wins, matching the order that `validate()` uses.
    document.version = 2;
    QCOMPARE(caughtKind<BackupError>([&] { (void)document.encoded(); }), OptBackupKind(BackupKind::unsupportedVersion));
}

void BackupDocumentTest::validate_data()
{
    QTest::addColumn<DocumentChange>("change");
    QTest::addColumn<OptBackupKind>("error");
    const OptBackupKind ok;
    const OptBackupKind invalid(BackupKind::invalidFile);
    const OptBackupKind tooLarge(BackupKind::tooLarge);
    // Adds empty accounts with fresh random ids until there are `n`; the valid document already
    // has two, so `accounts(3)` adds one.
    const auto accounts = [](int n) {
        return DocumentChange([n](VurBackupDocument &d) {
            while (d.accounts.size() < n)
                d.accounts.append(emptyAccount(QUuid::createUuid()));
        });
    };
    // Fills the document to `n` bytes of attachments in all.
    const auto documentBytes = [](qint64 n) {
        return DocumentChange([n](VurBackupDocument &d) {
            MovementNotesBackup notes;
            // The first attachment of account 0 is already `size` bytes, so the two new ones of
            // `rest - 1` and 1 bytes bring the total to exactly `n`; for n = 52,428,801 they add
            // up to 52,428,801 minus that size.
            const qint64 rest = n - d.accounts[0].notes->documents.first().size();
            notes.documents.insert(QString(64, u'f'), QByteArray(rest - 1, 'x'));
            notes.documents.insert(QString(64, u'e'), QByteArray(1, 'x'));
            // The new attachments go to account 1, whose notes name no such documents, so a total
            // at the limit still fails later at the notes check.
            d.accounts[1].notes = notes;
        });
    };
    // Applies two changes in order, so a row can break two rules at once and show which check
    // wins.
    const auto both = [](DocumentChange a, DocumentChange b) { return DocumentChange([a, b](VurBackupDocument &d) { a(d); b(d); }); };
    const auto movements = [](int total) {
        return DocumentChange([total](VurBackupDocument &d) {
            // Spread over two accounts with bank accounts.
            VurBackupDocument::Account second = fullAccount();
            // A fresh id and a distinct bank account number keep this copy from clashing with
            // account 0 under the duplicate-id and duplicate-bank-account rules.
            second.id = QUuid::createUuid();
            second.bankAccount->accountID = QStringLiteral("2200000001");
            second.transferAccounts.clear();
            // Transfers, notes and movements are cleared so the copy adds nothing but its
            // generated movements.
            second.notes.reset();
            second.transactions.clear();
            // For 100,001 in all, this account gets 50,000 movements and account 0 is filled to
            // 50,001; the "2" and "1" prefixes keep the generated ids of the two accounts apart.
            for (int i = 0; i < total / 2; ++i)
                second.transactions.append(movement(QStringLiteral("2%1").arg(i), u"-1"));
            d.accounts.append(second);
            while (d.accounts[0].transactions.size() < total - total / 2)
                d.accounts[0].transactions.append(movement(QStringLiteral("1%1").arg(d.accounts[0].transactions.size()), u"5"));
        });
    };
    // These helpers turn an edit of one part of account 0 (its bank account, first movement, first
    // category, first rule, reserves, first transfer entry or preferences) into a
    // `DocumentChange`.
    const auto account = [](std::function<void(VurBackupDocument::Account &)> f) {
        return DocumentChange([f](VurBackupDocument &d) { f(d.accounts[0]); });
    };
    const auto bank = [&](std::function<void(VurAccount &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(*a.bankAccount); });
    };
    const auto movement0 = [&](std::function<void(VurTransaction &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(a.transactions[0]); });
    };
    const auto addCategory = [&](const QString &name, CategoryKind kind) {
        return account([=](VurBackupDocument::Account &a) {
            a.categories.append(CategoryValue{QStringLiteral("c-new"), name, kind, false, 9});
        });
    };
    const auto category0 = [&](std::function<void(CategoryValue &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(a.categories[0]); });
    };
    const auto rule0 = [&](std::function<void(RuleValue &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(a.rules[0]); });
    };
    const auto reserve = [&](const QString &key, const Decimal &amount) {
        return account([=](VurBackupDocument::Account &a) { a.reserves.insert(key, amount); });
    };
    const auto entry0 = [&](std::function<void(TransferExclusionEntry &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(a.transferAccounts[0]); });
    };
    const auto prefs = [&](std::function<void(VurBackupDocument::Preferences &)> f) {
        return account([f](VurBackupDocument::Account &a) { f(a.preferences); });
    };
    // Like `account`, but edits account 1, which has no bank account in the valid document.
    const auto second = [](std::function<void(VurBackupDocument::Account &)> f) {
        return DocumentChange([f](VurBackupDocument &d) { f(d.accounts[1]); });
    };
    // 1900 and 2200 in Unix seconds; dates exactly on either bound are accepted, one second
    // outside is not.
    const Instant earliest = unix(-2'208'988'800);
    const Instant latest = unix(7'258'118'400);

    QTest::newRow("valid") << DocumentChange([](VurBackupDocument &) {}) << ok;
    // 1. Format and version win over everything.
    QTest::newRow("version 2") << DocumentChange([](VurBackupDocument &d) { d.version = 2; }) << OptBackupKind(BackupKind::unsupportedVersion);
    QTest::newRow("other format") << DocumentChange([](VurBackupDocument &d) { d.format = QStringLiteral("zorvikbackup"); })
                                  << OptBackupKind(BackupKind::unsupportedVersion);
    // Breaks several rules at once (oversize attachments, 101 accounts, a NaN date, an empty
    // label), yet version 0 alone decides the result.
    QTest::newRow("wrong version wins over everything")
        << DocumentChange([=](VurBackupDocument &d) {
               documentBytes(60'000'000)(d);
               accounts(101)(d);
               d.createdAt = Instant(std::nan(""));
               d.accounts[0].label.clear();
               d.version = 0;
           })
        << OptBackupKind(BackupKind::unsupportedVersion);
    // 2-7. The whole document.
    QTest::newRow("created before 1900") << DocumentChange([=](VurBackupDocument &d) { d.createdAt = earliest.addingSeconds(-1); }) << invalid;
    QTest::newRow("created at 1900") << DocumentChange([=](VurBackupDocument &d) { d.createdAt = earliest; }) << ok;
    QTest::newRow("created at 2200") << DocumentChange([=](VurBackupDocument &d) { d.createdAt = latest; }) << ok;
    QTest::newRow("created a second after 2200") << DocumentChange([=](VurBackupDocument &d) { d.createdAt = latest.addingSeconds(1); }) << invalid;
    QTest::newRow("created NaN") << DocumentChange([](VurBackupDocument &d) { d.createdAt = Instant(std::nan("")); }) << invalid;
    // A document needs at least one account; the limit on the other side is 100.
    QTest::newRow("no account") << DocumentChange([](VurBackupDocument &d) { d.accounts.clear(); }) << invalid;
    QTest::newRow("100 accounts") << accounts(100) << ok;
    QTest::newRow("101 accounts") << accounts(101) << invalid;
    QTest::newRow("same account id") << DocumentChange([](VurBackupDocument &d) { d.accounts[1].id = d.accounts[0].id; }) << invalid;
    // Copies account 1 but gives it account 0's bank account, so the rows differ in everything
    // else and only the bank account repeats.
    QTest::newRow("same bank account")
        << DocumentChange([](VurBackupDocument &d) {
               VurBackupDocument::Account other = d.accounts[1];
               other.bankAccount = d.accounts[0].bankAccount;
               // `bankAccount` is a copy in `other`, so changing the balance leaves account 0
               // alone and makes sure the duplicate is found by identity, not by equal values.
               other.bankAccount->closingBalance = dec(u"1");
               // A last-success time is set because an account with a bank account needs one;
               // without it this row would fail for another reason.
               other.lastSuccessAt = Instant(786'000'000);
               other.label = QStringLiteral("Jiný");
               d.accounts[1] = other;
           })
        << invalid;
    // The third, empty account means two accounts lack a bank account, which is allowed.
    QTest::newRow("three accounts without a bank account") << accounts(3) << ok;
    // The movement limit counts all accounts together: 100,000 split over two accounts passes and
    // one more fails.
    QTest::newRow("100000 movements over two accounts") << movements(100'000) << ok;
    QTest::newRow("100001 movements over two accounts") << movements(100'001) << invalid;
    // Transfer-entry ids must be unique across the whole document, not only inside one account.
    QTest::newRow("own-account id in two accounts")
        << DocumentChange([](VurBackupDocument &d) {
               TransferExclusionEntry entry = ownAccount(accountB, 5);
               entry.id = d.accounts[0].transferAccounts[0].id;
               d.accounts[1].transferAccounts = {entry};
           })
        << invalid;
    // 8. Attached documents: the boundary passes this step and fails only at the notes.
    QTest::newRow("documents of exactly 50 MiB") << documentBytes(52'428'800) << invalid;
    QTest::newRow("documents a byte over 50 MiB") << documentBytes(52'428'801) << tooLarge;
    // The account count, checked in steps 2-7, is reported before the attachment size of step 8.
    QTest::newRow("101 accounts win over the documents") << both(documentBytes(52'428'801), accounts(101)) << invalid;
    // An empty label belongs to the per-account step 9, so the attachment size of step 8 is
    // reported first.
    QTest::newRow("documents win over an account rule")
        << both(documentBytes(52'428'801), account([](VurBackupDocument::Account &a) { a.label.clear(); })) << tooLarge;
    // 9a-c.
    QTest::newRow("label of 60 with diacritics") << account([](VurBackupDocument::Account &a) { a.label = QString(60, u'ž'); }) << ok;
    // Each "e" plus combining acute accent is 2 UTF-16 units, 120 in all, yet it counts as 60
    // characters, so the label limit is measured in user-perceived characters.
    QTest::newRow("label of 60 combined characters")
        << account([](VurBackupDocument::Account &a) { a.label = QStringLiteral("e\u0301").repeated(60); }) << ok;
    QTest::newRow("label of 61") << account([](VurBackupDocument::Account &a) { a.label = QString(61, u'ž'); }) << invalid;
    QTest::newRow("empty label") << account([](VurBackupDocument::Account &a) { a.label.clear(); }) << invalid;
    // A NUL anywhere in a label is refused, even when the label is short.
    QTest::newRow("label with NUL") << account([](VurBackupDocument::Account &a) { a.label += QChar(u'\0'); }) << invalid;
    QTest::newRow("account created after 2200")
        << account([=](VurBackupDocument::Account &a) { a.createdAt = latest.addingSeconds(1); }) << invalid;
    QTest::newRow("last success before 1900")
        << account([=](VurBackupDocument::Account &a) { a.lastSuccessAt = earliest.addingSeconds(-1); }) << invalid;
    // The valid account already has 3 categories, so adding 1,998 gives 2,001, one past the limit.
    QTest::newRow("2001 categories") << account([](VurBackupDocument::Account &a) {
        for (int i = 0; i < 1998; ++i)
            a.categories.append(CategoryValue{QStringLiteral("x%1").arg(i), QStringLiteral("X %1").arg(i), CategoryKind::income, false, 0});
    }) << invalid;
    // Starting from the one existing rule, i runs from 1 to 1,999, giving exactly 2,000 rules,
    // which is accepted.
    QTest::newRow("2000 rules") << account([](VurBackupDocument::Account &a) {
        for (int i = 1; i < 2000; ++i)
            a.rules.append(RuleValue{QStringLiteral("r%1").arg(i), RuleField::merchant, QStringLiteral("p"), RuleAmountSign::any, QStringLiteral("c-rent"), 0, true});
    }) << ok;
    QTest::newRow("2001 rules") << account([](VurBackupDocument::Account &a) {
        for (int i = 0; i < 2000; ++i)
            a.rules.append(RuleValue{QStringLiteral("r%1").arg(i), RuleField::merchant, QStringLiteral("p"), RuleAmountSign::any, QStringLiteral("c-rent"), 0, true});
    }) << invalid;
    // With the 2 existing reserves, 2,399 more make 2,401 months; keys start at "2100-01" and i =
    // 13 gives "2101-02", so all keys are distinct.
    QTest::newRow("2401 reserve months") << account([](VurBackupDocument::Account &a) {
        for (int i = 0; i < 2399; ++i)
            a.reserves.insert(QStringLiteral("%1-%2").arg(2100 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0')), dec(u"1"));
    }) << invalid;
    // 9d.
    QTest::newRow("same movement id") << account([](VurBackupDocument::Account &a) { a.transactions[1].id = a.transactions[0].id; }) << invalid;
    QTest::newRow("same category id") << account([](VurBackupDocument::Account &a) { a.categories[2].id = a.categories[0].id; }) << invalid;
    QTest::newRow("same rule id") << account([](VurBackupDocument::Account &a) { a.rules.append(a.rules[0]); }) << invalid;
    // 9e.
    QTest::newRow("no bank account but a movement")
        << second([](VurBackupDocument::Account &a) { a.transactions = {movement(QStringLiteral("9"), u"1")}; }) << invalid;
    QTest::newRow("no bank account but a reserve")
        << second([](VurBackupDocument::Account &a) { a.reserves.insert(QStringLiteral("2026-01"), dec(u"1")); }) << invalid;
    QTest::newRow("no bank account but a coverage")
        << second([](VurBackupDocument::Account &a) { a.coverage = VurDateRange(Instant(0), Instant(0)); }) << invalid;
    QTest::newRow("bank account without last success")
        << account([](VurBackupDocument::Account &a) { a.lastSuccessAt.reset(); }) << invalid;
    QTest::newRow("empty account number") << bank([](VurAccount &b) { b.accountID.clear(); }) << invalid;
    // `spacedText` keeps these length rows from also failing the letter-run rule, so only the
    // length limit of each field is tested.
    QTest::newRow("account number of 129") << bank([](VurAccount &b) { b.accountID = spacedText(129); }) << invalid;
    QTest::newRow("no bank id") << bank([](VurAccount &b) { b.bankID.reset(); }) << ok;
    QTest::newRow("bank id of 21") << bank([](VurAccount &b) { b.bankID = spacedText(21); }) << invalid;
    QTest::newRow("lower-case currency") << bank([](VurAccount &b) { b.currency = QStringLiteral("czk"); }) << invalid;
    QTest::newRow("balance NaN") << bank([](VurAccount &b) { b.closingBalance = Decimal::nan(); }) << invalid;
    QTest::newRow("period end after 2200") << bank([=](VurAccount &b) { b.periodEnd = latest.addingSeconds(1); }) << invalid;
    // 9f.
    const auto coverage = [&](double start, double end) {
        return account([=](VurBackupDocument::Account &a) {
            a.coverage = VurDateRange::fromJson(JsonObject{{QStringLiteral("start"), JsonValue::fromDouble(start)},
                                                           {QStringLiteral("end"), JsonValue::fromDouble(end)}});
        });
    };
    // A coverage range may begin and end at the same instant; only a start after the end is
    // refused.
    QTest::newRow("coverage of one instant") << coverage(780'000'000, 780'000'000) << ok;
    QTest::newRow("coverage start after end") << coverage(780'000'001, 780'000'000) << invalid;
    QTest::newRow("coverage before 1900") << coverage(earliest.secondsSinceReference() - 1, 0) << invalid;
    // 9g.
    QTest::newRow("category id empty") << category0([](CategoryValue &c) { c.id.clear(); }) << invalid;
    QTest::newRow("category id of 257") << category0([](CategoryValue &c) { c.id = spacedText(257); }) << invalid;
    // Sixty-four letters in a row is treated as a token and refused, even within the length limit.
    QTest::newRow("category id token") << category0([](CategoryValue &c) { c.id = QString(64, u'a'); }) << invalid;
    QTest::newRow("category position -1") << category0([](CategoryValue &c) { c.position = -1; }) << invalid;
    // Category positions run from 0 to 1,000,000 inclusive.
    QTest::newRow("category position 1000000") << category0([](CategoryValue &c) { c.position = 1'000'000; }) << ok;
    QTest::newRow("category position 1000001") << category0([](CategoryValue &c) { c.position = 1'000'001; }) << invalid;
    QTest::newRow("category name empty") << category0([](CategoryValue &c) { c.name.clear(); }) << invalid;
    QTest::newRow("category name of 61") << category0([](CategoryValue &c) { c.name = QString(61, u'á'); }) << invalid;
    // The valid account has an expense category "Nájem"; "najem  " is taken as the same name
    // within the same kind, so case, the accent and trailing spaces are not told apart.
    QTest::newRow("Nájem and najem") << addCategory(QStringLiteral("najem  "), CategoryKind::expense) << invalid;
    // The same name under the income kind is accepted, so names only need to be unique within one
    // kind.
    QTest::newRow("Nájem as income too") << addCategory(QStringLiteral("Nájem"), CategoryKind::income) << ok;
    // 9h.
    QTest::newRow("rule pattern only spaces") << rule0([](RuleValue &r) { r.pattern = QStringLiteral("   "); }) << invalid;
    QTest::newRow("rule pattern of 121") << rule0([](RuleValue &r) { r.pattern = spacedText(121); }) << invalid;
    // The first rule points to an expense category, so an income-only rule cannot target it, while
    // a rule for any sign can.
    QTest::newRow("income rule to an expense category")
        << rule0([](RuleValue &r) { r.sign = RuleAmountSign::income; }) << invalid;
    QTest::newRow("any rule to an expense category") << rule0([](RuleValue &r) { r.sign = RuleAmountSign::any; }) << ok;
    QTest::newRow("rule to a missing category") << rule0([](RuleValue &r) { r.categoryID = QStringLiteral("nic"); }) << invalid;
    QTest::newRow("rule priority -1") << rule0([](RuleValue &r) { r.priority = -1; }) << invalid;
    QTest::newRow("rule id empty") << rule0([](RuleValue &r) { r.id.clear(); }) << invalid;
    // 9i.
    QTest::newRow("message with NUL") << movement0([](VurTransaction &t) { t.message = QStringLiteral("a") + QChar(u'\0'); }) << invalid;
    // After "VS: ", 64 letters in a row form a token and are refused, while 63 pass; the trailing
    // space ends the run.
    QTest::newRow("message with 64 letters")
        << movement0([](VurTransaction &t) { t.message = QStringLiteral("VS: ") + QString(64, u'A') + u' '; }) << invalid;
    QTest::newRow("message with 63 letters")
        << movement0([](VurTransaction &t) { t.message = QStringLiteral("VS: ") + QString(63, u'A') + u' '; }) << ok;
    // A bell character and a zero-width space are allowed; NUL is the only control character these
    // rows refuse in text.
    QTest::newRow("message with other control characters")
        << movement0([](VurTransaction &t) { t.message = QStringLiteral("a\u0007b\u200Bc"); }) << ok;
    // Messages may be up to 20,000 characters long.
    QTest::newRow("message of 20000") << movement0([](VurTransaction &t) { t.message = spacedText(20'000); }) << ok;
    QTest::newRow("message of 20001") << movement0([](VurTransaction &t) { t.message = spacedText(20'001); }) << invalid;
    QTest::newRow("counterpart of 10001") << movement0([](VurTransaction &t) { t.counterpart = spacedText(10'001); }) << invalid;
    QTest::newRow("variable symbol of 129") << movement0([](VurTransaction &t) { t.variableSymbol = spacedText(129); }) << invalid;
    QTest::newRow("kind of 501") << movement0([](VurTransaction &t) { t.kind = spacedText(501); }) << invalid;
    QTest::newRow("contra account of 129") << movement0([](VurTransaction &t) { t.contraAccount = spacedText(129); }) << invalid;
    QTest::newRow("contra bank code of 21") << movement0([](VurTransaction &t) { t.contraBankCode = spacedText(21); }) << invalid;
    QTest::newRow("movement id empty") << movement0([](VurTransaction &t) { t.id.clear(); }) << invalid;
    QTest::newRow("movement at 2200") << movement0([=](VurTransaction &t) { t.date = latest; }) << ok;
    QTest::newRow("movement a second after 2200") << movement0([=](VurTransaction &t) { t.date = latest.addingSeconds(1); }) << invalid;
    // The category is removed too, so the NaN amount alone fails and not a sign mismatch with the
    // category.
    QTest::newRow("amount NaN") << movement0([](VurTransaction &t) { t.amount = Decimal::nan(); t.categoryID.reset(); }) << invalid;
    QTest::newRow("movement currency of 4") << movement0([](VurTransaction &t) { t.currency = QStringLiteral("CZKK"); }) << invalid;
    QTest::newRow("missing category") << movement0([](VurTransaction &t) { t.categoryID = QStringLiteral("nic"); }) << invalid;
    QTest::newRow("-120 in an income category")
        << movement0([](VurTransaction &t) { t.amount = dec(u"-120"); t.categoryID = QStringLiteral("c-salary"); }) << invalid;
    // A movement of zero may not carry a category.
    QTest::newRow("0 with a category") << movement0([](VurTransaction &t) { t.amount = dec(u"0"); }) << invalid;
    // A matched-rule mark may name a rule that no longer exists, but it may not be an empty
    // string.
    QTest::newRow("rule mark naming no rule") << movement0([](VurTransaction &t) { t.matchedRuleID = QStringLiteral("gone"); }) << ok;
    QTest::newRow("empty rule mark") << movement0([](VurTransaction &t) { t.matchedRuleID = QString(); }) << invalid;
    QTest::newRow("split part in an income category") << account([](VurBackupDocument::Account &a) {
        a.transactions[2].split->parts[1].categoryID = QStringLiteral("c-salary");
    }) << invalid;
    // Changing one part to 499 makes the parts no longer add up to the movement amount.
    QTest::newRow("split parts not adding up") << account([](VurBackupDocument::Account &a) {
        a.transactions[2].split->parts[1].amount = dec(u"499");
    }) << invalid;
    // 9j.
    QTest::newRow("reserve month 13") << reserve(QStringLiteral("2024-13"), dec(u"1")) << invalid;
    QTest::newRow("reserve month 2024-1") << reserve(QStringLiteral("2024-1"), dec(u"1")) << invalid;
    // Reserve amounts are allowed from 0 to 999,999,999,999 inclusive; one cent outside either end
    // is refused.
    QTest::newRow("reserve of 0") << reserve(QStringLiteral("2024-01"), dec(u"0")) << ok;
    QTest::newRow("reserve of -0.01") << reserve(QStringLiteral("2024-01"), dec(u"-0.01")) << invalid;
    QTest::newRow("reserve of 999999999999") << reserve(QStringLiteral("2024-01"), dec(u"999999999999")) << ok;
    QTest::newRow("reserve above 999999999999") << reserve(QStringLiteral("2024-01"), dec(u"999999999999.01")) << invalid;
    QTest::newRow("reserve NaN") << reserve(QStringLiteral("2024-01"), Decimal::nan()) << invalid;
    // 9k.
    QTest::newRow("note of a movement not in the account") << account([](VurBackupDocument::Account &a) {
        a.notes->records.insert(QStringLiteral("9999"), MovementNote{QStringLiteral("x"), {}, {}});
    }) << invalid;
    QTest::newRow("note breaking its own rules") << account([](VurBackupDocument::Account &a) {
        // A tag of 31 characters is one past the notes' own limit, and that fault shows up as a
        // fault of the backup.
        a.notes->records[QStringLiteral("1001")].tags = {QString(31, u'x')};
    }) << invalid;
    QTest::newRow("document bytes not matching the record") << account([](VurBackupDocument::Account &a) {
        // One extra byte makes the stored attachment disagree with what its note record says about
        // it.
        a.notes->documents.first().append('!');
    }) << invalid;
    // 9l.
    const auto budgetTo = [&](const QString &categoryID) {
        return prefs([=](VurBackupDocument::Preferences &p) { p.workspace->budgets[0].categoryID = categoryID; });
    };
    // Budgets must point to an existing expense category; an income category or a missing one is
    // refused.
    QTest::newRow("budget of an income category") << budgetTo(QStringLiteral("c-salary")) << invalid;
    QTest::newRow("budget of a missing category") << budgetTo(QStringLiteral("nic")) << invalid;
    QTest::newRow("workspace breaking its own rules")
        << prefs([](VurBackupDocument::Preferences &p) { p.workspace->budgets[0].currency = QStringLiteral("Kč"); }) << invalid;
    // 9m-n.
    const auto entries = [&](int n) {
        return account([n](VurBackupDocument::Account &a) {
            // Fills account 0's own-account entries up to `n`, with sort orders counting up from
            // 1000.
            while (a.transferAccounts.size() < n)
                a.transferAccounts.append(ownAccount(accountA, 1000 + a.transferAccounts.size()));
        });
    };
    QTest::newRow("500 own accounts") << entries(500) << ok;
    QTest::newRow("501 own accounts") << entries(501) << invalid;
    // IBANs must be compact and upper case; a Czech domestic account number is not an IBAN at all.
    QTest::newRow("IBAN with spaces") << entry0([](TransferExclusionEntry &e) { e.iban = QStringLiteral("CZ65 0800 0000 1920 0014 5399"); }) << invalid;
    QTest::newRow("IBAN in lower case") << entry0([](TransferExclusionEntry &e) { e.iban = e.iban.toLower(); }) << invalid;
    QTest::newRow("not an IBAN") << entry0([](TransferExclusionEntry &e) { e.iban = QStringLiteral("19-2000145399/0800"); }) << invalid;
    // A valid foreign IBAN is accepted, so the check is not tied to Czech numbers.
    QTest::newRow("foreign IBAN") << entry0([](TransferExclusionEntry &e) { e.iban = QStringLiteral("DE89370400440532013000"); }) << ok;
    QTest::newRow("same IBAN twice") << account([](VurBackupDocument::Account &a) {
        TransferExclusionEntry copy = ownAccount(accountA, 0);
        copy.iban = a.transferAccounts[0].iban;
        a.transferAccounts.append(copy);
    }) << invalid;
    // The same Czech account number under different check digits still counts as a duplicate.
    QTest::newRow("Czech IBANs differing in check digits") << account([](VurBackupDocument::Account &a) {
        TransferExclusionEntry copy = ownAccount(accountA, 0);
        copy.iban = czechIBAN(192000145399, QStringLiteral("07"));
        a.transferAccounts.append(copy);
    }) << invalid;
    // An entry must be scoped to the account that holds it.
    QTest::newRow("entry of another account") << entry0([](TransferExclusionEntry &e) { e.accountScope = accountB; }) << invalid;
    QTest::newRow("entry label empty") << entry0([](TransferExclusionEntry &e) { e.label.clear(); }) << ok;
    QTest::newRow("entry label of 61") << entry0([](TransferExclusionEntry &e) { e.label = QString(61, u'é'); }) << invalid;
    QTest::newRow("entry created before 1900")
        << entry0([=](TransferExclusionEntry &e) { e.createdAt = earliest.addingSeconds(-1); }) << invalid;
    // Sort order has no lower bound here; a negative value passes.
    QTest::newRow("entry sort order negative") << entry0([](TransferExclusionEntry &e) { e.sortOrder = -5; }) << ok;
    // 9o.
    QTest::newRow("tax percent 60") << prefs([](VurBackupDocument::Preferences &p) { p.taxPercent = 60; }) << ok;
    QTest::newRow("tax percent 61") << prefs([](VurBackupDocument::Preferences &p) { p.taxPercent = 61; }) << invalid;
    QTest::newRow("tax percent -1") << prefs([](VurBackupDocument::Preferences &p) { p.taxPercent = -1; }) << invalid;
    // Service ids are keys in lower case and 64 characters long; an upper-case id or one of 63
    // characters is refused.
    QTest::newRow("service id in capitals") << prefs([](VurBackupDocument::Preferences &p) {
        p.cadences.insert(serviceA.toUpper(), SubscriptionCadence::Monthly);
    }) << invalid;
    QTest::newRow("service id of 63") << prefs([](VurBackupDocument::Preferences &p) {
        p.decisions.insert(QString(63, u'a'), SubscriptionDecision::Excluded);
    }) << invalid;
    // Inserts 5,001 distinct 64-digit keys, one past the limit on decisions.
    QTest::newRow("5001 decisions") << prefs([](VurBackupDocument::Preferences &p) {
        for (int i = 0; i < 5001; ++i)
            p.decisions.insert(QString::number(i).rightJustified(64, u'0'), SubscriptionDecision::Automatic);
    }) << invalid;
    // Loops on the map's size rather than a fixed count, so it ends at exactly 5,000 details
    // whatever the valid document already held.
    QTest::newRow("5000 details") << prefs([](VurBackupDocument::Preferences &p) {
        for (int i = 0; p.details.size() < 5000; ++i)
            p.details.insert(QString::number(i).rightJustified(64, u'0'), SubscriptionDetails{});
    }) << ok;
    // An end date after the shared `now` is refused, while `now` itself is accepted.
    QTest::newRow("ended after now") << prefs([](VurBackupDocument::Preferences &p) {
        p.details[serviceA].endedAt = now.addingSeconds(1);
    }) << invalid;
    QTest::newRow("ended now") << prefs([](VurBackupDocument::Preferences &p) { p.details[serviceA].endedAt = now; }) << ok;
    // The valid details for `serviceA` describe an ended service, which must carry its end date.
    QTest::newRow("ended without a date") << prefs([](VurBackupDocument::Preferences &p) {
        p.details[serviceA].endedAt.reset();
    }) << invalid;
    QTest::newRow("paused with an end before 1900") << prefs([=](VurBackupDocument::Preferences &p) {
        p.details[serviceA] = SubscriptionDetails{SubscriptionDetails::Lifecycle::Paused, earliest.addingSeconds(-1), {}};
    }) << invalid;
    // A note made of 64 digits in a row is refused as a token.
    QTest::newRow("note with a token") << prefs([](VurBackupDocument::Preferences &p) {
        p.details[serviceA].note = QString(64, u'7');
    }) << invalid;
}

void BackupDocumentTest::validate()
{
    QFETCH(DocumentChange, change);
    QFETCH(OptBackupKind, error);
    // Each row starts from a new valid document, so its single change is the only difference
    // tested.
    VurBackupDocument document = validDocument();
    change(document);
    QCOMPARE(validationError(document), error);
}

QTEST_GUILESS_MAIN(BackupDocumentTest)
#include "tst_backup_document.moc"
