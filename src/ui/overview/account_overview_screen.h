#pragma once

#include "ui/design/vessa_screen.h"
#include "ui/kit/view_environment.h"

namespace zorvik {

// The overview until its dashboard exists: the heading, then the live summary of the
// active account once its statement is stored, else the way to the first
// synchronisation. It follows the stored account and the token as they come and go.
class AccountOverviewScreen : public VessaScreen {
    Q_OBJECT
public:
    explicit AccountOverviewScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // The summary or the empty state, whichever is shown.
    QWidget *body() const { return m_body; }

private:
    void refresh();

    enum class Body { None, Summary, FirstLoad, NoToken };

    ViewEnvironment m_environment;
    QWidget *m_slot;
    QWidget *m_body = nullptr;
    Body m_shown = Body::None;
};

} // namespace zorvik
