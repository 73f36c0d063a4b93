#pragma once

#include "core/shell/dashboard_section.h"

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zorvik {

// The heading at the top of a screen: the section's symbol on a tile tinted with its
// accent, the title and an optional subtitle. An empty title stays empty; only an absent
// one falls back to the section's own title.
class VessaSectionHeading : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal tileSide = 44;
    static constexpr qreal tileRadius = 12;
    static constexpr qreal tileOpacity = 0.12;
    static constexpr qreal symbolSize = 16;
    static constexpr qreal titleSize = 26;
    static constexpr qreal subtitleSize = 12;

    VessaSectionHeading(DashboardSection section, const std::optional<QString> &subtitle = std::nullopt,
                        const std::optional<QString> &title = std::nullopt, QWidget *parent = nullptr);

    DashboardSection section() const { return m_section; }
    QLabel *titleLabel() const { return m_title; }
    // Null without a subtitle.
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *tile() const { return m_tile; }
    void setSubtitle(const std::optional<QString> &subtitle);

private:
    DashboardSection m_section;
    QWidget *m_tile;
    QLabel *m_title;
    QVBoxLayout *m_texts;
    QLabel *m_subtitle = nullptr;
};

} // namespace zorvik
