#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace zorvik {

// The frame of a main-window screen: a vertical scroll area whose cards sit 16 apart,
// with a 24 margin on every side (above the first and below the last card too), at the
// full width. It paints no background of its own.
class VessaScreen : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int spacing = 16;

    explicit VessaScreen(QWidget *parent = nullptr);

    // Adds a card (or any block) below the others; the screen takes ownership.
    void addContent(QWidget *content);
    QWidget *contentArea() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_layout; }

private:
    QWidget *m_content;
    QVBoxLayout *m_layout;
};

} // namespace zorvik
