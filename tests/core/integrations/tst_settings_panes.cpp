/*
 * Checks the tables and text behind the settings window: which cards each pane holds and in what
 * order, and that every card belongs to exactly one pane. It also checks the version line, the
 * three public addresses, and the calendar status text together with whether a folder can be
 * opened. Most checks are data-driven: a _data slot fills rows that the matching slot fetches and
 * compares.
 */
#include <QTest>

#include "core/integrations/calendar_settings_status.h"
#include "core/integrations/settings_pane_table.h"
#include "core/integrations/zorvik_public_info.h"

using namespace zorvik;

using CardList = QList<SettingsPaneCard>;

class SettingsPanesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row lists a pane's cards in display order with a flag per card; QCOMPARE on whole lists
    // checks order, flags and count together, so adding, moving or reflagging a card means
    // changing its row.
    void eachPaneHoldsItsCardsInOrder_data()
    {
        QTest::addColumn<SettingsPane>("pane");
        QTest::addColumn<CardList>("cards");
        using C = SettingsCard;
        QTest::newRow("accounts") << SettingsPane::Accounts
                                  << CardList{{C::Account, true},
                                              {C::TokenConnection, true},
                                              {C::TransferAccounts, true},
                                              {C::TaxSummary, false}};
        QTest::newRow("synchronization") << SettingsPane::Synchronization << CardList{{C::Synchronization, false}};
        QTest::newRow("data") << SettingsPane::Data
                              << CardList{{C::AutomaticBackup, true}, {C::Backup, true}, {C::LocalData, true}};
        QTest::newRow("notifications") << SettingsPane::Notifications
                                       << CardList{{C::Notifications, false}, {C::Calendar, false}};
        QTest::newRow("appearance") << SettingsPane::Appearance
                                    << CardList{{C::Appearance, false}, {C::Keyboard, false}};
        QTest::newRow("integrations") << SettingsPane::Integrations << CardList{{C::Ecosystem, false}};
    }
    void eachPaneHoldsItsCardsInOrder()
    {
        QFETCH(SettingsPane, pane);
        QFETCH(CardList, cards);
        QCOMPARE(SettingsPaneTable::cards(pane), cards);
    }

    void everyCardHasExactlyOnePane()
    {
        QHash<SettingsCard, int> seen;
        for (SettingsPane pane : allSettingsPanes())
            for (const SettingsPaneCard &entry : SettingsPaneTable::cards(pane))
                ++seen[entry.card];
        // Walks every SettingsCard value from 0 up to Ecosystem, so it relies on Ecosystem being
        // last and the values being contiguous; a card missing from every pane reads 0 from seen,
        // and a card listed twice reads 2, so both fail.
        for (int card = 0; card <= int(SettingsCard::Ecosystem); ++card)
            QCOMPARE(seen.value(SettingsCard(card)), 1);
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("both known") << "1.4" << "27" << "Verze 1.4 (27)";
        // A missing version or build shows as a dash in its place rather than being left out, so
        // the line keeps its shape.
        QTest::newRow("both missing") << QString() << QString() << "Verze — (—)";
        QTest::newRow("no build") << "0.1.0" << QString() << "Verze 0.1.0 (—)";
    }
    void versionLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, line);
        QCOMPARE(ZorvikPublicInfo::versionLine(version, build), line);
    }

    void theThreeAddressesLiveOnTheProductHost_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("address");
        QTest::newRow("website") << ZorvikPublicInfo::website() << "https://brennholt.cz/aplikace/zorvik";
        QTest::newRow("support") << ZorvikPublicInfo::support() << "https://brennholt.cz/aplikace/zorvik/podpora";
        QTest::newRow("privacy") << ZorvikPublicInfo::privacyPolicy() << "https://brennholt.cz/aplikace/zorvik/soukromi";
    }
    void theThreeAddressesLiveOnTheProductHost()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, address);
        // Each address must parse as a valid URL and print back exactly as the expected text.
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(), address);
    }

    void calendarStatusNamesWhereEventsGo_data()
    {
        QTest::addColumn<CalendarBackendKind>("kind");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("folder");
        // For the desktop calendar, the text names no file path and no folder is offered.
        QTest::newRow("desktop calendar")
            << CalendarBackendKind::DesktopCalendar << false
            << "Kalendář: události ukládáme do samostatného kalendáře Zorvik v kalendáři počítače." << false;
        QTest::newRow("file") << CalendarBackendKind::File << true
                              << "Kalendář: kalendář Zorvik je soubor /home/jana/.local/share/Zorvik/zorvik.ics. "
                                 "Přidej si ho jednou do své kalendářové aplikace."
                              << true;
        // Before the first export there is neither a file to add nor a folder to open.
        QTest::newRow("file not made yet")
            << CalendarBackendKind::File << false
            << "Kalendář: kalendář Zorvik vznikne jako soubor /home/jana/.local/share/Zorvik/zorvik.ics při prvním "
               "přidání události. Pak si ho jednou přidej do své kalendářové aplikace."
            << false;
    }
    void calendarStatusNamesWhereEventsGo()
    {
        QFETCH(CalendarBackendKind, kind);
        QFETCH(bool, fileExists);
        QFETCH(QString, text);
        QFETCH(bool, folder);
        // Every row passes the same path, and the File texts embed it, so the row strings and this
        // argument must change together.
        QCOMPARE(CalendarSettingsStatus::text(kind, QStringLiteral("/home/jana/.local/share/Zorvik/zorvik.ics"),
                                              fileExists),
                 text);
        // Among these rows, a folder is offered only for the File backend once the file exists.
        QCOMPARE(CalendarSettingsStatus::offersFolder(kind, fileExists), folder);
    }
};

QTEST_GUILESS_MAIN(SettingsPanesTest)
#include "tst_settings_panes.moc"
