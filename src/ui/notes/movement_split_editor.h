#pragma once

#include "core/movements/movement_split_draft.h"
#include "core/movements/movement_split_template.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorvik {

class VessaButton;

// Divides one movement between 2 to 10 categories. Works on the movement and the split
// scope as they were when it opened; saving and removing go through the service, which
// refuses a save prepared against a changed movement or account. Finishes by itself once
// another account's history is loaded.
class MovementSplitEditor final : public QWidget {
    Q_OBJECT

public:
    static inline const QString cancelTitle = QStringLiteral("Zrušit úpravy");
    static inline const QString saveTitle = QStringLiteral("Uložit rozdělení");
    static inline const QString removeTitle = QStringLiteral("Odebrat rozdělení");
    static inline const QString fillTitle = QStringLiteral("Doplnit zbytek");
    static inline const QString addTitle = QStringLiteral("Přidat část");
    static inline const QString removeRowTitle = QStringLiteral("Odebrat část");
    static inline const QString useTemplateTitle = QStringLiteral("Použít minulé rozdělení");
    static inline const QString chooseCategory = QStringLiteral("Vyber kategorii");

    MovementSplitEditor(const ViewEnvironment &environment, const VurTransaction &transaction, const QString &scope,
                        std::function<void()> onFinish, QWidget *parent = nullptr);

    const MovementSplitDraft &draft() const { return m_draft; }
    const std::optional<QString> &error() const { return m_error; }
    bool templateApplied() const { return m_templateApplied; }
    std::optional<MovementSplitTemplate> currentTemplate() const;

    void setRowCategory(int row, const QString &categoryID);
    void setRowText(int row, const QString &text);
    void fillRemainder(int row);
    void addRow();
    void removeRow(int row);
    bool save(const std::optional<MovementSplit> &split);
    void applyTemplate();

    // For tests.
    QLabel *remainderLabel() const { return m_remainder; }
    QLabel *hintLabel() const { return m_hint; }
    QLabel *errorLabel() const { return m_errorLabel; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *removeButton() const { return m_remove; }
    QWidget *templateCard() const { return m_templateCard; }
    QWidget *rowsBox() const { return m_rowsBox; }

private:
    void rebuildRows();
    void rebuildTemplate();
    void refreshDerived();
    bool scopeCurrent() const;
    void finish();

    ViewEnvironment m_environment;
    VurTransaction m_transaction;
    QString m_scope;
    std::function<void()> m_onFinish;
    MovementSplitDraft m_draft;
    std::optional<QString> m_error;
    std::optional<QString> m_lastScope;
    bool m_templateApplied = false;
    bool m_finished = false;
    QWidget *m_templateCard = nullptr;
    QVBoxLayout *m_templateLayout;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_remainder;
    QLabel *m_hint;
    QLabel *m_errorLabel;
    VessaButton *m_remove = nullptr;
    VessaButton *m_save;
    VessaButton *m_add;
    // The rows on view; the ones replaced wait for deletion and must not be found.
    struct RowControls {
        QLineEdit *amount;
        VessaButton *fill;
        VessaButton *remove;
    };
    QList<RowControls> m_rowControls;
};

} // namespace zorvik
