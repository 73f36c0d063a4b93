/*
 * Builds the attention card. It has a row counting open review findings, an optional row counting
 * subscriptions to complete, up to renewalLimit estimated renewals and a button. Each of these
 * selects its dashboard section through the environment's navigation. refresh rebuilds the whole
 * body. It is connected to every source that can change these figures: the sidebar attention count
 * when present, otherwise the findings and workspace settings, plus subscription values and a day
 * tick. linkRow builds the shared row shape and can hand back its count label.
 */
#include "ui/overview/dashboard_attention_card.h"

#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/overview/dashboard_attention.h"
#include "core/review/review_finding.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/sidebar_attention.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace zorvik {

// The tick reads time through a lambda holding the environment's clock pointer, so days follow
// that clock rather than the system time.
DashboardAttentionCard::DashboardAttentionCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
    , m_card(new VessaCard)
{
    vessaSetIdentifier(this, QStringLiteral("overview-attention"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card->setTitle(QStringLiteral("Co potřebuje pozornost"));
    m_card->setMinimumCardHeight(minimumHeight);
    layout->addWidget(m_card);
    // The whole card is passed to vessaSensitive rather than single labels.
    vessaSensitive(m_card);

    VurSyncService *sync = environment.sync;
    // When SidebarAttention exists it already holds the count, so only changes to its Review
    // section trigger a refresh. Without it the card counts by itself. It must then also listen to
    // the findings and to the workspace settings, whose reviewed list feeds openCount.
    if (SidebarAttention *attention = environment.attention) {
        // The review module counts the open findings on a worker; the card shows its count.
        connect(attention, &SidebarAttention::countChanged, this, [this](DashboardSection section) {
            if (section == DashboardSection::Review)
                refresh();
        });
    } else {
        connect(sync, &VurSyncService::reviewFindingsChanged, this, &DashboardAttentionCard::refresh);
        if (environment.workspace)
            connect(environment.workspace, &AccountWorkspace::settingsChanged, this, &DashboardAttentionCard::refresh);
    }
    connect(sync, &VurSyncService::subscriptionValuesChanged, this, &DashboardAttentionCard::refresh);
    // Past renewals are marked by today's date.
    connect(m_day, &PragueDayTick::dayChanged, this, &DashboardAttentionCard::refresh);
    refresh();
}

VessaRowButton *DashboardAttentionCard::linkRow(const QString &text, const QString &symbol, int count,
                                                const QString &identifier, DashboardSection section,
                                                std::optional<VessaTheme::Token> color, QLabel **countLabel)
{
    // Without a colour the row uses the plain text tone. The symbol, the text, the number and the
    // chevron all take the same tone.
    const VessaTheme::Token tone = color.value_or(VessaTheme::Token::Text);
    auto *row = new VessaRowButton;
    vessaSetIdentifier(row, identifier, text);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(8);
    // The symbol beside the text, both at the row's size.
    if (!symbol.isEmpty())
        line->addWidget(new VessaSymbolView(symbol, tone, 14), 0, Qt::AlignVCenter);
    line->addWidget(vessaLabel(text, 14, tone), 0, Qt::AlignVCenter);
    line->addStretch(1);
    // The count is formatted with Czech digit grouping whatever the system locale is.
    QLabel *number = vessaLabel(QLocale(QStringLiteral("cs_CZ")).toString(count), 14, tone, QFont::DemiBold);
    number->setWordWrap(false);
    line->addWidget(number);
    line->addWidget(new VessaSymbolView(QStringLiteral("chevron.right"), tone, 12));
    connect(row, &QAbstractButton::clicked, this, [this, section] { m_environment.navigation->setSelection(section); });
    // countLabel is an optional out-parameter. Passing nullptr simply skips handing back the
    // number label.
    if (countLabel)
        *countLabel = number;
    return row;
}

void DashboardAttentionCard::refresh()
{
    // The card deletes the previous body.
    m_renewals.clear();
    m_complete = nullptr;
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    const VurSyncService *sync = m_environment.sync;
    int open = 0;
    // The open count comes from the sidebar attention when available. Otherwise it is the findings
    // not marked reviewed in the workspace settings. With neither source, every finding counts as
    // open.
    if (m_environment.attention)
        open = m_environment.attention->count(DashboardSection::Review);
    else if (m_environment.workspace)
        open = ReviewFinding::openCount(sync->reviewFindings(), m_environment.workspace->settings().reviewed);
    else
        open = int(sync->reviewFindings().size());
    // A non-zero count switches the row to the warning colour, while zero keeps the default text
    // tone. Only this row stores its count label, in m_reviewCount.
    m_review = linkRow(QStringLiteral("Ke kontrole"), QStringLiteral("checklist"), open,
                       QStringLiteral("overview-open-review"), DashboardSection::Review,
                       open > 0 ? std::optional(VessaTheme::Token::Warning) : std::nullopt, &m_reviewCount);
    column->addWidget(m_review);

    const QList<SubscriptionEntry> entries = sync->subscriptionEntries();
    // The completion row exists only when pendingSubscriptionCount is positive. Otherwise
    // m_complete stays null, as completeRow's contract says.
    if (const int pending = DashboardAttention::pendingSubscriptionCount(entries); pending > 0) {
        m_complete = linkRow(QStringLiteral("Doplnit předplatné"), {}, pending,
                             QStringLiteral("overview-complete-subscriptions"), DashboardSection::Subscriptions,
                             std::nullopt, nullptr);
        column->addWidget(m_complete);
    }
    column->addWidget(new VessaDivider);
    column->addWidget(vessaLabel(QStringLiteral("Obnovy předplatného · odhady"), 12, VessaTheme::Token::SecondaryText,
                                 QFont::Medium));

    // now is read once, so isPast, accessibleLabel and dateLine agree for every row of this
    // refresh.
    const Instant now = m_environment.clock->now();
    const QList<DashboardRenewal> renewals = DashboardAttention::renewals(entries, renewalLimit);
    for (const DashboardRenewal &renewal : renewals) {
        // A past renewal shows its date line in the warning colour instead of the secondary one.
        const bool past = renewal.isPast(now);
        auto *row = new VessaRowButton;
        // The identifier carries the renewal's id, so each row is addressable on its own.
        vessaSetIdentifier(row, QStringLiteral("overview-renewal-") + renewal.id(), renewal.accessibleLabel(now));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 5, 0, 5);
        line->setSpacing(8);
        line->addWidget(new MerchantIcon(renewal.entry.brand, 24), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QLabel *title = vessaLabel(renewal.entry.title, 14, VessaTheme::Token::Text, QFont::Medium);
        title->setWordWrap(false);
        texts->addWidget(title);
        texts->addWidget(vessaLabel(renewal.dateLine(now), 12,
                                    past ? VessaTheme::Token::Warning : VessaTheme::Token::SecondaryText));
        line->addLayout(texts, 1);
        line->addWidget(vessaLabel(renewal.entry.currency, 12, VessaTheme::Token::SecondaryText), 0, Qt::AlignVCenter);
        connect(row, &QAbstractButton::clicked, this,
                [this] { m_environment.navigation->setSelection(DashboardSection::Subscriptions); });
        m_renewals.append(row);
        column->addWidget(row);
    }
    // When there is no renewal, the noRenewals text with a fixed object name takes the rows'
    // place.
    if (renewals.isEmpty()) {
        QLabel *none = vessaLabel(noRenewals, 12, VessaTheme::Token::SecondaryText);
        none->setObjectName(QStringLiteral("overview-no-renewals"));
        column->addWidget(none);
    }
    // The stretch pushes the button to the bottom of the card's minimum height.
    column->addStretch(1);
    m_open = new VessaSecondaryButton(QStringLiteral("Zobrazit předplatné"));
    vessaSetIdentifier(m_open, QStringLiteral("overview-open-subscriptions"), m_open->text());
    connect(m_open, &QAbstractButton::clicked, this,
            [this] { m_environment.navigation->setSelection(DashboardSection::Subscriptions); });
    column->addWidget(m_open, 0, Qt::AlignLeft);
    m_card->setContent(m_body);
}

} // namespace zorvik
