/*
 * Builds the widgets of the QR payment section and keeps them in step with a QRPaymentScreenModel,
 * which holds the typed input, due date, details state, notices and the descriptor result. User
 * edits go into the model through editInput or its setters. The model's change signals call back
 * three methods: refreshFields for the text fields and the instant toggle, refresh for everything
 * else including the QR bitmap and which preview slot shows, and refreshConfirmation for the card
 * of a waiting outside request. A pending request on the dashboard navigation is taken when the
 * screen is shown, or at once if it changes while the screen is visible. Template editing runs
 * through one QRPayeeTemplateEditor at a time.
 */
#include "ui/qr/qr_payment_screen.h"

#include "core/accounts/vur_account_registry.h"
#include "core/integrations/settings_pane.h"
#include "core/qr/qr_payment_screen_model.h"
#include "core/qr/qr_template_editor_request.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/spd_qr_code_image.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/screen_frame.h"
#include "ui/qr/qr_code_view.h"
#include "ui/qr/qr_form_field.h"
#include "ui/qr/qr_payee_template_editor.h"
#include "ui/qr/qr_payee_templates_card.h"
#include "ui/qr/qr_prefill_confirmation.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Gives nullopt both when the environment has no registry and when the registry has no active
// account, so the model sees the two cases alike. Used at construction and again on every
// activeChanged.
std::optional<QUuid> activeAccountID(const ViewEnvironment &environment)
{
    const VurAccountRegistry *registry = environment.accountRegistry();
    if (!registry)
        return std::nullopt;
    const std::optional<LocalVurAccount> active = registry->active();
    return active ? std::optional(active->id) : std::nullopt;
}

} // namespace

// The model is parented to this screen and starts with the account that is active now; later
// switches arrive through the activeChanged connection further down.
QRPaymentScreen::QRPaymentScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new QRPaymentScreenModel(environment.qrTemplates, *environment.clock, activeAccountID(environment), this))
    , m_frame(new ScreenFrame(DashboardSection::QrPayment))
    , m_confirmation(new QRPrefillConfirmation)
    , m_disclaimer(vessaLabel(QRPrefillConfirmationContent::estimateNote, 12, VessaTheme::Token::SecondaryText))
    , m_templates(new QRPayeeTemplatesCard(environment, [this](const QRPayeeTemplateValue &value) {
        // The card only reports the chosen template; how it changes the input is up to the model,
        // and the screen redraws from the model's signals, not here.
        m_model->applyTemplate(value);
    }))
    , m_copy(new VessaPrimaryButton(QStringLiteral("Kopírovat SPD")))
    , m_check(new VessaSymbolView(QStringLiteral("checkmark.circle.fill"), VessaTheme::Token::Success, 14))
    , m_status(vessaLabel({}, 12, VessaTheme::Token::SecondaryText))
    , m_qrCard(nullptr)
    , m_placeholder(nullptr)
    , m_error(vessaLabel({}, 12, VessaTheme::Token::SecondaryText))
    , m_notice(vessaLabel({}, 12, VessaTheme::Token::Steel))
{
    vessaSetIdentifier(this, QStringLiteral("screen-qrPayment"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_frame);
    m_frame->contentLayout()->setSpacing(20);

    auto *badgeRow = new QWidget;
    auto *badgeLayout = new QHBoxLayout(badgeRow);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    auto *badge = new VessaStatusBadge(previewNote, QStringLiteral("qrcode.viewfinder"), VessaTheme::Token::Steel);
    VessaTextPreferences::bindFont(badge->content()->label(), 14, QFont::DemiBold);
    // One short line: wrapped, the badge would take the width a wrapped label guesses.
    badge->content()->label()->setWordWrap(false);
    badgeLayout->addWidget(badge);
    badgeLayout->addStretch(1);
    m_frame->addContent(badgeRow);

    // The order of addContent calls is the order on screen: badge, confirmation, disclaimer,
    // checks, templates, form, actions, then the QR card or placeholder, error and notice.
    m_frame->addContent(m_confirmation);
    // Discarding goes straight to the model; the card hides only once refreshConfirmation finds no
    // prefill request left.
    connect(m_confirmation, &QRPrefillConfirmation::discarded, m_model, &QRPaymentScreenModel::discard);
    connect(m_confirmation, &QRPrefillConfirmation::actionChosen, this,
            [this](QRPrefillConfirmationContent::Action action) {
                using Action = QRPrefillConfirmationContent::Action;
                // Each chosen action maps to one model call, except createTemplate, which opens
                // the editor with a request the model builds.
                switch (action) {
                case Action::apply:
                    m_model->confirmApply();
                    break;
                case Action::applyAmountOnly:
                    m_model->confirmAmountOnly();
                    break;
                case Action::createTemplate:
                    openEditor(m_model->createTemplateRequest());
                    break;
                case Action::manageAccounts:
                    m_model->manageAccounts();
                    // Navigation can be absent; the model is told about manageAccounts either way,
                    // and only the jump to the accounts pane depends on it.
                    if (m_environment.navigation)
                        m_environment.navigation->showSettings(SettingsPane::Accounts);
                    break;
                }
            });
    // A waiting request names a template and an amount of the user's own.
    vessaSensitive(m_confirmation, false);

    vessaSetIdentifier(m_disclaimer, QStringLiteral("qr-estimate-disclaimer"));
    m_frame->addContent(m_disclaimer);

    auto *checks = new VessaDisclosureGroup(QStringLiteral("Co si ověříš před použitím"), 12);
    vessaSetIdentifier(checks->headerButton(), QStringLiteral("qr-checks"), QStringLiteral("Co si ověříš před použitím"));
    checks->setContent(vessaLabel(QStringLiteral("Údaje příjemce vyplň sám. Ověř si účet i částku; kontrolujeme jen "
                                              "základní formát IBAN, ne jeho vlastníka ani kontrolní součet. Nic se "
                                              "neukládá automaticky."),
                               12, VessaTheme::Token::SecondaryText));
    m_frame->addContent(checks);

    m_frame->addContent(m_templates);
    m_frame->addContent(buildForm());

    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    vessaSetIdentifier(m_copy, QStringLiteral("copy-spd"), m_copy->text());
    // The button only triggers copyDescriptor; whether there is anything to copy is decided by the
    // model there.
    connect(m_copy, &QAbstractButton::clicked, this, &QRPaymentScreen::copyDescriptor);
    row->addWidget(m_copy);
    row->addWidget(m_check);
    m_status->setWordWrap(false);
    vessaSetIdentifier(m_status, QStringLiteral("qr-status"));
    // Stretch 1 lets the status take the rest of the row, and with wrapping off it stays on one
    // line beside the button and check mark.
    row->addWidget(m_status, 1);
    m_frame->addContent(actions);

    // The QR card, the placeholder and the error label are all added here; refresh compares each
    // to a different previewSlot value, so at most one of them is visible at a time.
    m_qrCard = buildQRCard();
    m_frame->addContent(m_qrCard);
    auto *placeholder = new VessaSymbolLabel(QStringLiteral("Vyplň IBAN příjemce a uvidíš QR náhled."),
                                             QStringLiteral("qrcode.viewfinder"), VessaTheme::Token::Muted,
                                             QFont::Normal);
    VessaTextPreferences::bindFont(placeholder->label(), 14);
    placeholder->symbolView()->setColor(VessaTheme::Token::Brand);
    m_placeholder = vessaCard(placeholder);
    m_placeholder->setObjectName(QStringLiteral("qr-placeholder"));
    m_frame->addContent(m_placeholder);
    vessaSetIdentifier(m_error, QStringLiteral("qr-error"));
    m_frame->addContent(m_error);
    vessaSetIdentifier(m_notice, QStringLiteral("qr-notice"));
    m_frame->addContent(m_notice);
    m_frame->contentLayout()->addStretch(1);

    // While privacy mode is on nothing of the screen shows, and nothing lifts the cover here.
    vessaSensitive(m_frame, false);

    // Every one of these six model signals leads to a full refresh, which rereads all the state it
    // shows rather than only what changed.
    for (auto signal : {&QRPaymentScreenModel::inputChanged, &QRPaymentScreenModel::dueDateChanged,
                        &QRPaymentScreenModel::detailsExpandedChanged, &QRPaymentScreenModel::noticeChanged,
                        &QRPaymentScreenModel::showsEstimateDisclaimerChanged,
                        &QRPaymentScreenModel::templatesStateChanged})
        connect(m_model, signal, this, &QRPaymentScreen::refresh);
    // Connected after the loop, so on inputChanged Qt calls refresh first and refreshFields
    // second.
    connect(m_model, &QRPaymentScreenModel::inputChanged, this, &QRPaymentScreen::refreshFields);
    connect(m_model, &QRPaymentScreenModel::prefillRequestChanged, this, &QRPaymentScreen::refreshConfirmation);
    connect(m_model, &QRPaymentScreenModel::templatesStateChanged, this, &QRPaymentScreen::refreshConfirmation);
    // Without a registry the model keeps the account id it got at construction for the life of the
    // screen.
    if (VurAccountRegistry *registry = m_environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this,
                [this] { m_model->setActiveAccountID(activeAccountID(m_environment)); });
    if (DashboardNavigation *navigation = m_environment.navigation)
        connect(navigation, &DashboardNavigation::pendingQRRequestChanged, this, [this] {
            // A hidden screen takes nothing; it takes the request when it is shown.
            if (isVisible())
                takePendingRequest();
        });
    // Runs each refresh once so the widgets match the model's state before any of its signals
    // arrive.
    refreshFields();
    refresh();
    refreshConfirmation();
}

QRPaymentScreen::~QRPaymentScreen() = default;

// Each text field is recorded in m_fields with a pointer to its SPDPaymentInput member, so
// refreshFields can update all of them in one loop and edits write back to the right member.
QWidget *QRPaymentScreen::buildForm()
{
    auto *card = new VessaCard;
    card->setTitle(QStringLiteral("Příjemce a částka"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);

    // textEdited fires only on user edits, not on setText, so refreshFields writing the model's
    // text back into a field does not send it to the model again.
    const auto bind = [this](QFormLayout *form, const QString &label, QString SPDPaymentInput::*member,
                             const QString &identifier = {}) {
        QLineEdit *field = qrFormField(form, label, identifier);
        m_fields.append({field, member});
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString &text) {
            // The edit replaces just the one member named by the pointer; the other members of the
            // input stay as the model has them.
            m_model->editInput([member, &text](SPDPaymentInput &in) { in.*member = text; });
        });
    };
    auto *main = new QWidget;
    QFormLayout *mainForm = qrForm(main);
    bind(mainForm, QStringLiteral("Účet příjemce (IBAN)"), &SPDPaymentInput::iban, QStringLiteral("qr-iban"));
    bind(mainForm, QStringLiteral("Částka (volitelné)"), &SPDPaymentInput::amount, QStringLiteral("qr-amount"));
    bind(mainForm, QStringLiteral("Měna"), &SPDPaymentInput::currency);
    column->addWidget(main);

    m_details = new VessaDisclosureGroup(QStringLiteral("Další údaje"), 14, VessaTheme::Token::Text);
    vessaSetIdentifier(m_details->headerButton(), QStringLiteral("qr-details"), QStringLiteral("Další údaje"));
    auto *details = new QWidget;
    auto *detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(12);
    auto *fields = new QWidget;
    QFormLayout *detailsForm = qrForm(fields);
    bind(detailsForm, QStringLiteral("BIC (volitelné)"), &SPDPaymentInput::bic);
    bind(detailsForm, QStringLiteral("Jméno příjemce (max. 35)"), &SPDPaymentInput::recipient);
    bind(detailsForm, QStringLiteral("Zpráva (max. 60)"), &SPDPaymentInput::message, QStringLiteral("qr-message"));
    bind(detailsForm, QStringLiteral("Variabilní symbol"), &SPDPaymentInput::variableSymbol, QStringLiteral("qr-vs"));
    bind(detailsForm, QStringLiteral("Specifický symbol"), &SPDPaymentInput::specificSymbol);
    bind(detailsForm, QStringLiteral("Konstantní symbol"), &SPDPaymentInput::constantSymbol);
    detailsColumn->addWidget(fields);

    // The toggle reports to the model; refresh sets it back from the model under a signal blocker,
    // so that write does not call setIncludeDueDate again.
    m_includeDueDate = new QCheckBox(QStringLiteral("Přidat datum splatnosti"));
    vessaSetIdentifier(m_includeDueDate, QStringLiteral("qr-due-date-toggle"), m_includeDueDate->text());
    VessaTextPreferences::bindFont(m_includeDueDate, 14);
    connect(m_includeDueDate, &QCheckBox::toggled, m_model, &QRPaymentScreenModel::setIncludeDueDate);
    detailsColumn->addWidget(m_includeDueDate);
    // refresh shows this row only while the model's includeDueDate is true.
    m_dueDateRow = new QWidget;
    QFormLayout *dueForm = qrForm(m_dueDateRow);
    m_dueDate = new VessaDayPicker;
    vessaSetIdentifier(m_dueDate, QStringLiteral("qr-due-date"), QStringLiteral("Splatnost"));
    VessaTextPreferences::bindFont(m_dueDate, 14);
    QLabel *dueLabel = vessaLabel(QStringLiteral("Splatnost"), 14, VessaTheme::Token::Text);
    dueLabel->setBuddy(m_dueDate);
    dueForm->addRow(dueLabel, m_dueDate);
    // Keeps the day picker at its natural width instead of stretching across the card.
    dueForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // A picked day goes to the model; refresh then shows the model's date with showDay.
    connect(m_dueDate, &VessaDayPicker::dayPicked, m_model, &QRPaymentScreenModel::setDueDate);
    detailsColumn->addWidget(m_dueDateRow);
    m_instant = new QCheckBox(QStringLiteral("Požádat o okamžitou platbu (PT:IP)"));
    vessaSetIdentifier(m_instant, QStringLiteral("qr-instant"), m_instant->text());
    VessaTextPreferences::bindFont(m_instant, 14);
    // The instant flag lives in SPDPaymentInput like the text fields, so refreshFields, not
    // refresh, writes it back.
    connect(m_instant, &QCheckBox::toggled, this,
            [this](bool on) { m_model->editInput([on](SPDPaymentInput &in) { in.instant = on; }); });
    detailsColumn->addWidget(m_instant);
    m_details->setContent(details, 12);
    // Expanding or collapsing reports to the model; refresh writes the model's value back with
    // signals blocked, so the two never loop.
    connect(m_details, &VessaDisclosureGroup::expandedChanged, m_model, &QRPaymentScreenModel::setDetailsExpanded);
    column->addWidget(m_details);

    // refresh enables the button from canSaveAsTemplate; the tooltip names what the user must fill
    // for that.
    m_saveTemplate = new VessaSecondaryButton(QStringLiteral("Uložit jako šablonu"));
    m_saveTemplate->setToolTip(QStringLiteral("Pro uložení doplň platný IBAN a jméno příjemce v Dalších údajích."));
    vessaSetIdentifier(m_saveTemplate, QStringLiteral("save-qr-template"), m_saveTemplate->text());
    connect(m_saveTemplate, &QAbstractButton::clicked, this,
            [this] { openEditor(m_model->saveAsTemplateRequest()); });
    column->addWidget(m_saveTemplate, 0, Qt::AlignLeft);

    card->setContent(content);
    vessaSensitive(card, false);
    return card;
}

// Lays out the bitmap on the left and, beside it, the descriptor text, the save and copy buttons
// and two notes.
QWidget *QRPaymentScreen::buildQRCard()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    m_qrView = new QRCodeView;
    m_qrView->setObjectName(QStringLiteral("qr-image"));
    row->addWidget(m_qrView, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    column->addWidget(vessaLabel(QStringLiteral("SPD 1.0 · zkontroluj si údaje"), 16, VessaTheme::Token::Text, QFont::DemiBold));
    m_descriptor = new VessaLabel;
    // Plain text keeps the descriptor's characters from being read as markup, and selection lets
    // the user copy part of it.
    m_descriptor->setTextFormat(Qt::PlainText);
    m_descriptor->setWordWrap(true);
    m_descriptor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    vessaSetIdentifier(m_descriptor, QStringLiteral("spd-preview"));
    VessaTheme::bindForeground(m_descriptor, VessaTheme::Token::Text);
    {
        // Reapplied on every sizeChanged so the fixed-width font follows the text size preference;
        // m_descriptor is the connection context, so the connection ends with the label.
        const auto apply = [label = m_descriptor] {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(qRound(VessaTextPreferences::shared().scaled(12)));
            label->setFont(mono);
        };
        apply();
        connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, m_descriptor, apply);
    }
    column->addWidget(m_descriptor);
    vessaSensitive(m_descriptor, false);

    auto *save = new VessaSecondaryButton(QStringLiteral("Uložit obrázek…"));
    vessaSetIdentifier(save, QStringLiteral("qr-save-image"), save->text());
    connect(save, &QAbstractButton::clicked, this, &QRPaymentScreen::saveImage);
    // The Linux desktop has no share menu: the image goes to the clipboard instead.
    auto *copyImage = new VessaSecondaryButton(QStringLiteral("Kopírovat obrázek"));
    vessaSetIdentifier(copyImage, QStringLiteral("qr-copy-image"), copyImage->text());
    connect(copyImage, &QAbstractButton::clicked, this, &QRPaymentScreen::copyImage);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(save);
    buttons->addWidget(copyImage);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(vessaLabel(QStringLiteral("Zprávu a jméno převedeme na velká písmena bez diakritiky, zkrátíme na "
                                             "limit a speciální znaky zakódujeme."),
                              12, VessaTheme::Token::Muted));
    column->addWidget(vessaLabel(previewNote, 12, VessaTheme::Token::Steel));
    column->addStretch(1);
    row->addLayout(column, 1);

    VessaCard *card = vessaCard(content);
    card->setObjectName(QStringLiteral("qr-card"));
    vessaSensitive(card, false);
    return card;
}

// A QPointer, so this reads null once the editor has been destroyed.
QRPayeeTemplateEditor *QRPaymentScreen::editor() const
{
    return m_editor;
}

// Null when the descriptor is empty or when the code generator returned nothing for it.
const QImage &QRPaymentScreen::qrImage() const
{
    return m_qrView->image();
}

// Pairs with the pendingQRRequestChanged handler, which acts only while visible: a request that
// arrived while hidden is taken here.
void QRPaymentScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    takePendingRequest();
}

// Does nothing without navigation. The model is handed the pending value even when it is nullopt.
void QRPaymentScreen::takePendingRequest()
{
    DashboardNavigation *navigation = m_environment.navigation;
    if (!navigation)
        return;
    const std::optional<QRPrefillRequest> pending = navigation->pendingQRRequest();
    // Cleared in every case, so each request is taken once.
    navigation->setPendingQRRequest(std::nullopt);
    m_model->consumePrefill(pending);
}

void QRPaymentScreen::refreshFields()
{
    const SPDPaymentInput &input = m_model->input();
    // Only a differing text is set, so typing keeps its cursor.
    for (const auto &[field, member] : m_fields)
        if (field->text() != input.*member)
            field->setText(input.*member);
    // Blocked so setting the box does not fire toggled and send the same value back through
    // editInput.
    const QSignalBlocker quiet(m_instant);
    m_instant->setChecked(input.instant);
}

// Both blockers keep the model's own value, when written into a widget, from being reported back
// to the model as a user change.
void QRPaymentScreen::refresh()
{
    {
        const QSignalBlocker quietToggle(m_includeDueDate);
        m_includeDueDate->setChecked(m_model->includeDueDate());
    }
    m_dueDateRow->setVisible(m_model->includeDueDate());
    m_dueDate->showDay(m_model->dueDate());
    {
        const QSignalBlocker quietDetails(m_details);
        m_details->setExpanded(m_model->detailsExpanded());
    }
    m_saveTemplate->setEnabled(m_model->canSaveAsTemplate());
    m_disclaimer->setVisible(m_model->showsEstimateDisclaimer());

    // The bitmap, the copy button, the check mark and the status all come from this one result, so
    // they agree with one another.
    const QRPaymentScreenModel::Result result = m_model->result();
    const QString descriptor = result.descriptor.value_or(QString());
    // The bitmap is drawn again only when the descriptor changed.
    if (descriptor != m_imageText || (descriptor.isEmpty() && !m_qrView->image().isNull())) {
        m_imageText = descriptor;
        // A failed encode leaves a null image, which previewSlot below is told about.
        m_qrView->setImage(descriptor.isEmpty() ? QImage() : SPDQRCodeImage::cgImage(descriptor).value_or(QImage()));
        m_descriptor->setText(descriptor);
    }
    m_copy->setEnabled(result.isSuccess());
    m_check->setVisible(result.isSuccess());
    m_status->setText(m_model->statusText());

    // The model chooses the slot knowing whether a bitmap exists; the error text is emptied
    // whenever the error label is hidden.
    const QRPaymentScreenModel::PreviewSlot slot = m_model->previewSlot(!m_qrView->image().isNull());
    using Slot = QRPaymentScreenModel::PreviewSlot;
    m_qrCard->setVisible(slot == Slot::qrCard);
    m_placeholder->setVisible(slot == Slot::placeholder);
    m_error->setVisible(slot == Slot::error);
    m_error->setText(slot == Slot::error ? m_model->errorText().value_or(QString()) : QString());
    // The notice label shows only while the model has a notice, and is emptied when it has none.
    m_notice->setVisible(m_model->notice().has_value());
    m_notice->setText(m_model->notice().value_or(QString()));
}

// The card is shown only while a request waits; its content combines the request with the model's
// plan for it, and setContent skips rebuilding when nothing changed.
void QRPaymentScreen::refreshConfirmation()
{
    const std::optional<QRPrefillRequest> &request = m_model->prefillRequest();
    m_confirmation->setVisible(request.has_value());
    if (request)
        m_confirmation->setContent(QRPrefillConfirmationContent::make(*request, m_model->prefillPlan(*request)));
}

// With no text from the model the clipboard is left as it was; otherwise it is cleared before the
// new text is set.
void QRPaymentScreen::copyDescriptor()
{
    if (const std::optional<QString> text = m_model->copyDescriptor()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(*text);
    }
}

// Encodes the current bitmap to PNG in memory; the inner scope ends the buffer and writer before
// the bytes are used.
void QRPaymentScreen::saveImage()
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (qrImage().isNull() || !writer.write(qrImage()))
            png.clear();
    }
    // No bitmap and a failed encode both leave png empty and both are reported to the model as
    // imageNotPrepared.
    if (png.isEmpty()) {
        m_model->imageNotPrepared();
        return;
    }
    // The QPointer makes the callback do nothing if the model is gone by the time the write result
    // comes back.
    ExportFileWriter::save(png, imageName, QStringLiteral("image/png"), [model = QPointer(m_model)](bool written) {
        if (model)
            model->imageSaved(written);
    });
}

// Unlike copyDescriptor, this neither asks nor tells the model; with no bitmap nothing happens.
void QRPaymentScreen::copyImage()
{
    if (!qrImage().isNull())
        QGuiApplication::clipboard()->setImage(qrImage());
}

// Keeps at most one editor: an open one is rejected before a new one is made. The new editor is
// parented to this screen and tracked by the QPointer.
void QRPaymentScreen::openEditor(const QRTemplateEditorRequest &request)
{
    if (m_editor)
        m_editor->reject();
    m_editor = new QRPayeeTemplateEditor(request, m_environment, this);
    m_editor->open();
}

} // namespace zorvik
