/*
 * Shows, for one chosen month, how the active account's planned expenses stand against its
 * outgoing bank payments: a month picker, a coverage line, a totals card per currency and one card
 * per planned occurrence with its status, payment, difference and suggestions.
 * ExpenseReconciliationSectionModel computes the figures and emits signals that drive update.
 * update swaps the no-account, empty and totals widgets, then updateRows reuses cards by
 * occurrence id and buildVisibleRows creates missing ones only down to a margin past the visible
 * part of the enclosing scroll area. A row's buttons call the model's open, and the resulting
 * request change opens an ExpenseMatchReview through followRequest.
 */
#include "ui/forecast/expense_reconciliation_section.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/movements/movement_detail_navigation.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/forecast/expense_match_review.h"
#include "ui/forecast/expense_matches_sheet.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/workspace/workspace_labels.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using ReconciliationStatus = ExpenseReconciliation::Status;

// Width in unscaled points; the constructor rescales it whenever the text size preference changes.
constexpr int monthPickerWidth = 260;

// differentAmount and stale share the warning colour. The return after the switch covers a value
// outside the listed cases.
VessaTheme::Token statusColor(ReconciliationStatus status)
{
    switch (status) {
    case ReconciliationStatus::expected:
        return VessaTheme::Token::Blue;
    case ReconciliationStatus::matched:
        return VessaTheme::Token::Income;
    case ReconciliationStatus::differentAmount:
    case ReconciliationStatus::stale:
        return VessaTheme::Token::Warning;
    }
    return VessaTheme::Token::Blue;
}

// The two warning statuses share one symbol, and an unlisted value gets an empty symbol name.
QString statusSymbol(ReconciliationStatus status)
{
    switch (status) {
    case ReconciliationStatus::expected:
        return QStringLiteral("clock");
    case ReconciliationStatus::matched:
        return QStringLiteral("checkmark.circle.fill");
    case ReconciliationStatus::differentAmount:
    case ReconciliationStatus::stale:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

// Returns the holder widget and hands its new layout back through the reference, so callers get
// both from one call.
QWidget *sectionColumn(QVBoxLayout *&layout, int spacing)
{
    // Zero margins let nested columns line up with the section's edges, and only the spacing
    // differs between uses.
    auto *holder = new QWidget;
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

// Amounts never wrap and sit right-aligned, so the figures of one currency block line up at the
// row's right edge.
QLabel *totalLabel(const QString &text)
{
    auto *label = workspaceLabel(text, 14, VessaTheme::Token::Text);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Widgets are built once here, and apply fills them from m_item; setItem later refreshes the same
// widgets instead of making a new row.
ExpenseReconciliationRow::ExpenseReconciliationRow(const Item &item, QWidget *parent) : QWidget(parent), m_item(item)
{
    setObjectName(QStringLiteral("expense-match-row"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new VessaCard;
    outer->addWidget(m_card);
    QVBoxLayout *layout = nullptr;
    QWidget *body = sectionColumn(layout, 8);
    auto *badgeRow = new QWidget;
    m_badgeHolder = new QVBoxLayout(badgeRow);
    m_badgeHolder->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(badgeRow, 0, Qt::AlignLeft);
    m_due = workspaceLabel({}, 14, VessaTheme::Token::Text);
    layout->addWidget(m_due);
    m_stale = workspaceLabel(ExpenseReconciliationSectionModel::staleWarning, 12, VessaTheme::Token::Warning);
    layout->addWidget(m_stale);
    m_payment = new VessaSecondaryButton;
    m_payment->setObjectName(QStringLiteral("expense-match-payment"));
    // The lambda reads m_item when clicked, so it follows the item set last by setItem, and it
    // does nothing once the payment is gone.
    connect(m_payment, &QAbstractButton::clicked, this, [this] {
        if (m_item.payment)
            Q_EMIT paymentRequested(m_item.payment->id);
    });
    layout->addWidget(m_payment, 0, Qt::AlignLeft);
    m_difference = workspaceLabel({}, 14, VessaTheme::Token::Text, QFont::Normal,
                                  QStringLiteral("expense-match-difference"));
    layout->addWidget(m_difference);
    m_suggestionBox = sectionColumn(m_suggestionLayout, 8);
    layout->addWidget(m_suggestionBox);
    m_main = new VessaSecondaryButton;
    // The current payment id, when there is one, is passed so the review can open with that
    // payment selected.
    connect(m_main, &QAbstractButton::clicked, this, [this] {
        Q_EMIT openRequested(m_item.occurrence,
                             m_item.payment ? std::optional<QString>(m_item.payment->id) : std::nullopt);
    });
    layout->addWidget(m_main, 0, Qt::AlignLeft);
    m_card->setContent(body);
    apply();
}

void ExpenseReconciliationRow::setItem(const Item &item)
{
    // Equal items skip apply entirely, so a refresh that changes nothing rebuilds no badge or
    // suggestion buttons.
    if (m_item == item)
        return;
    m_item = item;
    apply();
}

void ExpenseReconciliationRow::setMainEnabled(bool enabled)
{
    m_main->setEnabled(enabled);
}

void ExpenseReconciliationRow::apply()
{
    using Model = ExpenseReconciliationSectionModel;
    const ReconciliationStatus status = m_item.status;
    m_card->setTitle(m_item.occurrence.title);
    m_card->setAccent(statusColor(status));
    // The stored "status" property catches a change between two statuses of one colour. For
    // example, differentAmount to stale keeps the warning colour, but the property goes from one
    // int to the other, so the badge is rebuilt with the new title.
    if (!m_badge || m_badge->color() != statusColor(status) || m_badge->property("status").toInt() != int(status)) {
        delete m_badge;
        m_badge = new VessaStatusBadge(Model::statusTitle(status), statusSymbol(status), statusColor(status));
        m_badge->setProperty("status", int(status));
        vessaSetIdentifier(m_badge, QStringLiteral("expense-match-status"), Model::statusTitle(status));
        m_badgeHolder->addWidget(m_badge);
    }
    m_due->setText(Model::dueLine(m_item.occurrence));
    // The stale warning label exists in every row and is only shown or hidden.
    m_stale->setVisible(status == ReconciliationStatus::stale);

    m_payment->setVisible(m_item.payment.has_value());
    if (m_item.payment)
        m_payment->setText(Model::paymentTitle(*m_item.payment));
    // A difference line needs both the status and a payment to compare with the plan.
    const bool differs = status == ReconciliationStatus::differentAmount && m_item.payment;
    m_difference->setVisible(differs);
    if (differs)
        m_difference->setText(Model::differenceLine(*m_item.payment, m_item.occurrence));

    // Suggestions change rarely; their buttons are made again only when they do.
    const QList<VurTransaction> suggestions = m_item.confirmed ? QList<VurTransaction>{} : m_item.suggestions;
    // Each button is keyed by movement id plus its title. A renamed suggestion for the same
    // movement also counts as a change, and any change rebuilds every button rather than only the
    // new ones.
    QStringList shown;
    for (VessaButton *button : m_suggestions)
        shown.append(button->property("movement").toString() + button->text());
    QStringList wanted;
    for (const VurTransaction &suggestion : suggestions)
        wanted.append(suggestion.id + Model::suggestionTitle(suggestion));
    if (shown != wanted) {
        qDeleteAll(m_suggestions);
        m_suggestions.clear();
        for (const VurTransaction &suggestion : suggestions) {
            auto *button = new VessaSecondaryButton(Model::suggestionTitle(suggestion));
            vessaSetIdentifier(button, QStringLiteral("expense-match-suggestion"), button->text());
            button->setProperty("movement", suggestion.id);
            connect(button, &QAbstractButton::clicked, this,
                    [this, id = suggestion.id] { Q_EMIT openRequested(m_item.occurrence, id); });
            m_suggestionLayout->addWidget(button, 0, Qt::AlignLeft);
            m_suggestions.append(button);
        }
    }
    m_suggestionBox->setVisible(!m_suggestions.isEmpty());

    // A confirmed item offers editing its link, and any other item offers choosing a payment.
    const QString mainTitle = m_item.confirmed ? Model::editLink : Model::choosePayment;
    m_main->setText(mainTitle);
    vessaSetIdentifier(m_main, QStringLiteral("expense-match-open"), mainTitle);
}

ExpenseReconciliationSection::ExpenseReconciliationSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new ExpenseReconciliationSectionModel(
          {environment.sync, environment.workspace, environment.accounts, environment.clock}, this))
{
    setObjectName(QStringLiteral("reconciliation-section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_month = new QComboBox;
    vessaSetIdentifier(m_month, QStringLiteral("reconciliation-month"), QStringLiteral("Měsíc porovnání"));
    VessaTextPreferences::bindFont(m_month, 14);
    m_month->setMaximumWidth(monthPickerWidth);
    // The connection uses m_month as its context, so it ends together with the combo box.
    auto applyWidth = [this] {
        m_month->setMaximumWidth(int(VessaTextPreferences::shared().scaled(monthPickerWidth)));
    };
    applyWidth();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, m_month, applyWidth);
    // Only the user's choice sets the month; refilling the list never does.
    connect(m_month, &QComboBox::activated, this, [this](int index) {
        // Item data holds the month start in seconds, written by fillMonths, and an invalid value
        // means no month is set.
        const QVariant start = m_month->itemData(index);
        if (start.isValid())
            m_model->setMonth(ReserveMonth(Instant(start.toDouble())));
    });
    m_manage = new VessaSecondaryButton(ExpenseReconciliationSectionModel::manage);
    vessaSetIdentifier(m_manage, QStringLiteral("expense-matches-manage"), ExpenseReconciliationSectionModel::manage);
    connect(m_manage, &QAbstractButton::clicked, this, &ExpenseReconciliationSection::openMatches);
    auto *header = new QWidget;
    new VessaFittingLayout(m_month, m_manage, VessaFittingLayout::Shape{12, 12, false, false}, header);
    layout->addWidget(header);

    layout->addWidget(
        workspaceLabel(ExpenseReconciliationSectionModel::explanation, 12, VessaTheme::Token::SecondaryText));
    m_coverage = workspaceLabel({}, 12, VessaTheme::Token::SecondaryText, QFont::Normal,
                                QStringLiteral("reconciliation-coverage"));
    layout->addWidget(m_coverage);
    QWidget *content = sectionColumn(m_content, 16);
    layout->addWidget(content);

    connect(m_model, &ExpenseReconciliationSectionModel::figuresChanged, this, &ExpenseReconciliationSection::update);
    connect(m_model, &ExpenseReconciliationSectionModel::isComputingChanged, this,
            &ExpenseReconciliationSection::update);
    connect(m_model, &ExpenseReconciliationSectionModel::monthChanged, this, [this] {
        // The picker is refilled so its selection follows the model's month.
        fillMonths();
        m_coverage->setText(m_model->coverageText());
    });
    connect(m_model, &ExpenseReconciliationSectionModel::availabilityChanged, this,
            &ExpenseReconciliationSection::update);
    connect(m_model, &ExpenseReconciliationSectionModel::requestChanged, this,
            &ExpenseReconciliationSection::followRequest);
    // New transactions can change which months are offered.
    connect(environment.sync, &VurSyncService::transactionsChanged, this, &ExpenseReconciliationSection::fillMonths);
    // The coverage moves with the day and the history even when the items stay.
    auto coverage = [this] { m_coverage->setText(m_model->coverageText()); };
    connect(m_model->dayTick(), &PragueDayTick::dayChanged, this, coverage);
    connect(environment.sync, &VurSyncService::historyCoverageChanged, this, coverage);
    connect(environment.sync, &VurSyncService::lastSuccessChanged, this, coverage);

    // The figures are made on a worker, and only while the section is on view.
    auto *gate = new RefreshWhenShown(this, [this] { m_model->refresh(); });
    // The model asks the gate instead of refreshing itself, so refresh requests while hidden wait
    // until the section is shown.
    m_model->setRefreshScheduler([gate] { gate->request(); });

    // The index of the whole history is made on the worker, also for the first look: until
    // it lands the section shows its loading state.
    m_loading = new VessaActivityIndicator(24);
    vessaSetIdentifier(m_loading, QStringLiteral("reconciliation-loading"));
    m_content->addWidget(m_loading, 0, Qt::AlignHCenter);
    // The first refresh is called directly, outside the gate. The picker and update then show the
    // starting state at once.
    m_model->refresh();
    fillMonths();
    update();
}

ExpenseReconciliationSection::~ExpenseReconciliationSection() = default;

QList<ExpenseReconciliationRow *> ExpenseReconciliationSection::rows() const
{
    QList<ExpenseReconciliationRow *> built;
    for (const QString &id : m_order)
        if (ExpenseReconciliationRow *row = m_rows.value(id))
            built.append(row);
    return built;
}

ExpenseMatchReview *ExpenseReconciliationSection::review() const { return m_review; }
ExpenseMatchesSheet *ExpenseReconciliationSection::matchesSheet() const { return m_matches; }
MovementDetailView *ExpenseReconciliationSection::paymentSheet() const
{
    // Returns null when no sheet is held or the held object is not a MovementDetailView.
    return qobject_cast<MovementDetailView *>(m_paymentSheet.data());
}

void ExpenseReconciliationSection::fillMonths()
{
    // The blocker keeps clear and addItem from emitting; only a user's activated choice sets the
    // month.
    const QSignalBlocker blocker(m_month);
    m_month->clear();
    const QList<ReserveMonth> choices = m_model->monthChoices();
    for (const ReserveMonth &choice : choices) {
        m_month->addItem(ExpenseReconciliationSectionModel::monthLabel(choice), choice.start().secondsSinceReference());
        // If the model's month is not among the choices, the combo keeps the first item it got
        // when filled.
        if (choice == m_model->month())
            m_month->setCurrentIndex(m_month->count() - 1);
    }
}

void ExpenseReconciliationSection::update()
{
    m_coverage->setText(m_model->coverageText());
    m_manage->setEnabled(m_model->manageEnabled());
    const ExpenseReconciliationSectionModel::Figures &figures = m_model->figures();
    // Loading matters only with an account; without one the no-account label stands alone.
    const bool loading = m_model->hasAccount() && m_model->isLoading();
    m_loading->setVisible(loading);
    // listed and empty exclude each other, and both are false while loading or without an account.
    const bool listed = !loading && m_model->hasAccount() && !figures.items.isEmpty();

    if (m_model->hasAccount() && m_noAccount) {
        delete m_noAccount;
        m_noAccount = nullptr;
    }
    if (!m_model->hasAccount() && !m_noAccount) {
        m_noAccount = workspaceLabel(ExpenseReconciliationSectionModel::noAccount, 14, VessaTheme::Token::Text,
                                     QFont::Normal, QStringLiteral("reconciliation-no-account"));
        m_content->insertWidget(0, m_noAccount);
    }
    const bool empty = !loading && m_model->hasAccount() && figures.items.isEmpty();
    if (!empty && m_empty) {
        delete m_empty;
        m_empty = nullptr;
    }
    if (empty && !m_empty) {
        m_empty = new VessaCard;
        m_empty->setObjectName(QStringLiteral("reconciliation-empty"));
        m_empty->setTitle(ExpenseReconciliationSectionModel::emptyTitle);
        m_empty->setContent(workspaceLabel(ExpenseReconciliationSectionModel::emptyMessage, 14,
                                           VessaTheme::Token::SecondaryText));
        m_content->insertWidget(0, m_empty);
    }

    // The totals card holds no focus: it is made again; the rows stay.
    VessaCard *oldTotals = m_totals;
    // The new totals card is inserted before the old one is deleted, so the content never goes
    // without totals between the two steps.
    m_totals = listed ? totalsCardFor(figures.totals) : nullptr;
    if (m_totals)
        m_content->insertWidget(m_noAccount || m_empty ? 1 : 0, m_totals);
    delete oldTotals;
    // Leaving the listed state drops every card and resets the built count, so the next list
    // starts building from its first item.
    if (!listed && m_rowHolder) {
        delete m_rowHolder;
        m_rowHolder = nullptr;
        m_rowLayout = nullptr;
        m_rows.clear();
        m_order.clear();
        m_built = 0;
    }
    if (listed) {
        if (!m_rowHolder) {
            m_rowHolder = sectionColumn(m_rowLayout, 16);
            m_rowHolder->setObjectName(QStringLiteral("reconciliation-rows"));
            m_content->addWidget(m_rowHolder);
        }
        updateRows();
    }
}

void ExpenseReconciliationSection::updateRows()
{
    // For example, built cards A, B and C with new items A, X, B and C: none is deleted at first,
    // A stays at index 0, and X has no card, so the built count becomes 1. The cards of B and C
    // are then deleted and rebuilt later in order.
    const QList<ExpenseReconciliationSectionModel::Item> &items = m_model->figures().items;
    QStringList order;
    order.reserve(items.size());
    for (const auto &item : items)
        order.append(item.occurrence.id);
    // Cards of items that left go; the others keep their widget and move to their place.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    m_order = order;
    // The clamp keeps the loop below from reading past a list that has shrunk.
    m_built = std::min<int>(m_built, int(items.size()));
    const bool enabled = m_model->mainButtonEnabled();
    for (int index = 0; index < m_built; ++index) {
        const auto &item = items.at(index);
        ExpenseReconciliationRow *row = m_rows.value(item.occurrence.id);
        if (!row) {
            // A new item inside the built part: the built part ends before it.
            m_built = index;
            break;
        }
        row->setItem(item);
        row->setMainEnabled(enabled);
        // The row is moved only when its layout position differs from its item's index.
        if (m_rowLayout->indexOf(row) != index)
            m_rowLayout->insertWidget(index, row);
    }
    // Built cards beyond the built part (their items moved further down) wait to be reached again.
    for (int index = m_built; index < m_order.size(); ++index) {
        if (ExpenseReconciliationRow *row = m_rows.take(m_order.at(index)))
            delete row;
    }
    buildVisibleRows();
}

void ExpenseReconciliationSection::buildVisibleRows()
{
    // Without a row holder nothing is listed, so scroll and resize calls do nothing.
    if (!m_rowLayout)
        return;
    const QList<ExpenseReconciliationSectionModel::Item> &items = m_model->figures().items;
    const bool enabled = m_model->mainButtonEnabled();
    // Cards the layout has placed count as they are; new ones by the height they will get.
    const int width = m_rowHolder->width();
    const auto heightOf = [width](const QWidget *row) {
        // A row that has been through layout has a real height. One that has not is measured by
        // height-for-width at the holder's width, or by its size hint while the width is still
        // zero.
        if (row->testAttribute(Qt::WA_Resized))
            return row->height();
        return row->hasHeightForWidth() && width > 0 ? row->heightForWidth(width) : row->sizeHint().height();
    };
    constexpr int firstScreen = 900;
    // Without a scroll area the visible bottom is taken as 900 points from the holder's top, which
    // starts at zero.
    const int viewportBottom = m_scroll ? m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height()
                                        : firstScreen;
    // The running bottom starts at the holder's top inside the scrolled widget and then passes
    // over every built card with its spacing.
    int bottom = m_scroll && m_scroll->widget() ? m_rowHolder->mapTo(m_scroll->widget(), QPoint()).y() : 0;
    for (int index = 0; index < m_built; ++index)
        bottom += heightOf(m_rows.value(m_order.at(index))) + m_rowLayout->spacing();
    // Cards are built one at a time until their bottom passes buildAhead below the visible bottom,
    // so scrolling or a resize builds only the next few.
    while (m_built < items.size() && bottom <= viewportBottom + buildAhead) {
        const auto &item = items.at(m_built);
        auto *row = new ExpenseReconciliationRow(item);
        // New rows send open requests straight to the model; their payment buttons come to the
        // section.
        connect(row, &ExpenseReconciliationRow::openRequested, m_model, &ExpenseReconciliationSectionModel::open);
        connect(row, &ExpenseReconciliationRow::paymentRequested, this, &ExpenseReconciliationSection::openPayment);
        row->setMainEnabled(enabled);
        m_rows.insert(item.occurrence.id, row);
        m_rowLayout->insertWidget(m_built, row);
        ++m_built;
        bottom += heightOf(row) + m_rowLayout->spacing();
    }
}

VessaCard *ExpenseReconciliationSection::totalsCardFor(const QList<ExpenseReconciliation::Total> &totals)
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("reconciliation-totals"));
    // The title names the model's current month, so the card is made again whenever update runs.
    card->setTitle(ExpenseReconciliationSectionModel::totalsTitle(m_model->month()));
    card->setAccent(VessaTheme::Token::Cyan);
    QVBoxLayout *blocks = nullptr;
    QWidget *body = sectionColumn(blocks, 12);
    // Each currency gets its own block of planned and confirmed amounts with a count line, and
    // amounts are never added across currencies.
    for (const ExpenseReconciliation::Total &total : totals) {
        QVBoxLayout *block = nullptr;
        QWidget *holder = sectionColumn(block, 4);
        holder->setObjectName(QStringLiteral("reconciliation-total-") + total.currency);
        block->addWidget(workspaceLabel(total.currency, 16, VessaTheme::Token::Text, QFont::DemiBold));
        const QList<QPair<QString, Decimal>> lines = {{ExpenseReconciliationSectionModel::planned, total.planned},
                                                      {ExpenseReconciliationSectionModel::confirmed, total.confirmed}};
        for (const auto &[title, amount] : lines) {
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(workspaceLabel(title, 14, VessaTheme::Token::Text), 1);
            rowLayout->addWidget(totalLabel(formatMoney(amount, total.currency)));
            block->addWidget(row);
        }
        block->addWidget(workspaceLabel(ExpenseReconciliationSectionModel::countLine(total), 12,
                                        VessaTheme::Token::SecondaryText));
        blocks->addWidget(holder);
    }
    card->setContent(body);
    return card;
}

void ExpenseReconciliationSection::followRequest()
{
    if (m_review) {
        // A new press replaces the open review; its closing must not clear the new request.
        ExpenseMatchReview *old = m_review;
        m_review = nullptr;
        old->disconnect(this);
        old->reject();
    }
    const auto &request = m_model->request();
    // A cleared request leaves no review open, so a request change with no request only closes the
    // current one.
    if (!request)
        return;
    // The review checks the plan over the section's index instead of making its own.
    m_review = new ExpenseMatchReview(m_environment, request->occurrence, request->scope, request->selectedID, this,
                                      [model = m_model] { return model->figures().index; });
    // When the section's figures change, the review's model is told that the shared history it
    // reads has changed.
    connect(m_model, &ExpenseReconciliationSectionModel::figuresChanged, m_review->model(),
            &ExpenseMatchReviewModel::sharedHistoryChanged);
    connect(m_review, &QDialog::finished, this, [this] {
        m_review = nullptr;
        // The model is told the review closed, so a later press can open another.
        m_model->closeReview();
    });
    m_review->open();
}

void ExpenseReconciliationSection::openMatches()
{
    // While a matches sheet is held, another press opens nothing.
    if (m_matches)
        return;
    m_matches = new ExpenseMatchesSheet(m_environment, this);
    m_matches->open();
}

void ExpenseReconciliationSection::openPayment(const QString &id)
{
    if (m_paymentSheet)
        return;
    auto *sheet = new MovementDetailView(m_environment, MovementDetailNavigation(id, {}), MovementDetailSection::data,
                                         {}, false, this);
    // The sheet deletes itself when closed, and the section keeps only a non-owning reference to
    // it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_paymentSheet = sheet;
    sheet->open();
}

void ExpenseReconciliationSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    // The build is queued to run after this event returns, when the sizes set during showing can
    // be measured.
    QTimer::singleShot(0, this, &ExpenseReconciliationSection::buildVisibleRows);
}

void ExpenseReconciliationSection::watchScrollArea()
{
    if (m_scroll)
        return;
    // Only the nearest ancestor scroll area is watched. Without one, m_scroll stays null and the
    // search runs again on the next show.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
            m_scroll = scroll;
            connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &ExpenseReconciliationSection::buildVisibleRows);
            scroll->viewport()->installEventFilter(this);
            return;
        }
    }
}

bool ExpenseReconciliationSection::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize changes how much is visible, so a deferred build follows, and the event
    // still passes on unconsumed.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &ExpenseReconciliationSection::buildVisibleRows);
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvik
