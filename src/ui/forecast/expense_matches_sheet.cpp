/*
 * Lists the stored payment links of the account that is active when the sheet opens, filters them
 * by the typed text and removes one only after a destructive confirmation. The sheet model holds
 * the links, the error text and the removal state. Its linksChanged and errorMessageChanged
 * signals both rebuild the rows and error line through refill, and deletingChanged drives
 * followDeleting, which opens or dismisses the question. A row button only asks the model to
 * remove its link, and the removal itself waits for the dialog's answer.
 */
#include "ui/forecast/expense_matches_sheet.h"

#include "core/forecast_screen/active_account_id.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/workspace/workspace_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

ExpenseMatchesSheet::ExpenseMatchesSheet(const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(title, parent), m_environment(environment)
{
    setObjectName(QStringLiteral("expense-matches-sheet"));
    keepSize(sheetWidth, sheetHeight);
    // The account active now; without one the sheet stays empty.
    const std::optional<QUuid> scope = activeAccountID(environment.accounts);
    // m_model stays null without an active account. followDeleting and the row buttons use it
    // unchecked because they are reached only through the model's own signal or through rows built
    // from its links.
    if (scope) {
        m_model = new ExpenseMatchesSheetModel(environment.workspace, environment.accounts, *scope, this);
        connect(m_model, &ExpenseMatchesSheetModel::linksChanged, this, &ExpenseMatchesSheet::refill);
        connect(m_model, &ExpenseMatchesSheetModel::errorMessageChanged, this, &ExpenseMatchesSheet::refill);
        connect(m_model, &ExpenseMatchesSheetModel::deletingChanged, this, &ExpenseMatchesSheet::followDeleting);
        // The model can close the sheet itself; rejecting finishes the dialog as a cancel.
        connect(m_model, &ExpenseMatchesSheetModel::closeRequested, this, &QDialog::reject);
    }

    column()->addWidget(workspaceLabel(explanation, 12, VessaTheme::Token::SecondaryText));
    m_search = new QLineEdit;
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(searchPlaceholder);
    VessaTextPreferences::bindFont(m_search, 14);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The null check keeps typing harmless when no account was active at opening.
        if (m_model)
            m_model->setSearch(text);
    });
    column()->addWidget(m_search);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("expense-matches-list"));
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    column()->addWidget(list);
    m_error = workspaceLabel({}, 14, VessaTheme::Token::Warning, QFont::Normal,
                             QStringLiteral("expense-matches-error"));
    column()->addWidget(m_error);
    column()->addStretch(1);

    auto *close = new VessaSecondaryButton(closeTitle);
    vessaSetIdentifier(close, QStringLiteral("expense-matches-close"), closeTitle);
    setButtons(close, nullptr);
    coverWhenPrivate(environment.privacy);
    // One fill at the end shows the current links and hides the empty error label without waiting
    // for a model signal.
    refill();
}

void ExpenseMatchesSheet::refill()
{
    // Rows are rebuilt from scratch each time, and deleting a row widget also takes it out of
    // m_list.
    qDeleteAll(m_rows);
    m_rows.clear();
    const QList<ExpensePaymentMatch> links = m_model ? m_model->links() : QList<ExpensePaymentMatch>{};
    for (const ExpensePaymentMatch &link : links) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("expense-match-link"));
        row->setAccessibleName(link.title);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QWidget;
        auto *lines = new QVBoxLayout(texts);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(workspaceLabel(link.title, 14, VessaTheme::Token::Text, QFont::Medium));
        lines->addWidget(workspaceLabel(ExpenseMatchesSheetModel::dueLine(link), 12, VessaTheme::Token::Text));
        QLabel *id = workspaceLabel(ExpenseMatchesSheetModel::paymentLine(link), 12, VessaTheme::Token::Text,
                                    QFont::Normal, QStringLiteral("expense-match-payment-id"));
        // The bank movement id is there to be copied.
        id->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        id->setFocusPolicy(Qt::StrongFocus);
        lines->addWidget(id);
        layout->addWidget(texts, 1);
        auto *remove = new VessaSecondaryButton(removeTitle);
        remove->setRole(VessaButtonRole::Destructive);
        // The transaction id makes each remove button's identifier distinct even when two links
        // share a title.
        vessaSetIdentifier(remove, QStringLiteral("expense-match-remove-") + link.transactionID,
                           QStringLiteral("Zrušit propojení ") + link.title);
        // The link is captured by value, so the button still names its own link after the model's
        // list has changed.
        connect(remove, &QAbstractButton::clicked, this, [this, link] { m_model->askToRemove(link); });
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        m_list->addWidget(row);
        m_rows.append(row);
    }
    const std::optional<QString> error = m_model ? m_model->errorMessage() : std::nullopt;
    // The label is shown only while the model reports an error, and it is emptied when there is
    // none.
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
}

void ExpenseMatchesSheet::followDeleting()
{
    // When the model stops deleting, an open question is closed with Cancel. The pointer is
    // cleared and the dialog's connections to this sheet are cut first, so that this closing does
    // not come back to the sheet through them.
    if (!m_model->deleting()) {
        if (m_dialog) {
            QMessageBox *old = m_dialog;
            m_dialog = nullptr;
            old->disconnect(this);
            old->done(QMessageBox::Cancel);
        }
        return;
    }
    // A repeated deletingChanged while still deleting keeps the one dialog already open instead of
    // stacking a second.
    if (m_dialog)
        return;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("expense-match-remove-dialog");
    confirmation.title = removeQuestion;
    confirmation.message = removeMessage;
    confirmation.action = removeAction;
    confirmation.actionIdentifier = QStringLiteral("expense-match-remove-confirm");
    confirmation.cancelIdentifier = QStringLiteral("expense-match-remove-cancel");
    // The callback forgets the dialog before answering, so the next deletingChanged does not take
    // it for one still asking.
    m_dialog = confirmDestructive(this, confirmation, [this](bool confirmed) {
        m_dialog = nullptr;
        if (confirmed)
            m_model->confirmRemoval();
        else
            m_model->cancelRemoval();
    });
}

} // namespace zorvik
