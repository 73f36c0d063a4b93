#pragma once

#include "core/qr/qr_template_editor_request.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace zorvik {

class QRPayeeTemplates;

// The state of one template editor sheet: a copy of the request's draft, the last save
// failure, and what the status line and "Uložit" show. Main thread only.
class QRPayeeTemplateEditorModel : public QObject {
    Q_OBJECT

public:
    static inline const QString newTitle = QStringLiteral("Nová šablona QR");
    static inline const QString editTitle = QStringLiteral("Upravit šablonu QR");
    static inline const QString hint = QStringLiteral("Název použijeme i jako příjemce v QR (max. 35 znaků ve SPD). "
                                                      "BIC, splatnost a okamžitou platbu do šablony neukládáme.");
    static inline const QString ready = QStringLiteral("Šablona je připravená k uložení jen na tento počítač.");

    QRPayeeTemplateEditorModel(const QRTemplateEditorRequest &request, QRPayeeTemplates *templates,
                               QObject *parent = nullptr);

    const QRTemplateEditorRequest &request() const { return m_request; }
    QString title() const;
    const QRPayeeTemplateDraft &draft() const { return m_draft; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // Any edit clears the last save failure.
    void edit(const std::function<void(QRPayeeTemplateDraft &)> &change);
    // The save failure, else the first validation problem, else the ready sentence.
    QString statusLine() const;
    bool canSave() const;
    // True once saved; a failure keeps the draft and shows its sentence.
    bool save();

Q_SIGNALS:
    void draftChanged();
    void statusChanged();

private:
    void setErrorMessage(std::optional<QString> message);

    QRTemplateEditorRequest m_request;
    QPointer<QRPayeeTemplates> m_templates;
    QRPayeeTemplateDraft m_draft;
    std::optional<QString> m_errorMessage;
};

} // namespace zorvik
