#pragma once

#include "ui/kit/view_environment.h"

#include <QList>
#include <QWidget>

namespace zorvik {

class SettingsValueRow;

// The keyboard help: what each command's keys do, and two notes on keyboard and screen
// reader use. It only describes; the commands and screens carry the keys.
class KeyboardSettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardSettingsSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    const QList<SettingsValueRow *> &rows() const { return m_rows; }

private:
    QList<SettingsValueRow *> m_rows;
};

} // namespace zorvik
