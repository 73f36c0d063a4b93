/*
 * Implements a line that shows itself only when wanted, and the workspace error notice built on
 * it. WorkspaceLine stores the wish in m_wanted and shows only once it has a parent; event()
 * catches a parent that arrives later. WorkspaceNotice sets the line's text, its accessible name
 * and its wanted state from the workspace's error message.
 */
#include "ui/workspace/workspace_notice.h"

#include "core/workspace/account_workspace.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_symbol_label.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

void WorkspaceLine::setWanted(bool wanted)
{
    m_wanted = wanted;
    // Hiding happens at once. Showing waits for a parent, because showing a parentless widget
    // would open it as a top-level window.
    if (!wanted)
        hide();
    else if (parentWidget())
        show();
}

bool WorkspaceLine::event(QEvent *event)
{
    // A line wanted before it was placed becomes visible when it gets a parent. The event is then
    // passed on as usual.
    if (event->type() == QEvent::ParentChange && m_wanted && parentWidget())
        show();
    return QWidget::event(event);
}

WorkspaceNotice::WorkspaceNotice(const ViewEnvironment &environment, QWidget *parent)
    : WorkspaceLine(parent)
    , m_line(new VessaSymbolLabel({}, QStringLiteral("exclamationmark.triangle"), VessaTheme::Token::Warning,
                                  QFont::Normal))
{
    vessaSetIdentifier(this, QStringLiteral("workspace-error"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    AccountWorkspace *workspace = environment.workspace;
    // With no message, the text and the accessible name become empty and the line is hidden, so it
    // takes no space.
    vessaKeepInStep(this, "zorvik.notice", workspace, &AccountWorkspace::errorMessageChanged, [this, workspace] {
        const std::optional<QString> message = workspace->errorMessage();
        m_line->setText(message.value_or(QString()));
        setAccessibleName(message.value_or(QString()));
        setWanted(message.has_value());
    });
}

} // namespace zorvik
