#pragma once

#include "ui/design/vessa_popover.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace zorvik {

class VessaButton;


// The one-line status of the daily rate cache above every panel of the currencies screen:
// the ticket in use, today's check, a running refresh with its stop button, and the
// refresh details behind the info button. Redraws every 15 seconds.
class CurrencyFreshnessCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int timelineMs = 15000;
    static constexpr int detailsWidth = 370;

    explicit CurrencyFreshnessCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QLabel *rateDateLabel() const { return m_rateDate; }
    QLabel *statusLabel() const { return m_status; }
    QWidget *progress() const { return m_progress; }
    VessaButton *stopButton() const { return m_stop; }
    VessaButton *infoButton() const { return m_info; }
    // While open.
    VessaPopover *details() const { return m_details; }
    bool showsDetails() const { return !m_details.isNull(); }
    // The lines the details show (the title first).
    QStringList detailTexts() const;

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggleDetails();
    void fillDetails(VessaPopover *popover) const;

    ViewEnvironment m_environment;
    QWidget *m_progress;
    QLabel *m_rateDate;
    QLabel *m_status;
    VessaButton *m_stop;
    VessaButton *m_info;
    QTimer *m_timeline;
    QPointer<VessaPopover> m_details;
};

} // namespace zorvik
