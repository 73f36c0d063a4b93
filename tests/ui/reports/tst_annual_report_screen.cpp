/*
 * Exercises the annual report screen as a user would: each test builds a reportui::Fixture, opens
 * the screen for a year through annual(), then picks from its year and currency combo boxes,
 * clicks month buttons and category links, and checks texts, enablement and the movement request
 * left on the app's navigation. Derived values are made synchronous for the whole test case, so
 * every check can follow a change without waiting for events. The helpers find cards, rows and
 * links by object name, so those names are part of what the screen must keep. The looks test
 * renders every look, checks each label fits and saves screenshots.
 */
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/report_test_data.h"
#include "core/shell/dashboard_navigation.h"
#include "report_screen_fixture.h"
#include "support/prague_times.h"
#include "support/ui/screenshot.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/kit/screen_frame.h"
#include "ui/reports/annual_report_screen.h"

#include <QLabel>
#include <QSignalSpy>

using namespace zorvik;
using reportui::visible;

namespace {

// The screen goes into the fixture's host layout, so the host owns it; the default year 2026 is
// the year of the fixture's today.
AnnualReportScreen *annual(reportui::Fixture &f, int year = 2026)
{
    return f.show(new AnnualReportScreen(f.app.environment(), year));
}

QStringList items(const QComboBox *box)
{
    // Texts are kept in combo order, so comparisons also check the order, such as years newest
    // first.
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

QWidget *card(AnnualReportScreen *screen, const QString &key)
{
    // Month cards are named "annual-card-" plus a key like "2026-05"; null comes back when no card
    // has that name, so callers verify before use.
    return screen->monthGrid()->findChild<QWidget *>(QStringLiteral("annual-card-") + key);
}

// The amounts of a card's rows, "—" for blanks.
QStringList rowTexts(const QWidget *parent)
{
    QStringList texts;
    // Rows are read through their accessible names, which hold label and amount together, e.g.
    // "Výdaje 0,00 Kč".
    for (const QWidget *row : parent->findChildren<QWidget *>(QStringLiteral("money-row")))
        texts.append(row->accessibleName());
    return texts;
}

// Clicks the year's uncategorised expenses; what the movement browser is then asked for.
OptionalMovementRequest openUncategorisedExpenses(reportui::Fixture &f, AnnualReportScreen *screen)
{
    // The link's name joins currency, direction and category with "|", so it only matches the CZK
    // expense row without a category.
    auto *link = screen->categoriesCard()->findChild<QAbstractButton *>(
        QStringLiteral("annual-category-CZK|expense|uncategorized"));
    // A missing link gives nullopt, so the caller's QVERIFY(request) fails instead of clicking
    // through a null pointer.
    if (!link)
        return std::nullopt;
    link->click();
    // The click itself opens nothing; it leaves a request on the navigation, which is what the
    // tests inspect.
    return f.app.navigation.pendingMovementRequest();
}

} // namespace

class AnnualReportScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Switched on for the whole case and back off in cleanupTestCase.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    void aCZKAccountWithCZKOnly()
    {
        // Foreign payments are off, so the stored movements are CZK only and the currency picker
        // can offer nothing else.
        reportui::Fixture f(HistoryImportPeriod::threeMonths, false);
        AnnualReportScreen *screen = annual(f);
        QCOMPARE(screen->frame()->heading()->titleLabel()->text(), QStringLiteral("Roční přehled"));
        QCOMPARE(items(screen->currencyPicker()), QStringList{QStringLiteral("CZK")});
        // The totals title names both the year and the chosen currency.
        QCOMPARE(screen->totalsCard()->title(), std::optional<QString>(QStringLiteral("Souhrn roku 2026 · CZK")));
        // Years written bare, newest first.
        QCOMPARE(items(screen->yearPicker()).mid(0, 5),
                 (QStringList{"2026", "2025", "2024", "2023", "2022"}));
        QCOMPARE(screen->yearPicker()->currentText(), QStringLiteral("2026"));
    }

    void theStoredCurrencyOutlivesAYearWithoutIt()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        QComboBox *currency = screen->currencyPicker();
        // With foreign payments on, the account currency CZK comes first and stays chosen until
        // the user picks another.
        QCOMPARE(items(currency), (QStringList{"CZK", "EUR", "USD"}));
        QCOMPARE(currency->currentText(), QStringLiteral("CZK"));
        reportui::pickText(currency, QStringLiteral("EUR"));
        QCOMPARE(screen->model().currency(), QStringLiteral("EUR"));
        QCOMPARE(screen->totalsCard()->title(), std::optional<QString>(QStringLiteral("Souhrn roku 2026 · EUR")));

        // 2025 has nothing stored: only the account's CZK is offered, with zeros.
        QSignalSpy chosen(screen, &AnnualReportScreen::yearChosen);
        // pick() also emits activated, so the screen reports exactly one yearChosen, carrying
        // 2025.
        reportui::pick(screen->yearPicker(), 2025);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 2025);
        QCOMPARE(items(currency), QStringList{QStringLiteral("CZK")});
        QCOMPARE(currency->currentText(), QStringLiteral("CZK"));
        // The picker falls back to CZK for 2025, but the model keeps EUR as the stored choice;
        // that is why going back to 2026 below shows EUR again.
        QCOMPARE(screen->model().currency(), QStringLiteral("EUR"));
        // Zeros are written with a comma and a no-break space before the currency sign.
        QCOMPARE(rowTexts(screen->totalsCard()),
                 (QStringList{QStringLiteral("Příjmy 0,00\u00a0Kč"), QStringLiteral("Výdaje 0,00\u00a0Kč"),
                              QStringLiteral("Rozdíl 0,00\u00a0Kč")}));

        reportui::pick(screen->yearPicker(), 2026);
        QCOMPARE(currency->currentText(), QStringLiteral("EUR"));
    }

    void differenceColours_data()
    {
        QTest::addColumn<QString>("difference");
        QTest::addColumn<int>("token");
        // Zero counts as non-negative, so it takes the same colour as a positive difference; one
        // cent below zero already switches to the expense colour.
        QTest::newRow("zero") << "0" << int(VessaTheme::Token::Blue);
        QTest::newRow("a cent below") << "-0.01" << int(VessaTheme::Token::Expense);
        QTest::newRow("above") << "12.5" << int(VessaTheme::Token::Blue);
    }
    void differenceColours()
    {
        QFETCH(QString, difference);
        QFETCH(int, token);
        // differenceColor is static, so the rule is checked without building a screen.
        QCOMPARE(int(AnnualReportScreen::differenceColor(*Decimal::parse(difference))), token);
    }

    void monthCards()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        // One card per calendar month, whatever history is loaded.
        QCOMPARE(screen->monthGrid()->findChildren<VessaCard *>().size(), 12);
        struct Expected {
            const char *key;
            const char *badge;
            // blank means the first row shows "—" instead of an amount; opens means the month's
            // button is enabled.
            bool blank;
            bool opens;
        };
        // Three months loaded up to 14 June: January is neither covered nor in CZK.
        for (const Expected &e : {Expected{"2026-01", "Neúplná historie", true, true},
                                  Expected{"2026-05", "Načtený rozsah měsíce", false, true},
                                  Expected{"2026-06", "Probíhá · do dneška", false, true},
                                  Expected{"2026-07", "Ještě nezačalo", true, false}}) {
            QWidget *month = card(screen, QString::fromLatin1(e.key));
            QVERIFY2(month, e.key);
            const auto *badge = month->findChild<VessaStatusBadge *>();
            QVERIFY(badge);
            QCOMPARE(badge->content()->text(), QString::fromUtf8(e.badge));
            // Only the first row is checked for a blank amount.
            QCOMPARE(rowTexts(month).first().endsWith(QStringLiteral("—")), e.blank);
            auto *open = month->findChild<VessaButton *>(QStringLiteral("annual-month-") + QString::fromLatin1(e.key));
            QVERIFY(open);
            QCOMPARE(open->isEnabled(), e.opens);
        }
        auto *july = card(screen, QStringLiteral("2026-07"))->findChild<VessaButton *>();
        // The button's accessible name carries the month name and year.
        QCOMPARE(july->accessibleName(), QStringLiteral("Otevřít report: červenec 2026"));

        QList<ReserveMonth> opened;
        connect(screen, &AnnualReportScreen::openMonth, this, [&opened](const ReserveMonth &m) { opened.append(m); });
        card(screen, QStringLiteral("2026-04"))->findChild<VessaButton *>()->click();
        // Clicking April's button emits openMonth with the month starting 1 April in Prague.
        QCOMPARE(opened, QList<ReserveMonth>{ReserveMonth(pragueDay("2026-04-01"))});
    }

    void uncategorisedOpensTheYear()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        const OptionalMovementRequest request = openUncategorisedExpenses(f, screen);
        QVERIFY(request);
        QCOMPARE(request->filter.category, MovementFilter::Category::uncategorized());
        QCOMPARE(request->filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(request->filter.currency, std::optional<QString>(QStringLiteral("CZK")));
        // The year so far starts on 1 January.
        QCOMPARE(request->filter.from, pragueDay("2026-01-01"));
        // The range ends one second before 15 June, i.e. at the last second of 14 June, the
        // fixture's today.
        QCOMPARE(request->filter.through, pragueDay("2026-06-15").addingSeconds(-1));
        // The request is tied to the active account of the fixture.
        QCOMPARE(request->accountID, std::optional<QUuid>(f.activeID()));
        // Without income categories the section says so.
        QVERIFY(screen->categoriesCard()->findChildren<QLabel *>().size() > 2);
    }

    void servicesTwentyAtATimeAndAgainForAnotherYear()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        // 45 services paid in April, handed to the screen's model as its inputs would be.
        MonthlyReportScreenModel::Inputs inputs = screen->model().inputs();
        inputs.scope = reporttest::scope;
        inputs.subscriptions.clear();
        for (int i = 0; i < 45; ++i) {
            // Each of the 45 payments is 99 CZK on 10 April, with its own counterpart so each
            // makes its own confirmed service.
            VurTransaction payment = reporttest::movement(QStringLiteral("service-%1").arg(i), "-99", "2026-04-10");
            payment.counterpart = QStringLiteral("Služba %1").arg(i);
            inputs.transactions.append(payment);
            inputs.subscriptions.append(
                reporttest::serviceOf(payment, SubscriptionDecision::Confirmed, *payment.counterpart));
        }
        screen->model().setInputs(inputs);
        QCOMPARE(screen->model().services().size(), 45);
        const auto listed = [screen] {
            return screen->servicesCard()->findChildren<QWidget *>(QStringLiteral("annual-service")).size();
        };
        // The list pages twenty at a time: 20, then 40, then 45, and the button hides once all are
        // shown.
        QCOMPARE(listed(), 20);
        QVERIFY(visible(screen->moreServicesButton()));
        screen->moreServicesButton()->click();
        QCOMPARE(listed(), 40);
        QVERIFY(visible(screen->moreServicesButton()));
        screen->moreServicesButton()->click();
        QCOMPARE(listed(), 45);
        QVERIFY(!visible(screen->moreServicesButton()));

        reportui::pick(screen->yearPicker(), 2025);
        reportui::pick(screen->yearPicker(), 2026);
        // Leaving the year and coming back starts the list again at twenty.
        QCOMPARE(listed(), 20);
        QVERIFY(visible(screen->moreServicesButton()));
    }

    void midnightMovesTheYearOn()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        const auto julyButton = [screen] {
            return card(screen, QStringLiteral("2026-07"))->findChild<VessaButton *>(QStringLiteral("annual-month-2026-07"));
        };
        QVERIFY(!julyButton()->isEnabled());

        // The clock moves past midnight into 1 July, Prague time.
        f.app.clock.setNow(pragueAt(QStringLiteral("2026-07-01 00:30")));
        // The day tick is checked by hand, so the screen notices the new day right away.
        screen->dayTick()->check();
        QApplication::processEvents();
        QVERIFY(julyButton()->isEnabled());
        QCOMPARE(card(screen, QStringLiteral("2026-07"))->findChild<VessaStatusBadge *>()->content()->text(),
                 QStringLiteral("Neúplná historie"));
        // The year so far now ends with 1 July.
        const OptionalMovementRequest request = openUncategorisedExpenses(f, screen);
        QVERIFY(request);
        // The year so far now ends at the last second of 1 July, the new today.
        QCOMPARE(request->filter.through, pragueDay("2026-07-02").addingSeconds(-1));
    }

    void withoutAStatementOrAReport()
    {
        // With no history period the fixture skips the sync, so nothing is stored and the screen
        // shows its empty state, though the year picker stays.
        reportui::Fixture f(std::nullopt);
        AnnualReportScreen *screen = annual(f);
        QVERIFY(visible(screen->emptyState()));
        QVERIFY(!visible(screen->reportContent()));
        QVERIFY(visible(screen->yearPicker()));
        // Once a sync has run, the content replaces the empty state on the same screen.
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        QApplication::processEvents();
        QVERIFY(!visible(screen->emptyState()));
        QVERIFY(visible(screen->reportContent()));

        // A year the calendar cannot start: the heading and the banner alone.
        AnnualReportScreen *none = annual(f, 1850);
        QVERIFY(!visible(none->emptyState()));
        QVERIFY(!visible(none->reportContent()));
        QVERIFY(visible(none->frame()->statusLine()));
    }

    void privacyMasksTheWholeScreen()
    {
        reportui::Fixture f;
        AnnualReportScreen *screen = annual(f);
        // Turning privacy on is enough; the screen follows the shared preference.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        QVERIFY(screen->privacyCover()->isMasking());
        QVERIFY(!screen->privacyCover()->canDismiss());
        // The cover masks the whole frame, not single cards, and cannot be dismissed.
        QCOMPARE(screen->privacyCover()->content(), screen->frame());
    }

    void looks_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QSize>("size");
        QTest::newRow("this year") << 2026 << QSize(1440, 900);
        QTest::newRow("this year, smaller window") << 2026 << QSize(1280, 800);
        QTest::newRow("last year") << 2025 << QSize(1440, 900);
    }
    void looks()
    {
        QFETCH(int, year);
        QFETCH(QSize, size);
        // Twelve months of history, so the services list is not empty and the screenshots show it.
        reportui::Fixture f(HistoryImportPeriod::twelveMonths);
        AnnualReportScreen *screen = annual(f, year);
        f.host.resize(size);
        QVERIFY(!screen->model().services().isEmpty());
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            for (QLabel *label : screen->reportContent()->findChildren<QLabel *>()) {
                // Word-wrapped labels must be at least as tall as their text needs at their width;
                // the others must be at least as wide as their size hint.
                if (label->isVisibleTo(&f.host) && label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
                else if (label->isVisibleTo(&f.host))
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            }
            // Screenshot names join year, window width and look, e.g. "2026-1440-" followed by the
            // look.
            const QString name = QStringLiteral("%1-%2-%3").arg(year).arg(size.width()).arg(look);
            test::saveScreenshot(&f.host, QStringLiteral("annual-report-") + name);
            test::saveScreenshot(screen->reportContent(), QStringLiteral("annual-report-cards-") + name);
        });
    }
};

QTEST_MAIN(AnnualReportScreenTest)
#include "tst_annual_report_screen.moc"
