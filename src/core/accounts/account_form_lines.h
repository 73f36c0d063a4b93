#pragma once

#include "core/integrations/vur_settings_form_validation.h"

#include <QString>
#include <optional>

namespace zorvik {

// A line under a field of the account forms, in one of two looks.
struct AccountFormLine {
    enum class Tone { Warning, Secondary };

    QString text;
    Tone tone = Tone::Secondary;

    friend bool operator==(const AccountFormLine &, const AccountFormLine &) = default;
};

namespace AccountFormLines {

inline const QString tokenFormatOk =
    QStringLiteral("Formát tokenu je v pořádku. Uložení ho zapíše jen do Klíčenky.");
inline const QString defaultLabelHint = QStringLiteral("Když název necháš prázdný, použiju „Vur účet“.");

QString nameIssueText(VurSettingsFormValidation::NameIssue issue);

// The line under a name field: the issue as a warning; without one the default-label
// hint when adding, nothing when renaming.
std::optional<AccountFormLine> labelLine(const QString &label, bool isRenaming);

// The line under a token field. A warning only when something was typed: an empty field
// gets the same sentence as a quiet hint.
AccountFormLine tokenLine(const QString &token);

// Whether the account editor may save: the name passes, and when adding the token too.
bool editorIsValid(const QString &label, const QString &token, bool isRenaming);

} // namespace AccountFormLines

} // namespace zorvik
