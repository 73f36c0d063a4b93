/*
 * Shows one review finding as a card: a status badge, an explanation, optional price lines, up to
 * shownRows movement rows, and a footer with a show-movements button and a resolve checkbox. build
 * lays everything out once. setFinding swaps in a new finding and scope, and rebuilds the rows
 * only when the movement list differs. refreshMark recolours the accent and the badge from the
 * model's resolved state. refreshRows looks up each movement through the lookup function and draws
 * rows only while every movement found still matches the finding. refreshEnabled then turns the
 * controls on or off depending on account match, running sync and workspace availability.
 */
#include "ui/review/review_finding_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/movements/movement_filter.h"
#include "core/notes/movement_notes_model.h"
#include "core/review/review_card_texts.h"
#include "core/review_screen/review_screen_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "ui/categories/movement_category_picker.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace zorvik {

namespace {

// The two actions sit 12 px apart. first may be null (a movement with no split button); second is
// always added.
QWidget *actionsOf(QWidget *first, QWidget *second)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (first)
        layout->addWidget(first);
    layout->addWidget(second);
    return holder;
}

} // namespace

// Gives nullopt both when there is no registry and when nothing is active. Because of this, a card
// whose scope is nullopt counts as the same account when no account is active.
std::optional<QUuid> reviewActiveAccountID(const ViewEnvironment &environment)
{
    VurAccountRegistry *registry = environment.accountRegistry();
    if (!registry)
        return std::nullopt;
    const auto active = registry->active();
    return active ? std::optional(active->id) : std::nullopt;
}

ReviewFindingCard::ReviewFindingCard(const ViewEnvironment &environment, ReviewScreenModel *model, Lookup lookup,
                                     const ReviewFinding &finding, const std::optional<QUuid> &scope, QWidget *parent)
    : VessaCard(parent), m_environment(environment), m_model(model), m_lookup(std::move(lookup)),
      m_finding(finding), m_scope(scope)
{
    build();
}

void ReviewFindingCard::build()
{
    setTitle(m_finding.title());
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);

    // The badge's tint is fixed when it is made, so a new mark brings a new badge.
    m_badgeSlot = new QWidget;
    // The stretch is added first, and refreshMark inserts the badge at index 0 ahead of it, which
    // keeps the badge at the left edge.
    auto *badgeLayout = new QHBoxLayout(m_badgeSlot);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addStretch(1);
    m_layout->addWidget(m_badgeSlot);
    m_layout->addWidget(vessaLabel(ReviewCardTexts::explanation(m_finding.kind), 12, VessaTheme::Token::SecondaryText));
    // Price and increase lines appear only for findings that carry a priceChange.
    if (m_finding.priceChange) {
        QLabel *prices = vessaLabel(ReviewCardTexts::priceLine(*m_finding.priceChange), 16, VessaTheme::Token::Text,
                                    QFont::DemiBold);
        // The finding id goes into the identifier, so labels on different cards stay distinct.
        vessaSetIdentifier(prices, QStringLiteral("review-price-") + m_finding.id.text(), prices->text());
        m_layout->addWidget(prices);
        QLabel *increase =
            vessaLabel(ReviewCardTexts::increaseLine(*m_finding.priceChange), 14, VessaTheme::Token::Text);
        vessaSetIdentifier(increase, QStringLiteral("review-increase-") + m_finding.id.text(), increase->text());
        m_layout->addWidget(increase);
    }

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_layout->addWidget(m_rows);

    // The text comes from the total row count, but the label shows only when there are more rows
    // than shownRows.
    m_more = vessaLabel(ReviewCardTexts::moreRowsLine(m_finding.rows.size()), 12, VessaTheme::Token::Text);
    m_more->setVisible(m_finding.rows.size() > ReviewCardTexts::shownRows);
    m_layout->addWidget(m_more);

    auto *footer = new QWidget;
    m_showMovements = new VessaButton(QStringLiteral("Zobrazit pohyby"));
    vessaSetIdentifier(m_showMovements, QStringLiteral("review-show-movements-") + m_finding.id.text(),
                       m_showMovements->text());
    connect(m_showMovements, &QAbstractButton::clicked, this, &ReviewFindingCard::showMovements);
    m_check = new QCheckBox(ReviewCardTexts::checkboxTitle(m_finding));
    VessaTextPreferences::bindFont(m_check, 14);
    vessaSetIdentifier(m_check, QStringLiteral("review-resolve-") + m_finding.id.text());
    // The box flips itself on a click; the stored mark decides what it shows afterwards.
    connect(m_check, &QAbstractButton::clicked, this, [this](bool checked) {
        // Without a model nothing is stored. refreshMark then sees the finding as unresolved and
        // unchecks the box again.
        if (m_model)
            m_model->markReviewed(m_finding.id.text(), checked, m_scope);
        refreshMark();
    });
    new VessaFittingLayout(m_showMovements, m_check, {12, 12, false, false}, footer);
    m_layout->addWidget(footer);
    setContent(content);

    // Rows are built before the mark, so refreshEnabled (which both calls run) finds the pickers
    // and document buttons in place.
    refreshRows();
    refreshMark();
}

void ReviewFindingCard::setFinding(const ReviewFinding &finding, const std::optional<QUuid> &scope)
{
    // Compared before m_finding is overwritten. A change of scope or mark alone leaves the rows
    // alone, and refreshMark still re-runs refreshEnabled for the new scope.
    const bool rowsChanged = finding.rows != m_finding.rows;
    m_finding = finding;
    m_scope = scope;
    if (rowsChanged)
        refreshRows();
    refreshMark();
}

bool ReviewFindingCard::sameAccount() const { return m_scope == reviewActiveAccountID(m_environment); }

void ReviewFindingCard::refreshMark()
{
    // Without a model, the finding always reads as unresolved: warning accent and a checklist
    // badge.
    const bool resolved = m_model && m_model->isResolved(m_finding.id.text());
    const VessaTheme::Token color = resolved ? VessaTheme::Token::Income : VessaTheme::Token::Warning;
    setAccent(color);
    // A new badge is made only when none exists yet or when the colour flips between warning and
    // income.
    if (!m_badge || m_badge->color() != color) {
        delete m_badge;
        m_badge = new VessaStatusBadge(ReviewCardTexts::badgeTitle(m_finding.kind, resolved),
                                       resolved ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checklist"),
                                       color);
        vessaSetIdentifier(m_badge, QStringLiteral("review-badge-") + m_finding.id.text(), m_badge->content()->text());
        // A wrapping label guesses a narrower width; these titles are short.
        m_badge->content()->label()->setWordWrap(false);
        // Inserted at index 0, ahead of the stretch in the slot's layout.
        static_cast<QHBoxLayout *>(m_badgeSlot->layout())->insertWidget(0, m_badge);
    }
    // The stored mark, not the click, decides the box's state.
    m_check->setChecked(resolved);
    refreshEnabled();
}

QWidget *ReviewFindingCard::buildRow(const VurTransaction &movement)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(10);

    auto *line = new QWidget;
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *title = vessaLabel(movement.title(), 14, VessaTheme::Token::Text, QFont::Medium);
    const QString day = ReminderDates::text(movement.date, QStringLiteral("d. MMMM yyyy"));
    texts->addWidget(title);
    texts->addWidget(vessaLabel(day, 12, VessaTheme::Token::SecondaryText));
    lineLayout->addLayout(texts, 1);
    const QString amountText = formatMoney(movement.amount, movement.currency);
    // Negative amounts use the expense colour; zero and positive amounts use the income colour.
    QLabel *amount = vessaLabel(amountText, 16,
                                movement.amount.isNegative() ? VessaTheme::Token::Expense : VessaTheme::Token::Income,
                                QFont::DemiBold);
    amount->setWordWrap(false);
    lineLayout->addWidget(amount, 0, Qt::AlignTop);
    // Screen readers get the title, the day and the amount as one comma-separated name.
    line->setAccessibleName(movement.title() + QStringLiteral(", ") + day + QStringLiteral(", ") + amountText);
    layout->addWidget(line);

    auto *picker = new MovementCategoryPicker(movement, m_environment);
    picker->setMaximumWidth(280);
    VessaButton *split = nullptr;
    // Only split movements get this button. It opens the categories section with just this
    // movement's id.
    if (movement.split) {
        split = new VessaButton(ReviewCardTexts::splitTitle(movement));
        vessaSetIdentifier(split, QStringLiteral("review-edit-split-") + movement.id, split->text());
        connect(split, &QAbstractButton::clicked, this, [this, id = movement.id] {
            if (m_model)
                m_model->edit(id, MovementDetailSection::categories, {id});
        });
    }
    std::optional<int> documents;
    // Documents are counted only when notes are available; otherwise the count stays nullopt. A
    // movement with no record counts 0, because value() gives an empty record.
    if (m_environment.notes && m_environment.notes->isAvailable())
        documents = int(m_environment.notes->records().value(movement.id).documents.size());
    auto *documentsButton = new VessaButton(ReviewCardTexts::documentsTitle(documents));
    documentsButton->setSymbol(QStringLiteral("paperclip"));
    vessaSetIdentifier(documentsButton, QStringLiteral("review-documents-") + movement.id, documentsButton->text());
    connect(documentsButton, &QAbstractButton::clicked, this, [this, id = movement.id] {
        if (m_model)
            m_model->edit(id, MovementDetailSection::documents, m_finding.rows.ids());
    });
    auto *actions = new QWidget;
    new VessaFittingLayout(picker, actionsOf(split, documentsButton), {12, 10, false, false}, actions);
    layout->addWidget(actions, 0, Qt::AlignLeft);
    return row;
}

void ReviewFindingCard::refreshRows()
{
    // Focus on a row that goes is let go quietly (hiding it would pass focus on, and the
    // scroll area would jump to wherever that lands) and given to the same movement's row.
    QString focusedID;
    // m_rowIDs runs parallel to the layout items, so the index of the row that holds focus gives
    // that row's movement id.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_rows->isAncestorOf(focused)) {
        for (int i = 0; i < m_rowsLayout->count() && i < m_rowIDs.size(); ++i) {
            if (QWidget *row = m_rowsLayout->itemAt(i)->widget(); row && row->isAncestorOf(focused))
                focusedID = m_rowIDs.at(i);
        }
        focused->clearFocus();
    }
    // A row can go while its own category menu is still handling the click that changed
    // the history: it is hidden now and deleted once that handler has returned.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            // deleteLater, rather than delete, lets a handler still running inside the row return
            // first.
            row->deleteLater();
        }
        delete item;
    }
    m_rowIDs.clear();
    // Every movement is looked at, drawn or not: one that changed makes the whole finding stale.
    QList<VurTransaction> shown;
    std::optional<VurTransaction> first;
    // Starts true and stops the loop at the first mismatch. Missing movements are skipped and do
    // not count as a change. For example, with three rows where the second has changed, the loop
    // stops after index 1 and no rows are drawn.
    m_asFound = true;
    for (qsizetype i = 0; i < m_finding.rows.size() && m_asFound; ++i) {
        // Without a lookup function, every movement is skipped: the finding stays as found, but no
        // row is drawn.
        std::optional<VurTransaction> movement = m_lookup ? m_lookup(m_finding.rows.id(i)) : std::nullopt;
        if (!movement)
            continue;
        m_asFound = m_finding.rows.isAsFound(i, *movement);
        // first is set only when the movement at index 0 was found.
        if (i == 0)
            first = movement;
        // Rows are chosen by index, so a missing movement among the first shownRows leaves a gap
        // rather than pulling in a later one.
        if (i < ReviewCardTexts::shownRows)
            shown.append(std::move(*movement));
    }
    if (m_asFound) {
        for (const VurTransaction &movement : std::as_const(shown)) {
            m_rowIDs.append(movement.id);
            m_rowsLayout->addWidget(buildRow(movement));
        }
    }
    m_rows->setVisible(!m_rowIDs.isEmpty());
    // Focus goes back only when the same movement has a row again, and then to the first visible
    // child of its picker that accepts tab focus.
    if (const qsizetype at = m_rowIDs.indexOf(focusedID); !focusedID.isEmpty() && at >= 0) {
        if (auto *picker = m_rowsLayout->itemAt(int(at))->widget()->findChild<MovementCategoryPicker *>()) {
            const QList<QWidget *> parts = picker->findChildren<QWidget *>();
            const auto takesFocus = std::find_if(parts.cbegin(), parts.cend(), [](QWidget *w) {
                return (w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(w->window());
            });
            if (takesFocus != parts.cend())
                (*takesFocus)->setFocus(Qt::OtherFocusReason);
        }
    }
    // The first movement goes into the name only when the finding is still as found and row 0 was
    // found.
    m_check->setAccessibleName(
        ReviewCardTexts::checkboxAccessibleName(m_finding, m_asFound && first ? &*first : nullptr));
    refreshEnabled();
}

QList<MovementCategoryPicker *> ReviewFindingCard::pickers() const
{
    // Rows still laid out only: one replaced waits hidden for its deletion.
    QList<MovementCategoryPicker *> found;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (QWidget *row = m_rowsLayout->itemAt(i)->widget())
            found += row->findChildren<MovementCategoryPicker *>();
    }
    return found;
}

void ReviewFindingCard::refreshEnabled()
{
    // Pickers need the same account and no sync in progress. Document buttons need only the same
    // account. The checkbox needs the same account and an available workspace.
    const bool same = sameAccount();
    const bool syncing = m_environment.sync && m_environment.sync->isSyncRunning();
    for (MovementCategoryPicker *picker : pickers())
        picker->setEnabled(same && !syncing);
    for (VessaButton *button : m_rows->findChildren<VessaButton *>()) {
        // Document buttons are recognised by the identifier prefix given in buildRow; split
        // buttons are left as they are.
        if (button->objectName().startsWith(QStringLiteral("review-documents-")))
            button->setEnabled(same);
    }
    m_check->setEnabled(same && m_environment.workspace && m_environment.workspace->isAvailable());
}

void ReviewFindingCard::showMovements()
{
    // Does nothing when the environment has no navigation.
    if (!m_environment.navigation)
        return;
    MovementFilter filter;
    const QStringList ids = m_finding.rows.ids();
    // The filter lists every movement id of the finding, including those beyond shownRows, and
    // opens them under the card's own scope.
    filter.transactionIDs = QSet<QString>(ids.cbegin(), ids.cend());
    m_environment.navigation->showMovements(filter, m_scope);
}

} // namespace zorvik
