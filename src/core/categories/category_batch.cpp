#include "core/categories/category_batch.h"

namespace zorvik {

QString CategoryBatchError::message() const
{
    switch (m_kind) {
    case Kind::missingRows:
        return QStringLiteral("Vybrané pohyby už nejsou dostupné. Vyber je znovu.");
    case Kind::invalidCategory:
        return QStringLiteral("Vyber aktivní kategorii odpovídající všem vybraným částkám. Příjmy a výdaje zařazuj "
                              "zvlášť.");
    case Kind::stale:
        return QStringLiteral("Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme "
                              "nepřepsali; připrav nový náhled.");
    case Kind::unavailable:
        return QStringLiteral("Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu.");
    case Kind::splitProtected:
        return QStringLiteral("Výběr obsahuje rozdělený pohyb. Jeho kategorie uprav v detailu nebo ho z výběru "
                              "odeber.");
    }
    return {};
}

} // namespace zorvik
