#pragma once

#include <QObject>

namespace zorvik {

// How the window's search command reaches a search field: every change of the counter
// asks the field holding this object to take the keyboard focus.
class WorkspaceSearchState : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 focusRequest READ focusRequest WRITE setFocusRequest NOTIFY focusRequestChanged)

public:
    explicit WorkspaceSearchState(QObject *parent = nullptr) : QObject(parent) {}

    qint64 focusRequest() const { return m_focusRequest; }
    void setFocusRequest(qint64 value);
    // What the search command does: a new value, so the field takes the focus again even
    // after it moved elsewhere.
    void requestFocus() { setFocusRequest(m_focusRequest + 1); }

Q_SIGNALS:
    void focusRequestChanged();

private:
    qint64 m_focusRequest = 0;
};

} // namespace zorvik
