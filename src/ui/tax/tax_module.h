/*
 * Declares the hook that adds the tax screens to a registry.
 */
#pragma once

namespace zorvik {

class ScreenRegistry;

void registerTaxModule(ScreenRegistry &screens);

} // namespace zorvik
