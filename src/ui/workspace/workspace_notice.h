#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class VessaSymbolLabel;

// A line that is shown only while `wanted` holds, and then takes no space at all. It
// shows itself only once it has a parent, so it never pops up as a window of its own.
class WorkspaceLine : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceLine(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void setWanted(bool wanted);
    bool event(QEvent *event) override;

private:
    bool m_wanted = false;
};

// The workspace's last failure as one warning line; hidden, and taking no space, while
// there is none. It never sets or clears the message.
class WorkspaceNotice final : public WorkspaceLine {
    Q_OBJECT

public:
    explicit WorkspaceNotice(const ViewEnvironment &environment, QWidget *parent = nullptr);
    VessaSymbolLabel *line() const { return m_line; }

private:
    VessaSymbolLabel *m_line;
};

// Warns on figure screens while the own-account list could not be opened.
class TransferExclusionNotice final : public WorkspaceLine {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("transfer-list-unavailable");
    explicit TransferExclusionNotice(const ViewEnvironment &environment, QWidget *parent = nullptr);
};

} // namespace zorvik
