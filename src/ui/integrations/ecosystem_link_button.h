#pragma once

#include "core/integrations/ecosystem_app.h"
#include "ui/design/vessa_popover.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace zorvik {

class VessaButton;

// One always-enabled button that opens a sibling application through the links model.
// A refusal is explained in a popover under the button; however the popover closes, the
// message goes with it, so the same refusal shows again on the next click.
class EcosystemLinkButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 340;
    static constexpr int popoverMargin = 16;

    // `invoiceNumber` counts only for billowdesk.
    EcosystemLinkButton(const ViewEnvironment &environment, EcosystemApp app,
                        std::optional<QString> invoiceNumber = std::nullopt, QWidget *parent = nullptr);
    ~EcosystemLinkButton() override;

    VessaButton *button() const { return m_button; }
    std::optional<QString> message() const { return m_message; }
    // The open popover, if any.
    VessaPopover *popover() const { return m_popover; }

private:
    void click();
    void showMessage();

    ViewEnvironment m_environment;
    EcosystemApp m_app;
    std::optional<QString> m_invoiceNumber;
    VessaButton *m_button;
    std::optional<QString> m_message;
    QPointer<VessaPopover> m_popover;
};

} // namespace zorvik
