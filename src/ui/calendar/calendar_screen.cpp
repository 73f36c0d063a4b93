/*
 * Builds the calendar screen: a filter row, a demo toggle, a month card with a 42-cell day grid
 * and a year picker, a list card of the day's or week's reminders, an about section and a template
 * warning. All data comes from CalendarScreenModel. User actions go to the model's setters, and
 * the model's change signals rebuild the grid, the list or the header. The two cards sit side by
 * side or stacked, depending on the width against a threshold scaled by the text size. A row click
 * asks the model for a preview, and followPreview() then opens at most one CalendarExportPreview
 * and tells the model when it closes. Model refreshes pass through RefreshWhenShown.
 */
#include "ui/calendar/calendar_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/calendar/calendar_export_service.h"
#include "core/calendar/calendar_screen_model.h"
#include "core/kit/prague_day_tick.h"
#include "platform/clock.h"
#include "ui/calendar/calendar_day_button.h"
#include "ui/calendar/calendar_export_preview.h"
#include "ui/calendar/calendar_reminder_row.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Point sizes for the screen's title, body, heading and small texts.
constexpr qreal calendarTitleSize = 26;
constexpr qreal calendarBodySize = 14;
constexpr qreal calendarHeadingSize = 16;
constexpr qreal calendarSmallSize = 12;
// Shared by the day grid and the weekday row, so the weekday names line up over the columns.
constexpr int gridSpacing = 8;

// A filled circle in a theme colour: the legend's mark.
class LegendDot final : public QWidget {
public:
    // The dot is fixed at 5 by 5 pixels and painted as a filled circle in the given theme colour.
    LegendDot(VessaTheme::Token color) : m_color(color) { setFixedSize(5, 5); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::color(m_color));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    VessaTheme::Token m_color;
};

// Builds one legend entry: a dot, then a muted label that does not wrap.
QWidget *legend(const QString &title, VessaTheme::Token color)
{
    auto *entry = new QWidget;
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new LegendDot(color), 0, Qt::AlignVCenter);
    QLabel *label = vessaLabel(title, calendarSmallSize, VessaTheme::Token::Muted);
    label->setWordWrap(false);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return entry;
}

// Builds a button with only a symbol; the label serves as its tooltip and accessible name.
VessaButton *monthStep(const QString &label, const QString &symbol, const QString &identifier)
{
    auto *button = new VessaButton;
    button->setSymbol(symbol);
    button->setToolTip(label);
    vessaSetIdentifier(button, identifier, label);
    return button;
}

// The planning is moved in only when one is given; otherwise the Sources default stays. Sync,
// exports and clock come straight from the environment.
CalendarScreenModel::Sources calendarSources(const ViewEnvironment &environment,
                                             std::optional<CalendarScreenModel::Planning> planning)
{
    CalendarScreenModel::Sources sources;
    if (planning)
        sources.planning = std::move(*planning);
    sources.sync = environment.sync;
    sources.exports = environment.calendarExport;
    sources.clock = environment.clock;
    return sources;
}

} // namespace

CalendarScreen::CalendarScreen(const ViewEnvironment &environment, QWidget *parent,
                               std::optional<CalendarScreenModel::Planning> planning)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new CalendarScreenModel(calendarSources(environment, std::move(planning)), this))
    , m_frame(new ScreenFrame(DashboardSection::Calendar, subtitle))
    , m_badge(new DemoBadge)
    , m_local(vessaLabel(localNote, calendarSmallSize, VessaTheme::Token::SecondaryText))
    , m_demoToggle(new QCheckBox(demoToggleText))
    , m_cards(new QWidget)
    , m_cardsLayout(new QBoxLayout(QBoxLayout::TopToBottom, m_cards))
    , m_warning(new VessaSymbolLabel(templateWarning, QStringLiteral("exclamationmark.triangle.fill"),
                                     VessaTheme::Token::Warning, QFont::Normal))
{
    vessaSetIdentifier(this, QStringLiteral("screen-calendar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    m_local->setWordWrap(false);
    vessaSetIdentifier(m_local, QStringLiteral("calendar-local-note"), localNote);
    m_frame->addAccessory(m_badge);
    m_frame->addAccessory(m_local);

    m_frame->addContent(buildFilterRow());
    VessaTextPreferences::bindFont(m_demoToggle, calendarSmallSize);
    vessaSetIdentifier(m_demoToggle, QStringLiteral("calendar-demo-toggle"), demoToggleText);
    // The toggle writes straight to the model. refreshHeader() blocks the toggle's signals when it
    // writes the model's value back, so that write does not loop.
    connect(m_demoToggle, &QCheckBox::toggled, m_model, &CalendarScreenModel::setShowDemoRenewals);
    m_frame->addContent(m_demoToggle);
    m_frame->contentLayout()->setAlignment(m_demoToggle, Qt::AlignLeft);

    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(cardSpacing);
    // Both cards stretch equally and align to the top; applyLayout() sets the direction that puts
    // them side by side or stacked.
    m_cardsLayout->addWidget(buildMonthCard(), 1, Qt::AlignTop);
    m_cardsLayout->addWidget(buildListCard(), 1, Qt::AlignTop);
    // Privacy hides the list; the grid shows no amounts and stays.
    m_listCover = vessaSensitive(m_listCard, false);
    m_frame->addContent(m_cards);
    m_frame->addContent(buildAbout());
    VessaTextPreferences::bindFont(m_warning->label(), calendarBodySize);
    vessaSetIdentifier(m_warning, QStringLiteral("calendar-template-warning"), templateWarning);
    m_warning->hide();
    m_frame->addContent(m_warning);

    // A new selection or a new set of reminders changes both the grid's cells and the listed
    // range.
    connect(m_model, &CalendarScreenModel::selectionChanged, this, [this] {
        refreshGrid();
        refreshList();
    });
    connect(m_model, &CalendarScreenModel::remindersChanged, this, [this] {
        refreshGrid();
        refreshList();
    });
    // Switching between day and week changes only the list.
    connect(m_model, &CalendarScreenModel::showingWeekChanged, this, &CalendarScreen::refreshList);
    connect(m_model, &CalendarScreenModel::filterChanged, this, [this] {
        const std::optional<CalendarReminder::Kind> kind = m_model->filter();
        // Maps no kind to 0, Subscription to 1 and any other kind to 2, the reverse of the mapping
        // in buildFilterRow().
        m_filter->setCurrentIndex(!kind ? 0 : *kind == CalendarReminder::Kind::Subscription ? 1 : 2);
    });
    connect(m_model, &CalendarScreenModel::showDemoRenewalsChanged, this, &CalendarScreen::refreshHeader);
    connect(m_model, &CalendarScreenModel::templateFailedChanged, this,
            [this] { m_warning->setVisible(m_model->templateFailed()); });
    connect(m_model, &CalendarScreenModel::previewChanged, this, &CalendarScreen::followPreview);
    // A new day moves today's cell, so the grid is rebuilt.
    connect(m_model->dayTick(), &PragueDayTick::dayChanged, this, &CalendarScreen::refreshGrid);
    connect(environment.sync, &VurSyncService::accountChanged, this, &CalendarScreen::refreshHeader);
    if (environment.calendarExport)
        connect(environment.calendarExport, &CalendarExportService::suggestionsEnabledChanged, this,
                &CalendarScreen::refreshList);
    // The wide threshold scales with the text size, so a size change can switch the card
    // direction.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &CalendarScreen::applyLayout);

    // The plan runs over the whole history on a worker; while another screen is shown it waits.
    m_gate = new RefreshWhenShown(this, [this] { m_model->refresh(); });
    // The model's own refresh requests also go through the gate, so they too wait until the screen
    // is shown.
    m_model->setRefreshScheduler([gate = m_gate] { gate->request(); });
    refreshHeader();
    refreshGrid();
    refreshList();
    applyLayout();
    // Templates load only after every connection exists, so a failure reaches the warning label.
    m_model->loadTemplates();
}

CalendarExportPreview *CalendarScreen::preview() const
{
    return m_sheet;
}

bool CalendarScreen::isWide() const
{
    // Reports the direction that applyLayout() last set.
    return m_cardsLayout->direction() == QBoxLayout::LeftToRight;
}

void CalendarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void CalendarScreen::applyLayout()
{
    // The threshold is wideWidth scaled by the text preference, so at larger text the cards stack
    // at a greater width. The direction is set only when it changes, which avoids a relayout on
    // every resize.
    const bool wide = width() >= VessaTextPreferences::shared().scaled(wideWidth);
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_cardsLayout->direction() != direction)
        m_cardsLayout->setDirection(direction);
}

QWidget *CalendarScreen::buildFilterRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The segment order all, subscription, tax is the order that both index mappings assume.
    m_filter = new VessaSegmentedControl(
        {QStringLiteral("Vše"), QStringLiteral("Předplatné"), QStringLiteral("Daně a odvody")},
        {QStringLiteral("all"), QStringLiteral("subscription"), QStringLiteral("tax")},
        QStringLiteral("calendar-filter"), QStringLiteral("Zobraz připomínky"));
    m_filter->setMaximumWidth(360);
    connect(m_filter, &VessaSegmentedControl::currentIndexChanged, this, [this](int index) {
        // Any index other than 0 or 1 selects Tax.
        m_model->setFilter(index == 0   ? std::nullopt
                           : index == 1 ? std::optional(CalendarReminder::Kind::Subscription)
                                        : std::optional(CalendarReminder::Kind::Tax));
    });
    layout->addWidget(m_filter, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    auto *today = new VessaButton(QStringLiteral("Dnes"));
    vessaSetIdentifier(today, QStringLiteral("calendar-today"), today->text());
    // Selects the clock's current time; this reads the clock without a null check.
    connect(today, &QAbstractButton::clicked, this, [this] { m_model->select(m_environment.clock->now()); });
    layout->addWidget(today, 0, Qt::AlignVCenter);
    return row;
}

VessaCard *CalendarScreen::buildMonthCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *monthRow = new QHBoxLayout;
    monthRow->setSpacing(12);
    VessaButton *previous = monthStep(QStringLiteral("Předchozí měsíc"), QStringLiteral("chevron.left"),
                                      QStringLiteral("calendar-previous-month"));
    connect(previous, &QAbstractButton::clicked, this, [this] { m_model->changeMonth(-1); });
    monthRow->addWidget(previous, 0, Qt::AlignVCenter);
    m_monthTitle = vessaLabel(QString(), calendarTitleSize, VessaTheme::Token::Text, QFont::Bold);
    m_monthTitle->setWordWrap(false);
    m_monthTitle->setObjectName(QStringLiteral("calendar-month-title"));
    monthRow->addWidget(m_monthTitle, 0, Qt::AlignVCenter);
    monthRow->addStretch(1);
    m_year = new QComboBox;
    m_year->setFixedWidth(85);
    vessaSetIdentifier(m_year, QStringLiteral("calendar-year"), QStringLiteral("Rok šablony"));
    // activated fires only on a user's pick, not when refreshGrid() refills the list.
    connect(m_year, &QComboBox::activated, this,
            [this](int index) { m_model->setYear(m_year->itemData(index).toInt()); });
    monthRow->addWidget(m_year, 0, Qt::AlignVCenter);
    VessaButton *next =
        monthStep(QStringLiteral("Další měsíc"), QStringLiteral("chevron.right"), QStringLiteral("calendar-next-month"));
    connect(next, &QAbstractButton::clicked, this, [this] { m_model->changeMonth(1); });
    monthRow->addWidget(next, 0, Qt::AlignVCenter);
    column->addLayout(monthRow);

    column->addWidget(new CalendarWeekdayRow(gridSpacing));
    auto *grid = new QGridLayout;
    grid->setSpacing(gridSpacing);
    // 42 cells make six weeks of seven days: i / 7 is the row and i % 7 the column, so cell 15
    // sits in row 2, column 1.
    for (int i = 0; i < 42; ++i) {
        auto *day = new CalendarDayButton;
        day->setObjectName(QStringLiteral("calendar-day-%1").arg(i));
        // The day is read from the button's cell when it is clicked, so it follows every later
        // setCell().
        connect(day, &QAbstractButton::clicked, this, [this, day] { m_model->select(day->cell().day); });
        grid->addWidget(day, i / 7, i % 7);
        m_days[i] = day;
    }
    // Equal stretch keeps all seven columns the same width.
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    auto *legendRow = new QHBoxLayout;
    legendRow->setSpacing(16);
    legendRow->addWidget(legend(QStringLiteral("Předplatné"), VessaTheme::Token::Info));
    legendRow->addWidget(legend(QStringLiteral("Daně a odvody"), VessaTheme::Token::Warning));
    legendRow->addStretch(1);
    column->addLayout(legendRow);

    m_monthCard = vessaCard(content);
    m_monthCard->setObjectName(QStringLiteral("calendar-month-card"));
    return m_monthCard;
}

VessaCard *CalendarScreen::buildListCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *headingRow = new QHBoxLayout;
    QLabel *heading = vessaLabel(listHeading, calendarHeadingSize, VessaTheme::Token::Text, QFont::DemiBold);
    heading->setWordWrap(false);
    headingRow->addWidget(heading, 0, Qt::AlignVCenter);
    headingRow->addSpacing(4);
    headingRow->addStretch(1);
    m_rangePicker = new VessaSegmentedControl({QStringLiteral("Den"), QStringLiteral("Týden")},
                                              {QStringLiteral("day"), QStringLiteral("week")},
                                              QStringLiteral("calendar-range"), QStringLiteral("Rozsah seznamu"));
    m_rangePicker->setFixedWidth(115);
    // The starting segment comes from the model; refreshList() keeps it in step afterwards.
    m_rangePicker->setCurrentIndex(m_model->showingWeek() ? 1 : 0);
    connect(m_rangePicker, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { m_model->setShowingWeek(index == 1); });
    headingRow->addWidget(m_rangePicker, 0, Qt::AlignVCenter);
    column->addLayout(headingRow);

    m_range = vessaLabel(QString(), calendarBodySize, VessaTheme::Token::Muted);
    m_range->setObjectName(QStringLiteral("calendar-range-text"));
    column->addWidget(m_range);

    // m_rows holds a single list widget, which refreshList() replaces on each call.
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);

    m_tip = new VessaSymbolLabel(tipText, QStringLiteral("calendar.badge.plus"), VessaTheme::Token::Info,
                                 QFont::Normal);
    vessaSetIdentifier(m_tip, QStringLiteral("calendar-tip"), tipText);
    column->addWidget(m_tip);
    column->addWidget(vessaLabel(closingText, calendarSmallSize, VessaTheme::Token::Muted));

    m_listCard = vessaCard(content);
    m_listCard->setObjectName(QStringLiteral("calendar-list-card"));
    return m_listCard;
}

QWidget *CalendarScreen::buildAbout()
{
    auto *group = new VessaDisclosureGroup(QStringLiteral("O připomínkách"), calendarSmallSize,
                                           VessaTheme::Token::Muted);
    auto *texts = new QWidget;
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(vessaLabel(
        QStringLiteral("Dny v šabloně OSVČ jsou orientační kontrolní dny, ne zákonné lhůty. Ověř si, co se tě týká a "
                       "kdy to máš splnit. Částku si doplníš sám."),
        calendarSmallSize, VessaTheme::Token::Muted));
    column->addWidget(vessaLabel(
        QStringLiteral("Odhad obnovy vychází ze dvou podobných měsíčních plateb nebo z intervalu, který vybereš u "
                       "potvrzeného předplatného. Pozastavené a ukončené služby vynecháváme. Obnovu si ověř u "
                       "služby; odhad může být i po termínu. Změna stavu sama neupraví dříve exportované události "
                       "v Kalendáři."),
        calendarSmallSize, VessaTheme::Token::Muted));
    group->setContent(texts);
    VessaCard *card = vessaCard(group);
    card->setObjectName(QStringLiteral("calendar-about"));
    return card;
}

void CalendarScreen::refreshHeader()
{
    // The demo badge and the local note are never shown together.
    const bool demo = m_model->includesDemo();
    m_badge->setVisible(demo);
    m_local->setVisible(!demo);
    m_demoToggle->setVisible(m_model->hasBankAccount());
    // The blocker keeps the write-back from emitting toggled and calling setShowDemoRenewals()
    // again.
    const QSignalBlocker blocker(m_demoToggle);
    m_demoToggle->setChecked(m_model->showDemoRenewals());
}

void CalendarScreen::refreshGrid()
{
    // One cell per button, in the same order as m_days.
    const std::array<CalendarDayCell, 42> cells = m_model->days();
    for (int i = 0; i < 42; ++i)
        m_days[i]->setCell(cells[i]);
    m_monthTitle->setText(m_model->monthTitle());
    // The combo box is silenced while it is cleared and refilled.
    const QSignalBlocker blocker(m_year);
    m_year->clear();
    // Plain numbers: a year is no amount, so it has no digit grouping.
    for (int year : m_model->years())
        m_year->addItem(QString::number(year), year);
    // If the model's year is not among the listed years, findData gives -1 and the combo shows no
    // year.
    m_year->setCurrentIndex(m_year->findData(m_model->year()));
}

void CalendarScreen::refreshList()
{
    m_range->setText(m_model->rangeText());
    {
        // The blocker keeps the sync from calling setShowingWeek() back.
        const QSignalBlocker blocker(m_rangePicker);
        m_rangePicker->setCurrentIndex(m_model->showingWeek() ? 1 : 0);
    }
    // The old rows may hold the sender of what asked for this.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once so the old rows vanish before the new list appears, even though they
            // are deleted only later.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Built while not yet shown, so a week of a hundred rows is shown in one pass instead
    // of one queued show and relayout per row.
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QList<CalendarReminder> rows = m_model->upcoming();
    // The empty state carries a button that asks the model to show all reminders.
    if (m_model->showsEmptyList()) {
        auto *showAll = new VessaPrimaryButton(showAllTitle);
        vessaSetIdentifier(showAll, QStringLiteral("calendar-show-all"), showAllTitle);
        connect(showAll, &QAbstractButton::clicked, m_model, &CalendarScreenModel::showAll);
        auto *empty = new VessaEmptyState(QStringLiteral("calendar"), emptyMessage, emptyTitle,
                                          VessaTheme::Token::Steel, 220, {showAll});
        empty->setObjectName(QStringLiteral("calendar-empty"));
        layout->addWidget(empty);
    }
    for (const CalendarReminder &reminder : rows) {
        auto *row = new CalendarReminderRow(reminder, m_model->exported(reminder));
        row->setToolTip(rowTooltip);
        row->setObjectName(QStringLiteral("calendar-reminder"));
        // Every row except the last gets a divider, as between the rows of a card.
        row->setShowsDivider(!CalendarScreenModel::isLastRow(rows, reminder));
        // The reminder is captured by copy. With the model as context, the connection ends if the
        // model is gone.
        connect(row, &QAbstractButton::clicked, m_model, [model = m_model, reminder] { model->openPreview(reminder); });
        layout->addWidget(row);
    }
    // The finished list joins the layout in one step.
    m_rowsLayout->addWidget(list);
    m_tip->setVisible(m_model->showsTip());
}

void CalendarScreen::followPreview()
{
    const std::optional<CalendarReminder> &reminder = m_model->preview();
    // Nothing opens while there is no preview, and a new preview is ignored while m_sheet is set.
    if (!reminder || m_sheet)
        return;
    m_sheet = new CalendarExportPreview(m_environment, *reminder, this);
    // However the sheet ends (its button, Esc, the privacy cover), the reminder is dropped.
    connect(m_sheet, &QDialog::finished, m_model, &CalendarScreenModel::closePreview);
    // A sheet that is destroyed without finishing still clears the model's preview, so
    // closePreview() can be called twice for one sheet.
    connect(m_sheet, &QObject::destroyed, m_model, &CalendarScreenModel::closePreview);
    // open() shows the sheet and returns at once; the sheet's end reaches the model through the
    // two connections above.
    m_sheet->open();
}

} // namespace zorvik
