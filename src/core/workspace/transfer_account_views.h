#pragma once

#include "core/bank/vur_account.h"
#include "core/transfers/transfer_exclusion_entry.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

namespace TransferAccountTexts {
inline const QString cardTitle = QStringLiteral("Převody / vlastní účty");
inline const QString add = QStringLiteral("Přidat");
inline const QString explanation = QStringLiteral("Pohyby mezi tímto Vur účtem a účty v seznamu nepočítám do příjmů, "
                                                  "výdajů ani odkladu na daň. Ukážu je jako Převod.");
inline const QString noAccount = QStringLiteral(
    "Nejdřív si nahoře vyber nebo přidej Vur účet. Každý má vlastní seznam převodů.");
inline const QString emptyList = QStringLiteral(
    "Zatím tu nemáš zadaný IBAN. Přidej si účty, jejichž převody chceš vynechat.");
inline const QString unnamed = QStringLiteral("Nastavený účet");
inline const QString rename = QStringLiteral("Přejmenovat");
inline const QString remove = QStringLiteral("Odebrat…");
inline const QString syncedTitle = QStringLiteral("Synchronizovaný Vur účet · automaticky");
inline const QString alwaysIncluded = QStringLiteral("Vždy zahrnutý");
inline const QString syncedLater = QStringLiteral("Vur účet zahrnu automaticky, až z výpisu poznám jeho účet a banku. "
                                                  "IBAN můžeš přidat i ručně.");
inline const QString caption = QStringLiteral("Převody podle nastavených účtů · orientační");
inline const QString howTitle = QStringLiteral("Jak porovnání funguje");
// The list lives in this computer's own data folder.
inline const QString howText = QStringLiteral(
    "Porovnávám jen účet protistrany, ne její název nebo zprávu. Kontroluji základní formát IBAN, ne kontrolní "
    "součet ani vlastníka. Staré pohyby bez účtu protistrany nerozpoznám, dokud je Vur znovu nevrátí. Seznam "
    "zůstává jen na tomhle počítači; IO export převody zachovává pro účetního.");
inline const QString removalTitle = QStringLiteral("Odebrat účet ze seznamu převodů?");
inline const QString removalAction = QStringLiteral("Odebrat");
inline const QString cancel = QStringLiteral("Zrušit");
inline const QString unavailableNotice = QStringLiteral(
    "Seznam převodů není dostupný. Součty nemusí vylučovat nastavené účty; zkontroluj Nastavení.");

inline const QString addTitle = QStringLiteral("Přidat účet pro převody");
inline const QString renameTitle = QStringLiteral("Přejmenovat účet pro převody");
inline const QString ibanLabel = QStringLiteral("IBAN");
inline const QString labelLabel = QStringLiteral("Popisek (volitelný)");
inline const QString editorNote = QStringLiteral(
    "Ověř si zadaný účet. Kontrola formátu nepotvrzuje správnost kontrolních číslic ani vlastníka.");
inline const QString save = QStringLiteral("Uložit");
} // namespace TransferAccountTexts

// The entry's label, or the generic name when it has none.
QString transferDisplayName(const TransferExclusionEntry &entry);
// "Akce účtu " + name + ", " + masked IBAN.
QString transferActionsLabel(const TransferExclusionEntry &entry);
QString transferRemovalMessage(const TransferExclusionEntry &entry);

// The masked number of the synced account with " / " and its bank id; none while the
// account has no identity of its own.
std::optional<QString> syncedAccountLine(const std::optional<VurAccount> &account);

// What opens the own-account editor: a fresh id for every opening and the entry to
// rename, or none to add.
struct TransferAccountEditorRequest {
    QUuid id = QUuid::createUuid();
    std::optional<TransferExclusionEntry> entry;
};

// Whether the editor may save: a label the list would take and, when adding, an IBAN
// it can normalise. Renaming checks no IBAN.
bool transferAccountEditorValid(const QString &iban, const QString &label, bool renaming);

} // namespace zorvik
