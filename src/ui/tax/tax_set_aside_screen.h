#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class EcosystemLinkButton;
class ScreenFrame;
class TaxControls;
class TaxProgressTile;
class TaxQRPaymentAction;
class VessaDisclosureGroup;
class VessaSensitive;

// The "Daně" section: the month's set-aside with its figures and notes, the controls that
// change it and the way to pay it by QR. It asks the service for the month's summary on
// every change and keeps none.
class TaxSetAsideScreen : public QWidget {
    Q_OBJECT

public:
    explicit TaxSetAsideScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ScreenFrame *frame() const { return m_frame; }
    TaxProgressTile *tile() const { return m_tile; }
    TaxControls *controls() const { return m_controls; }
    EcosystemLinkButton *deadlineLink() const { return m_deadlineLink; }
    TaxQRPaymentAction *qrAction() const { return m_qrAction; }
    VessaSensitive *cover() const { return m_cover; }
    VessaDisclosureGroup *explanation() const { return m_explanation; }
    // The figures column's lines by name: heading, income, expenses, base, base-label,
    // count, transfers, currencies, negative-base, history.
    QLabel *figure(const QString &name) const;

private:
    void refresh();

    ViewEnvironment m_environment;
    ScreenFrame *m_frame;
    EcosystemLinkButton *m_deadlineLink;
    TaxQRPaymentAction *m_qrAction;
    TaxProgressTile *m_tile;
    QWidget *m_figures;
    TaxControls *m_controls;
    VessaDisclosureGroup *m_explanation;
    VessaSensitive *m_cover;
};

} // namespace zorvik
