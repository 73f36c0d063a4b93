#pragma once

#include "core/accounts/sync_control_texts.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

#include <QAbstractButton>
#include <QPointer>

namespace zorvik {

class VessaActivityIndicator;

// The compact status line of the active account's synchronisation: an icon and a short
// label in the status colour. A click opens or closes the popover with the full status,
// the stored period, where the data come from and what the user can do next.
class SyncStatusDetails final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int maximumLineWidth = 240;
    static constexpr qreal textSize = 12;
    static constexpr int spacing = 6;
    static constexpr int popoverWidth = 370;

    SyncStatusDetails(const ViewEnvironment &environment, bool showsTitle, QWidget *parent = nullptr);

    QString compactLabel() const { return m_label; }
    // The label is left out at the largest text size; help and accessible name keep it.
    bool showsLabel() const;
    SyncStatusLineTexts::Icon statusIcon() const { return m_icon; }
    VessaTheme::Token statusColor() const;
    // The open popover, or none.
    VessaPopover *popover() const { return m_popover; }
    bool isShowingInfo() const { return m_popover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void toggleInfo();
    QFont lineFont() const;
    qreal iconSide() const;
    QRectF iconRect() const;
    void placeIndicator();

    ViewEnvironment m_environment;
    bool m_showsTitle;
    QString m_label;
    SyncStatusLineTexts::Icon m_icon = SyncStatusLineTexts::Icon::Info;
    SyncStatusLineTexts::Tone m_tone = SyncStatusLineTexts::Tone::Secondary;
    VessaActivityIndicator *m_indicator;
    QPointer<VessaPopover> m_popover;
};

} // namespace zorvik
