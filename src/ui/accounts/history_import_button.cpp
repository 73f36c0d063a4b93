/*
 * Offers importing older account history through a button that opens a sheet. The sheet shows
 * period segments, the resulting date range, the stored history, the result or error, a token
 * hint, a progress row with cancel, and close and start buttons. Every visible state comes from
 * refresh, which reads the sync service, the clock and the stored period, and which re-runs on
 * each service change. Choosing a segment writes its month count to settings, and both refresh and
 * start read the period back from there. The button keeps at most one sheet, hosts it outside
 * popovers and closes the popover that offered it.
 */
#include "ui/accounts/history_import_button.h"

#include "core/accounts/sync_control_texts.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "ui/accounts/sync_view_binding.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_segment_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Every sheet label is plain text that wraps; the object name is set only when an identifier is
// given.
QLabel *sheetText(const QString &text, qreal size, VessaTheme::Token color, const QString &identifier = {})
{
    auto *label = new VessaLabel(text);
    if (!identifier.isEmpty())
        label->setObjectName(identifier);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size);
    VessaTheme::bindForeground(label, color);
    return label;
}

QHBoxLayout *row(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A sheet belongs to the window the button sits in; a button inside a popover lends it the
// popover's own window instead, which outlives the popover.
QWidget *hostWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    // Climbs past popup windows: a button in a popover whose parent sits in the main window yields
    // the main window. A popup with no parent is returned as it is.
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

HistoryImportView::HistoryImportView(const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(HistoryImportTexts::title, parent, Lifetime::keptByPresenter)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("history-import-sheet"));
    keepSize(sheetWidth);
    QVBoxLayout *column = this->column();
    column->addWidget(sheetText(HistoryImportTexts::subtitle, 14, VessaTheme::Token::SecondaryText));

    auto *form = new VessaCard;
    m_form = form;
    form->setObjectName(QStringLiteral("history-import-form"));
    form->setCardHeight(formHeight);
    auto *formBody = new QWidget;
    auto *grid = new QGridLayout(formBody);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(16);
    auto *segments = new QWidget;
    vessaSetIdentifier(segments, QStringLiteral("history-import-period"), HistoryImportTexts::periodLabel);
    auto *segmentRow = row(segments);
    segmentRow->setSpacing(4);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    // Each segment's button id is its month count, so clicks pass months to choose and the stored
    // count finds its segment below.
    for (const HistoryImportPeriod period : HistoryImportPeriods::all) {
        const int months = HistoryImportPeriods::rawValue(period);
        auto *segment = new VessaSegmentButton(HistoryImportPeriods::title(period), 13, 6);
        segment->setObjectName(QStringLiteral("history-import-period-%1").arg(months));
        m_segments->addButton(segment, months);
        segmentRow->addWidget(segment);
    }
    connect(m_segments, &QButtonGroup::idClicked, this, &HistoryImportView::choose);
    m_from = sheetText({}, 14, VessaTheme::Token::Text, QStringLiteral("history-import-from"));
    m_to = sheetText({}, 14, VessaTheme::Token::Text, QStringLiteral("history-import-to"));
    const QList<QPair<QString, QWidget *>> rows = {
        {HistoryImportTexts::periodLabel, segments}, {HistoryImportTexts::fromLabel, m_from},
        {HistoryImportTexts::toLabel, m_to}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(sheetText(rows[i].first, 14, VessaTheme::Token::Text), i, 0, Qt::AlignVCenter);
        // Row 0 holds the segments with default alignment, while the date labels on rows 1 and 2
        // hug the right edge.
        grid->addWidget(rows[i].second, i, 1, i == 0 ? Qt::Alignment() : Qt::AlignRight | Qt::AlignVCenter);
    }
    m_from->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_to->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    // The rows share the form's fixed height rather than bunching at its top.
    for (int i = 0; i < rows.size(); ++i)
        grid->setRowStretch(i, 1);
    // The grid fills the card's height inside its padding on both sides, so the stretched rows
    // divide that space evenly.
    formBody->setFixedHeight(formHeight - 2 * int(VessaCard::padding));
    form->setContent(formBody);
    column->addWidget(form);

    m_history = sheetText({}, 12, VessaTheme::Token::SecondaryText, QStringLiteral("history-import-stored"));
    column->addWidget(m_history);
    column->addWidget(sheetText(HistoryImportTexts::reassurance, 12, VessaTheme::Token::SecondaryText));
    m_notice = sheetText({}, 14, VessaTheme::Token::Income, QStringLiteral("history-import-result"));
    column->addWidget(m_notice);
    m_error = sheetText({}, 14, VessaTheme::Token::Warning, QStringLiteral("history-import-error"));
    column->addWidget(m_error);

    m_tokenHint = new QWidget;
    m_tokenHint->setObjectName(QStringLiteral("history-import-token-hint"));
    auto *hint = new QVBoxLayout(m_tokenHint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(SheetFrame::spacing);
    hint->addWidget(sheetText(HistoryImportTexts::tokenHint, 12, VessaTheme::Token::SecondaryText));
    auto *settings = new VessaSecondaryButton(HistoryImportTexts::openSettingsTitle);
    vessaSetIdentifier(settings, QStringLiteral("history-import-settings"), HistoryImportTexts::openSettingsTitle);
    connect(settings, &QAbstractButton::clicked, this, &HistoryImportView::openSettings);
    hint->addWidget(settings, 0, Qt::AlignLeft);
    column->addWidget(m_tokenHint);

    m_progressRow = new QWidget;
    m_progressRow->setObjectName(QStringLiteral("history-import-progress"));
    auto *progress = row(m_progressRow);
    progress->addWidget(new VessaActivityIndicator(14), 0, Qt::AlignVCenter);
    m_progress = sheetText({}, 14, VessaTheme::Token::SecondaryText, QStringLiteral("history-import-progress-text"));
    m_progress->setWordWrap(false);
    progress->addWidget(m_progress);
    progress->addStretch(1);
    auto *cancel = new VessaSecondaryButton(HistoryImportTexts::cancelTitle);
    vessaSetIdentifier(cancel, QStringLiteral("history-import-cancel"), HistoryImportTexts::cancelTitle);
    // Cancel goes straight to the service; the sheet shows the stop only on its next refresh.
    connect(cancel, &QAbstractButton::clicked, environment.sync, &VurSyncService::cancelSync);
    progress->addWidget(cancel);
    column->addWidget(m_progressRow);

    auto *close = new VessaSecondaryButton(HistoryImportTexts::closeTitle);
    vessaSetIdentifier(close, QStringLiteral("history-import-close"), HistoryImportTexts::closeTitle);
    m_start = new VessaPrimaryButton;
    vessaSetIdentifier(m_start, QStringLiteral("history-import-start"));
    m_start->setSymbol(QStringLiteral("arrow.down"));
    connect(m_start, &QAbstractButton::clicked, this, &HistoryImportView::start);
    // "Zavřít" at the leading edge, the start button at the trailing one.
    setButtons(close, m_start, ButtonPlacement::apart);
    // Kept for the initial focus in showEvent.
    m_close = close;
    // Masked whole while privacy is on; the cover offers to close the sheet.
    coverWhenPrivate(environment.privacy);

    // When the stored count matches no segment id, no segment starts checked.
    const int stored = HistoryImportPeriods::storedMonths(environment.settings);
    if (QAbstractButton *segment = m_segments->button(stored))
        segment->setChecked(true);
    // From here on the sheet's contents follow the sync service through refresh.
    keepSyncViewFresh(this, environment.sync, [this] { refresh(); });
}

HistoryImportPeriod HistoryImportView::chosenPeriod() const
{
    // Reads the settings every time instead of the checked segment, so the shown dates and a
    // started run both use the value actually stored.
    return HistoryImportPeriods::fromStored(HistoryImportPeriods::storedMonths(m_environment.settings));
}

// Recomputes every part from one status snapshot and one clock reading, so the rows, progress text
// and start button agree with each other.
void HistoryImportView::refresh()
{
    VurSyncService *sync = m_environment.sync;
    const Instant now = m_environment.clock->now();
    const SyncStatusSnapshot snapshot = SyncStatusSnapshot::of(*sync);
    // The range of today, never of the day the sheet opened.
    const VurDateRange range = HistoryImportPeriods::range(chosenPeriod(), now);
    m_from->setText(SyncDateTexts::dayText(range.start()));
    m_to->setText(SyncDateTexts::dayText(range.end()));
    // The period cannot change while a sync runs.
    m_form->setEnabled(!snapshot.isSyncRunning);
    m_history->setText(vessaWrappedText(SyncStatusPresentation::historyDescription(sync->historyCoverage(), sync->transactions())));
    const std::optional<QString> notice = sync->historyImportNotice();
    m_notice->setText(notice.value_or(QString()));
    // The notice is shown only when the service has one; the error line below is shown only in the
    // Failed state.
    m_notice->setVisible(notice.has_value());
    const bool failed = snapshot.state.kind() == VurSyncState::Kind::Failed;
    m_error->setText(failed ? snapshot.state.message() : QString());
    m_error->setVisible(failed);
    // The hint with its settings button appears only while there is no token.
    m_tokenHint->setVisible(!snapshot.hasToken);
    m_progressRow->setVisible(snapshot.isSyncRunning);
    m_progress->setText(HistoryImportTexts::progressText(snapshot, now));
    // The label and the enabled state both come from the snapshot and the current time.
    const SyncButtonState start = HistoryImportTexts::startButton(snapshot, now);
    m_start->setText(start.label);
    m_start->setAccessibleName(start.label);
    m_start->setEnabled(start.enabled);
}

void HistoryImportView::choose(int months)
{
    // A failed write keeps the previous choice, which the rows then show.
    if (m_environment.settings)
        (void)m_environment.settings->setNumber(HistoryImportPeriods::storedMonthsKey, months);
    // Refresh reads the period back from settings, so the dates show what was stored.
    refresh();
}

void HistoryImportView::start()
{
    // Read at the press: the run computes its range from this moment.
    m_environment.sync->startSync(chosenPeriod());
}

void HistoryImportView::openSettings()
{
    // The navigation pointer is taken before closing, so the settings call does not go through the
    // sheet's members once it is closing.
    DashboardNavigation *navigation = m_environment.navigation;
    close();
    navigation->showSettings(SettingsPane::Accounts);
}

void HistoryImportView::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // First focus on a neutral button, not on a period segment where a ring reads as a choice.
    m_close->setFocus();
}

HistoryImportButton::HistoryImportButton(const ViewEnvironment &environment, QWidget *parent)
    : VessaSecondaryButton(HistoryImportTexts::openTitle, parent)
    , m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("history-import-open"), HistoryImportTexts::openTitle);
    setSymbol(QStringLiteral("arrow.down"));
    connect(this, &QAbstractButton::clicked, this, &HistoryImportButton::present);
}

// Presents at most one sheet: a press while one is open only raises it.
void HistoryImportButton::present()
{
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    // Checked before the sheet exists. The sheet is hosted on the popover's parent window, and the
    // popover is closed only after the sheet shows.
    QWidget *popup = window()->windowType() == Qt::Popup ? window() : nullptr;
    m_sheet = new HistoryImportView(m_environment, hostWindow(this));
    // Deleted on close; the guarded pointer then becomes null, so the next press builds a fresh
    // sheet.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->show();
    // The sheet takes over from a popover that offered it.
    if (popup)
        popup->close();
}

} // namespace zorvik
