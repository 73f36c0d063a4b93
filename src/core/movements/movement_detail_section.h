#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The sections of a movement's detail pane, in tab order.
enum class MovementDetailSection { data, categories, documents, counterparty };

QList<MovementDetailSection> allMovementDetailSections();
QString rawValue(MovementDetailSection section);
// Exact raw values only.
std::optional<MovementDetailSection> movementDetailSectionFromRaw(const QString &raw);

} // namespace zorvik
