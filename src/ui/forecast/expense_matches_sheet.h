#pragma once

#include "core/forecast_screen/expense_matches_sheet_model.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"
#include <QMessageBox>

#include <QPointer>

class QLabel;
class QLineEdit;
class QMessageBox;
class QVBoxLayout;

namespace zorvik {

class VessaButton;

// The account's stored payment links, found by title and removed after a question. It
// belongs to the account active when it opened and closes when another one becomes active.
class ExpenseMatchesSheet final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 560;

    static inline const QString title = QStringLiteral("Uložená propojení");
    static inline const QString closeTitle = QStringLiteral("Zavřít");
    static inline const QString explanation = QStringLiteral(
        "Zrušení propojení uvolní bankovní platbu pro jiný termín. Původní bankovní pohyb i plánovaný náklad "
        "zůstanou zachované.");
    static inline const QString searchPlaceholder = QStringLiteral("Hledat podle názvu");
    static inline const QString removeTitle = QStringLiteral("Zrušit propojení…");
    static inline const QString removeQuestion = QStringLiteral("Zrušit toto propojení?");
    static inline const QString removeMessage =
        QStringLiteral("Pohyb se tím nesmaže. Propojení můžeš později potvrdit znovu.");
    static inline const QString removeAction = QStringLiteral("Zrušit propojení");

    // Without an active account the sheet lists nothing.
    ExpenseMatchesSheet(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ExpenseMatchesSheetModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    // The rows shown, in their order.
    QList<QWidget *> rows() const { return m_rows; }
    QLabel *errorLabel() const { return m_error; }
    QMessageBox *removeDialog() const { return m_dialog; }

private:
    void refill();
    void followDeleting();

    ViewEnvironment m_environment;
    ExpenseMatchesSheetModel *m_model = nullptr;
    QLineEdit *m_search;
    QVBoxLayout *m_list;
    QList<QWidget *> m_rows;
    QLabel *m_error;
    QPointer<QMessageBox> m_dialog;
};

} // namespace zorvik
