#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace zorvik {

class SettingsFormSection;
class VessaButton;
class VessaStatusBadge;
class VessaStatusMessage;

// Where the user stores, replaces or removes the active account's bank token. It shows
// whether one is stored, never the token; the typed text lives only in the field and is
// emptied after a save, before a removal, when the section is hidden and when the
// application stops being active. Absent without an active account.
class TokenConnectionSection : public QWidget {
    Q_OBJECT

public:
    static inline const QString storedNotice = QStringLiteral("Token je uložený v Klíčence.");

    explicit TokenConnectionSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // False without a registry or an active account.
    bool isPresent() const { return m_present; }
    SettingsFormSection *section() const { return m_section; }
    QLineEdit *draftField() const { return m_draft; }
    QLabel *formatLine() const { return m_format; }
    QWidget *statusBlock() const { return m_status; }
    VessaStatusMessage *errorMessage() const { return m_error; }
    VessaStatusMessage *resultMessage() const { return m_result; }
    VessaButton *deleteButton() const { return m_delete; }
    VessaButton *saveButton() const { return m_save; }
    // True while the two buttons stand side by side.
    bool buttonsSideBySide() const;
    QToolButton *helpToggle() const { return m_helpToggle; }

    // Return in the field and "Uložit token": a malformed token still goes to the model,
    // so its sentence shows.
    void save();
    void deleteToken();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void accountChanged();
    void modelChanged();
    void draftChanged();
    void rebuildStatus();
    void addBadge(VessaStatusBadge *badge);
    void arrangeButtons();
    void applicationStateChanged(Qt::ApplicationState state);

    ViewEnvironment m_environment;
    bool m_present = false;
    bool m_presenceKnown = false;
    SettingsFormSection *m_section = nullptr;
    QWidget *m_status = nullptr;
    QVBoxLayout *m_statusLayout = nullptr;
    QLineEdit *m_draft = nullptr;
    QLabel *m_format = nullptr;
    VessaStatusMessage *m_error = nullptr;
    VessaStatusMessage *m_result = nullptr;
    QBoxLayout *m_buttons = nullptr;
    VessaButton *m_delete = nullptr;
    VessaButton *m_save = nullptr;
    QToolButton *m_helpToggle = nullptr;
    int m_statusState = -1;
};

} // namespace zorvik
