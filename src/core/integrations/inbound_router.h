#pragma once

#include "core/integrations/inbound_route.h"

#include <QString>
#include <optional>

namespace zorvik::InboundRouter {

// The longest link examined at all; everything later works on bounded text.
inline constexpr qsizetype maxLinkLength = 512;

// The route a "zorvik:" link asks for, or none when the link falls outside the closed
// grammar of the four hosts. Pure; a refusal has no reason and no side effect.
std::optional<InboundRoute> parse(const QString &link);

} // namespace zorvik::InboundRouter
