#pragma once

#include "core/local_data/local_data_clearing.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>



namespace zorvik {

class VessaButton;
class VessaStatusMessage;

// "Lokální historie": erases every account's local data after one confirmation and
// shows the outcome. The outcome is this section's own and lives as long as it does;
// before any clearing the synchronisation service's notice about local data shows.
class LocalDataSettingsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Lokální historie");
    static inline const QString note = QStringLiteral(
        "Zůstatek, pohyby, seznamy převodů i šablony QR zůstávají jen na tvém počítači. Smazání tokenu je nevymaže.");
    static inline const QString buttonText = QStringLiteral("Vymazat lokální data…");
    static inline const QString dialogTitle = QStringLiteral("Vymazat historii, seznamy převodů i šablony QR?");
    static inline const QString dialogMessage = QStringLiteral(
        "Smažeš všechny šablony QR, zadané IBANy pro převody, pohyby, jejich poznámky, štítky a kopie dokladů, "
        "uložené zůstatky, volby předplatného, ruční odklady, označení vyřešených kontrol i návaznost Sync všech "
        "účtů. Účty a tokeny v Klíčence, kategorie, pravidla, rozpočty, pravidelné náklady, uložené filtry, "
        "procento odkladu a události v Kalendáři zůstanou. Uložené zálohy ve zvolené složce zůstanou. Další Sync "
        "začne posledními 30 dny. Starší historii můžeš zkusit načíst samostatně, pokud ji Vur zpřístupní. Tohle "
        "nejde vrátit.");
    static inline const QString confirmText = QStringLiteral("Vymazat lokální data");

    explicit LocalDataSettingsSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaButton *clearButton() const { return m_button; }
    // The confirmation while it is shown.
    QMessageBox *confirmation() const { return m_confirmation; }
    // The shown status line, none when there is nothing to say.
    VessaStatusMessage *statusLine() const;

private:
    void confirm();
    void clear();
    void refresh();

    ViewEnvironment m_environment;
    VessaButton *m_button;
    VessaStatusMessage *m_result;
    VessaStatusMessage *m_notice;
    QPointer<QMessageBox> m_confirmation;
    std::optional<LocalDataClearing::Outcome> m_outcome;
};

} // namespace zorvik
