#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace zorvik {

// The content of the About window: the mark and name, the running version, what the
// application is, that it is free, where data go, and the product's web pages.
class AboutZorvikView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int viewWidth = 540;
    static constexpr int viewHeight = 620;

    explicit AboutZorvikView(const QString &versionLine, QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_version;
    QScrollArea *m_scroll;
};

} // namespace zorvik
