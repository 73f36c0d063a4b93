#pragma once

#include "core/qr/qr_template_editor_request.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

class QLabel;
class QLineEdit;

namespace zorvik {

class QRPayeeTemplateEditorModel;

// The sheet that creates or changes one payee template. "Uložit" is enabled while the
// draft validates and the store is open; a failed save keeps the sheet and the draft.
class QRPayeeTemplateEditor : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;

    QRPayeeTemplateEditor(const QRTemplateEditorRequest &request, const ViewEnvironment &environment,
                          QWidget *parent);

    QRPayeeTemplateEditorModel *model() const { return m_model; }
    QLabel *statusLabel() const { return m_status; }

private:
    void refresh();
    void save();

    QRPayeeTemplateEditorModel *m_model;
    QLabel *m_status;
};

} // namespace zorvik
