#pragma once

#include "core/kit/derived_value.h"
#include "core/overview/menu_bar_summary.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace zorvik {

class Clock;
class PragueDayTick;
class TransferExclusions;
class VurSyncService;

// The figures of the tray's summary, kept up to date from the history on a worker whether
// the panel is open or not, so that opening the panel only paints them. The signals of one
// publication make one request. While no panel shows them, a request waits until the history
// has been quiet for `quietDelay`: a run of edits then costs one pass over the history, not
// one per edit, and the worker does not compete with them. The subscription alert reads the
// payments the service's subscription values grouped by service (naming every movement's
// service is most of the work): while those are being made, the month's figures come first
// and the alert with them.
// Main thread only.
class MenuBarFiguresModel : public QObject {
    Q_OBJECT

public:
    // `exclusions` may be null; the clock dates the current month.
    MenuBarFiguresModel(VurSyncService *sync, TransferExclusions *exclusions, const Clock *clock,
                        DerivedValue<MenuBarFigures>::Mode mode, QObject *parent = nullptr);

    ~MenuBarFiguresModel() override;

    const MenuBarFigures &figures() const { return m_figures.value(); }
    // Whether figures() were made from what the service publishes now (the same movements,
    // account, choices and day); otherwise they belong to an earlier history or another
    // account and the fresh ones are on their way.
    bool isCurrent() const;
    // The same, and the alert is among them.
    bool hasCurrentAlerts() const;

    // A panel showing the figures came or went; while any shows them, every change is asked
    // for at once, and a request waiting for quiet is made when the first one comes.
    void setShown(bool shown);
    // Whether a request waits for the history to be quiet.
    bool isWaitingForQuiet() const;
    static constexpr int quietDelay = 1000; // ms

    // What the figures are made from now.
    static MenuBarInputs inputs(const VurSyncService &sync, Instant now);

Q_SIGNALS:
    // Figures were published, new or equal to the last but made from newer inputs.
    void figuresChanged();

private:
    void schedule();
    void request();

    VurSyncService *m_sync;
    const Clock *m_clock;
    DerivedValue<MenuBarFigures> m_figures;
    PragueDayTick *m_day;
    bool m_scheduled = false;
    bool m_alertsFollow = false; // the month was asked for without its alert
    int m_shown = 0;
    QTimer *m_quiet;
    // What the last request was made from, to skip signals that changed nothing it reads.
    struct Requested;
    std::unique_ptr<Requested> m_requested;
    // What the published figures were made from; none before the first.
    std::unique_ptr<Requested> m_made;
    Requested requestedNow(const MenuBarInputs &inputs) const;
};

} // namespace zorvik
