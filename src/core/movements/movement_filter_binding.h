#pragma once

#include "core/movements/movement_filter.h"

#include <QObject>

namespace zorvik {

// The screen's filter as the search bar and the filter form edit it: one value that
// every control writes straight into, with no working copy.
class MovementFilterBinding : public QObject {
    Q_OBJECT

public:
    explicit MovementFilterBinding(QObject *parent = nullptr);
    MovementFilterBinding(const MovementFilter &filter, QObject *parent = nullptr);

    const MovementFilter &filter() const { return m_filter; }
    // Notifies only on a real change.
    void setFilter(const MovementFilter &filter);
    // Edits one copy of the filter and stores it back.
    template <typename Edit>
    void edit(Edit edit)
    {
        MovementFilter changed = m_filter;
        edit(changed);
        setFilter(changed);
    }

Q_SIGNALS:
    void filterChanged();

private:
    MovementFilter m_filter;
};

} // namespace zorvik
