/*
 * A list row for one subscription: a clickable summary (merchant icon, name, status badge,
 * optional renewal text and an amount column) beside a secondary action button, both placed by a
 * VessaFittingLayout. Texts, tones and identifiers come from SubscriptionListRowContent::make,
 * computed once from the entry and the given time. The summary calls the open callback with false,
 * and the button calls it with the content's actionFocusesCadence flag. For assistive tools, a
 * custom accessible interface presents the row as a group with a press action that calls
 * openDetail.
 */
#include "ui/subscriptions/subscription_list_row.h"

#include "foundation/prague_calendar.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/subscriptions/subscription_labels.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// One container whose children stay reachable one by one; its default action opens the
// detail as the summary does.
class ListRowAccessible final : public QAccessibleWidget {
public:
    explicit ListRowAccessible(SubscriptionListRow *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {
    }

    QStringList actionNames() const override
    {
        // The press action is listed first, and only while the row is enabled, so a disabled row
        // offers only the base actions.
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // Press opens the detail as a click on the summary would; any other action, or a press on
        // a disabled row, goes to the base class.
        if (name == pressAction() && widget()->isEnabled())
            static_cast<SubscriptionListRow *>(widget())->openDetail();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *listRowFactory(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<SubscriptionListRow *>(object))
        return new ListRowAccessible(row);
    // Returning null for any other object leaves it to Qt's other factories and default
    // interfaces.
    return nullptr;
}

} // namespace

SubscriptionListRow::SubscriptionListRow(const SubscriptionEntry &entry, Instant now, std::function<void(bool)> open,
                                         QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_day(PragueCalendar::startOfDay(now))
    , m_content(SubscriptionListRowContent::make(entry, now))
    , m_open(std::move(open))
    , m_summary(new VessaRowButton)
    , m_identity(new QWidget)
    , m_amount(new QWidget)
    , m_action(new VessaSecondaryButton(m_content.actionTitle))
{
    // The function-local static installs the factory exactly once, when the first row is built;
    // later rows skip it.
    static const bool accessible = [] {
        QAccessible::installFactory(listRowFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    vessaSetIdentifier(this, QStringLiteral("subscription-row"), m_content.title);

    auto *identity = new QHBoxLayout(m_identity);
    identity->setContentsMargins(0, 0, 0, 0);
    identity->setSpacing(12);
    identity->addWidget(new MerchantIcon(entry.brand, 36), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(6);
    QLabel *name = subscriptionLabel(m_content.title, 16, SubscriptionTone::text, QFont::DemiBold);
    // A minimum width of 1 lets the wrapping name shrink with the row instead of holding the row
    // as wide as its longest word.
    name->setMinimumWidth(1);
    names->addWidget(name);
    auto *badge = new VessaStatusBadge(m_content.status, m_content.badgeSymbol, subscriptionToken(m_content.badgeTone));
    // One line: a wrapped badge is measured narrower than its text and gets cut.
    badge->content()->label()->setWordWrap(false);
    names->addWidget(badge, 0, Qt::AlignLeft);
    if (m_content.renewal) {
        QLabel *renewal = subscriptionLabel(*m_content.renewal, 12, SubscriptionTone::secondaryText);
        renewal->setMinimumWidth(1);
        vessaSetIdentifier(renewal, QStringLiteral("subscription-row-renewal"), *m_content.renewal);
        names->addWidget(renewal);
    }
    names->addStretch(1);
    identity->addLayout(names, 1);
    // The identity column's minimum width is identityWidth scaled by the shared text size, and it
    // is re-set whenever that size changes.
    vessaKeepInStep(m_identity, "_identityWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] {
                        m_identity->setMinimumWidth(qRound(VessaTextPreferences::shared().scaled(identityWidth)));
                    });

    auto *amount = new QVBoxLayout(m_amount);
    amount->setContentsMargins(0, 0, 0, 0);
    amount->setSpacing(4);
    // The amount texts never wrap, and the column's fixed horizontal policy keeps it at its
    // natural width while the identity takes the remaining room.
    amount->addWidget(subscriptionLabel(m_content.amount, 16, SubscriptionTone::expense, QFont::DemiBold, false));
    amount->addWidget(subscriptionLabel(SubscriptionListRowContent::lastPayment, 12, SubscriptionTone::secondaryText, QFont::Normal, false));
    amount->addWidget(subscriptionLabel(m_content.cadence, 12, m_content.cadenceTone, QFont::Normal, false));
    amount->addStretch(1);
    m_amount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // The whole rectangle, gaps included, takes the click.
    auto *label = new QWidget;
    auto *summaryLayout = new VessaFittingLayout(m_identity, m_amount, {16, 12, true, false}, label);
    Q_UNUSED(summaryLayout);
    auto *summaryBox = new QVBoxLayout(m_summary);
    summaryBox->setContentsMargins(8, 8, 8, 8);
    summaryBox->addWidget(label);
    m_summary->setAccessibleName(m_content.summaryLabel);
    vessaSetIdentifier(m_summary, QStringLiteral("subscription-row-summary"), m_content.summaryLabel);
    // A click on the summary opens the detail without focusing the cadence.
    connect(m_summary, &QAbstractButton::clicked, this, [this] { m_open(false); });

    // Gives the button an identifier only when the content supplies one; otherwise it gets just
    // its accessible name.
    if (!m_content.actionIdentifier.isEmpty())
        vessaSetIdentifier(m_action, m_content.actionIdentifier, m_content.actionLabel);
    else
        m_action->setAccessibleName(m_content.actionLabel);
    connect(m_action, &QAbstractButton::clicked, this,
            [this, focuses = m_content.actionFocusesCadence] { m_open(focuses); });

    auto *row = new VessaFittingLayout(m_summary, m_action, {16, 12, true, false}, this);
    row->setContentsMargins(0, 8, 0, 8);
}

} // namespace zorvik
