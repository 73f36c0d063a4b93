/*
 * Builds a settings screen with a pane list on the left and, on the right, the chosen pane's
 * title, subtitle and a scrollable form that showPane rebuilds. The starting pane is the stored
 * choice. A user click goes through choose, which stores the choice and rebuilds unless that pane
 * is already shown. A pane requested through the navigation is taken by applyPendingPane at
 * construction, on each pendingSettingsPaneChanged and on every show. Only the Accounts pane gets
 * real content; every other pane shows the unavailable text.
 */
#include "ui/integrations/settings_screen.h"

#include "core/shell/dashboard_navigation.h"
#include "core/shell/settings_pane_choice.h"
#include "ui/accounts/account_settings_card.h"
#include "ui/accounts/account_texts.h"
#include "ui/accounts/token_connection_section.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/screen_frame.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

// Creates a word-wrapped heading whose font follows the text-size preference from the given base
// size and whose colour follows the theme.
QLabel *heading(const QString &text, qreal base, QFont::Weight weight, QWidget *parent)
{
    auto *label = new VessaHeadingLabel(parent);
    label->setText(text);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, base, weight);
    VessaTheme::bindForeground(label, Token::Text);
    return label;
}

} // namespace

SettingsScreen::SettingsScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_pane(SettingsPaneChoice::stored(environment.settings))
{
    vessaSetIdentifier(this, QStringLiteral("screen-settings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The pane list and the pane's own form scroll; the frame does not.
    auto *frame = new ScreenFrame(DashboardSection::Settings, std::nullopt, ScreenFrame::Column::fixed);
    outer->addWidget(frame);
    auto *panes = new QWidget;
    auto *row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    frame->addContent(panes, 1);

    m_list = new QListWidget(this);
    vessaSetIdentifier(m_list, QStringLiteral("settings-panes"), QStringLiteral("Části nastavení"));
    // The list widens with the text size, so no pane title is cut.
    vessaKeepInStep(m_list, "_settingsListWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [list = m_list] { list->setFixedWidth(int(VessaTextPreferences::shared().scaled(200))); });
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px 4px; }"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setSpacing(2);
    VessaTextPreferences::bindFont(m_list, 14);
    VessaTheme::bindForeground(m_list, Token::Text);
    // Rows follow allSettingsPanes order, so a row index is an index into that list; each item
    // also carries the pane's raw value under Qt::UserRole.
    for (SettingsPane pane : allSettingsPanes()) {
        auto *item = new QListWidgetItem(settingsPaneTitle(pane), m_list);
        item->setData(Qt::UserRole, settingsPaneRawValue(pane));
    }
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_list);

    auto *paneColumn = new QVBoxLayout;
    paneColumn->setSpacing(4);
    m_title = heading(QString(), 16, QFont::DemiBold, this);
    m_subtitle = accountText(QString(), 12, QFont::Normal, Token::SecondaryText, this);
    paneColumn->addWidget(m_title);
    paneColumn->addWidget(m_subtitle);
    paneColumn->addSpacing(8);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    paneColumn->addWidget(m_scroll, 1);
    row->addLayout(paneColumn, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int index) {
        // Deselecting is ignored: one pane is always chosen.
        if (index >= 0 && index < allSettingsPanes().size())
            choose(allSettingsPanes().at(index));
    });
    // Without navigation no request can arrive, and applyPendingPane returns at once.
    if (environment.navigation)
        connect(environment.navigation, &DashboardNavigation::pendingSettingsPaneChanged, this,
                &SettingsScreen::applyPendingPane);
    // showPane first builds the stored pane; applyPendingPane may then replace it with a requested
    // pane, which builds a second form.
    showPane();
    applyPendingPane();
}

void SettingsScreen::choose(SettingsPane pane)
{
    SettingsPaneChoice::store(m_environment.settings, pane);
    // The choice is stored even when nothing changes. A null m_form, before the first build,
    // forces a build even for the same pane.
    if (pane == m_pane && m_form)
        return;
    m_pane = pane;
    showPane();
}

void SettingsScreen::applyPendingPane()
{
    if (!m_environment.navigation)
        return;
    // A pane comes back only when one was requested. Unlike choose, this rebuilds even when the
    // requested pane is the one already shown.
    if (const auto pending = SettingsPaneChoice::applyPending(*m_environment.navigation, m_environment.settings)) {
        m_pane = *pending;
        showPane();
    }
}

// Checking on every show adds to the navigation signal, so a request is also applied when the
// screen becomes visible again.
void SettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyPendingPane();
}

void SettingsScreen::showPane()
{
    {
        // The block is scoped so that selecting the row does not re-enter choose through
        // currentRowChanged, while the later text changes run normally.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(int(allSettingsPanes().indexOf(m_pane)));
    }
    m_title->setText(settingsPaneTitle(m_pane));
    m_subtitle->setText(settingsPaneSubtitle(m_pane));

    // A fresh form is built on every call; setWidget below destroys the previous form.
    auto *form = new QWidget;
    vessaSetIdentifier(form, QStringLiteral("settings-form-") + settingsPaneRawValue(m_pane));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(16);
    if (m_pane == SettingsPane::Accounts) {
        layout->addWidget(new AccountSettingsCard(m_environment, form));
        auto *token = new TokenConnectionSection(m_environment, form);
        layout->addWidget(token);
        // Ties the token section to the environment's privacy state; no pointer to this object is
        // kept.
        new VessaSensitive(token, false, {}, m_environment.privacy);
    } else {
        layout->addWidget(accountText(unavailableText, 14, QFont::Normal, Token::SecondaryText, form));
    }
    // The stretch keeps the cards at the top when the form is shorter than the scroll area.
    layout->addStretch(1);
    m_scroll->setWidget(form);
    // choose relies on m_form being non-null to skip rebuilding the pane already shown.
    m_form = form;
}

} // namespace zorvik
