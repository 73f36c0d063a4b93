/*
 * Builds one backup document that holds every kind of record the backup tests encode, seal and
 * compare. The first account is filled through small builders for decimals, movements and
 * own-account exclusions, and a second account holds only a single category. Every id, instant and
 * text is fixed, so two calls give equal documents and equal encodings. The notes keep the bytes
 * of their attached image next to the records, because the document flag says they are included.
 */
#pragma once

#include "core/backup/vur_backup_document.h"
#include "core/notes/notes_test_data.h"
#include "foundation/decimal.h"

#include <QString>
#include <QUuid>

// A valid backup with every kind of record, shared by the backup tests.
namespace zorvik::backuptest {

// Dereferences the parse result without a check, so callers must pass literal text that parses as
// a decimal.
inline Decimal dec(const char16_t *text)
{
    return *Decimal::parse(QStringView(text));
}

// Fixed ids of the two accounts: the full account takes accountA, and its own-account exclusion is
// scoped to that same id.
inline const QUuid accountA{QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000A1")};
inline const QUuid accountB{QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000B2")};
// 2025-12-06 05:46:40 UTC: the clock of validate() in the tests.
inline const Instant now = Instant::fromUnixSeconds(1'765'000'000);
// A 64-character key, 63 letters followed by a digit, used for each of the full account's
// subscription preferences.
inline const QString serviceA = QString(63, u'a') + u'1';

// A Czech IBAN of `number` at bank 0800; the check digits are not verified anywhere.
inline QString czechIBAN(qint64 number, const QString &checkDigits = QStringLiteral("65"))
{
    // Two letters, the check digits, the bank code, then the number zero-padded on the left to 16
    // digits: 192000145399 gives "CZ650800" followed by "0000192000145399", 24 characters in all.
    // A number of more than 16 digits is not cut.
    return QStringLiteral("CZ") + checkDigits + QStringLiteral("0800") + QString::number(number).rightJustified(16, u'0');
}

inline TransferExclusionEntry ownAccount(const QUuid &scope, qint64 number)
{
    TransferExclusionEntry entry;
    // The last UUID group is the number modulo 10^12, written as 12 decimal digits, so
    // 192000145399 ends the id with 192000145399; numbers that agree in their last 12 digits get
    // the same id.
    entry.id = QUuid(QStringLiteral("0E0E0E0E-0000-4000-8000-%1").arg(number % 1'000'000'000'000, 12, 10, QLatin1Char('0')));
    entry.accountScope = scope;
    entry.iban = czechIBAN(number);
    entry.label = QStringLiteral("Spořicí");
    entry.createdAt = Instant(780'000'000.5);
    entry.sortOrder = 3;
    return entry;
}

inline VurTransaction movement(const QString &id, const char16_t *amount)
{
    // Only id, date, amount and currency are set, and every movement shares one date; the caller
    // fills in the rest.
    VurTransaction t;
    t.id = id;
    t.date = Instant(785'000'000);
    t.amount = dec(amount);
    t.currency = QStringLiteral("CZK");
    return t;
}

// An account without a bank account, history or notes.
inline VurBackupDocument::Account emptyAccount(const QUuid &id)
{
    VurBackupDocument::Account account;
    account.id = id;
    account.label = QStringLiteral("Rodina");
    account.createdAt = Instant(790'000'000);
    account.categories = {CategoryValue{QStringLiteral("c-home"), QStringLiteral("Domácnost"), CategoryKind::expense, false, 0}};
    return account;
}

// Same category and creation instant as emptyAccount, but with a chosen label.
inline VurBackupDocument::Account plainAccount(const QUuid &id, const QString &label = QStringLiteral("Rodina"))
{
    VurBackupDocument::Account account = emptyAccount(id);
    account.label = label;
    return account;
}

inline VurBackupDocument::Account fullAccount()
{
    // Fills a bank account with a balance, a coverage range, three categories, a rule, three
    // movements, two reserves, subscription and tax preferences, a budget and an alias, an
    // exclusion and notes.
    VurBackupDocument::Account a;
    a.id = accountA;
    a.label = QStringLiteral("Osobní účet");
    a.createdAt = Instant(700'000'000.25);
    a.bankAccount = VurAccount{QStringLiteral("2100123456"), QStringLiteral("2010"), QStringLiteral("CZK"),
                               dec(u"12345.67"), Instant(786'000'000)};
    a.lastSuccessAt = Instant(786'000'100.125);
    a.coverage = VurDateRange(Instant(780'000'000), Instant(786'000'000));
    a.categories = {
        CategoryValue{QStringLiteral("c-rent"), QStringLiteral("Nájem"), CategoryKind::expense, false, 0},
        CategoryValue{QStringLiteral("c-salary"), QStringLiteral("Plat"), CategoryKind::income, false, 1},
        CategoryValue{QStringLiteral("c-food"), QStringLiteral("Jídlo"), CategoryKind::expense, true, 2},
    };
    a.rules = {RuleValue{QStringLiteral("r-rent"), RuleField::message, QStringLiteral("nájem"),
                         RuleAmountSign::expense, QStringLiteral("c-rent"), 1, true}};
    VurTransaction rent = movement(QStringLiteral("1001"), u"-15000.50");
    rent.counterpart = QStringLiteral("Pronajímatel s.r.o.");
    rent.message = QStringLiteral("Nájem\tbřezen\nbyt 2+1 / Praha");
    rent.variableSymbol = QStringLiteral("2026003");
    rent.kind = QStringLiteral("Platba");
    rent.categoryID = QStringLiteral("c-rent");
    rent.matchedRuleID = QStringLiteral("r-rent");
    rent.contraAccount = QStringLiteral("19-2000145399");
    rent.contraBankCode = QStringLiteral("0800");
    VurTransaction salary = movement(QStringLiteral("1002"), u"52000");
    salary.categoryID = QStringLiteral("c-salary");
    salary.isManualCategory = true;
    VurTransaction shop = movement(QStringLiteral("1003"), u"-1200");
    // The split total is -1200, and its two parts, 700 and 500, add up to its magnitude.
    shop.split = MovementSplit{dec(u"-1200"), QStringLiteral("CZK"),
                               {{QStringLiteral("c-rent"), dec(u"700")}, {QStringLiteral("c-food"), dec(u"500")}}};
    a.transactions = {rent, salary, shop};
    a.reserves = {{QStringLiteral("2026-03"), dec(u"1500.5")}, {QStringLiteral("2026-04"), dec(u"0")}};

    a.preferences.decisions = {{serviceA, SubscriptionDecision::Confirmed}};
    a.preferences.cadences = {{serviceA, SubscriptionCadence::Yearly}};
    a.preferences.details = {
        {serviceA, SubscriptionDetails{SubscriptionDetails::Lifecycle::Ended, Instant(785'500'000), QStringLiteral("Zrušeno")}}};
    a.preferences.taxPercent = 21;
    a.preferences.taxBasis = SetAsideBasis::income;
    WorkspaceSettings workspace;
    workspace.budgets = {CategoryBudget{QUuid(QStringLiteral("0C0C0C0C-0000-4000-8000-000000000001")), QStringLiteral("c-food"), QStringLiteral("CZK"), dec(u"8000")}};
    workspace.counterpartyAliases = {{QString(64, u'b'), QStringLiteral("Pan domácí")}};
    a.preferences.workspace = workspace;

    a.transferAccounts = {ownAccount(accountA, 192000145399)};

    MovementNotesBackup notes;
    const QByteArray receipt = notestest::pngHeader(40, 30);
    // Inspected from a 40 by 30 PNG header, then given a fixed id and instant, so every call
    // yields the same note.
    MovementDocument document = MovementDocument::inspect(receipt, QStringLiteral("účtenka.png"));
    document.id = QUuid(QStringLiteral("0D0D0D0D-0000-4000-8000-000000000001"));
    document.createdAt = Instant(786'000'200.5);
    notes.records.insert(QStringLiteral("1001"), MovementNote{QStringLiteral("Smlouva do 2027"), {QStringLiteral("byt")}, {document}});
    // The image bytes are kept next to the records, keyed by the digest that the note's document
    // carries.
    notes.documents.insert(document.digest, receipt);
    notes.includesDocuments = true;
    a.notes = notes;
    return a;
}

inline VurBackupDocument validDocument()
{
    VurBackupDocument document;
    document.createdAt = Instant(786'100'000.375);
    // The full account first, then account B with only its one category.
    document.accounts = {fullAccount(), emptyAccount(accountB)};
    return document;
}

} // namespace zorvik::backuptest
