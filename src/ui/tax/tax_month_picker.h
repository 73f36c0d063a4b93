#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QComboBox;

namespace zorvik {

class VessaButton;

// The month the tax views show: a menu of the months worth offering and, optionally, a
// way back to the current month. Only the user's choice writes the month.
class TaxMonthPicker : public QWidget {
    Q_OBJECT

public:
    TaxMonthPicker(const ViewEnvironment &environment, bool showsCurrentMonthButton, QWidget *parent = nullptr);

    QComboBox *menu() const { return m_menu; }
    // None unless asked for.
    VessaButton *currentMonthButton() const { return m_current; }

private:
    void refresh();

    ViewEnvironment m_environment;
    QComboBox *m_menu;
    VessaButton *m_current = nullptr;
};

} // namespace zorvik
