/*
 * Named constructors for each route kind. Each starts from the private kind-only constructor, so
 * the payload fields it does not set stay empty or none, which the defaulted equality relies on.
 */
#include "core/integrations/inbound_route.h"

namespace zorvik {

InboundRoute InboundRoute::transactions(const QString &vs)
{
    InboundRoute route(Kind::Transactions);
    route.m_vs = vs;
    return route;
}

InboundRoute InboundRoute::qrTemplate(const std::optional<QString> &name, const std::optional<Decimal> &amount)
{
    InboundRoute route(Kind::QRTemplate);
    route.m_name = name;
    route.m_amount = amount;
    return route;
}

InboundRoute InboundRoute::taxes()
{
    return InboundRoute(Kind::Taxes);
}

InboundRoute InboundRoute::calendar()
{
    return InboundRoute(Kind::Calendar);
}

} // namespace zorvik
