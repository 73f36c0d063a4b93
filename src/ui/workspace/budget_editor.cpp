/*
 * Builds the sheet that edits one category budget: a category picker, a currency picker and a
 * limit field, backed by a BudgetEditorForm that holds the edited values. Picker choices and text
 * edits write into the form. The pickers are refilled from the sync service's categories,
 * transactions and account whenever those change. Save stays enabled only while the form's canSave
 * accepts the workspace's availability and the active account; a successful save accepts the sheet
 * and a failed one shows the form's issue.
 */
#include "ui/workspace/budget_editor.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/workspace/account_workspace.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/workspace_labels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

BudgetEditor::BudgetEditor(const ViewEnvironment &environment, const CategoryBudget &budget,
                           const std::optional<QUuid> &scope, QWidget *parent)
    : SheetFrame(BudgetTexts::editorTitle, parent)
    , m_environment(environment)
    , m_form(budget, scope)
    , m_shownActiveID(activeLocalAccountID(environment))
{
    setObjectName(QStringLiteral("budget-editor"));
    keepSize(sheetWidth);
    setConfirmsOnEnter(true);
    QVBoxLayout *column = this->column();

    auto *form = new QFormLayout;
    form->setSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_category = new QComboBox;
    vessaSetIdentifier(m_category, QStringLiteral("budget-category"), BudgetTexts::editorCategory);
    m_currency = new QComboBox;
    vessaSetIdentifier(m_currency, QStringLiteral("budget-currency"), BudgetTexts::editorCurrency);
    m_amount = new QLineEdit;
    vessaSetIdentifier(m_amount, QStringLiteral("budget-limit"), BudgetTexts::editorLimit);
    m_amount->setPlaceholderText(BudgetTexts::editorLimitPrompt);
    for (QWidget *field : {static_cast<QWidget *>(m_category), static_cast<QWidget *>(m_currency),
                           static_cast<QWidget *>(m_amount)})
        VessaTextPreferences::bindFont(field, 14);
    const QList<QPair<QString, QWidget *>> rows = {{BudgetTexts::editorCategory, m_category},
                                                   {BudgetTexts::editorCurrency, m_currency},
                                                   {BudgetTexts::editorLimit, m_amount}};
    for (const auto &[text, field] : rows)
        form->addRow(workspaceLabel(text, 14, VessaTheme::Token::Text), field);
    column->addLayout(form);

    column->addWidget(workspaceLabel(BudgetTexts::editorNote, 12, VessaTheme::Token::SecondaryText));
    // The issue label stays hidden until showIssue has a message to show.
    m_issue = workspaceLabel({}, 12, VessaTheme::Token::Warning, QFont::Normal, QStringLiteral("budget-error"));
    m_issue->hide();
    column->addWidget(m_issue);

    m_cancel = new VessaSecondaryButton(BudgetTexts::editorCancel);
    vessaSetIdentifier(m_cancel, QStringLiteral("budget-cancel"), BudgetTexts::editorCancel);
    m_save = new VessaPrimaryButton(BudgetTexts::editorSave);
    vessaSetIdentifier(m_save, QStringLiteral("budget-save"), BudgetTexts::editorSave);
    connect(m_save, &QAbstractButton::clicked, this, &BudgetEditor::save);
    setButtons(m_cancel, m_save);
    coverWhenPrivate(environment.privacy);

    // Both pickers are filled from the form before the limit field is set; the form's amount
    // starts as budgetLimitText of the budget's limit.
    fillCategories();
    fillCurrencies();
    m_form.amount = budgetLimitText(budget.limit);
    m_amount->setText(m_form.amount);
    // textEdited fires only for user edits, not for the setText above, so the form already holds
    // that initial text.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.amount = text; });
    // Each choice is written into the form and the picker is refilled, since its entries come from
    // the form, which now holds the new id.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        m_form.budget.categoryID = m_category->itemData(index).toString();
        fillCategories();
    });
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        m_form.budget.currency = m_currency->itemData(index).toString();
        fillCurrencies();
    });

    VurSyncService *sync = environment.sync;
    connect(sync, &VurSyncService::categoriesChanged, this, &BudgetEditor::fillCategories);
    connect(sync, &VurSyncService::transactionsChanged, this, &BudgetEditor::fillCurrencies);
    connect(sync, &VurSyncService::accountChanged, this, &BudgetEditor::fillCurrencies);
    connect(environment.workspace, &AccountWorkspace::isAvailableChanged, this, &BudgetEditor::refreshSave);
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        connect(registry, &VurAccountRegistry::activeChanged, this, [this] {
            // The sheet belongs to the account it was opened for.
            if (activeLocalAccountID(m_environment) != m_shownActiveID)
                reject();
            else
                refreshSave();
        });
    }
    refreshSave();
}

std::optional<QUuid> BudgetEditor::activeID() const
{
    return activeLocalAccountID(m_environment);
}

void BudgetEditor::fillCategories()
{
    // The blocker keeps the clear and the refill from emitting index changes while the list is
    // rebuilt.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    // Archived categories stay listed, with the archived suffix added to their names.
    for (const CategoryValue &category : m_form.categories(m_environment.sync->categories()))
        m_category->addItem(category.name + (category.isArchived ? BudgetTexts::archivedSuffix : QString()), category.id);
    // A budget of a deleted category shows no choice until the user makes one.
    m_category->setCurrentIndex(m_category->findData(m_form.budget.categoryID));
}

// Rebuilds the currency list from the form, which derives it from the synced transactions and
// account. If the form's currency is not among the codes, findData gives -1 and the picker shows
// no selection.
void BudgetEditor::fillCurrencies()
{
    const QSignalBlocker blocker(m_currency);
    m_currency->clear();
    for (const QString &code : m_form.currencies(m_environment.sync->transactions(), m_environment.sync->account()))
        m_currency->addItem(code, code);
    m_currency->setCurrentIndex(m_currency->findData(m_form.budget.currency));
}

void BudgetEditor::refreshSave()
{
    // Re-evaluated on availability and account changes, so Save follows both.
    m_save->setEnabled(m_form.canSave(m_environment.workspace->isAvailable(), activeID()));
}

void BudgetEditor::showIssue()
{
    m_issue->setText(m_form.issue.value_or(QString()));
    m_issue->setVisible(m_form.issue.has_value());
}

void BudgetEditor::save()
{
    // Save is a public slot, so this check keeps any caller from saving while canSave has disabled
    // the button.
    if (!m_save->isEnabled())
        return;
    // The form saves through the workspace for the active account; true accepts the sheet, false
    // leaves it open with the form's issue shown.
    if (m_form.save(*m_environment.workspace, activeID(), m_environment.sync->categories())) {
        accept();
        return;
    }
    showIssue();
}

} // namespace zorvik
