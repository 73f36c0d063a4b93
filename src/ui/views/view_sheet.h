#pragma once

#include "ui/kit/confirmation.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QUuid>
#include <functional>
#include <optional>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace zorvik {

class VessaButton;

// The active account's id; none without a registry or an active account.
std::optional<QUuid> activeAccountID(const ViewEnvironment &environment);

// A sheet of the work views and saved filters, with a privacy mask that can still close
// it. It belongs to the account that was active when it opened and closes itself, with
// every sheet or confirmation it opened, once another account (or none) becomes active.
class ViewSheet : public SheetFrame {
    Q_OBJECT

public:
    ViewSheet(const ViewEnvironment &environment, int width, const QString &identifier, const QString &title,
              QWidget *parent);

protected:
    QWidget *body() const;
    const ViewEnvironment &environment() const { return m_environment; }
    // The button Return presses while it is enabled.
    void setDefaultButton(VessaButton *button) { m_default = button; }

    void keyPressEvent(QKeyEvent *event) override;

private:
    void accountChanged();

    ViewEnvironment m_environment;
    std::optional<QUuid> m_account;
    VessaButton *m_default = nullptr;
};

// An icon-only button that opens `menu`'s entries; `label` is its accessible name.
QToolButton *symbolMenuButton(const QString &symbol, const QString &label, const QString &help,
                              const QString &identifier, QWidget *parent);

} // namespace zorvik
