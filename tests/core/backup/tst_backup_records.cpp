/*
 * Checks the fixed wording of backup errors and conflict policies, the defaults of a new backup
 * document, and how the document splits each account into its history part. The data-driven tests
 * reuse each row's data tag as an expected value. For errors, what() must read "BackupError."
 * followed by the tag; for policies, the tag is the raw text the policy maps to and from. The row
 * names therefore cannot be renamed freely, since they double as expected output.
 */
#include "core/backup/backup_error.h"
#include "core/backup/backup_restore_plan.h"
#include "core/backup/vur_backup_document.h"

#include <QTest>

using namespace zorvik;

// Registering both enums lets QTest carry them in data columns and hand them back through QFETCH.
Q_DECLARE_METATYPE(BackupError::Kind)
Q_DECLARE_METATYPE(BackupRestorePlan::ConflictPolicy)

class BackupRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorSentences_data();
    void errorSentences();
    void conflictPolicies_data();
    void conflictPolicies();
    void unknownPolicyText();
    void documentDefaults();
    void historyPartOfAnAccount();
};

// One row per error kind, each paired with the full user-facing sentence that message() must
// return word for word.
void BackupRecordsTest::errorSentences_data()
{
    QTest::addColumn<BackupError::Kind>("kind");
    QTest::addColumn<QString>("sentence");
    using K = BackupError::Kind;
    QTest::newRow("invalidFile") << K::invalidFile
                                 << QStringLiteral("Soubor není platná záloha Zorvik nebo obsahuje neplatná data. Nic jsme neobnovili.");
    QTest::newRow("unsupportedVersion") << K::unsupportedVersion
                                        << QStringLiteral("Tuhle verzi zálohy Zorvik nepodporuje. Nic jsme neobnovili.");
    QTest::newRow("tooLarge") << K::tooLarge
                              << QStringLiteral("Záloha překračuje limit 100 MB nebo obsahuje přes 50 MB dokladů. Zkus ji uložit bez dokladů.");
    QTest::newRow("unavailable") << K::unavailable << QStringLiteral("Místní data teď nejsou dostupná pro zálohu nebo obnovu.");
    QTest::newRow("changedSincePreview")
        << K::changedSincePreview
        << QStringLiteral("Od náhledu se místní data změnila. Otevři soubor znovu a zkontroluj nový náhled.");
    QTest::newRow("restoreFailed") << K::restoreFailed << QStringLiteral("Obnova se nedokončila. Původní data zůstala zachovaná.");
    QTest::newRow("recoveryFailed")
        << K::recoveryFailed
        << QStringLiteral("Obnova se nedokončila a část místních souborů se nepodařilo vrátit. Záložní soubor si ponech a aplikaci znovu otevři.");
    QTest::newRow("sharedTarget") << K::sharedTarget
                                  << QStringLiteral("Dva účty v záloze patří ke stejnému místnímu účtu, takže je nejde "
                                                    "sloučit. Nic jsme neobnovili.");
}

void BackupRecordsTest::errorSentences()
{
    QFETCH(BackupError::Kind, kind);
    QFETCH(QString, sentence);
    const BackupError error(kind);
    QCOMPARE(error.message(), sentence);
    // currentDataTag is the row name, so the row tooLarge expects what() to give
    // BackupError.tooLarge.
    QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("BackupError.") + QString::fromLatin1(QTest::currentDataTag()));
}

void BackupRecordsTest::conflictPolicies_data()
{
    QTest::addColumn<BackupRestorePlan::ConflictPolicy>("policy");
    QTest::addColumn<QString>("title");
    QTest::newRow("keepLocal") << BackupRestorePlan::ConflictPolicy::keepLocal << QStringLiteral("Ponechat místní hodnoty");
    QTest::newRow("useBackup") << BackupRestorePlan::ConflictPolicy::useBackup << QStringLiteral("Použít hodnoty ze zálohy");
}

void BackupRecordsTest::conflictPolicies()
{
    QFETCH(BackupRestorePlan::ConflictPolicy, policy);
    QFETCH(QString, title);
    // The row tag is the raw text itself: the row keepLocal expects the raw value keepLocal.
    const QString raw = QString::fromLatin1(QTest::currentDataTag());
    // Both directions are checked, so a raw value written for a policy must parse back to that
    // same policy.
    QCOMPARE(conflictPolicyRawValue(policy), raw);
    QCOMPARE(conflictPolicyFromRawValue(raw), policy);
    QCOMPARE(conflictPolicyTitle(policy), title);
}

void BackupRecordsTest::unknownPolicyText()
{
    // Parsing is case-sensitive: KeepLocal with a capital K is unknown, and so is an empty string;
    // both give nullopt rather than a fallback policy.
    QCOMPARE(conflictPolicyFromRawValue(QStringLiteral("KeepLocal")), std::nullopt);
    QCOMPARE(conflictPolicyFromRawValue(QString()), std::nullopt);
}

void BackupRecordsTest::documentDefaults()
{
    // The construction is bracketed by two UTC instants because a default document stamps
    // createdAt with the current time, which must fall between them.
    const Instant before = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    const VurBackupDocument document;
    const Instant after = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    QCOMPARE(document.format, QStringLiteral("ZorvikBackup"));
    QCOMPARE(document.version, 1);
    QVERIFY(document.createdAt >= before && document.createdAt <= after);
    QVERIFY(document.accounts.isEmpty());
}

void BackupRecordsTest::historyPartOfAnAccount()
{
    // Fills every field the history part is expected to carry, together with label and createdAt,
    // which it is expected to leave out.
    VurBackupDocument::Account account;
    account.id = QUuid(QStringLiteral("0B0B0B0B-0000-4000-8000-000000000001"));
    account.label = QStringLiteral("Podnikání");
    account.createdAt = Instant(10);
    account.bankAccount = VurAccount{QStringLiteral("2100123456"), QStringLiteral("2010"), QStringLiteral("CZK"),
                                     *Decimal::parse(u"12.5"), std::nullopt};
    account.lastSuccessAt = Instant(20);
    account.coverage = VurDateRange(Instant(0), Instant(86400));
    VurTransaction t;
    t.id = QStringLiteral("1");
    t.amount = *Decimal::parse(u"-3");
    account.transactions = {t};
    account.categories = {CategoryValue{QStringLiteral("c"), QStringLiteral("Nájem"), CategoryKind::expense, false, 2}};
    account.rules = {RuleValue{QStringLiteral("r"), RuleField::message, QStringLiteral("x"), RuleAmountSign::any,
                               QStringLiteral("c"), 1, true}};
    account.reserves = {{QStringLiteral("2026-03"), *Decimal::parse(u"100")}};
    VurBackupDocument document;
    // A second, default account checks that histories() returns one entry per account in the same
    // order, even for an empty account.
    document.accounts = {account, VurBackupDocument::Account{}};

    // The expected history takes its eight fields in this order; the label and createdAt set above
    // have no place in it.
    const BackupAccountHistory expected{account.id,           account.bankAccount, account.lastSuccessAt,
                                        account.coverage,     account.transactions, account.categories,
                                        account.rules,        account.reserves};
    QCOMPARE(document.histories(), (QList<BackupAccountHistory>{expected, BackupAccountHistory{}}));
}

QTEST_GUILESS_MAIN(BackupRecordsTest)
#include "tst_backup_records.moc"
