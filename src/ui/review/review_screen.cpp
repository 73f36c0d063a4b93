/*
 * Builds and drives the review screen inside a ScreenFrame: filters, sync banner, workspace
 * notice, help, resume card, pass error, empty states, the pass view and a paged list of finding
 * cards. A ReviewScreenModel holds the findings, filters and pass, and the screen mirrors it.
 * Signals from the sync service, notes, workspace and model either set a stale flag or request a
 * render through the RefreshWhenShown gate. render then refreshes rows if movements changed, hands
 * new findings to the model and draws filters, main area, list and pass. Finding cards are kept by
 * id and reused across renders, the pass card separately in m_current; the detail sheet and
 * discard dialog follow the model's editing and discard state.
 */
#include "ui/review/review_screen.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/movements/movement_detail_navigation.h"
#include "core/notes/movement_notes_model.h"
#include "core/review/review_card_texts.h"
#include "core/workspace/account_workspace.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/review/review_finding_card.h"
#include "ui/review/review_resume_card.h"
#include "ui/workspace/workspace_notice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// A column with no margins, so nested columns line up with the frame's own edges.
QVBoxLayout *columnOf(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The label is handed back through the out-parameter so the caller can change its text later;
// render relies on the card's content being this QLabel when it casts m_empty->content().
VessaCard *textCard(QLabel **text)
{
    auto *card = new VessaCard;
    card->setTitle(QString());
    *text = vessaLabel(QString(), 14, VessaTheme::Token::SecondaryText);
    card->setContent(*text);
    return card;
}

} // namespace

ReviewScreen::ReviewScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("screen-review"));
    // The lambda copies the environment and asks for the active account on every call, so the
    // model always sees the current account rather than the one active when the screen was built.
    m_model = new ReviewScreenModel(
        environment.workspace, environment.clock, [environment] { return reviewActiveAccountID(environment); },
        this);
    // The lists run over every finding: on a worker, so that the screen opens at once.
    m_model->setSynchronous(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::Review, QStringLiteral("Projdi podněty a vyřeš je přímo u platby"));
    root->addWidget(m_frame);
    m_frame->addContent(buildFilters());
    // Given its own width only, so the kind picker follows the status picker.
    m_frame->contentLayout()->setAlignment(m_filters, Qt::AlignLeft);
    m_frame->addContent(new SyncStatusBanner(environment, true));
    m_frame->addContent(new WorkspaceNotice(environment));

    m_help = new VessaDisclosureGroup(QStringLiteral("Jak kontrola funguje"), 12);
    vessaSetIdentifier(m_help->headerButton(), QStringLiteral("review-help"), QStringLiteral("Jak kontrola funguje"));
    m_help->setContent(vessaLabel(QStringLiteral("Podněty vycházejí z uložené historie a je potřeba je ověřit ve "
                                                 "výpisu. Kategorii přiřadíš přímo; doklady a rozdělení upravíš v "
                                                 "detailu bez opuštění kontroly. Přeskočený podnět zůstane otevřený."),
                                  12, VessaTheme::Token::SecondaryText),
                       8);
    m_frame->addContent(m_help);

    m_resume = new ReviewResumeCard(m_model);
    m_frame->addContent(m_resume);
    m_passError = vessaLabel(QString(), 12, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_passError, QStringLiteral("review-pass-error"));
    m_frame->addContent(m_passError);

    m_syncEmpty = new VessaSyncEmptyState(environment, QStringLiteral("checklist"),
                                          QStringLiteral("Načti historii aktivního účtu."),
                                          QStringLiteral("Načti si pohyby"), 220);
    m_frame->addContent(m_syncEmpty);
    m_loading = new VessaActivityIndicator(24);
    vessaSetIdentifier(m_loading, QStringLiteral("review-loading"));
    m_frame->addContent(m_loading, 0);
    m_frame->contentLayout()->setAlignment(m_loading, Qt::AlignHCenter);
    m_frame->addContent(buildPassView());
    QLabel *emptyText = nullptr;
    m_empty = textCard(&emptyText);
    vessaSetIdentifier(m_empty, QStringLiteral("review-empty"));
    m_frame->addContent(m_empty);
    m_frame->addContent(buildList());
    m_frame->contentLayout()->addStretch(1);
    // The findings name the user's payments; the mask cannot be lifted from here.
    vessaSensitive(m_frame, false);

    // Paging reacts to the scroll position and also to range changes, so adding cards or resizing
    // re-checks whether another page is needed.
    if (QScrollArea *scroll = m_frame->scrollArea()) {
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReviewScreen::scrolled);
        connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ReviewScreen::scrolled);
    }

    // All redraws after construction go through this gate: scheduleRender asks it, and the gate
    // calls render.
    m_gate = new RefreshWhenShown(this, [this] { render(); });
    VurSyncService *sync = environment.sync;
    // Only marks the findings stale; the model receives them during the next render, so several
    // signals in a row lead to one setFindings.
    const auto findingsChanged = [this] {
        m_findingsStale = true;
        scheduleRender();
    };
    connect(sync, &VurSyncService::reviewFindingsChanged, this, findingsChanged);
    // The held findings would keep the history they read from alive.
    connect(sync, &VurSyncService::reviewFindingsRenewed, this, findingsChanged);
    // The model only learns whether the service has an account at all; the account itself is read
    // through the lambda given to the model.
    connect(sync, &VurSyncService::accountChanged, this,
            [this] { m_model->setHasStatement(m_environment.sync->account().has_value()); });
    // Movement and note changes mark the rows stale, and render rebuilds them before touching the
    // findings.
    const auto movementsChanged = [this] {
        m_movementsStale = true;
        scheduleRender();
    };
    connect(sync, &VurSyncService::transactionsChanged, this, movementsChanged);
    connect(sync, &VurSyncService::isSyncRunningChanged, this, &ReviewScreen::refreshCardStates);
    // Availability of the workspace and the sync state only change which card controls react, so
    // they refresh states directly instead of rendering.
    if (environment.workspace)
        connect(environment.workspace, &AccountWorkspace::isAvailableChanged, this, &ReviewScreen::refreshCardStates);
    if (environment.notes) {
        // Document counts are part of the rows.
        connect(environment.notes, &MovementNotesModel::recordsChanged, this, movementsChanged);
        connect(environment.notes, &MovementNotesModel::isAvailableChanged, this, movementsChanged);
    }
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, m_model, &ReviewScreenModel::accountMaybeChanged);
    // Model changes render; editing and discard changes open or close the matching dialog.
    connect(m_model, &ReviewScreenModel::changed, this, &ReviewScreen::scheduleRender);
    connect(m_model, &ReviewScreenModel::editingChanged, this, &ReviewScreen::presentSheet);
    connect(m_model, &ReviewScreenModel::discardScopeChanged, this, &ReviewScreen::presentDiscard);

    // Both flags start set, so the first render loads the findings and builds the rows.
    m_findingsStale = true;
    m_movementsStale = true;
    m_model->setHasStatement(sync->account().has_value());
    render();
}

QWidget *ReviewScreen::buildFilters()
{
    m_filters = new QWidget;
    vessaSetIdentifier(m_filters, QStringLiteral("review-filters"));
    m_status = new VessaSegmentedControl({m_model->statusTitle(false), m_model->statusTitle(true)},
                                         {QStringLiteral("open"), QStringLiteral("resolved")},
                                         QStringLiteral("review-status"), QStringLiteral("Stav kontroly"));
    // Upper widths keep the two pickers from spreading over the whole frame; the fitting layout
    // places the kind picker next to the status picker or below it.
    m_status->setMaximumWidth(360);
    m_kind = new QComboBox;
    m_kind->setMaximumWidth(350);
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(m_kind, QStringLiteral("review-type"), QStringLiteral("Typ podnětu"));
    VessaTextPreferences::bindFont(m_kind, 13);
    // Item 0 stands for every kind and item i + 1 for allKinds[i]; the texts stay empty here and
    // renderFilters fills them on each render.
    m_kind->addItem(QString());
    for (std::size_t i = 0; i < ReviewFinding::allKinds.size(); ++i)
        m_kind->addItem(QString());
    new VessaFittingLayout(m_status, m_kind, {12, 12, false, false}, m_filters);
    // Segment 1 is the resolved list, segment 0 the open one, matching the order of the titles
    // above.
    connect(m_status, &VessaSegmentedControl::currentIndexChanged, m_model,
            [this](int index) { m_model->setResolved(index == 1); });
    // activated fires only on the user's choice, so renderFilters setting the index does not feed
    // back into the model. Index 0 gives no kind filter, index 3 gives allKinds[2].
    connect(m_kind, &QComboBox::activated, m_model, [this](int index) {
        m_model->setKind(index <= 0 ? std::nullopt : std::optional(ReviewFinding::allKinds[std::size_t(index - 1)]));
    });
    return m_filters;
}

QWidget *ReviewScreen::buildPassView()
{
    m_pass = new QWidget;
    vessaSetIdentifier(m_pass, QStringLiteral("review-pass"));
    QVBoxLayout *layout = columnOf(m_pass, ScreenFrame::spacing);

    auto *progressContent = new QWidget;
    QVBoxLayout *progressColumn = columnOf(progressContent, 8);
    auto *progressRow = new QHBoxLayout;
    m_progressText = vessaLabel(QString(), 14, VessaTheme::Token::Text, QFont::DemiBold);
    vessaSetIdentifier(m_progressText, QStringLiteral("review-progress-text"));
    progressRow->addWidget(m_progressText, 1);
    m_pause = new VessaButton(QStringLiteral("Pozastavit a zpět"));
    vessaSetIdentifier(m_pause, QStringLiteral("review-end"), m_pause->text());
    progressRow->addWidget(m_pause);
    progressColumn->addLayout(progressRow);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    vessaSetIdentifier(m_progress, QStringLiteral("review-progress"), QStringLiteral("Průběh kontroly"));
    progressColumn->addWidget(m_progress);
    progressColumn->addWidget(vessaLabel(
        QStringLiteral("Místo v průchodu se ukládá průběžně. Vyřešené nebo již neaktuální podněty se odečtou; nové "
                       "se přidají až do dalšího průchodu. Rozepsané změny detailu nejdřív ulož."),
        12, VessaTheme::Token::SecondaryText));
    // The progress block sits in a card accented with the brand colour.
    layout->addWidget(vessaCard(progressContent, std::nullopt, std::nullopt, false, VessaTheme::Token::Brand));

    // The slot holds the settled card, and renderPass appends the current finding's card after it;
    // only one of the two is visible.
    auto *slot = new QWidget;
    m_currentSlot = columnOf(slot, 0);
    m_settled = textCard(&m_settledText);
    vessaSetIdentifier(m_settled, QStringLiteral("review-settled"));
    m_currentSlot->addWidget(m_settled);
    layout->addWidget(slot);

    // The trailing stretch keeps the buttons at their natural width when the hint label is hidden.
    auto *actions = new QHBoxLayout;
    m_next = new VessaPrimaryButton(QStringLiteral("Další podnět"));
    m_next->setSymbol(QStringLiteral("arrow.right"));
    vessaSetIdentifier(m_next, QStringLiteral("review-next"), m_next->text());
    actions->addWidget(m_next);
    m_hint = vessaLabel(QStringLiteral("Další nechá tento podnět otevřený."), 12, VessaTheme::Token::SecondaryText);
    actions->addWidget(m_hint, 1);
    m_finish = new VessaButton(QStringLiteral("Dokončit průchod"));
    vessaSetIdentifier(m_finish, QStringLiteral("review-finish"), m_finish->text());
    actions->addWidget(m_finish);
    actions->addStretch(0);
    layout->addLayout(actions);

    connect(m_pause, &QAbstractButton::clicked, m_model, &ReviewScreenModel::pause);
    connect(m_next, &QAbstractButton::clicked, m_model, &ReviewScreenModel::next);
    connect(m_finish, &QAbstractButton::clicked, m_model, &ReviewScreenModel::finish);
    return m_pass;
}

QWidget *ReviewScreen::buildList()
{
    m_list = new QWidget;
    vessaSetIdentifier(m_list, QStringLiteral("review-list"));
    QVBoxLayout *layout = columnOf(m_list, ScreenFrame::spacing);
    m_start = new VessaPrimaryButton;
    m_start->setSymbol(QStringLiteral("checklist"));
    vessaSetIdentifier(m_start, QStringLiteral("review-start"));
    layout->addWidget(m_start, 0, Qt::AlignLeft);
    // The start button only asks the model; the pass view appears once the model's main area turns
    // to the pass.
    connect(m_start, &QAbstractButton::clicked, m_model, &ReviewScreenModel::start);
    m_cardsArea = new QWidget;
    m_cardsLayout = columnOf(m_cardsArea, 16);
    layout->addWidget(m_cardsArea);
    return m_list;
}

void ReviewScreen::scheduleRender()
{
    // Requests made while render runs are dropped: render itself calls the model, whose changed
    // signal would otherwise schedule another render right after.
    if (!m_rendering)
        m_gate->request();
}

// The service's own index finds it: the screen keeps no copy of the history.
std::optional<VurTransaction> ReviewScreen::movement(const QString &id) const
{
    // Returns none for an id the service no longer has; cards and the sheet use this to skip gone
    // movements.
    return m_environment.sync->movement(id);
}

void ReviewScreen::refreshCardRows()
{
    // Cleared first, and the rows are rebuilt for listed cards, hidden kept cards and the pass
    // card alike, since any of them may be shown later.
    m_movementsStale = false;
    for (ReviewFindingCard *card : std::as_const(m_cards))
        card->refreshRows();
    if (m_current)
        m_current->refreshRows();
    // Visibility is applied again because rebuilt rows decide whether a card is still as found.
    showListedCards();
}

void ReviewScreen::showListedCards()
{
    // The others wait hidden for their list.
    for (const QString &id : std::as_const(m_order))
        m_cards.value(id)->setVisible(m_cards.value(id)->isAsFound());
    if (m_current)
        m_current->setVisible(m_current->isAsFound());
}

void ReviewScreen::refreshCardStates()
{
    // Every kept card is updated, not only the listed ones, so a card shown again later has
    // current enabled states.
    for (ReviewFindingCard *card : std::as_const(m_cards))
        card->refreshEnabled();
    if (m_current)
        m_current->refreshEnabled();
}

ReviewFindingCard *ReviewScreen::makeCard(const ReviewFinding &finding)
{
    // The card gets the model's account id at the time it is made, and it looks movements up
    // through this screen.
    return new ReviewFindingCard(
        m_environment, m_model, [this](const QString &id) { return movement(id); }, finding, m_model->accountID());
}

QList<ReviewFindingCard *> ReviewScreen::cards() const
{
    // The cards in list order; every id in m_order has a card, since renderList creates them
    // together.
    QList<ReviewFindingCard *> list;
    for (const QString &id : m_order)
        list.append(m_cards.value(id));
    return list;
}

void ReviewScreen::render()
{
    // The rollback resets m_rendering when render returns, so scheduleRender works again
    // afterwards.
    const QScopedValueRollback<bool> rendering(m_rendering, true);
    // Rows are rebuilt from current movements first; renderList below then passes each card its
    // finding again if the model's copy differs.
    if (m_movementsStale)
        refreshCardRows();
    if (m_findingsStale) {
        m_findingsStale = false;
        m_model->setFindings(m_environment.sync->reviewFindings());
    }
    renderFilters();
    m_resume->setVisible(m_model->resumeCardShown());
    // isVisibleTo asks relative to this screen, so the card is refreshed even while the screen
    // itself is hidden, as long as the model shows it.
    if (m_resume->isVisibleTo(this))
        m_resume->refresh();
    m_passError->setVisible(m_model->passErrorShown());
    m_passError->setText(m_model->sessionError().value_or(QString()));

    // The model names exactly one main area, and each of the five widgets is shown only for its
    // own area.
    const ReviewScreenModel::MainArea area = m_model->mainArea();
    m_syncEmpty->setVisible(area == ReviewScreenModel::MainArea::loadMovements);
    m_loading->setVisible(area == ReviewScreenModel::MainArea::loading);
    m_pass->setVisible(area == ReviewScreenModel::MainArea::pass);
    m_empty->setVisible(area == ReviewScreenModel::MainArea::empty);
    m_list->setVisible(area == ReviewScreenModel::MainArea::list);
    // The empty card's texts are set only when it is shown; otherwise they keep their last values.
    if (area == ReviewScreenModel::MainArea::empty) {
        m_empty->setTitle(m_model->emptyTitle());
        static_cast<QLabel *>(m_empty->content())->setText(m_model->emptyText());
    }
    renderList();
    renderPass();
}

void ReviewScreen::renderFilters()
{
    m_filters->setEnabled(m_model->filtersEnabled());
    for (int i = 0; i < 2; ++i) {
        m_status->segment(i)->setText(m_model->statusTitle(i == 1));
        m_status->segment(i)->updateGeometry();
    }
    m_status->setCurrentIndex(m_model->resolved() ? 1 : 0);
    m_kind->setItemText(0, m_model->kindTitle(std::nullopt));
    for (std::size_t i = 0; i < ReviewFinding::allKinds.size(); ++i)
        m_kind->setItemText(int(i) + 1, m_model->kindTitle(ReviewFinding::allKinds[i]));
    const auto &kind = m_model->kind();
    m_kind->setCurrentIndex(kind ? int(*kind) + 1 : 0);
}

void ReviewScreen::renderList()
{
    // The visible list holds indices into the model's findings, in the order they are to be shown.
    const QList<int> &visible = m_model->visibleList();
    const bool listed = m_model->mainArea() == ReviewScreenModel::MainArea::list;
    // Starting a pass is offered only in the open list, not among resolved findings.
    m_start->setVisible(!m_model->resolved());
    m_start->setText(m_model->startTitle());
    m_start->setAccessibleName(m_start->text());
    m_start->setEnabled(m_model->startEnabled());

    // The count is at least one page and at most the visible list, and it returns to 0 whenever
    // the list is not the main area, so the next list starts with one page again. With 3 visible
    // findings, m_shown becomes 3 whatever the page size.
    m_shown = listed ? std::min<qsizetype>(std::max<qsizetype>(m_shown, pageSize), visible.size()) : 0;
    QStringList order;
    order.reserve(m_shown);
    for (qsizetype i = 0; i < m_shown; ++i)
        order.append(m_model->findings()[visible[i]].id.text());

    // The scroll position is kept across the rebuild, so clearing and refilling the layout does
    // not jump the view back to the top.
    QScrollBar *bar = m_frame->scrollArea() ? m_frame->scrollArea()->verticalScrollBar() : nullptr;
    const int scroll = bar ? bar->value() : 0;
    // The layout is rebuilt only when the shown ids or their order change; takeAt removes layout
    // items and deletes only those, not the cards.
    if (order != m_order) {
        while (QLayoutItem *item = m_cardsLayout->takeAt(0))
            delete item;
        // Cards of findings that are gone go; the others wait hidden for their list.
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            // A card whose finding the model no longer has is hidden at once and deleted later,
            // and its hash entry goes.
            if (!m_model->finding(it.key())) {
                it.value()->hide();
                it.value()->deleteLater();
                it = m_cards.erase(it);
            } else {
                // Cards of findings that still exist are hidden and kept, so switching a filter
                // back reuses them instead of building them again.
                it.value()->hide();
                ++it;
            }
        }
        for (const QString &id : order) {
            // The reference into the hash creates an empty entry for a new id and fills it in
            // place, so each id gets at most one card.
            ReviewFindingCard *&card = m_cards[id];
            if (!card)
                card = makeCard(*m_model->finding(id));
            m_cardsLayout->addWidget(card);
        }
        m_order = order;
    }
    for (const QString &id : std::as_const(m_order)) {
        ReviewFindingCard *card = m_cards.value(id);
        const ReviewFinding *finding = m_model->finding(id);
        // A changed finding with the same id goes to setFinding so the card is kept; an equal one
        // only needs its mark redrawn.
        if (!(card->finding() == *finding))
            card->setFinding(*finding, m_model->accountID());
        else
            card->refreshMark();
    }
    // Cards are made visible only now, after their findings and marks are up to date, and only if
    // still as found.
    showListedCards();
    if (bar)
        bar->setValue(scroll);
}

void ReviewScreen::renderPass()
{
    // Without a pass queue only the pass card is dropped; the pass view itself is hidden by render
    // through the main area.
    if (!m_model->passQueue()) {
        dropCurrentCard();
        return;
    }
    const int total = m_model->passTotal();
    const int remaining = m_model->passRemaining();
    m_progressText->setText(m_model->progressText());
    // The upper bound is at least 1 so that an empty pass does not leave a 0 to 0 range. With
    // total 5 and remaining 2 the bar stands at 3 of 5; with total 0 it stands at 0 of 1.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(total - remaining);

    const ReviewFinding *current = m_model->currentFinding();
    // A card for a different finding is dropped and a new one built below; a card for the same id
    // is kept and only its mark is refreshed.
    if (m_current && (!current || m_current->finding().id != current->id))
        dropCurrentCard();
    if (current && !m_current) {
        m_current = makeCard(*current);
        m_currentSlot->addWidget(m_current);
        // A fresh card is shown only while its movements are as they were found, as for the listed
        // cards.
        m_current->setVisible(m_current->isAsFound());
    } else if (m_current) {
        m_current->refreshMark();
    }
    // The settled card takes the slot when the pass has no current finding left.
    m_settled->setVisible(!current);
    m_settled->setTitle(m_model->settledTitle());
    m_settledText->setText(m_model->settledText());
    m_next->setEnabled(m_model->nextEnabled());
    m_hint->setVisible(m_model->keepsOpenHintShown());
    m_finish->setVisible(m_model->finishOffered());
}

void ReviewScreen::dropCurrentCard()
{
    // Nothing to drop when no pass card exists, so repeated calls are harmless.
    if (!m_current)
        return;
    // Later: the card may be inside its own checkbox's click.
    m_current->hide();
    m_current->deleteLater();
    m_current = nullptr;
}

void ReviewScreen::showMoreCards()
{
    // Stops once every visible finding is shown; otherwise one more page is added and only the
    // list is drawn again.
    if (m_shown >= m_model->visibleList().size())
        return;
    m_shown += pageSize;
    renderList();
}

void ReviewScreen::scrolled()
{
    QScrollArea *scroll = m_frame->scrollArea();
    // Scrolling loads more only while the list is the visible main area, not during a pass or an
    // empty state.
    if (!scroll || !m_list->isVisible())
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    // The condition holds within one viewport height of the bottom. With maximum 1000 and viewport
    // 400 it fires from value 600. When all content fits, maximum is 0 and it always fires, so
    // pages keep loading through range changes until the content overflows or every finding is
    // shown.
    if (bar->value() >= bar->maximum() - scroll->viewport()->height())
        showMoreCards();
}

void ReviewScreen::presentSheet()
{
    const std::optional<ReviewMovementRequest> &request = m_model->editing();
    // A sheet opens only when the model has a request and none is open; further editing changes
    // while the sheet is open are ignored here.
    if (request && !m_sheet) {
        // Another account's or a gone movement is never shown: the request just ends.
        if (!m_model->mayShow(*request) || !movement(request->transactionID)) {
            m_model->closeEditor();
            return;
        }
        // The rows for moving between movements keep the request's order but drop ids that are
        // gone.
        QStringList ordered;
        for (const QString &id : request->rowIDs) {
            if (movement(id))
                ordered.append(id);
        }
        auto *sheet = new MovementDetailView(m_environment,
                                             MovementDetailNavigation(request->transactionID, ordered),
                                             request->section, {},
                                             request->section == MovementDetailSection::categories, this);
        // The sheet deletes itself when closed, and finished tells the model that editing ended.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        connect(sheet, &QDialog::finished, m_model, &ReviewScreenModel::closeEditor);
        m_sheet = sheet;
        sheet->open();
    } else if (!request && m_sheet) {
        // When the model ends editing on its own, the open sheet is closed here.
        m_sheet->close();
    }
}

// Gives null while no sheet is open, as the cast of a null pointer.
MovementDetailView *ReviewScreen::sheet() const { return qobject_cast<MovementDetailView *>(m_sheet.data()); }

QMessageBox *ReviewScreen::discardDialog() const { return qobject_cast<QMessageBox *>(m_discardDialog.data()); }

void ReviewScreen::presentDiscard()
{
    // One dialog at a time: the answer either confirms the discard or just closes the request in
    // the model.
    if (m_model->discardScope() && !m_discardDialog) {
        Confirmation confirmation;
        confirmation.title = QStringLiteral("Zahodit rozpracovaný průchod?");
        confirmation.message = QStringLiteral("Odstraní jen uložené místo v kontrole. Uložené kategorie, doklady a "
                                              "vlastní ověření zůstanou zachované.");
        confirmation.action = QStringLiteral("Zahodit průchod");
        confirmation.actionIdentifier = QStringLiteral("review-discard-confirm");
        m_discardDialog = confirmDestructive(this, confirmation, [this](bool confirmed) {
            if (confirmed)
                m_model->confirmDiscard();
            else
                m_model->closeDiscard();
        });
    } else if (!m_model->discardScope() && m_discardDialog) {
        // When the model drops the discard request on its own, the dialog still open is closed.
        m_discardDialog->close();
    }
}

} // namespace zorvik
