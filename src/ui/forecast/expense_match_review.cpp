/*
 * A sheet that lets the user pick which bank payment settles one planned occurrence. The model
 * owns the candidates, the search and the selection, and the sheet mirrors them. Search text and
 * list current-row changes flow into the model, while `stateChanged` refills the list and
 * `noticeChanged` redraws only the state widgets. A confirm press asks the model and closes the
 * sheet only on success, and the model can also close the sheet through `closeRequested`.
 */
#include "ui/forecast/expense_match_review.h"

#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/workspace/workspace_labels.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

namespace {

constexpr int listHeight = 200;

// The same long date form is used for the plan line and for each payment's detail.
QString dayText(Instant date)
{
    return ReminderDates::text(date, QStringLiteral("d. MMMM yyyy"));
}

QString paymentDetail(const VurTransaction &payment)
{
    return dayText(payment.date) + QStringLiteral(" · ") + formatMoney(payment.amount, payment.currency);
}

} // namespace

// Returns six lines in a fixed order: title, date and amount, counter-account, variable symbol,
// message, and the amount check. `updateState` relies on exactly six labels, with the check last.
QStringList ExpenseMatchReview::previewTexts(const VurTransaction &payment,
                                             const ExpenseForecast::Occurrence &occurrence)
{
    const QString unknown = QStringLiteral("neuveden");
    // A missing account or symbol shows the same fallback text, and the bank code is appended only
    // when present.
    QString account = QStringLiteral("Protiúčet: ") + payment.contraAccount.value_or(unknown);
    if (payment.contraBankCode)
        account += QStringLiteral("/") + *payment.contraBankCode;
    // The sign is dropped before comparing, so a payment of -500 matches a plan of 500. A payment
    // of 520 against a plan of 500 reports a difference of 20.
    const Decimal paid = payment.amount.abs();
    const QString check = paid == occurrence.amount
                              ? QStringLiteral("Částka odpovídá plánu.")
                              : QStringLiteral("Jiná částka · rozdíl ")
                                    + formatMoney(paid - occurrence.amount, occurrence.currency);
    return {payment.title(),
            paymentDetail(payment),
            account,
            QStringLiteral("VS: ") + payment.variableSymbol.value_or(unknown),
            payment.message.value_or(QStringLiteral("Bez zprávy")),
            check};
}

ExpenseMatchReview::ExpenseMatchReview(const ViewEnvironment &environment,
                                       const ExpenseForecast::Occurrence &occurrence, const QUuid &scope,
                                       const std::optional<QString> &selectedID, QWidget *parent,
                                       std::function<std::shared_ptr<const ExpenseReconciliationIndex>()> history)
    : SheetFrame(title, parent)
    , m_environment(environment)
    , m_model(new ExpenseMatchReviewModel(
          {environment.sync, environment.workspace, environment.accounts, environment.clock, std::move(history)},
          occurrence, scope,
          selectedID, this))
{
    setObjectName(QStringLiteral("expense-match-review"));
    // The sheet keeps its size fixed at the class's own width and height.
    keepSize(sheetWidth, sheetHeight);

    // The plan as it was shown when the review opened.
    auto *plan = new VessaCard;
    plan->setObjectName(QStringLiteral("expense-match-plan"));
    plan->setTitle(occurrence.title);
    auto *planBody = new QWidget;
    auto *planLayout = new QVBoxLayout(planBody);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->addWidget(workspaceLabel(QStringLiteral("Plán: ") + dayText(occurrence.date) + QStringLiteral(" · ")
                                             + formatMoney(occurrence.amount, occurrence.currency),
                                         14, VessaTheme::Token::Text));
    planLayout->addWidget(workspaceLabel(instruction, 12, VessaTheme::Token::SecondaryText));
    plan->setContent(planBody);
    column()->addWidget(plan);

    m_search = new QLineEdit;
    vessaSetIdentifier(m_search, QStringLiteral("expense-match-search"), searchPlaceholder);
    m_search->setPlaceholderText(searchPlaceholder);
    VessaTextPreferences::bindFont(m_search, 14);
    connect(m_search, &QLineEdit::textChanged, m_model, &ExpenseMatchReviewModel::setSearch);
    column()->addWidget(m_search);

    m_list = new QListWidget;
    vessaSetIdentifier(m_list, QStringLiteral("expense-match-candidates"), QStringLiteral("Platby"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedHeight(listHeight);
    m_list->setWordWrap(true);
    VessaTextPreferences::bindFont(m_list, 14);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->setSelectedID(current.data(Qt::UserRole).toString());
            });
    column()->addWidget(m_list);
    m_empty = workspaceLabel(noCandidates, 14, VessaTheme::Token::SecondaryText, QFont::Normal,
                             QStringLiteral("expense-match-empty"));
    column()->addWidget(m_empty);

    m_preview = new VessaCard;
    m_preview->setObjectName(QStringLiteral("expense-match-preview"));
    m_preview->setTitle(previewTitle);
    auto *previewBody = new QWidget;
    auto *previewLayout = new QVBoxLayout(previewBody);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // Six labels, one for each line of `previewTexts`; the first, the title, is set in medium
    // weight.
    for (int index = 0; index < 6; ++index) {
        QLabel *line = workspaceLabel({}, 14, VessaTheme::Token::Text, index == 0 ? QFont::Medium : QFont::Normal);
        m_previewLines.append(line);
        previewLayout->addWidget(line);
    }
    m_preview->setContent(previewBody);
    column()->addWidget(m_preview);

    m_changed = workspaceLabel(planChanged, 14, VessaTheme::Token::Warning, QFont::Normal,
                               QStringLiteral("expense-match-plan-changed"));
    column()->addWidget(m_changed);
    m_result = workspaceLabel({}, 14, VessaTheme::Token::Warning, QFont::Normal,
                              QStringLiteral("expense-match-result"));
    column()->addWidget(m_result);
    column()->addWidget(workspaceLabel(footnote, 12, VessaTheme::Token::SecondaryText));
    column()->addStretch(1);

    auto *cancel = new VessaSecondaryButton(cancelTitle);
    vessaSetIdentifier(cancel, QStringLiteral("expense-match-cancel"), cancelTitle);
    m_confirm = new VessaPrimaryButton(confirmTitle);
    vessaSetIdentifier(m_confirm, QStringLiteral("expense-match-confirm"), confirmTitle);
    // Only a press confirms: Return in the search field must not.
    setConfirmsOnEnter(false);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        // The sheet closes only if the model accepts. Otherwise it stays open, and a refusal can
        // be shown through the notice.
        if (m_model->confirm())
            accept();
    });
    setButtons(cancel, m_confirm);
    coverWhenPrivate(environment.privacy);

    connect(m_model, &ExpenseMatchReviewModel::stateChanged, this, &ExpenseMatchReview::refill);
    connect(m_model, &ExpenseMatchReviewModel::noticeChanged, this, &ExpenseMatchReview::updateState);
    connect(m_model, &ExpenseMatchReviewModel::closeRequested, this, &QDialog::reject);
    // The first fill shows the candidates and selection the model was created with.
    refill();
}

void ExpenseMatchReview::refill()
{
    const QList<VurTransaction> &candidates = m_model->candidates();
    QStringList shown;
    // Each row is keyed by its id and text, built the same way as the key below. The list is
    // cleared only when they differ, so a change that leaves the candidates as they were keeps the
    // items and the scroll position.
    for (int row = 0; row < m_list->count(); ++row)
        shown.append(m_list->item(row)->data(Qt::UserRole).toString() + m_list->item(row)->text());
    QStringList wanted;
    for (const VurTransaction &payment : candidates)
        wanted.append(payment.id + payment.title() + QStringLiteral("\n") + paymentDetail(payment));
    if (shown != wanted) {
        // Refilling drops the list's selection; the model's choice is put back below.
        const QSignalBlocker blocker(m_list->selectionModel());
        m_list->clear();
        for (const VurTransaction &payment : candidates) {
            auto *item = new QListWidgetItem(payment.title() + QStringLiteral("\n") + paymentDetail(payment));
            item->setData(Qt::UserRole, payment.id);
            // Assistive text joins title and detail with a comma instead of the visible line
            // break.
            item->setData(Qt::AccessibleTextRole, payment.title() + QStringLiteral(", ") + paymentDetail(payment));
            m_list->addItem(item);
        }
    }
    {
        // Blocking here keeps `setCurrentRow` from echoing back into `setSelectedID`.
        const QSignalBlocker blocker(m_list->selectionModel());
        int selected = -1;
        for (int row = 0; row < candidates.size(); ++row)
            if (m_model->selectedID() == candidates.at(row).id)
                selected = row;
        if (selected >= 0) {
            m_list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
        } else {
            // With no match, both the selection and the current row are cleared, so nothing in the
            // list looks chosen.
            m_list->clearSelection();
            m_list->setCurrentRow(-1);
        }
    }
    updateState();
}

void ExpenseMatchReview::updateState()
{
    // The empty label shows only when the model has no candidates at all.
    m_empty->setVisible(m_model->candidates().isEmpty());
    const std::optional<VurTransaction> payment = m_model->selectedPayment();
    m_preview->setVisible(payment.has_value());
    if (payment) {
        const QStringList texts = previewTexts(*payment, m_model->occurrence());
        for (int index = 0; index < texts.size(); ++index)
            m_previewLines.at(index)->setText(texts.at(index));
        // Same sign-free comparison as in `previewTexts`; it colours the check line as a warning
        // when the amounts differ.
        const bool same = payment->amount.abs() == m_model->occurrence().amount;
        QLabel *check = m_previewLines.last();
        VessaTheme::bindForeground(check, same ? VessaTheme::Token::SecondaryText : VessaTheme::Token::Warning);
    }
    // Warns when the planned occurrence no longer exists in the model's current figures.
    m_changed->setVisible(!m_model->currentOccurrence().has_value());
    m_result->setVisible(m_model->notice().has_value());
    m_result->setText(m_model->notice().value_or(QString()));
    // Whether confirming is possible is decided entirely by the model.
    m_confirm->setEnabled(m_model->confirmEnabled());
}

} // namespace zorvik
