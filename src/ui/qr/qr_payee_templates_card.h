#pragma once

#include "core/qr/qr_payee_template_value.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zorvik {

class QRPayeeTemplateEditor;
class VessaButton;
class VessaCard;
struct QRTemplateEditorRequest;

// The card "Uložené šablony": the active account's payee templates with "Použít", edit
// and delete, and the way to a first one. It reloads the list each time it is shown and
// keeps its own last failure, shown before the model's.
class QRPayeeTemplatesCard : public QWidget {
    Q_OBJECT

public:
    using Apply = std::function<void(const QRPayeeTemplateValue &)>;

    QRPayeeTemplatesCard(const ViewEnvironment &environment, Apply apply, QWidget *parent = nullptr);

    VessaCard *card() const { return m_card; }
    QRPayeeTemplateEditor *editor() const;
    QMessageBox *deleteDialog() const { return m_deleting; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void openEditor(const QRTemplateEditorRequest &request);
    void confirmDelete(const QRPayeeTemplateValue &value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool hasActiveAccount() const;
    void rebuild();
    QWidget *row(const QRPayeeTemplateValue &value);

    ViewEnvironment m_environment;
    Apply m_apply;
    std::optional<QString> m_errorMessage;
    VessaCard *m_card;
    VessaButton *m_newTemplate;
    QLabel *m_error;
    VessaButton *m_reload;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QPointer<QRPayeeTemplateEditor> m_editor;
    QPointer<QMessageBox> m_deleting;
};

} // namespace zorvik
