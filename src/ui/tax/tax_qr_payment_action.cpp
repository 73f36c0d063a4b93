/*
 * Lets the user turn the month's set-aside into a QR payment. TaxQRPaymentAction is a button that
 * opens a new TaxQRTemplatePicker sheet for its current summary. The picker shows the month and
 * amount, and its template area is rebuilt in one of three states chosen by TaxViews::templateArea
 * whenever the templates or the active account change. The chosen template id lives in m_selected.
 * updatePrepare enables the confirm button through TaxViews::canPrepare, and prepare checks the
 * same rule again, closes the sheet and then asks navigation to show the QR payment screen.
 */
#include "ui/tax/tax_qr_payment_action.h"

#include "core/accounts/vur_account_registry.h"
#include "core/integrations/settings_pane.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/qr_template_editor_request.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_views.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/qr/qr_payee_template_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zorvik {

TaxQRTemplatePicker::TaxQRTemplatePicker(const SetAsideSummary &summary, const ViewEnvironment &environment,
                                         QWidget *parent)
    : SheetFrame(QStringLiteral("Připravit QR z odkladu"), parent)
    , m_summary(summary)
    , m_environment(environment)
    , m_areaHolder(new QVBoxLayout)
    , m_amount(vessaLabel(QString(), 16, VessaTheme::Token::Text, QFont::DemiBold))
{
    setObjectName(QStringLiteral("tax-qr-picker"));
    keepSize(sheetWidth);
    QVBoxLayout *rows = column();
    rows->addWidget(vessaLabel(TaxViews::monthTitle(summary.month), 16, VessaTheme::Token::Text, QFont::DemiBold));
    m_areaHolder->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(m_areaHolder);

    const TaxViews::AmountLine line = TaxViews::amountLine(summary);
    m_amount->setObjectName(QStringLiteral("tax-qr-amount"));
    m_amount->setText(line.text);
    // An amount that is not an estimate is restyled smaller and in the secondary colour; an
    // estimate keeps the bold size 16 it was made with.
    if (!line.estimate)
        vessaStyleLabel(m_amount, 14, VessaTheme::Token::SecondaryText);
    rows->addWidget(m_amount);
    rows->addWidget(vessaLabel(QStringLiteral("Částka je orientační odhad z odkladu, ne vyměřená povinnost. Zkontroluj "
                                              "ji podle přehledu ČSSZ, pojišťovny nebo finančního úřadu."),
                               12, VessaTheme::Token::SecondaryText));
    rows->addWidget(vessaLabel(QStringLiteral("Jen náhled QR · Zorvik platbu neodesílá"), 14, VessaTheme::Token::Text,
                               QFont::DemiBold));

    auto *cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    auto *confirm = new VessaPrimaryButton(QStringLiteral("Připravit QR"));
    vessaSetIdentifier(confirm, QStringLiteral("tax-confirm-qr"), confirm->text());
    setButtons(cancel, confirm);
    setConfirmsOnEnter(true);
    connect(confirm, &QAbstractButton::clicked, this, &TaxQRTemplatePicker::prepare);
    coverWhenPrivate(environment.privacy);

    // Both sources are optional: without a templates model or an account registry the area is
    // built once and never rebuilt for them.
    if (QRPayeeTemplates *templates = environment.qrTemplates) {
        connect(templates, &QRPayeeTemplates::valuesChanged, this, &TaxQRTemplatePicker::rebuildArea);
        connect(templates, &QRPayeeTemplates::errorMessageChanged, this, &TaxQRTemplatePicker::rebuildArea);
    }
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &TaxQRTemplatePicker::rebuildArea);
    // The first build also sets whether the confirm button starts enabled, through updatePrepare
    // at its end.
    rebuildArea();
}

void TaxQRTemplatePicker::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // A failed reload leaves the message that makes templates unavailable.
    if (m_environment.qrTemplates)
        m_environment.qrTemplates->reload();
}

QString TaxQRTemplatePicker::selectedID() const
{
    return m_selected;
}

std::optional<QUuid> TaxQRTemplatePicker::activeAccountID() const
{
    const VurAccountRegistry *registry = m_environment.accountRegistry();
    // Without a registry the picker counts as having no active account, which templateArea and
    // canPrepare both receive.
    if (!registry)
        return std::nullopt;
    const std::optional<LocalVurAccount> active = registry->active();
    return active ? std::optional(active->id) : std::nullopt;
}

bool TaxQRTemplatePicker::templatesAvailable() const
{
    const QRPayeeTemplates *templates = m_environment.qrTemplates;
    // Templates count as available only with a model that has a store and reports no error
    // message.
    return templates && templates->hasStore() && !templates->errorMessage();
}

void TaxQRTemplatePicker::rebuildArea()
{
    const QList<QRPayeeTemplateValue> values =
        m_environment.qrTemplates ? m_environment.qrTemplates->values() : QList<QRPayeeTemplateValue>();
    // Only these three flags decide which of the three states the area shows.
    const TaxViews::TemplateArea state =
        TaxViews::templateArea(activeAccountID().has_value(), templatesAvailable(), !values.isEmpty());
    if (m_area) {
        m_area->hide();
        // The old area is hidden at once but deleted only later from the event loop, so a button
        // inside it whose click led here is not destroyed during its own handler.
        m_area->deleteLater();
    }
    // Cleared on every rebuild because only the choose state creates a new menu.
    m_menu = nullptr;
    m_area = new QWidget;
    auto *layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    switch (state) {
    case TaxViews::TemplateArea::unavailable: {
        layout->addWidget(vessaLabel(QStringLiteral("Pro QR šablony si vyber účet s dostupným místním úložištěm."), 14,
                                     VessaTheme::Token::Text));
        auto *manage = new VessaPrimaryButton(QStringLiteral("Spravovat účty…"));
        vessaSetIdentifier(manage, QStringLiteral("tax-manage-accounts"), manage->text());
        connect(manage, &QAbstractButton::clicked, this, &TaxQRTemplatePicker::manageAccounts);
        layout->addWidget(manage, 0, Qt::AlignLeft);
        break;
    }
    case TaxViews::TemplateArea::empty: {
        layout->addWidget(vessaLabel(QStringLiteral("Nemáš uloženou QR šablonu pro platbu úřadu. Vytvoř si ji podle "
                                                    "svého přehledu (ČSSZ, zdravotní pojišťovna, finanční úřad)."),
                                     14, VessaTheme::Token::Text));
        auto *create = new VessaPrimaryButton(QStringLiteral("Vytvořit šablonu…"));
        vessaSetIdentifier(create, QStringLiteral("tax-create-qr-template"), create->text());
        connect(create, &QAbstractButton::clicked, this, &TaxQRTemplatePicker::openEditor);
        layout->addWidget(create, 0, Qt::AlignLeft);
        break;
    }
    case TaxViews::TemplateArea::choose: {
        auto *row = new QHBoxLayout;
        row->addWidget(vessaLabel(QStringLiteral("Tvoje šablona"), 14, VessaTheme::Token::Text));
        m_menu = new QComboBox;
        vessaSetIdentifier(m_menu, QStringLiteral("tax-qr-template-picker"), QStringLiteral("Tvoje šablona"));
        VessaTextPreferences::bindFont(m_menu, 14);
        auto *model = new QStandardItemModel(m_menu);
        for (const TaxViews::TemplateRow &entry : TaxViews::templateRows(values)) {
            auto *item = new QStandardItem(entry.title);
            // The template id is kept under Qt::UserRole, where findData and itemData below look
            // for it.
            item->setData(entry.id, Qt::UserRole);
            // TaxViews decides which rows are disabled; they stay listed but cannot be chosen.
            item->setEnabled(entry.enabled);
            model->appendRow(item);
        }
        m_menu->setModel(model);
        // A choice that is gone leaves the menu on its first row but keeps the request
        // pointing at it, so the planner reports the missing template.
        const int index = m_menu->findData(m_selected);
        // findData gives -1 for an empty or missing id, so a fresh picker shows row 0 while
        // m_selected is still empty.
        m_menu->setCurrentIndex(index < 0 ? 0 : index);
        // activated fires only on a user's choice, not on the setCurrentIndex above, so showing
        // row 0 never writes m_selected.
        connect(m_menu, &QComboBox::activated, this, [this](int i) {
            m_selected = m_menu->itemData(i).toString();
            updatePrepare();
        });
        row->addWidget(m_menu, 1);
        layout->addLayout(row);
        layout->addWidget(vessaLabel(QStringLiteral("Odklad je v Kč. Vyber korunovou šablonu; měny tu nepřevádím."), 12,
                                     VessaTheme::Token::SecondaryText));
        auto *create = new VessaSecondaryButton(QStringLiteral("Vytvořit šablonu…"));
        connect(create, &QAbstractButton::clicked, this, &TaxQRTemplatePicker::openEditor);
        layout->addWidget(create, 0, Qt::AlignLeft);
        break;
    }
    }
    m_areaHolder->addWidget(m_area);
    // Re-checked after every rebuild because the state, the values or the account may have changed
    // the answer.
    updatePrepare();
}

void TaxQRTemplatePicker::updatePrepare()
{
    const QList<QRPayeeTemplateValue> values =
        m_environment.qrTemplates ? m_environment.qrTemplates->values() : QList<QRPayeeTemplateValue>();
    const std::optional<QUuid> account = activeAccountID();
    // The request is built from the current selection and account, so a template that has gone
    // away or an empty choice can keep the button disabled.
    confirmButton()->setEnabled(TaxViews::canPrepare(TaxViews::qrRequest(m_summary, m_selected, account), values,
                                                     account, templatesAvailable()));
}

void TaxQRTemplatePicker::prepare()
{
    const QList<QRPayeeTemplateValue> values =
        m_environment.qrTemplates ? m_environment.qrTemplates->values() : QList<QRPayeeTemplateValue>();
    const std::optional<QUuid> account = activeAccountID();
    // Built now, so the request is new each time.
    const std::optional<QRPrefillRequest> request = TaxViews::qrRequest(m_summary, m_selected, account);
    // Checked again on click, since the templates or the account may have changed after the button
    // was last updated.
    if (!TaxViews::canPrepare(request, values, account, templatesAvailable()))
        return;
    // Closed first, also when a guard then holds the change back: the change may take
    // this sheet's screen away, so nothing of the sheet is touched after it.
    DashboardNavigation *navigation = m_environment.navigation;
    accept();
    navigation->showQRPayment(*request);
}

void TaxQRTemplatePicker::manageAccounts()
{
    // Same order as prepare: the account pane is opened only after the sheet has closed.
    DashboardNavigation *navigation = m_environment.navigation;
    accept();
    navigation->showSettings(SettingsPane::Accounts);
}

void TaxQRTemplatePicker::openEditor()
{
    // At most one editor is open: an earlier one is rejected first. The QPointer is null if that
    // editor is already gone.
    if (m_editor)
        m_editor->reject();
    m_editor = new QRPayeeTemplateEditor(QRTemplateEditorRequest::newTemplate(), m_environment, this);
    m_editor->open();
}

TaxQRPaymentAction::TaxQRPaymentAction(const SetAsideSummary &summary, const ViewEnvironment &environment,
                                       QWidget *parent)
    : QWidget(parent)
    , m_summary(summary)
    , m_environment(environment)
    , m_button(new VessaPrimaryButton(QStringLiteral("Zaplatit (QR)")))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vessaSetIdentifier(m_button, QStringLiteral("tax-pay-qr"), m_button->text());
    m_button->setSymbol(QStringLiteral("qrcode"));
    connect(m_button, &QAbstractButton::clicked, this, &TaxQRPaymentAction::choose);
    layout->addWidget(m_button);
}

void TaxQRPaymentAction::choose()
{
    if (m_picker)
        m_picker->reject();
    // A new sheet each time, so no earlier choice carries over; it uses the summary from the last
    // setSummary call.
    m_picker = new TaxQRTemplatePicker(m_summary, m_environment, this);
    m_picker->open();
}

} // namespace zorvik
