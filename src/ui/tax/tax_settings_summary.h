#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class VessaButton;

// The accounts pane's read-only summary of the tax set-aside, with the way to the tax
// screen where it is changed.
class TaxSettingsSummary : public QWidget {
    Q_OBJECT

public:
    explicit TaxSettingsSummary(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QLabel *settingsLine() const { return m_settings; }
    QLabel *monthLine() const { return m_month; }
    VessaButton *openButton() const { return m_open; }

private:
    void refresh();

    ViewEnvironment m_environment;
    QLabel *m_settings;
    QLabel *m_month;
    VessaButton *m_open;
};

} // namespace zorvik
