#pragma once

#include <QWidget>

namespace zorvik {

class PrivacyPreferences;

// The strip above every screen of the main window while privacy mode is on.
class PrivacyNotice : public QWidget {
    Q_OBJECT
public:
    explicit PrivacyNotice(PrivacyPreferences *privacy, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorvik
