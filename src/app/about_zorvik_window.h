#pragma once

#include <QDialog>

namespace zorvik {

class AboutZorvikView;

// The About window: the application's name and the version that runs, what it does with
// data and where its web pages are. One window, opened only on request, sized to its
// content; closing it never ends the application. Esc closes it as it closes a sheet (a
// dialog's own key), and so does Ctrl+W, as any window.
class AboutZorvikWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutZorvikWindow(QWidget *parent = nullptr);

    // "Verze 0.1.0 (—)": the version and build, "—" for what is not known.
    static QString versionText(const QString &version, const QString &build);
    // The build number the program was built with; empty when the build gave none.
    static QString buildNumber();

    AboutZorvikView *view() const { return m_view; }

private:
    AboutZorvikView *m_view;
};

} // namespace zorvik
