/*
 * Registers QRPaymentScreen as the screen for the QrPayment section.
 */
#include "ui/qr/qr_module.h"

#include "ui/kit/screen_registry.h"
#include "ui/qr/qr_payment_screen.h"

namespace zorvik {

void registerQRModule(ScreenRegistry &screens)
{
    screens.setScreen<QRPaymentScreen>(DashboardSection::QrPayment);
}

} // namespace zorvik
