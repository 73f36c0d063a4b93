#pragma once

#include "ui/design/vessa_theme.h"

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace zorvik {

// A titled group whose content the user opens and closes with the header's chevron
// button. Collapsed at first; it keeps its state while it lives.
class VessaDisclosureGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal chevronSize = 12;

    // `titleSize` is the header's base text size.
    VessaDisclosureGroup(const QString &title, qreal titleSize = 12,
                         VessaTheme::Token titleColor = VessaTheme::Token::SecondaryText, QWidget *parent = nullptr);

    QToolButton *headerButton() const { return m_header; }
    // The group takes ownership; a previous content is deleted. `topSpacing` stands between
    // the header and the content.
    void setContent(QWidget *content, int topSpacing = 6);
    QWidget *content() const { return m_content; }

    bool isExpanded() const { return m_expanded; }
    // Emits only on a real change.
    void setExpanded(bool expanded);

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    void applyState();

    QToolButton *m_header;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    VessaTheme::Token m_titleColor;
    bool m_expanded = false;
};

} // namespace zorvik
