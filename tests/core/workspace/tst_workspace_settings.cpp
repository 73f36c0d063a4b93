/*
 * Tests WorkspaceSettings through Qt Test in three areas: data-driven validation, reading and
 * writing JSON, and merging a local document with an incoming one. Each validate row pairs a
 * Change with the error kind it must cause, or with an empty optional when validation must pass. A
 * Change is a callable that edits a default-constructed document. The anonymous-namespace helpers
 * build these callables and turn a thrown WorkspaceSettingsError into a comparable kind. Merge
 * tests run with and without the backup flag to show which side wins each clash, and that an
 * over-limit or invalid result fails as a whole.
 */
#include <QTest>

#include "support/caught.h"
#include "core/workspace/workspace_settings.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "workspace_test_data.h"

#include <functional>

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

using Change = std::function<void(WorkspaceSettings &)>;
using Kind = WorkspaceSettingsError::Kind;

// No value = passes.
std::optional<Kind> validation(const WorkspaceSettings &s)
{
    // validate() runs inside a lambda so that caughtKind can run it and return the kind of any
    // WorkspaceSettingsError it throws, which each row compares with its expected kind.
    return caughtKind<WorkspaceSettingsError>([&] { s.validate(); });
}

// The merged document is only built for its possible throw and is discarded; the empty braces pass
// an empty category map, so no incoming category is renamed.
std::optional<Kind> mergeError(const WorkspaceSettings &local, const WorkspaceSettings &incoming, bool useBackup)
{
    // merging is called on local with incoming as the argument, so the direction matters for the
    // tests that swap a bad document between the two sides.
    return caughtKind<WorkspaceSettingsError>([&] { (void)local.merging(incoming, {}, useBackup); });
}

// Replaces all budgets with count budgets whose ids start at 100 and whose categories c0, c1 and
// so on all differ, so only the count can fail validation; budgets(201) yields ids 100 to 300.
Change budgets(int count)
{
    // count is captured by value because the returned Change outlives this call and runs later in
    // validate() or on a merge input.
    return [=](WorkspaceSettings &s) {
        s.budgets.clear();
        for (int i = 0; i < count; ++i)
            s.budgets.append(budget(100 + i, QStringLiteral("c%1").arg(i)));
    };
}

Change filterName(const QString &name)
{
    // Exactly one saved filter, with id 1, replaces any others, so only the name decides the
    // outcome.
    return [=](WorkspaceSettings &s) { s.filters = {savedFilter(1, name)}; };
}

Change alias(const QString &key, const QString &name)
{
    // Replaces every alias with the single key and name pair, so one key or name can be probed on
    // its own.
    return [=](WorkspaceSettings &s) { s.counterpartyAliases = {{key, name}}; };
}

Change reviewMark(const QString &key, double unixSeconds)
{
    // Replaces every review mark with one at unixSeconds from the epoch; the review-mark rows use
    // it to probe both ends of the allowed date range.
    return [=](WorkspaceSettings &s) { s.reviewed = {{key, unix(unixSeconds)}}; };
}

// Runs a and then b on the same document, so b can edit what a built, as in the row that adds 201
// budgets and then breaks the first one.
Change both(const Change &a, const Change &b)
{
    return [=](WorkspaceSettings &s) {
        a(s);
        b(s);
    };
}

} // namespace

// Registers Change with Qt's metatype system so it can serve as a QTest::addColumn type and be
// read back with QFETCH.
Q_DECLARE_METATYPE(Change)

class WorkspaceSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Most groups pair a value on the allowed edge with one just past it, such as 200 against 201
    // budgets or names of 60 against 61 characters. Other rows show which check reports first when
    // a document breaks two rules at once.
    void validate_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<std::optional<Kind>>("error");
        // An empty optional means validation must throw nothing.
        const std::optional<Kind> passes;
        // Converts each lambda into a Change so it matches the column's registered type; a raw
        // closure type would not match the column's metatype when streamed in.
        const auto set = [](auto change) { return Change(change); };

        QTest::newRow("empty") << set([](WorkspaceSettings &) {}) << passes;
        QTest::newRow("one of everything") << set([](WorkspaceSettings &s) { s = sampleSettings(); }) << passes;

        // counts
        QTest::newRow("200 budgets") << budgets(200) << passes;
        // One budget over the count limit fails with the general kind invalid, not invalidBudget.
        QTest::newRow("201 budgets") << budgets(201) << std::optional(Kind::invalid);
        // The first budget also gets a zero limit, yet the kind stays invalid, so the count check
        // reports before any per-budget check.
        QTest::newRow("201 budgets, one also bad")
            << both(budgets(201), [](WorkspaceSettings &s) { s.budgets[0].limit = dec("0"); })
            << std::optional(Kind::invalid);
        // 101 filters exceed the filter count limit; each has a distinct id and name, so no
        // duplicate rule fires.
        QTest::newRow("101 filters") << set([](WorkspaceSettings &s) {
            for (int i = 0; i < 101; ++i)
                s.filters.append(savedFilter(i, QStringLiteral("f%1").arg(i)));
        }) << std::optional(Kind::invalid);
        // 5001 distinct keys all at time 0 exceed the review-mark count.
        QTest::newRow("5001 review marks") << set([](WorkspaceSettings &s) {
            for (int i = 0; i < 5001; ++i)
                s.reviewed.insert(hexKey(i), unix(0));
        }) << std::optional(Kind::invalid);
        QTest::newRow("201 recurring") << set([](WorkspaceSettings &s) {
            for (int i = 0; i < 201; ++i)
                s.recurring.append(recurring(i));
        }) << std::optional(Kind::invalid);

        // repeated ids and keys
        QTest::newRow("recurring id twice") << set([](WorkspaceSettings &s) { s.recurring = {recurring(1), recurring(1, "B")}; })
                                            << std::optional(Kind::invalid);
        // Budget ids must be unique even when the categories differ.
        QTest::newRow("budget id twice") << set([](WorkspaceSettings &s) {
            s.budgets = {budget(1, "a"), budget(1, "b")};
        }) << std::optional(Kind::invalid);
        // A category may appear once per currency, so the same category in CZK and EUR passes.
        QTest::newRow("one category in CZK and EUR") << set([](WorkspaceSettings &s) {
            s.budgets = {budget(1, "a"), budget(2, "a", "10", "EUR")};
        }) << passes;
        // Both budgets use the helper's default currency, so the category and currency pair
        // repeats and is refused.
        QTest::newRow("one category and currency twice") << set([](WorkspaceSettings &s) {
            s.budgets = {budget(1, "a"), budget(2, "a", "10")};
        }) << std::optional(Kind::invalid);
        QTest::newRow("filter id twice") << set([](WorkspaceSettings &s) {
            s.filters = {savedFilter(1, "a"), savedFilter(1, "b")};
        }) << std::optional(Kind::invalid);
        // The names differ only in diacritics, letter case, a tab and inner or outer spaces, yet
        // they count as the same name, so the filters clash.
        QTest::newRow("folded filter names alike") << set([](WorkspaceSettings &s) {
            s.filters = {savedFilter(1, "Účty za byt"), savedFilter(2, "  ucty\tZA  byt ")};
        }) << std::optional(Kind::invalid);
        // The duplicate names a and A are reported as invalid although the budget has a zero
        // limit, so duplicate checks run before budget checks.
        QTest::newRow("duplicate before bad budget") << set([](WorkspaceSettings &s) {
            s.budgets = {budget(1, "a", "0")};
            s.filters = {savedFilter(1, "a"), savedFilter(2, "A")};
        }) << std::optional(Kind::invalid);

        // budgets
        QTest::newRow("limit 0") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "a", "0")}; })
                                 << std::optional(Kind::invalidBudget);
        // Limits must be above zero, so a negative limit is refused just like 0.
        QTest::newRow("negative limit") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "a", "-1")}; })
                                        << std::optional(Kind::invalidBudget);
        // 999999999999 is the largest limit accepted; one more, a trillion, is refused.
        QTest::newRow("limit of a trillion")
            << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "a", "1000000000000")}; })
            << std::optional(Kind::invalidBudget);
        QTest::newRow("largest limit") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "a", "999999999999")}; })
                                       << passes;
        // Currency codes must be upper case; the same code in lower case is refused.
        QTest::newRow("small-letter currency")
            << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "a", "10", "czk")}; })
            << std::optional(Kind::invalidBudget);
        QTest::newRow("empty category") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "")}; })
                                        << std::optional(Kind::invalidBudget);
        // A category may be up to 256 characters long; 257 is refused.
        QTest::newRow("category of 256") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, QString(256, u'-'))}; })
                                         << passes;
        QTest::newRow("category of 257") << set([](WorkspaceSettings &s) { s.budgets = {budget(1, QString(257, u'-'))}; })
                                         << std::optional(Kind::invalidBudget);
        // A run of 63 sevens after x- passes and 64 fails, while the 256 dashes above pass, so
        // this limit does not apply to every repeated character.
        QTest::newRow("category with 63 in a row")
            << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "x-" + QString(63, u'7'))}; }) << passes;
        QTest::newRow("category with 64 in a row")
            << set([](WorkspaceSettings &s) { s.budgets = {budget(1, "x-" + QString(64, u'7'))}; })
            << std::optional(Kind::invalidBudget);
        // A zero limit beats a blank filter name, so budgets are checked before names.
        QTest::newRow("bad budget before bad name") << set([](WorkspaceSettings &s) {
            s.budgets = {budget(1, "a", "0")};
            s.filters = {savedFilter(1, " ")};
        }) << std::optional(Kind::invalidBudget);

        // filter names and filters
        QTest::newRow("name of spaces") << filterName(QStringLiteral("   ")) << std::optional(Kind::invalidName);
        // Names may be up to 60 characters long.
        QTest::newRow("name of 60") << filterName(QString(60, u'n')) << passes;
        QTest::newRow("name of 61") << filterName(QString(61, u'n')) << std::optional(Kind::invalidName);
        // Surrounding spaces are not trimmed for the length: 59 letters plus two spaces make 61
        // characters and fail.
        QTest::newRow("spaces count toward 60")
            << filterName(u' ' + QString(59, u'n') + u' ') << std::optional(Kind::invalidName);
        // A zero-width joiner inside a name makes it invalid even though the name is short.
        QTest::newRow("name with zero-width joiner") << filterName(QStringLiteral("a\u200Db")) << std::optional(Kind::invalidName);
        QTest::newRow("bad filter") << set([](WorkspaceSettings &s) {
            s.filters = {savedFilter(1, "a")};
            // An 11-character exactVS breaks the filter itself, reported as invalidFilter rather
            // than invalidName.
            s.filters[0].filter.exactVS = QStringLiteral("12345678901");
        }) << std::optional(Kind::invalidFilter);

        // review marks
        QTest::newRow("mark at 2200-01-01") << reviewMark(hexKey(1), 7258118400.0) << passes;
        QTest::newRow("mark a second later") << reviewMark(hexKey(1), 7258118401.0) << std::optional(Kind::invalid);
        QTest::newRow("mark at 1900-01-01") << reviewMark(hexKey(1), -2208988800.0) << passes;
        QTest::newRow("mark before 1900") << reviewMark(hexKey(1), -2208988801.0) << std::optional(Kind::invalid);
        // Upper-casing a valid key, or dropping its first character, makes the mark key invalid.
        QTest::newRow("upper-case mark key") << reviewMark(hexKey(171).toUpper(), 0) << std::optional(Kind::invalid);
        QTest::newRow("short mark key") << reviewMark(hexKey(1).mid(1), 0) << std::optional(Kind::invalid);

        // recurring and matches
        QTest::newRow("bad recurring") << set([](WorkspaceSettings &s) { s.recurring = {recurring(1, " ")}; })
                                       << std::optional(Kind::invalidExpense);
        // A match stored under the literal key other is refused with invalidExpenseMatch.
        QTest::newRow("match under another key") << set([](WorkspaceSettings &s) {
            s.expenseMatches.insert(QStringLiteral("other"), paymentMatch(1, "1"));
        }) << std::optional(Kind::invalidExpenseMatch);
        // Two matches for different occurrences may not claim the same transaction id 7.
        QTest::newRow("one payment in two matches") << set([](WorkspaceSettings &s) {
            addMatch(s, paymentMatch(1, "7"));
            addMatch(s, paymentMatch(2, "7"));
        }) << std::optional(Kind::invalidExpenseMatch);
        // Editing only the title of an otherwise valid match is enough to make it invalid.
        QTest::newRow("bad match") << set([](WorkspaceSettings &s) {
            ExpensePaymentMatch m = paymentMatch(1, "7");
            m.title = QStringLiteral("changed");
            addMatch(s, m);
        }) << std::optional(Kind::invalidExpenseMatch);

        // aliases
        QTest::newRow("alias") << alias(hexKey(1), QStringLiteral(" Tomáš ")) << passes;
        // More than 1000 aliases is a count failure, so it reports invalid, while bad alias keys
        // and names report invalidName.
        QTest::newRow("1001 aliases") << set([](WorkspaceSettings &s) {
            for (int i = 0; i < 1001; ++i)
                s.counterpartyAliases.insert(hexKey(i), QStringLiteral("x"));
        }) << std::optional(Kind::invalid);
        // Alias keys follow their own rule: a short non-hex key is refused as invalidName.
        QTest::newRow("alias key not hex") << alias(QStringLiteral("abc"), QStringLiteral("x")) << std::optional(Kind::invalidName);
        QTest::newRow("alias of white space") << alias(hexKey(1), QStringLiteral(" \n ")) << std::optional(Kind::invalidName);
        QTest::newRow("alias of 61") << alias(hexKey(1), QString(61, u'a'))
                                     << std::optional(Kind::invalidName);
        QTest::newRow("alias with zero-width joiner") << alias(hexKey(1), QStringLiteral("a\u200Db"))
                                                     << std::optional(Kind::invalidName);
    }
    // Each row starts from a default WorkspaceSettings, so a row's change describes the whole
    // document.
    void validate()
    {
        QFETCH(Change, change);
        QFETCH(std::optional<Kind>, error);
        WorkspaceSettings s;
        change(s);
        QCOMPARE(validation(s), error);
    }

    // Turns the sample into JSON text and parses it back, so both the writer and the reader are
    // covered; parseJson's result is dereferenced because this text must parse.
    void jsonRoundTrip()
    {
        const WorkspaceSettings s = sampleSettings();
        QCOMPARE(WorkspaceSettings::fromJson(*parseJson(writeJson(s.toJson()))), s);
    }

    // Both an empty object and members set to null read as the default document; the extra version
    // member leaves the result unchanged.
    void readsMissingAndNullAsEmpty()
    {
        QCOMPARE(WorkspaceSettings::fromJson(JsonObject()), WorkspaceSettings());
        const auto nulls = parseJson("{\"budgets\":null,\"filters\":null,\"reviewed\":null,\"recurring\":null,"
                                     "\"counterpartyAliases\":null,\"expenseMatches\":null,\"version\":3}");
        QCOMPARE(WorkspaceSettings::fromJson(*nulls), WorkspaceSettings());
    }

    // Each text is JSON but has a wrong shape, a wrong type or a missing member, so fromJson must
    // return nullopt.
    void refusedReadings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("budgets as object") << QByteArray("{\"budgets\":{}}");
        QTest::newRow("reviewed as array") << QByteArray("{\"reviewed\":[]}");
        QTest::newRow("mark date as text") << QByteArray("{\"reviewed\":{\"a\":\"2025\"}}");
        QTest::newRow("mark date null") << QByteArray("{\"reviewed\":{\"a\":null}}");
        QTest::newRow("alias as number") << QByteArray("{\"counterpartyAliases\":{\"a\":1}}");
        QTest::newRow("budget without limit")
            << QByteArray("{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
                          "\"currency\":\"CZK\"}]}");
        QTest::newRow("limit as text")
            << QByteArray("{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
                          "\"currency\":\"CZK\",\"limit\":\"5\"}]}");
        // The limit has more significant digits than the decimal type keeps, so reading it would
        // lose precision, and it is refused.
        QTest::newRow("limit beyond the decimal's digits")
            << QByteArray("{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
                          "\"currency\":\"CZK\",\"limit\":1.00000000000000000000000000000000001}]}");
        QTest::newRow("filter without filter")
            << QByteArray("{\"filters\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"name\":\"a\"}]}");
        // Elements of the expense-match object and the recurring array must be objects; [] and
        // null are refused rather than skipped.
        QTest::newRow("match element not an object") << QByteArray("{\"expenseMatches\":{\"a\":[]}}");
        QTest::newRow("recurring element null") << QByteArray("{\"recurring\":[null]}");
    }
    void refusedReadings()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(WorkspaceSettings::fromJson(*parseJson(text)), std::nullopt);
    }

    // All 34 digits of the limit must survive the read, which a double could not hold. The
    // document also validates because the integer part, 123456789012, is at most 999999999999.
    void decimalsReadDigitForDigit()
    {
        const auto s = WorkspaceSettings::fromJson(*parseJson(
            "{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
            "\"currency\":\"CZK\",\"limit\":123456789012.3456789012345678901234}]}"));
        QVERIFY(s);
        QCOMPARE(s->budgets.at(0).limit.toString(), QStringLiteral("123456789012.3456789012345678901234"));
        QCOMPARE(validation(*s), std::nullopt);
    }

    // Without the backup flag, local entries win every clash and only incoming entries with no
    // local counterpart are added.
    void mergeKeepsLocalWithoutBackupPolicy()
    {
        WorkspaceSettings local = sampleSettings();
        WorkspaceSettings incoming;
        incoming.budgets = {budget(50, "food", "1"), budget(51, "home", "900")};
        incoming.filters = {savedFilter(52, "POTRAVINY / drogerie"), savedFilter(53, "Nový")};
        incoming.reviewed = {{hexKey(1), unix(5)}, {hexKey(9), unix(6)}};
        incoming.counterpartyAliases = {{hexKey(2), "Jiný"}, {hexKey(8), "Nový"}};
        incoming.recurring = {recurring(4, "Jiný"), recurring(54)};

        const WorkspaceSettings merged = local.merging(incoming, {}, false);
        // Three budgets are the two local ones plus home; the incoming food budget clashes with a
        // local budget and is dropped.
        QCOMPARE(merged.budgets.size(), 3);
        QCOMPARE(merged.budgets.mid(0, 2), local.budgets);
        QCOMPARE(merged.budgets.at(2), incoming.budgets.at(1));
        // The first incoming filter is dropped because its name clashes with the local filter's
        // name; the second has no counterpart and is appended.
        QCOMPARE(merged.filters, (QList<SavedMovementFilter>{local.filters.at(0), incoming.filters.at(1)}));
        // The local time for hexKey(1) is kept and the new key hexKey(9) is added; aliases follow
        // the same rule below.
        QCOMPARE(merged.reviewed.value(hexKey(1)), local.reviewed.value(hexKey(1)));
        QCOMPARE(merged.reviewed.value(hexKey(9)), unix(6));
        QCOMPARE(merged.counterpartyAliases.value(hexKey(2)), QStringLiteral("Pronajímatel"));
        QCOMPARE(merged.counterpartyAliases.value(hexKey(8)), QStringLiteral("Nový"));
        // The incoming recurring entry with id 4 clashes with the local entry and is dropped,
        // while 54 is new.
        QCOMPARE(merged.recurring, (QList<RecurringExpense>{local.recurring.at(0), recurring(54)}));
    }

    // With the backup flag, incoming entries win clashes but keep the local id. categoryMap
    // renames incoming categories before clashes are found, so potraviny becomes food and meets
    // the local food budget.
    void mergeWithBackupPolicy()
    {
        const WorkspaceSettings local = sampleSettings();
        WorkspaceSettings incoming;
        incoming.budgets = {budget(50, "potraviny", "1")};
        incoming.filters = {savedFilter(52, "potraviny / DROGERIE")};
        // The filter category is set so the test can show that filter categories are mapped too.
        incoming.filters[0].filter.category = MovementFilter::Category::selected("potraviny");
        incoming.reviewed = {{hexKey(1), unix(5)}};
        incoming.counterpartyAliases = {{hexKey(2), "Jiný"}};
        incoming.recurring = {recurring(4, "Jiný")};
        const QMap<QString, QString> categoryMap{{"potraviny", "food"}};

        const WorkspaceSettings merged = local.merging(incoming, categoryMap, true);
        // the budget keeps its id, category and currency and takes the limit
        QCOMPARE(merged.budgets.size(), 2);
        QCOMPARE(merged.budgets.at(0).id, local.budgets.at(0).id);
        QCOMPARE(merged.budgets.at(0).categoryID, QStringLiteral("food"));
        QCOMPARE(merged.budgets.at(0).limit, dec("1"));
        // the filter is replaced under the local id, its category mapped
        QCOMPARE(merged.filters.size(), 1);
        QCOMPARE(merged.filters.at(0).id, local.filters.at(0).id);
        QCOMPARE(merged.filters.at(0).name, QStringLiteral("potraviny / DROGERIE"));
        QCOMPARE(merged.filters.at(0).filter.category, MovementFilter::Category::selected("food"));
        QCOMPARE(merged.reviewed.value(hexKey(1)), unix(5));
        QCOMPARE(merged.counterpartyAliases.value(hexKey(2)), QStringLiteral("Jiný"));
        QCOMPARE(merged.recurring, incoming.recurring);
    }

    // The names differ, so the filters are paired by their shared id 1, and the flag alone decides
    // which one stays.
    void mergeMatchesFilterByIdWhenNoNameMatches()
    {
        WorkspaceSettings local;
        local.filters = {savedFilter(1, "Lokální")};
        WorkspaceSettings incoming;
        incoming.filters = {savedFilter(1, "Ze zálohy")};
        QCOMPARE(local.merging(incoming, {}, false).filters, local.filters);
        QCOMPARE(local.merging(incoming, {}, true).filters, incoming.filters);
    }

    // Both budgets have id 1 but different categories, so the incoming budget is added rather than
    // merged and must take a fresh, non-null id to keep ids unique.
    void mergeGivesClashingBudgetNewID()
    {
        WorkspaceSettings local;
        local.budgets = {budget(1, "food")};
        WorkspaceSettings incoming;
        incoming.budgets = {budget(1, "home")};
        const WorkspaceSettings merged = local.merging(incoming, {}, false);
        QCOMPARE(merged.budgets.size(), 2);
        QCOMPARE(merged.budgets.at(0), local.budgets.at(0));
        QVERIFY(!merged.budgets.at(1).id.isNull());
        QVERIFY(merged.budgets.at(1).id != uuid(1));
        QCOMPARE(merged.budgets.at(1).categoryID, QStringLiteral("home"));
    }

    void mergeDropsMatchOfUsedPayment_data()
    {
        QTest::addColumn<bool>("useBackup");
        QTest::newRow("local wins") << false;
        QTest::newRow("backup wins") << true;
    }
    // Incoming match 2 claims transaction 500, which local match 1 already uses, so it is dropped
    // whichever side wins; match 3 with transaction 600 is added.
    void mergeDropsMatchOfUsedPayment()
    {
        QFETCH(bool, useBackup);
        WorkspaceSettings local;
        addMatch(local, paymentMatch(1, "500"));
        WorkspaceSettings incoming;
        addMatch(incoming, paymentMatch(2, "500")); // the payment is taken locally
        addMatch(incoming, paymentMatch(3, "600"));
        const WorkspaceSettings merged = local.merging(incoming, {}, useBackup);
        QCOMPARE(merged.expenseMatches.keys(),
                 (QList<QString>{paymentMatch(1, "").id, paymentMatch(3, "").id}));
        QCOMPARE(merged.expenseMatches.value(paymentMatch(1, "").id).transactionID, QStringLiteral("500"));
    }

    // Both matches belong to occurrence 1 and share one key, so only the backup flag lets
    // transaction 501 replace 500.
    void mergeReplacesMatchOfSameOccurrenceOnlyWithBackup()
    {
        WorkspaceSettings local;
        addMatch(local, paymentMatch(1, "500"));
        WorkspaceSettings incoming;
        addMatch(incoming, paymentMatch(1, "501"));
        const QString key = paymentMatch(1, "").id;
        QCOMPARE(local.merging(incoming, {}, false).expenseMatches.value(key).transactionID, QStringLiteral("500"));
        QCOMPARE(local.merging(incoming, {}, true).expenseMatches.value(key).transactionID, QStringLiteral("501"));
    }

    // Merging validates its result and both inputs, and a failure throws instead of returning a
    // partial document.
    void mergeFailsWhole()
    {
        WorkspaceSettings local;
        // Local ids 100 to 249 do not overlap incoming ids 300 to 350, so all 201 budgets are kept
        // and only the count can fail.
        budgets(150)(local);
        WorkspaceSettings incoming;
        for (int i = 0; i < 51; ++i)
            incoming.budgets.append(budget(300 + i, QStringLiteral("n%1").arg(i)));
        QCOMPARE(mergeError(local, incoming, true), std::optional(Kind::invalid)); // 201 budgets
        incoming.budgets.removeLast();
        QCOMPARE(mergeError(local, incoming, true), std::nullopt); // 200

        WorkspaceSettings bad;
        bad.filters = {savedFilter(1, " ")};
        // A blank filter name fails whether the bad document is the local side or the incoming
        // one.
        QCOMPARE(mergeError(bad, WorkspaceSettings(), true), std::optional(Kind::invalidName));
        QCOMPARE(mergeError(WorkspaceSettings(), bad, true), std::optional(Kind::invalidName));
    }
};

// Runs the tests without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class defined only in this .cpp file.
QTEST_GUILESS_MAIN(WorkspaceSettingsTest)
#include "tst_workspace_settings.moc"
