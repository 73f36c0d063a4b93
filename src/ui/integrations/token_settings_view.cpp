/*
 * Builds the settings screen from a pane picker and a column holding the chosen pane's title,
 * subtitle and scrollable form, placed side by side or stacked depending on the view's width.
 * showPane assembles the form from the cards SettingsPaneTable lists for the pane, each created
 * through the shared card registry, and skips cards the registry does not make. Pane changes
 * arrive from the picker's chosen signal through choose, and from navigation requests through
 * applyPendingPane, which runs at construction, on pendingSettingsPaneChanged and on every show.
 * Each resize reruns applyWidth, which only acts when the layout has to change.
 */
#include "ui/integrations/token_settings_view.h"

#include "core/integrations/settings_pane_table.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/settings_pane_choice.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/settings_pane_picker.h"
#include "ui/kit/screen_frame.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

} // namespace

TokenSettingsView::TokenSettingsView(const ViewEnvironment &environment,
                                     std::shared_ptr<const SettingsCardRegistry> cards, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_cards(std::move(cards)),
      m_pane(SettingsPaneChoice::stored(environment.settings))
{
    vessaSetIdentifier(this, QStringLiteral("screen-settings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Only the pane's form scrolls; the heading, chooser and pane title stay.
    auto *frame = new ScreenFrame(DashboardSection::Settings, std::nullopt, ScreenFrame::Column::fixed);
    outer->addWidget(frame);
    auto *panes = new QWidget;
    // A single box layout whose direction applyWidth flips; it starts left to right, matching the
    // picker's initial wide state.
    m_arrangement = new QBoxLayout(QBoxLayout::LeftToRight, panes);
    m_arrangement->setContentsMargins(0, 0, 0, 0);
    frame->addContent(panes, 1);

    // The picker starts on the stored pane, the same one m_pane holds.
    m_picker = new SettingsPanePicker(m_pane, panes);
    m_arrangement->addWidget(m_picker);

    m_column = new QWidget(panes);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new VessaHeadingLabel(m_column);
    title->setWordWrap(true);
    VessaTextPreferences::bindFont(title, 16, QFont::DemiBold);
    VessaTheme::bindForeground(title, Token::Text);
    m_title = title;
    m_subtitle = accountText(QString(), 12, QFont::Normal, Token::SecondaryText, m_column);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addSpacing(8);
    m_scroll = new QScrollArea(m_column);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_arrangement->addWidget(m_column, 1);

    connect(m_picker, &SettingsPanePicker::chosen, this, &TokenSettingsView::choose);
    if (environment.navigation)
        connect(environment.navigation, &DashboardNavigation::pendingSettingsPaneChanged, this,
                &TokenSettingsView::applyPendingPane);
    // Sets the arrangement for the width the view has at construction; resizeEvent keeps it
    // current afterwards.
    applyWidth();
    showPane();
    applyPendingPane();
}

bool TokenSettingsView::isWide() const
{
    return m_picker->isWide();
}

void TokenSettingsView::choose(SettingsPane pane)
{
    SettingsPaneChoice::store(m_environment.settings, pane);
    // The choice is stored even when the shown pane stays. A null m_form, before the first build,
    // forces a build.
    if (pane == m_pane && m_form)
        return;
    m_pane = pane;
    showPane();
}

void TokenSettingsView::applyPendingPane()
{
    if (!m_environment.navigation)
        return;
    if (const auto pending = SettingsPaneChoice::applyPending(*m_environment.navigation, m_environment.settings)) {
        // Unlike in choose, a request for the pane already shown rebuilds nothing here.
        if (*pending == m_pane && m_form)
            return;
        m_pane = *pending;
        showPane();
    }
}

void TokenSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyPendingPane();
}

void TokenSettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void TokenSettingsView::applyWidth()
{
    // A width exactly equal to wideWidth counts as wide.
    const bool wide = width() >= wideWidth;
    // Returns early only when the picker and the layout direction both already match; otherwise
    // both are set together.
    if (wide == m_picker->isWide() && m_arrangement->direction() == (wide ? QBoxLayout::LeftToRight
                                                                             : QBoxLayout::TopToBottom))
        return;
    // The same two widgets in another arrangement, so the form keeps its state.
    m_arrangement->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_arrangement->setSpacing(wide ? 16 : 12);
    m_picker->setWide(wide);
}

void TokenSettingsView::showPane()
{
    // setPane blocks the picker's signals, so this does not come back through chosen.
    m_picker->setPane(m_pane);
    m_title->setText(settingsPaneTitle(m_pane));
    // The accessible name is copied from the new text, so the current pane title is what gets
    // announced.
    m_title->setAccessibleName(m_title->text());
    m_subtitle->setText(settingsPaneSubtitle(m_pane));

    auto *form = new QWidget;
    vessaSetIdentifier(form, QStringLiteral("settings-form-") + settingsPaneRawValue(m_pane));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(16);
    bool any = false;
    for (const SettingsPaneCard &entry : SettingsPaneTable::cards(m_pane)) {
        // A missing registry yields no cards, which leads to the unavailable text below.
        QWidget *card = m_cards ? m_cards->create(entry.card, m_environment, form) : nullptr;
        // A card no area has built yet takes no space.
        if (!card)
            continue;
        any = true;
        layout->addWidget(card);
        if (entry.masked)
            new VessaSensitive(card, false, {}, m_environment.privacy);
    }
    // If no card was built, because the table is empty, there is no registry or every create
    // returned null, the form shows the unavailable text.
    if (!any)
        layout->addWidget(accountText(SettingsPaneTable::unavailableText, 14, QFont::Normal, Token::SecondaryText, form));
    layout->addStretch(1);
    // Setting a new widget destroys the previous form held by the scroll area.
    m_scroll->setWidget(form);
    // The scroll area fills its widget by default; the form lies on the screen's background.
    form->setAutoFillBackground(false);
    m_form = form;
}

} // namespace zorvik
