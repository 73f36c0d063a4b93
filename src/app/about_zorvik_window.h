#pragma once

#include <QWidget>

namespace zorvik {

// The About window: the application's name and the version that runs. One window,
// opened only on request, sized to its content; closing it never ends the application.
class AboutZorvikWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutZorvikWindow(QWidget *parent = nullptr);

    // "Verze 0.1.0 (—)": the version and build, "—" for what is not known.
    static QString versionText(const QString &version, const QString &build);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorvik
