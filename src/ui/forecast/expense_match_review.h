#pragma once

#include "core/forecast_screen/expense_match_review_model.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace zorvik {

class VessaButton;
class VessaCard;

// The sheet that links one planned payment to one outgoing bank payment after the user
// compared them. It closes once the link is stored, or when another account becomes active.
class ExpenseMatchReview final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 700;

    static inline const QString title = QStringLiteral("Zkontrolovat propojení");
    static inline const QString cancelTitle = QStringLiteral("Zrušit");
    static inline const QString confirmTitle = QStringLiteral("Potvrdit propojení");
    static inline const QString instruction = QStringLiteral(
        "Vyber jednu odchozí platbu a porovnej protistranu, termín a částku. Shodný termín nebo částka samy "
        "nepotvrzují souvislost.");
    static inline const QString searchPlaceholder =
        QStringLiteral("Hledat mezi platbami ve stejném termínu a měně");
    static inline const QString noCandidates = QStringLiteral(
        "V tomto účtu není dostupná nepoužitá odchozí platba ve stejné měně a v rozmezí ±7 dní.");
    static inline const QString previewTitle = QStringLiteral("Vybraná bankovní platba");
    static inline const QString planChanged =
        QStringLiteral("Plán se od otevření změnil. Zavři toto okno a zkontroluj aktuální termín.");
    static inline const QString footnote = QStringLiteral(
        "Potvrzení uloží pouze místní propojení. Bankovní platbu ani plánovanou částku nemění.");

    // `history` gives the opener's index of the whole history, when it keeps one.
    ExpenseMatchReview(const ViewEnvironment &environment, const ExpenseForecast::Occurrence &occurrence,
                       const QUuid &scope, const std::optional<QString> &selectedID, QWidget *parent = nullptr,
                       std::function<std::shared_ptr<const ExpenseReconciliationIndex>()> history = {});

    ExpenseMatchReviewModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *candidateList() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }
    VessaCard *preview() const { return m_preview; }
    QLabel *previewLine(int index) const { return m_previewLines.value(index); }
    QLabel *planChangedLabel() const { return m_changed; }
    QLabel *resultLabel() const { return m_result; }
    VessaButton *confirm() const { return m_confirm; }

    // The lines of a selected payment: title, date and amount, counter-account, symbol,
    // message, and how its amount compares with the plan.
    static QStringList previewTexts(const VurTransaction &payment, const ExpenseForecast::Occurrence &occurrence);

private:
    void refill();
    void updateState();

    ViewEnvironment m_environment;
    ExpenseMatchReviewModel *m_model;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
    VessaCard *m_preview;
    QList<QLabel *> m_previewLines;
    QLabel *m_changed;
    QLabel *m_result;
    VessaButton *m_confirm;
};

} // namespace zorvik
