/*
 * Builds in memory a large backup document for the benchmarks: two accounts, each with categories,
 * rules, monthly reserves, one own transfer account, half of the movements and their notes. A
 * fixed-seed generator drives the amounts, texts and digits, so every call yields the same
 * movement data; only the UUIDs from QUuid::createUuid differ between calls. Movement fields
 * follow from the index: every tenth movement is income, non-card movements carry symbols and a
 * rule mark, and one expense in twenty carries a split.
 */
#pragma once

#include "bench_mode.h"
#include "core/backup/vur_backup_document.h"

#include <QString>
#include <QUuid>
#include <random>

namespace zorvik::bench {

// Two accounts with 100 000 movements between them (47 MB of JSON), texts as a bank
// writes them (card payments without account or symbol), a split on every twentieth
// movement and 1 000 notes without document bytes: about the largest backup a user can make.
inline VurBackupDocument largeBackup()
{
    // The fixed seed gives the same sequence of numbers on every call, so sizes and texts repeat
    // from run to run.
    std::mt19937 random(2026);
    // Returns n random decimal digits as text; digits(2) supplies the two decimals of an amount.
    const auto digits = [&random](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(random() % 10));
        return s;
    };
    const QStringList merchants{QStringLiteral("Kaufland Česká republika v.o.s."), QStringLiteral("Lidl Česká republika s.r.o."),
                                QStringLiteral("ČEZ Prodej, a.s."), QStringLiteral("Pražská plynárenská, a.s."),
                                QStringLiteral("Alza.cz a.s."), QStringLiteral("Dopravní podnik hl. m. Prahy"),
                                QStringLiteral("Rohlík.cz Finance a.s."), QStringLiteral("Bolt Operations OÜ"),
                                QStringLiteral("Česká pošta, s.p."), QStringLiteral("Zásilkovna s.r.o.")};
    const QStringList messages{QStringLiteral("Platba kartou, terminál "),
                               QStringLiteral("Trvalý příkaz – nájem byt 2+kk, Vinohrady, ref. "),
                               QStringLiteral("Zálohová platba za elektřinu, odběrné místo "),
                               QStringLiteral("Převod mezi vlastními účty / spoření "),
                               QStringLiteral("Nákup přes internet, objednávka č. 2024/")};
    const QStringList kinds{QStringLiteral("Platba kartou"), QStringLiteral("Odchozí platba"),
                            QStringLiteral("Příchozí platba"), QStringLiteral("Trvalý příkaz")};

    VurBackupDocument document;
    // Each account gets half of what sized returns, so 50 000 each if it returns 100 000.
    const int perAccount = sized(100'000) / 2;
    document.createdAt = Instant(786'000'000.5);
    for (int a = 0; a < 2; ++a) {
        VurBackupDocument::Account account;
        account.id = QUuid::createUuid();
        account.label = a == 0 ? QStringLiteral("Osobní účet") : QStringLiteral("Podnikání");
        account.createdAt = Instant(600'000'000);
        account.bankAccount = VurAccount{QStringLiteral("210012345%1").arg(a), QStringLiteral("2010"),
                                         QStringLiteral("CZK"), *Decimal::parse(u"152340.25"), Instant(786'000'000)};
        account.lastSuccessAt = Instant(786'000'000.25);
        account.coverage = VurDateRange(Instant(630'000'000), Instant(786'000'000));
        for (int c = 0; c < 40; ++c)
            account.categories.append(CategoryValue{QStringLiteral("cat-%1").arg(c), QStringLiteral("Kategorie %1").arg(c),
                                                    c < 30 ? CategoryKind::expense : CategoryKind::income, false, c});
        for (int r = 0; r < 60; ++r)
            account.rules.append(RuleValue{QStringLiteral("rule-%1").arg(r), RuleField::merchant,
                                           merchants[r % merchants.size()].left(8), RuleAmountSign::expense,
                                           QStringLiteral("cat-%1").arg(r % 30), r, true});
        // Reserve keys run month by month, from 2016-01 (m = 0) to 2025-12 (m = 119).
        for (int m = 0; m < 120; ++m)
            account.reserves.insert(QStringLiteral("%1-%2").arg(2016 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0')),
                                    *Decimal::parse(u"2500.5"));
        for (int i = 0; i < perAccount; ++i) {
            VurTransaction t;
            // The per-account offset of 1 000 000 keeps ids unique across both accounts: a = 1 and
            // i = 5 give 30001000005.
            t.id = QString::number(30'000'000'000LL + a * 1'000'000 + i);
            t.date = Instant(630'000'000 + i * 3100.0);
            const bool income = i % 10 == 0;
            // The amount is a sign, a whole part from 1 to 9999 and two random decimals, for
            // example -4821.07 for an expense; income (i % 10 == 0) has no minus.
            t.amount = *Decimal::parse(QString((income ? QString() : QStringLiteral("-")) + QString::number(1 + random() % 9999)
                                               + u'.' + digits(2)));
            t.currency = QStringLiteral("CZK");
            t.counterpart = merchants[random() % merchants.size()];
            t.message = messages[random() % messages.size()] + digits(10);
            // Card payments (most of them) carry no account, symbol or rule mark.
            const bool card = !income && i % 3 != 0;
            t.kind = card ? kinds[0] : kinds[1 + random() % (kinds.size() - 1)];
            if (!card) {
                t.variableSymbol = digits(10);
                t.contraAccount = digits(10);
                t.contraBankCode = QStringLiteral("0800");
                t.matchedRuleID = QStringLiteral("rule-%1").arg(i % 60);
            }
            // Income maps to cat-30 to cat-39 and expenses to cat-0 to cat-29, matching the kinds
            // given to the categories above.
            t.categoryID = QStringLiteral("cat-%1").arg(income ? 30 + i % 10 : i % 30);
            // i % 20 == 1 implies i % 10 == 1, so only expenses are split. The second part is the
            // remainder, so the two parts add up exactly to the absolute amount: -10.05 gives 5.02
            // (half-even) and 5.03.
            if (!income && i % 20 == 1) {
                const Decimal half = (t.amount.abs() / Decimal::fromInt(2)).rounded(2, RoundingMode::HalfEven);
                t.split = MovementSplit{t.amount, t.currency,
                                        {{QStringLiteral("cat-1"), half}, {QStringLiteral("cat-2"), t.amount.abs() - half}}};
            }
            account.transactions.append(t);
        }
        account.preferences.taxPercent = 15;
        account.transferAccounts = {TransferExclusionEntry{QUuid::createUuid(), account.id,
                                                           QStringLiteral("CZ650800000019200014539%1").arg(a),
                                                           QStringLiteral("Spoření"), Instant(700'000'000), 0}};
        MovementNotesBackup notes;
        // Notes go on every 97th movement. With 50 000 movements that makes 500 notes, the last on
        // index 48 403, so the index stays in range and every key is distinct.
        for (int n = 0; n < perAccount / 100; ++n)
            notes.records.insert(account.transactions[n * 97].id,
                                 MovementNote{QStringLiteral("Proplatit do konce měsíce, účtenka u Petry."),
                                              {QStringLiteral("firma"), QStringLiteral("cesta")}, {}});
        account.notes = notes;
        document.accounts.append(account);
    }
    return document;
}

} // namespace zorvik::bench
