/*
 * Tests SyncRunner::plan, which looks at a stored bookmark binding, the current token, an optional
 * active token and the stored history. From these it decides whether the token is known and
 * whether the last bookmark may be reused. Each data row changes one input away from the fully
 * matching case, and plan checks both flags against the row's expectations. Only the row where
 * binding, history revision and bookmark usability all agree, and no import runs, expects useLast.
 */
#include "core/accounts/sync_runner.h"

#include <QTest>

using namespace zorvik;

namespace {

const QString boundTokenID = QStringLiteral("token-fingerprint");
const QString boundAccountKey = QStringLiteral("2100123456/2010");

// Builds a history for the bound account. The default revision equals the one in the matching
// binding, so only the usability flag or an explicit revision makes the history differ from it.
StoredVurHistory shown(bool bookmarkUsable, const QString &revision = QStringLiteral("rev-1"))
{
    StoredVurHistory history;
    history.accountKey = boundAccountKey;
    history.revision = revision;
    history.bookmarkUsable = bookmarkUsable;
    return history;
}

} // namespace

// Lets QTest data columns carry the optional binding and the history.
Q_DECLARE_METATYPE(std::optional<zorvik::VurBookmarkBinding>)
Q_DECLARE_METATYPE(zorvik::StoredVurHistory)

class SyncRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first four columns are the inputs to plan; the last two are the flags it is expected to
    // return.
    void plan_data()
    {
        QTest::addColumn<std::optional<VurBookmarkBinding>>("binding");
        QTest::addColumn<std::optional<QString>>("activeTokenID");
        QTest::addColumn<StoredVurHistory>("history");
        QTest::addColumn<bool>("isImport");
        QTest::addColumn<bool>("knownToken");
        QTest::addColumn<bool>("useLast");

        // Agrees with shown() on token, account and revision, so each row that uses it differs
        // only where its title says.
        const VurBookmarkBinding matching{boundTokenID, boundAccountKey, QStringLiteral("rev-1")};
        const std::optional<QString> none;
        QTest::newRow("binding names the history") << std::optional(matching) << none << shown(true) << false << true
                                                   << true;
        // The token is still known, but an import never reuses the bookmark.
        QTest::newRow("an import always downloads by range")
            << std::optional(matching) << none << shown(true) << true << true << false;
        QTest::newRow("marker no longer usable") << std::optional(matching) << none << shown(false) << false << true
                                                 << false;
        QTest::newRow("history of another revision")
            << std::optional(matching) << none << shown(true, QStringLiteral("rev-2")) << false << true << false;
        // A binding for another token or another account makes the token unknown, even though the
        // history itself is unchanged.
        QTest::newRow("binding of another token")
            << std::optional(VurBookmarkBinding{QStringLiteral("other"), boundAccountKey, QStringLiteral("rev-1")}) << none
            << shown(true) << false << false << false;
        QTest::newRow("binding of another account")
            << std::optional(VurBookmarkBinding{boundTokenID, QStringLiteral("other"), QStringLiteral("rev-1")}) << none
            << shown(true) << false << false << false;
        // Without a binding, an active token equal to the current one still counts as known, but
        // no binding names a revision to resume from, so useLast stays false.
        QTest::newRow("no binding, token shown last")
            << std::optional<VurBookmarkBinding>() << std::optional(boundTokenID) << shown(true) << false << true << false;
        QTest::newRow("no binding, new token") << std::optional<VurBookmarkBinding>() << none << shown(true) << false
                                               << false << false;
        // A default-constructed history has no account key, and it outweighs even a matching
        // binding: both flags are false.
        QTest::newRow("nothing stored") << std::optional(matching) << none << StoredVurHistory() << false << false
                                        << false;
    }

    void plan()
    {
        QFETCH(std::optional<VurBookmarkBinding>, binding);
        QFETCH(std::optional<QString>, activeTokenID);
        QFETCH(StoredVurHistory, history);
        QFETCH(bool, isImport);
        QFETCH(bool, knownToken);
        QFETCH(bool, useLast);

        // Every row passes the same current token, so only the binding and the active token decide
        // whether it matches.
        const SyncRunner::Plan plan = SyncRunner::plan(binding, boundTokenID, activeTokenID, history, isImport);
        QCOMPARE(plan.knownToken, knownToken);
        QCOMPARE(plan.useLast, useLast);
    }
};

QTEST_GUILESS_MAIN(SyncRunnerTest)
#include "tst_sync_runner.moc"
