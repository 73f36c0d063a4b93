/*
 * Shows the account's subscriptions: heading buttons, a sync status line, controls (a section
 * picker shown as segments or as a menu, a search field and a missing-cadence shortcut) and a list
 * with a price notice, a costs card, three empty states, a paged stack of rows and a summary.
 * SubscriptionsScreenModel holds all state. refresh feeds it from the sync service and the
 * workspace settings, and showModel writes everything the model says back into the widgets, so
 * each user input sets the model and then calls showModel. Change signals pass through
 * scheduleRefresh, which merges them into one deferred request to the RefreshWhenShown gate. Rows
 * are built a page at a time and kept by entry id across redraws; a row opens
 * SubscriptionServiceDetail, one sheet at a time.
 */
#include "ui/subscriptions/subscriptions_screen.h"

#include "core/accounts/sync_status_text.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "ui/accounts/history_import_button.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_row_stack.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/subscriptions/subscription_costs_card.h"
#include "ui/subscriptions/subscription_labels.h"
#include "ui/subscriptions/subscription_list_row.h"
#include "ui/subscriptions/subscription_service_detail.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// One height is passed to all three empty states.
constexpr qreal emptyHeight = 148;

// The price notice's soft warning ground.
class NoticeFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints the background itself: a rounded rectangle with a radius of 12 in the WarningSoft
    // color, over the whole widget. The color is read at each paint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::color(VessaTheme::Token::WarningSoft));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The layout comes back through the out-parameter so the caller can fill the returned widget.
QWidget *column(int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

} // namespace

// m_scope records the account scope that the shown data belongs to; accountMaybeChanged compares
// against it. The widgets are built before the connections and the first refresh, because the
// handlers use them.
SubscriptionsScreen::SubscriptionsScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_scope(environment.sync->subscriptionScope())
{
    vessaSetIdentifier(this, QStringLiteral("screen-subscriptions"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::Subscriptions, QStringLiteral("Služby a platby z historie tohoto účtu"));
    // A narrow window or large text puts the actions on a row under the heading.
    m_frame->wrapAccessoriesUnderHeading();
    root->addWidget(m_frame);
    m_frame->contentLayout()->setSpacing(12);
    buildHeading();
    m_frame->setStatusLine(new SyncStatusBanner(environment, true));
    m_frame->addContent(buildControls());
    m_frame->addContent(buildList());
    m_frame->contentLayout()->addStretch(1);
    // Masked in their places: covered from the first paint, and adopted once.
    vessaSensitive(m_controls, false);
    vessaSensitive(m_list, false);

    VurSyncService *sync = environment.sync;
    // Signals go to this gate through scheduleRefresh; only the constructor calls refresh
    // directly.
    m_gate = new RefreshWhenShown(this, [this] { refresh(); });
    m_day = new PragueDayTick([clock = environment.clock] { return clock->now(); }, this);
    // A new Prague day schedules a refresh, and updateRows then rebuilds rows made on the earlier
    // day.
    connect(m_day, &PragueDayTick::dayChanged, this, &SubscriptionsScreen::scheduleRefresh);
    connect(sync, &VurSyncService::subscriptionValuesChanged, this, &SubscriptionsScreen::scheduleRefresh);
    connect(sync, &VurSyncService::accountChanged, this, &SubscriptionsScreen::scheduleRefresh);
    // Compared a turn later: choosing the shown account again reloads its history, and
    // the scope passes through "demo" on the way.
    connect(sync, &VurSyncService::storedHistoryChanged, this,
            [this] { QTimer::singleShot(0, this, &SubscriptionsScreen::accountMaybeChanged); });
    // This handler needs m_importButton, so buildHeading must already have run.
    connect(sync, &VurSyncService::hasTokenChanged, this,
            [this] { m_importButton->setVisible(m_environment.sync->hasToken()); });
    // The workspace is optional. Its settings supply the reviewed set that refresh passes to the
    // model.
    if (environment.workspace)
        connect(environment.workspace, &AccountWorkspace::settingsChanged, this, &SubscriptionsScreen::scheduleRefresh);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &SubscriptionsScreen::scheduleRefresh);
    // Both the value and the range of the scroll bar matter: the range changes as new rows are
    // laid out, so a viewport that is still not covered keeps asking for pages.
    if (QScrollArea *scroll = m_frame->scrollArea()) {
        connect(scroll->verticalScrollBar(), &QAbstractSlider::valueChanged, this, &SubscriptionsScreen::fillViewport);
        connect(scroll->verticalScrollBar(), &QAbstractSlider::rangeChanged, this, &SubscriptionsScreen::fillViewport);
    }
    // The first refresh runs at once, so the screen has its content before the first paint.
    refresh();
}

void SubscriptionsScreen::buildHeading()
{
    m_importButton = new HistoryImportButton(m_environment);
    vessaSetShown(m_importButton, m_environment.sync->hasToken());
    m_frame->addAccessory(m_importButton);
    m_info = new VessaButton;
    m_info->setSymbol(QStringLiteral("info"));
    m_info->setToolTip(QStringLiteral("Jak rozpoznáváme služby a počítáme odhady"));
    vessaSetIdentifier(m_info, QStringLiteral("subscriptions-explanation"), QStringLiteral("O službách a výpočtech"));
    connect(m_info, &QAbstractButton::clicked, this, &SubscriptionsScreen::toggleExplanation);
    m_frame->addAccessory(m_info);
}

QWidget *SubscriptionsScreen::buildControls()
{
    QVBoxLayout *layout = nullptr;
    m_controls = column(12, &layout);
    QStringList titles;
    QStringList keys;
    // Titles and keys follow the order of allSubscriptionListFilters, so a segment's index and a
    // menu item's index both equal that filter's position, which `choose` relies on.
    for (SubscriptionListFilter part : allSubscriptionListFilters()) {
        titles.append(m_model.pickerTitle(part));
        keys.append(rawValue(part));
    }
    const QString label = QStringLiteral("Část seznamu předplatných");
    m_sections = new VessaSegmentedControl(titles, keys, QStringLiteral("subscriptions-section"), label);
    m_sectionMenu = new QComboBox;
    m_sectionMenu->addItems(titles);
    m_sectionMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(m_sectionMenu, QStringLiteral("subscriptions-section-menu"), label);
    VessaTextPreferences::bindFont(m_sectionMenu, 13);
    layout->addWidget(m_sections, 0, Qt::AlignLeft);
    layout->addWidget(m_sectionMenu, 0, Qt::AlignLeft);
    // Shared by the segments and the menu. An index outside the filter list is ignored.
    const auto choose = [this](int index) {
        const auto parts = allSubscriptionListFilters();
        if (index < 0 || index >= parts.size())
            return;
        m_model.setSection(parts[index]);
        // A row limit of 0 means the first page, so any new section, search or shortcut starts the
        // list again from one page.
        m_rowLimit = 0;
        showModel();
    };
    connect(m_sections, &VessaSegmentedControl::currentIndexChanged, this, choose);
    connect(m_sectionMenu, &QComboBox::activated, this, choose);

    m_search = new VessaSearchInput(SubscriptionsScreenModel::searchPrompt, QStringLiteral("Hledat předplatné"),
                                    QStringLiteral("subscription-search"));
    layout->addWidget(m_search);
    // Every edit filters at once, with no delay between keystrokes.
    connect(m_search, &VessaSearchInput::textChanged, this, [this](const QString &text) {
        m_model.setSearch(text);
        m_rowLimit = 0;
        showModel();
    });

    m_missingCadence = new VessaButton;
    vessaSetIdentifier(m_missingCadence, QStringLiteral("subscriptions-missing-cadence"));
    layout->addWidget(m_missingCadence, 0, Qt::AlignLeft);
    // The model decides what the shortcut shows; the click only asks the model to show it and
    // redraws.
    connect(m_missingCadence, &QAbstractButton::clicked, this, [this] {
        m_model.showMissingCadences();
        m_rowLimit = 0;
        showModel();
    });
    return m_controls;
}

QWidget *SubscriptionsScreen::buildList()
{
    QVBoxLayout *layout = nullptr;
    m_list = column(12, &layout);
    vessaSetIdentifier(m_list, QStringLiteral("subscriptions-list"));

    m_notice = new NoticeFrame;
    vessaSetIdentifier(m_notice, QStringLiteral("subscription-price-changes"));
    auto *noticeLabel = new VessaSymbolLabel(QString(), QStringLiteral("exclamationmark.triangle.fill"),
                                             VessaTheme::Token::Warning, QFont::DemiBold);
    m_noticeLabel = noticeLabel->label();
    VessaTextPreferences::bindFont(m_noticeLabel, 14, QFont::DemiBold);
    m_reviewPrices = new VessaButton(QStringLiteral("Zkontrolovat"));
    vessaSetIdentifier(m_reviewPrices, QStringLiteral("subscription-review-prices"), m_reviewPrices->text());
    auto *noticeLayout = new VessaFittingLayout(noticeLabel, m_reviewPrices, {12, 10, false, false}, m_notice);
    noticeLayout->setContentsMargins(12, 12, 12, 12);
    // Opens the Review section, where the possible price increases are listed.
    connect(m_reviewPrices, &QAbstractButton::clicked, this,
            [this] { m_environment.navigation->setSelection(DashboardSection::Review); });
    layout->addWidget(m_notice);
    vessaSensitive(m_notice, false);

    m_costs = new SubscriptionCostsCard;
    layout->addWidget(m_costs);

    m_syncEmpty = new VessaSyncEmptyState(
        m_environment, QStringLiteral("repeat"),
        QStringLiteral("Načti pohyby aktivního účtu. První návrhy pak uvidíš i bez opakovaných plateb."),
        QStringLiteral("Začni načtením plateb"), emptyHeight);
    layout->addWidget(m_syncEmpty);
    auto *openMovements = new VessaButton(QStringLiteral("Otevřít pohyby"));
    vessaSetIdentifier(openMovements, QStringLiteral("subscriptions-open-movements"), openMovements->text());
    // The transaction filter is cleared first, so the Transactions section opens on all movements.
    connect(openMovements, &QAbstractButton::clicked, this, [this] {
        m_environment.navigation->clearTransactionFilter();
        m_environment.navigation->setSelection(DashboardSection::Transactions);
    });
    m_noEntries = new VessaEmptyState(
        QStringLiteral("repeat"),
        QStringLiteral("V místní historii zatím nemáš známou službu ani pravidelnou platbu. Zkus načíst delší období "
                       "nebo zařaď platbu v Pohybech."),
        SubscriptionsScreenModel::noEntriesTitle, VessaTheme::Token::Steel, emptyHeight, {openMovements});
    layout->addWidget(m_noEntries);
    m_emptyPart = new VessaEmptyState(QStringLiteral("repeat"),
                                      QStringLiteral("Zkus jinou část seznamu nebo uprav hledání."),
                                      SubscriptionsScreenModel::emptyPartTitle, VessaTheme::Token::Steel, emptyHeight);
    layout->addWidget(m_emptyPart);

    m_rowsStack = new VessaRowStack;
    // The stack sits inside a card, and showModel shows or hides that card through the stack's
    // parent widget.
    layout->addWidget(vessaCard(m_rowsStack));

    m_summary = subscriptionLabel(QString(), 12, SubscriptionTone::secondaryText);
    vessaSetIdentifier(m_summary, QStringLiteral("subscriptions-summary"));
    layout->addWidget(m_summary);
    return m_list;
}

// Merges several signals in one turn into one request. Example: subscriptionValuesChanged and
// accountChanged from one event start a single timer. The flag is cleared inside the timer before
// the request, so a later signal schedules again.
void SubscriptionsScreen::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        m_gate->request();
    });
}

// Only the keys of the workspace's `reviewed` map are passed on; its values are not read. Without
// a workspace the set stays empty.
void SubscriptionsScreen::refresh()
{
    VurSyncService *sync = m_environment.sync;
    m_model.setInputs({sync->subscriptionEntries(), sync->subscriptionPriceChanges(), sync->subscriptionCosts(),
                       sync->account().has_value()});
    QSet<QString> reviewed;
    if (m_environment.workspace)
        for (auto it = m_environment.workspace->settings().reviewed.cbegin();
             it != m_environment.workspace->settings().reviewed.cend(); ++it)
            reviewed.insert(it.key());
    m_model.setReviewed(std::move(reviewed));
    showModel();
}

void SubscriptionsScreen::showModel()
{
    const auto parts = allSubscriptionListFilters();
    // The picker titles are read from the model on every redraw and written to both the segments
    // and the menu.
    for (int i = 0; i < parts.size(); ++i) {
        const QString title = m_model.pickerTitle(parts[i]);
        m_sections->segment(i)->setText(title);
        m_sectionMenu->setItemText(i, title);
    }
    // The blocker keeps setCurrentIndex from calling `choose` back. The menu needs none, because
    // its `activated` signal fires only on a user's choice.
    const int section = int(parts.indexOf(m_model.section()));
    {
        const QSignalBlocker quiet(m_sections);
        m_sections->setCurrentIndex(section);
    }
    m_sectionMenu->setCurrentIndex(section);
    // The text is written only when it differs, and under a blocker, so the change does not come
    // back through textChanged.
    if (m_search->text() != m_model.search()) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(m_model.search());
    }
    const std::optional<QString> missing = m_model.missingCadenceTitle();
    vessaSetShown(m_missingCadence, bool(missing));
    if (missing) {
        m_missingCadence->setText(*missing);
        m_missingCadence->setAccessibleName(*missing);
    }

    const std::optional<QString> notice = m_model.priceNotice();
    vessaSetShown(m_notice, bool(notice));
    m_noticeLabel->setText(notice.value_or(QString()));
    vessaSetShown(m_costs, m_model.showsCosts());
    m_costs->setCosts(m_model.costs());
    using Content = SubscriptionsScreenModel::Content;
    const Content content = m_model.content();
    vessaSetShown(m_syncEmpty, content == Content::syncEmptyState);
    vessaSetShown(m_noEntries, content == Content::noEntries);
    vessaSetShown(m_emptyPart, content == Content::emptyPart);
    // The parent widget is the card that buildList wrapped around the stack.
    vessaSetShown(m_rowsStack->parentWidget(), content == Content::rows);
    updateRows();
    m_summary->setText(m_model.summary());
    // The titles may have changed width, so the fit of the segments is checked again.
    fitSectionPicker();
}

void SubscriptionsScreen::updateRows()
{
    // Rows are kept by entry id: an unchanged service keeps its widgets, and with them
    // the scroll position and the focus. While the order stays, a changed service only
    // swaps its own row, so one decision lays out one row.
    const Instant now = m_environment.clock->now();
    // A row made on another day may name a renewal that has passed since.
    const auto current = [today = PragueCalendar::startOfDay(now)](const SubscriptionListRow *row,
                                                                    const SubscriptionEntry &entry) {
        // A row is reused only if it shows an equal entry and was built on the same Prague day.
        return row->entry() == entry && row->day() == today;
    };
    const bool showsRows = m_model.content() == SubscriptionsScreenModel::Content::rows;
    // Example: a window 900 high gives a page of 900 / 90 + 1 = 11 rows, so 50 visible entries at
    // limit 0 build the first 11.
    const qsizetype limit = m_rowLimit > 0 ? m_rowLimit : rowPage();
    const QList<SubscriptionEntry> visible =
        showsRows ? m_model.visible().first(std::min(limit, m_model.visible().size())) : QList<SubscriptionEntry>();
    QStringList order;
    order.reserve(visible.size());
    for (const SubscriptionEntry &entry : visible)
        order.append(entry.id);
    const bool sameOrder = order == m_order;
    // The callback captures only the id, so the sheet looks the service up again by that id.
    const auto freshRow = [this, now](const SubscriptionEntry &entry) {
        return new SubscriptionListRow(entry, now, [this, id = entry.id](bool focusesCadence) {
            open({id, focusesCadence});
        });
    };
    // With the same ids in the same order, stale rows are swapped in place and the dividers stay.
    // An old row is hidden now and deleted later, because it may be the sender of the click being
    // handled.
    if (sameOrder) {
        // The same rows: only the changed ones are swapped, the others stay as they are.
        for (const SubscriptionEntry &entry : visible) {
            // With an equal order, every visible id already has a row in m_rows, so this reference
            // points at an existing row.
            SubscriptionListRow *&row = m_rows[entry.id];
            if (current(row, entry))
                continue;
            SubscriptionListRow *fresh = freshRow(entry);
            m_rowsStack->replaceRow(row, fresh);
            row->hide();
            row->deleteLater();
            row = fresh;
        }
        return;
    }
    // A different order rebuilds the stack. Each visible id is taken out of m_rows and reused when
    // still current, so whatever is left in m_rows afterwards is no longer visible and is deleted
    // below.
    QHash<QString, SubscriptionListRow *> kept;
    for (const SubscriptionEntry &entry : visible) {
        SubscriptionListRow *row = m_rows.take(entry.id);
        if (row && current(row, entry)) {
            kept.insert(entry.id, row);
            continue;
        }
        if (row) {
            row->hide();
            row->deleteLater();
        }
        kept.insert(entry.id, freshRow(entry));
    }
    for (SubscriptionListRow *gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    m_order = order;
    // Separators between rows, never at the ends.
    const QList<QWidget *> before = m_rowsStack->rows();
    QList<QWidget *> stacked;
    // At most n rows and n − 1 dividers.
    stacked.reserve(2 * visible.size());
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (i > 0)
            stacked.append(new VessaDivider);
        stacked.append(m_rows.value(visible[i].id));
    }
    m_rowsStack->setRows(stacked);
    for (QWidget *old : before)
        if (auto *divider = qobject_cast<VessaDivider *>(old))
            divider->deleteLater();
}

int SubscriptionsScreen::rowPage() const
{
    // About a row's height at the standard text size: a page covers the window once; a
    // viewport still not covered asks for the next page as soon as it is laid out.
    constexpr int rowHeight = 90;
    // Never fewer than 6 rows, even in a very short window.
    return std::max(6, window()->height() / rowHeight + 1);
}

qsizetype SubscriptionsScreen::rowsToCome() const
{
    if (m_model.content() != SubscriptionsScreenModel::Content::rows)
        return 0;
    // m_order counts the rows built so far. Example: 50 visible entries and 11 built leave 39 to
    // come.
    return std::max<qsizetype>(0, m_model.visible().size() - m_order.size());
}

void SubscriptionsScreen::showMoreRows()
{
    if (rowsToCome() < 1)
        return;
    // The limit is kept, so later redraws keep this many rows. Example: 11 built and a page of 11
    // set the limit to 22.
    m_rowLimit = m_order.size() + rowPage();
    updateRows();
}

void SubscriptionsScreen::fillViewport()
{
    const QScrollArea *scroll = m_frame->scrollArea();
    if (!scroll || rowsToCome() < 1)
        return;
    // A quarter of a screen ahead, so that scrolling rarely meets the end.
    const QScrollBar *bar = scroll->verticalScrollBar();
    // Example: a viewport 800 high gives a threshold of 200, so a maximum of 1000 and a value of
    // 850 (150 left) load the next page. Content that does not scroll has maximum and value 0, so
    // it loads too.
    if (bar->maximum() - bar->value() < scroll->viewport()->height() / 4)
        showMoreRows();
}

QList<SubscriptionListRow *> SubscriptionsScreen::rows() const
{
    QList<SubscriptionListRow *> ordered;
    // qobject_cast skips the dividers, so only the rows come back, in the stack's order.
    for (QWidget *widget : m_rowsStack->rows())
        if (auto *row = qobject_cast<SubscriptionListRow *>(widget))
            ordered.append(row);
    return ordered;
}

void SubscriptionsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitSectionPicker();
}

void SubscriptionsScreen::fitSectionPicker()
{
    // The segments at their natural width when they fit, else the same choice as a menu.
    const int available = m_controls->width() > 0 ? m_controls->width() : width() - 2 * ScreenFrame::margin;
    const bool fits = m_sections->sizeHint().width() <= available;
    vessaSetShown(m_sections, fits);
    vessaSetShown(m_sectionMenu, !fits);
}

void SubscriptionsScreen::open(const SubscriptionDetailRequest &request)
{
    // The sheet is modal: no other request comes while it is open.
    if (m_detail)
        return;
    // m_editing holds the request while the sheet is open and is reset when the sheet finishes.
    m_editing = request;
    m_detail = new SubscriptionServiceDetail(m_environment, request, this);
    connect(m_detail, &QDialog::finished, this, [this] { m_editing.reset(); });
    m_detail->open();
}

void SubscriptionsScreen::accountMaybeChanged()
{
    // Called a turn after storedHistoryChanged, so a scope that passes through another value and
    // back within one turn reads as unchanged.
    const QString scope = m_environment.sync->subscriptionScope();
    if (scope == m_scope)
        return;
    m_scope = scope;
    // An open sheet belongs to the old account, so it is closed.
    if (m_detail)
        m_detail->reject();
    m_editing.reset();
    m_model.resetForAccount();
    m_rowLimit = 0;
    // showModel draws the reset model at once, and the scheduled refresh then loads the new
    // account's values.
    showModel();
    scheduleRefresh();
}

void SubscriptionsScreen::toggleExplanation()
{
    // A second click on the info button closes an open popover instead of opening another.
    if (m_explanation) {
        m_explanation->close();
        return;
    }
    auto *popover = new VessaPopover(m_info);
    // The popover deletes itself when it closes.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    vessaSetIdentifier(popover, QStringLiteral("subscriptions-explanation-popover"));
    popover->setSurfaceWidth(390);
    popover->setPadding(20);
    popover->contentLayout()->setSpacing(12);
    // Five paragraphs: on a short screen, or at the largest text, they scroll.
    popover->scrollContent();
    QVBoxLayout *layout = popover->contentLayout();
    layout->addWidget(subscriptionLabel(QStringLiteral("O službách a výpočtech"), 16, SubscriptionTone::text,
                                        QFont::DemiBold));
    // The first paragraph is built from the current history coverage and transactions each time
    // the popover opens.
    const VurSyncService *sync = m_environment.sync;
    for (const QString &text :
         {vessaWrappedText(SyncStatusPresentation::historyDescription(sync->historyCoverage(), sync->transactions())),
          QStringLiteral("Návrh služby není potvrzené předplatné. Potvrzení samo interval neurčuje. Pro odhad nákladů a "
                         "obnov zvol měsíční nebo roční interval; automatický odhad potřebuje dvě podobné měsíční "
                         "platby."),
          QStringLiteral("Souhrny zahrnují služby celého účtu bez ohledu na hledání a část seznamu. Měny sčítáme "
                         "odděleně. Zaplaceno vychází z uložené historie, odhady jen z aktivních potvrzených služeb s "
                         "intervalem a poslední zaplacenou částkou."),
          QStringLiteral("Pozastavené, ukončené a vyřazené služby vynecháváme z nových obnov. Zaplacenou historii "
                         "zachováme. Dříve exportované události uprav zvlášť v kalendáři. Možné zdražení v Ke kontrole "
                         "hledáme u potvrzených aktivních služeb ze tří srovnatelných měsíčních nebo ročních plateb ve "
                         "stejné měně. Změnu tarifu či množství ověř u poskytovatele.")})
        layout->addWidget(subscriptionLabel(text, 14, SubscriptionTone::text));
    m_explanation = popover;
    popover->showBelow(m_info);
}

} // namespace zorvik
