#include "ui/subscriptions/subscription_service_detail.h"

#include "core/accounts/vur_sync_service.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/subscriptions/subscription_details_editor.h"
#include "ui/subscriptions/subscription_service_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The controls of a row that take the focus from the keyboard, in the row's order.
QList<QWidget *> focusableControls(const QWidget *row)
{
    QList<QWidget *> controls;
    for (QWidget *child : row->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(row))
            controls.append(child);
    return controls;
}

} // namespace

SubscriptionServiceDetail::SubscriptionServiceDetail(const ViewEnvironment &environment,
                                                     const SubscriptionDetailRequest &request, QWidget *parent)
    : SheetFrame(title, parent)
    , m_environment(environment)
    , m_request(request)
    , m_scope(environment.sync->subscriptionScope())
    , m_card(new VessaCard)
    , m_rowHolder(new QWidget)
    , m_missing(new VessaLabel(missingMessage))
    , m_close(new VessaButton(QStringLiteral("Zavřít")))
{
    vessaSetIdentifier(this, QStringLiteral("subscription-service-detail"));
    keepFixedSize(sheetWidth, sheetHeight);
    coverWhenPrivate(environment.privacy);

    // The title shares its row with "Zavřít".
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(12);
    column()->removeWidget(titleLabel());
    header->addWidget(titleLabel(), 1);
    m_close->setRole(VessaButtonRole::Cancel);
    vessaSetIdentifier(m_close, QStringLiteral("subscription-detail-close"), m_close->text());
    connect(m_close, &QAbstractButton::clicked, this, &SheetFrame::reject);
    header->addWidget(m_close, 0, Qt::AlignTop);
    column()->addLayout(header);
    // No buttons under the column: the header closes the sheet.
    buttonRow()->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(SheetFrame::spacing);
    auto *holderLayout = new QVBoxLayout(m_rowHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_card->setContent(m_rowHolder);
    contentColumn->addWidget(m_card);
    m_missing->setWordWrap(true);
    VessaTextPreferences::bindFont(m_missing, 12);
    VessaTheme::bindForeground(m_missing, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_missing, QStringLiteral("subscription-detail-missing"));
    contentColumn->addWidget(m_missing);
    contentColumn->addStretch(1);
    column()->addWidget(content, 1);
    vessaSensitive(content, false);

    connect(environment.sync, &VurSyncService::subscriptionValuesChanged, this, &SubscriptionServiceDetail::refresh);
    connect(environment.sync, &VurSyncService::storedHistoryChanged, this, [this] {
        if (m_environment.sync->subscriptionScope() != m_scope)
            reject();
    });
    refresh();
}

SubscriptionServiceRow *SubscriptionServiceDetail::row() const
{
    return m_row;
}

SubscriptionDetailsEditor *SubscriptionServiceDetail::editor() const
{
    return m_editor;
}

void SubscriptionServiceDetail::refresh()
{
    const QList<SubscriptionEntry> entries = m_environment.sync->subscriptionEntries();
    const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                    [this](const SubscriptionEntry &e) { return e.id == m_request.entryID; });
    // A choice made from the keyboard keeps the focus in the row: on the control of the
    // same identifier in the new row, else on the one in the same place.
    QString focusedName;
    qsizetype focusedPlace = -1;
    if (QWidget *focused = focusWidget(); m_row && focused && m_row->isAncestorOf(focused)) {
        focusedName = focused->objectName();
        focusedPlace = focusableControls(m_row).indexOf(focused);
    }
    // The old row may be the sender of the click that led here: it goes once that returns.
    if (m_row) {
        m_row->hide();
        m_row->deleteLater();
        m_row = nullptr;
    }
    if (found == entries.cend()) {
        m_card->hide();
        m_missing->show();
        m_shownRow = false;
        Q_EMIT rowChanged();
        return;
    }
    const SubscriptionEntry entry = *found;
    VurSyncService *sync = m_environment.sync;
    SubscriptionServiceRow::Actions actions;
    actions.decide = [sync, entry](SubscriptionDecision decision) { sync->decideSubscription(entry, decision); };
    actions.setCadence = [sync, entry](SubscriptionCadence cadence) { sync->setSubscriptionCadence(cadence, entry); };
    actions.manage = [this, entry] { manage(entry); };
    // The focus request belongs to the row's first appearance, not to every redraw.
    const bool appears = !m_shownRow;
    m_row = new SubscriptionServiceRow(entry, m_request.focusesCadence && appears, m_environment.clock->now(),
                                       std::move(actions));
    m_rowHolder->layout()->addWidget(m_row);
    // At once, not an event later: the old row is already hidden.
    m_row->show();
    m_shownRow = true;
    m_missing->hide();
    m_card->show();
    // Without a picker to focus, the sheet itself holds the focus, so that no control
    // takes it when the window becomes active.
    if (appears && (!m_request.focusesCadence || !m_row->cadencePicker()))
        setFocus(Qt::OtherFocusReason);
    if (focusedPlace >= 0) {
        const QList<QWidget *> controls = focusableControls(m_row);
        QWidget *same = focusedName.isEmpty() ? nullptr : m_row->findChild<QWidget *>(focusedName);
        if (!same && !controls.isEmpty())
            same = controls.at(std::min(focusedPlace, controls.size() - 1));
        if (same)
            same->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT rowChanged();
}

void SubscriptionServiceDetail::manage(const SubscriptionEntry &entry)
{
    if (m_editor)
        return;
    m_editor = new SubscriptionDetailsEditor(m_environment, entry, this);
    m_editor->open();
}

} // namespace zorvik
