#pragma once

#include "core/accounts/account_picker_presentation.h"
#include "ui/kit/view_environment.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>


namespace zorvik {

class ElidedLabel;
class VessaSymbolView;

// The control at the top of the sidebar that names the active account in two lines and,
// opened, lists every account to switch to, then "Spravovat účty…". Switches and the jump
// to the settings go through the navigation's transition guard.
class AccountPicker : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue)

public:
    explicit AccountPicker(const ViewEnvironment &environment, QWidget *parent = nullptr);

    const AccountPickerPresentation &presentation() const { return m_shown; }
    QString accessibilityValue() const { return m_shown.accessibilityValue; }
    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *subtitleLabel() const { return m_subtitle; }

    // A new menu of the current entries (the caller shows and owns it).
    QMenu *buildMenu(QWidget *parent);
    // The menu shown by the last click, while it exists.
    QMenu *openMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void showMenu();

    ViewEnvironment m_environment;
    AccountPickerPresentation m_shown;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    VessaSymbolView *m_chevron;
    QPointer<QMenu> m_menu;
};

} // namespace zorvik
