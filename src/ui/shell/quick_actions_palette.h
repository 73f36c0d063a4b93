#pragma once

#include "core/shell/quick_action.h"
#include "ui/kit/view_environment.h"

#include "ui/kit/sheet_frame.h"

#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace zorvik {

class VessaButton;
class VessaEmptyState;

// The palette's window: a search field over the catalogue, moved through with the arrow
// keys. It only tells which enabled entry was chosen and closes; the presenter acts.
class QuickActionsSheet : public SheetFrame {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 610;
    static constexpr int sheetHeight = 530;

    explicit QuickActionsSheet(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // The catalogue for the present accounts and privacy state, filtered by the query.
    QList<QuickAction> actions() const;
    std::optional<QuickAction::ID> selection() const { return m_selection; }
    // -1 up, +1 down: through the enabled entries, stopping at either end.
    void moveSelection(int step);
    void runSelected();

    QLineEdit *searchField() const { return m_field; }
    QListWidget *list() const { return m_list; }
    VessaEmptyState *emptyState() const { return m_empty; }
    VessaButton *runButton() const { return m_run; }
    VessaButton *closeButton() const { return m_close; }

Q_SIGNALS:
    // Just before the sheet closes itself.
    void chosen(const QuickAction &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectFirstEnabled();
    void rebuild();
    void showSelection();
    // Fonts by the text size, list colours by the appearance.
    void applyFonts();

    ViewEnvironment m_environment;
    QList<QuickAction> m_shown;
    std::optional<QuickAction::ID> m_selection;
    QLabel *m_heading;
    QLineEdit *m_field;
    QListWidget *m_list;
    VessaEmptyState *m_empty;
    QLabel *m_hint;
    VessaButton *m_close;
    VessaButton *m_run;
};

// Shows the palette while the navigation asks for it and performs the chosen entry once
// the palette has closed, for the account that was active when it was chosen.
class QuickActionsPresenter : public QObject {
    Q_OBJECT
public:
    QuickActionsPresenter(const ViewEnvironment &environment, QWidget *window);

    QuickActionsSheet *sheet() const { return m_sheet; }
    void performPending();

private:
    void present();

    ViewEnvironment m_environment;
    QWidget *m_window;
    QPointer<QuickActionsSheet> m_sheet;
    std::optional<QuickAction::ID> m_pending;
    std::optional<QUuid> m_pendingAccountID;
};

} // namespace zorvik
