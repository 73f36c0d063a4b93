/*
 * Declares the calendar screen widget, which places a month grid of day buttons and a list card
 * for the chosen day or week in a row of cards and opens an export preview for a single reminder.
 * A CalendarScreenModel holds the calendar state. The private build helpers create the filter row,
 * the two cards and the about section. The refresh methods redraw the header, the grid and the
 * list, and applyLayout arranges the cards. The public accessors expose the built widgets and the
 * model so that callers can reach them directly.
 */
#pragma once

#include "core/calendar/calendar_reminder.h"
#include "core/calendar/calendar_screen_model.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {

class CalendarDayButton;
class CalendarExportPreview;
class DemoBadge;
class RefreshWhenShown;
class ScreenFrame;
class VessaButton;
class VessaCard;
class VessaSegmentedControl;
class VessaSensitive;
class VessaSymbolLabel;

// The calendar section: a month grid with the reminders' dots beside the list of the
// selected day or week, from which one reminder at a time is previewed and exported.
class CalendarScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideWidth = 900; // at the standard text size
    static constexpr int cardSpacing = 20;

    // The user-visible texts are public static members, so the widgets that show them and any
    // caller that compares against them read the same string.
    static inline const QString subtitle = QStringLiteral("Obnovy a kontrolní dny na jednom místě.");
    static inline const QString localNote = QStringLiteral("Šablony a odhady · lokálně");
    static inline const QString demoToggleText = QStringLiteral("Ukázkové obnovy předplatného");
    static inline const QString listHeading = QStringLiteral("Na co nezapomenout");
    static inline const QString emptyTitle = QStringLiteral("Tady máš zatím volno");
    static inline const QString emptyMessage = QStringLiteral("Vyber jiný den nebo si obnov celý seznam.");
    static inline const QString showAllTitle = QStringLiteral("Zobrazit vše");
    static inline const QString rowTooltip = QStringLiteral("Zkontroluj připomínku a přidej ji do Kalendáře");
    static inline const QString tipText =
        QStringLiteral("Tip: vyber připomínku a přidej si ji do Kalendáře. Nic se nepřidává automaticky.");
    static inline const QString closingText =
        QStringLiteral("Do Kalendáře posíláš jen vybranou připomínku. Bankovní údaje zůstávají mimo ni.");
    static inline const QString templateWarning = QStringLiteral(
        "Šablony se nepodařilo načíst. Zkus Zorvik znovu otevřít; ukázky předplatného zůstávají dostupné.");

    // `planning` says where reminders come from; tests bring their own.
    CalendarScreen(const ViewEnvironment &environment, QWidget *parent = nullptr,
                   std::optional<CalendarScreenModel::Planning> planning = std::nullopt);

    CalendarScreenModel *model() const { return m_model; }
    bool isWide() const;
    VessaCard *monthCard() const { return m_monthCard; }
    VessaCard *listCard() const { return m_listCard; }
    VessaSensitive *listCover() const { return m_listCover; }
    // There are six weeks of seven days, which is enough for any month. For example, a 31-day
    // month that starts on the last weekday fills 6 + 31 = 37 cells, which still fits within the
    // 42.
    const std::array<CalendarDayButton *, 42> &dayButtons() const { return m_days; }
    QLabel *monthTitle() const { return m_monthTitle; }
    QComboBox *yearPicker() const { return m_year; }
    QLabel *rangeLabel() const { return m_range; }
    QWidget *listRows() const { return m_rows; }
    VessaSymbolLabel *tip() const { return m_tip; }
    QCheckBox *demoToggle() const { return m_demoToggle; }
    DemoBadge *demoBadge() const { return m_badge; }
    QLabel *localLabel() const { return m_local; }
    VessaSymbolLabel *warning() const { return m_warning; }
    VessaSegmentedControl *filterPicker() const { return m_filter; }
    VessaSegmentedControl *rangePicker() const { return m_rangePicker; }
    // This accessor is defined out of line because it reads the QPointer m_sheet, which becomes
    // null once the preview widget is destroyed.
    CalendarExportPreview *preview() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilterRow();
    VessaCard *buildMonthCard();
    VessaCard *buildListCard();
    QWidget *buildAbout();
    void applyLayout();
    void refreshHeader();
    void refreshGrid();
    void refreshList();
    void followPreview();

    // The environment is held by value, as a copy, rather than as a reference to the caller's
    // object.
    ViewEnvironment m_environment;
    CalendarScreenModel *m_model;
    RefreshWhenShown *m_gate;
    ScreenFrame *m_frame;
    DemoBadge *m_badge;
    QLabel *m_local;
    VessaSegmentedControl *m_filter = nullptr;
    QCheckBox *m_demoToggle;
    QWidget *m_cards;
    QBoxLayout *m_cardsLayout;
    // These pointers default to null, so an accessor returns null rather than an indeterminate
    // value if it is read before its widget is built.
    VessaCard *m_monthCard = nullptr;
    VessaCard *m_listCard = nullptr;
    VessaSensitive *m_listCover = nullptr;
    // The empty braces value-initialise the array, so all 42 entries start as null pointers.
    std::array<CalendarDayButton *, 42> m_days{};
    QLabel *m_monthTitle = nullptr;
    QComboBox *m_year = nullptr;
    VessaSegmentedControl *m_rangePicker = nullptr;
    QLabel *m_range = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    VessaSymbolLabel *m_tip = nullptr;
    VessaSymbolLabel *m_warning;
    // This is a QPointer, so a preview that has been closed and deleted leaves it null instead of
    // dangling.
    QPointer<CalendarExportPreview> m_sheet;
};

} // namespace zorvik
