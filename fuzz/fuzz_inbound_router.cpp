// Arbitrary text as a link gives a route or nothing; every route came from bounded text
// and carries only payloads that pass their own checks again.
#include "core/integrations/ecosystem_links.h"
#include "core/integrations/inbound_router.h"
#include "core/integrations/navigation_input_validation.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zorvik;
    const QString link = QString::fromUtf8(fuzz::bytes(data, size));
    const std::optional<InboundRoute> route = InboundRouter::parse(link);
    if (!route)
        return 0;
    if (link.size() > InboundRouter::maxLinkLength)
        std::abort();
    switch (route->kind()) {
    case InboundRoute::Kind::Transactions:
        if (EcosystemLinks::invoiceNumber(route->vs()) != route->vs())
            std::abort();
        break;
    case InboundRoute::Kind::QRTemplate:
        if (route->name() && NavigationInputValidation::templateName(*route->name()) != route->name())
            std::abort();
        if (route->amount() && NavigationInputValidation::paymentAmount(route->amount()->toString()) != route->amount())
            std::abort();
        break;
    case InboundRoute::Kind::Taxes:
    case InboundRoute::Kind::Calendar:
        break;
    }
    return 0;
}
