#pragma once

#include "ui/shell/section_area.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorvik {

// Deletes what the section area retired and whatever else waits for deferred deletion, as
// the event loop would, without running the rest of what is posted.
inline void deleteRetiredScreens()
{
    QCoreApplication::sendPostedEvents(nullptr, SectionArea::retiredScreenEventType());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace zorvik
