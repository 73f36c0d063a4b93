/*
 * Shows the single status line for category operations from the sync service. The view is hidden
 * when CategorizationStatus::line returns nothing. Otherwise it shows the text, with a warning
 * triangle and the warning colour for an error, or the steel colour for a notice. It refreshes
 * whenever the service's category error or notice changes.
 */
#include "ui/categories/categorization_status_view.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/categorization_status.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zorvik {

CategorizationStatusView::CategorizationStatusView(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_sync(environment.sync)
    , m_symbol(new VessaSymbolView(QStringLiteral("exclamationmark.triangle.fill"), VessaTheme::Token::Warning,
                                   textSize, this))
    , m_label(new VessaLabel(this))
{
    vessaSetIdentifier(this, QStringLiteral("categorization-status"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(m_label, textSize);
    layout->addWidget(m_label, 1);
    vessaKeepInStep(this, "_statusLine", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { m_symbol->setFixedHeight(QFontMetrics(m_label->font()).height()); });
    connect(environment.sync, &VurSyncService::categoryErrorChanged, this, &CategorizationStatusView::refresh);
    connect(environment.sync, &VurSyncService::categoryNoticeChanged, this, &CategorizationStatusView::refresh);
    refresh();
}

void CategorizationStatusView::refresh()
{
    const std::optional<CategorizationStatus> line =
        CategorizationStatus::line(m_sync->categoryError(), m_sync->categoryNotice());
    // Visibility is set before the early return, so an empty status hides the whole row, symbol
    // included.
    setVisible(bool(line));
    if (!line)
        return;
    m_label->setText(line->text);
    setAccessibleName(line->text);
    m_symbol->setVisible(line->isError);
    // The colour is rebound on every refresh because the same label switches between the error and
    // notice colours.
    VessaTheme::bindForeground(m_label, line->isError ? VessaTheme::Token::Warning : VessaTheme::Token::Steel);
}

} // namespace zorvik
