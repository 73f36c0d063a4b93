/*
 * A clickable status line that paints its own icon and middle-elided label, plus a popover that is
 * built each time it opens. refresh reads a SyncStatusSnapshot and stores the label, icon and
 * tone. sizeHint, iconRect and paintEvent all derive their geometry from the same font, icon side
 * and padding, so the activity indicator placed over the icon rectangle lines up with where a
 * symbol would be painted. A QPointer tracks the popover, so a closed and deleted popover reads as
 * none. The popover's labels follow the service through keepSyncViewFresh for as long as its
 * content widget exists.
 */
#include "ui/accounts/sync_status_details.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/clock.h"
#include "ui/accounts/history_import_button.h"
#include "ui/accounts/sync_view_binding.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

constexpr int horizontalPadding = 4;
constexpr int verticalPadding = 4;
constexpr int popoverPadding = 20;

// Builds a wrapping secondary label for the popover; the plain-text format keeps the service's
// strings from being read as rich text.
QLabel *popoverText(QWidget *parent, const QString &identifier)
{
    auto *label = new VessaLabel(parent);
    label->setObjectName(identifier);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, 14);
    VessaTheme::bindForeground(label, VessaTheme::Token::SecondaryText);
    return label;
}

// The popover's content; it follows the service while open.
VessaPopover *makePopover(const ViewEnvironment &environment, SyncStatusDetails *anchor)
{
    // The popover is parented to the status line, so it is destroyed with the line if it is still
    // open.
    auto *popover = new VessaPopover(anchor);
    popover->setObjectName(QStringLiteral("sync-status-popover"));
    // A click on the status line closes the popover and must not reopen it at once.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    popover->setSurfaceWidth(SyncStatusDetails::popoverWidth);
    popover->setPadding(popoverPadding);

    // All content sits in one widget, so a single VessaSensitive can mask it and the refresh
    // connections die with it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new VessaHeadingLabel(content);
    title->setText(SyncStatusLineTexts::popoverTitle);
    VessaTextPreferences::bindFont(title, 16, QFont::DemiBold);
    VessaTheme::bindForeground(title, VessaTheme::Token::Text);
    column->addWidget(title);
    QLabel *message = popoverText(content, QStringLiteral("sync-status-message"));
    QLabel *lastSuccess = popoverText(content, QStringLiteral("sync-last-success"));
    QLabel *history = popoverText(content, QStringLiteral("sync-history-description"));
    QLabel *offline = popoverText(content, QStringLiteral("sync-offline-note"));
    offline->setText(SyncStatusLineTexts::offlineNote);
    QLabel *origin = popoverText(content, QStringLiteral("sync-data-origin"));
    origin->setText(SyncStatusLineTexts::dataOrigin);
    QLabel *notice = popoverText(content, QStringLiteral("sync-local-data-notice"));
    // The offline note and the data origin have fixed texts; the other four labels are filled on
    // each refresh.
    for (QLabel *label : {message, lastSuccess, history, offline, origin, notice})
        column->addWidget(label);

    auto *import = new HistoryImportButton(environment, content);
    auto *setToken = new VessaSecondaryButton(SyncStatusLineTexts::setTokenTitle, content);
    vessaSetIdentifier(setToken, QStringLiteral("sync-set-token"), SyncStatusLineTexts::setTokenTitle);
    setToken->setSymbol(QStringLiteral("gearshape"));
    // The popover is the connection's context, so this handler is disconnected when the popover is
    // deleted.
    QObject::connect(setToken, &QAbstractButton::clicked, popover, [navigation = environment.navigation] {
        navigation->showSettings(SettingsPane::Accounts);
    });
    for (QWidget *button : {static_cast<QWidget *>(import), static_cast<QWidget *>(setToken)})
        column->addWidget(button, 0, Qt::AlignLeft);
    popover->contentLayout()->addWidget(content);
    // Masked whole while privacy is on, with no way to reveal it from inside.
    new VessaSensitive(content, false, {}, environment.privacy);

    VurSyncService *sync = environment.sync;
    // The lambda copies the label pointers and the environment; the pointers stay valid because
    // content is the connection context and owns the labels.
    keepSyncViewFresh(content, sync, [=] {
        const SyncStatusSnapshot snapshot = SyncStatusSnapshot::of(*sync);
        message->setText(vessaWrappedText(SyncStatusText::message(snapshot, environment.clock->now())));
        const std::optional<QString> success = SyncStatusLineTexts::lastSuccessLine(snapshot);
        lastSuccess->setText(vessaWrappedText(success.value_or(QString())));
        // With no last-success line, the row is emptied and hidden rather than left as a blank
        // gap.
        lastSuccess->setVisible(success.has_value());
        const QString period = SyncStatusPresentation::historyDescription(sync->historyCoverage(), sync->transactions());
        history->setText(vessaWrappedText(period));
        offline->setVisible(SyncStatusLineTexts::showsOfflineNote(snapshot));
        notice->setText(sync->localDataNotice().value_or(QString()));
        notice->setVisible(sync->localDataNotice().has_value());
        import->setVisible(snapshot.hasToken);
        setToken->setVisible(!snapshot.hasToken);
        // Wrapped texts take the height they need at the popover's width, no more.
        popover->setFixedHeight(popover->heightForWidth(popover->width()));
    });
    return popover;
}

} // namespace

SyncStatusDetails::SyncStatusDetails(const ViewEnvironment &environment, bool showsTitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_environment(environment)
    , m_showsTitle(showsTitle)
    , m_indicator(new VessaActivityIndicator(textSize, this))
{
    setObjectName(QStringLiteral("sync-info"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Caps the line width for embedded use; the toolbar group lifts this cap again.
    setMaximumWidth(maximumLineWidth);
    // The fixed vertical policy keeps the height at the sizeHint height, which comes from the font
    // and the icon side.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The indicator starts hidden; refresh shows it only for the Busy icon.
    m_indicator->hide();
    connect(this, &QAbstractButton::clicked, this, &SyncStatusDetails::toggleInfo);
    // A new text size changes the font metrics and the icon side, so the size hint, indicator
    // geometry and painting must all be redone.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        placeIndicator();
        update();
    });
    keepSyncViewFresh(this, environment.sync, [this] { refresh(); });
}

bool SyncStatusDetails::showsLabel() const
{
    // Even when a title was requested, the label is dropped at the Largest text size.
    return m_showsTitle && VessaTextPreferences::shared().size() != VessaTextSize::Largest;
}

VessaTheme::Token SyncStatusDetails::statusColor() const
{
    // Secondary breaks out of the switch to the default return, which also covers any tone the
    // switch does not list.
    switch (m_tone) {
    case SyncStatusLineTexts::Tone::Warning:
        return VessaTheme::Token::Warning;
    case SyncStatusLineTexts::Tone::Expense:
        return VessaTheme::Token::Expense;
    case SyncStatusLineTexts::Tone::Secondary:
        break;
    }
    return VessaTheme::Token::SecondaryText;
}

void SyncStatusDetails::refresh()
{
    const SyncStatusSnapshot sync = SyncStatusSnapshot::of(*m_environment.sync);
    const QString label = SyncStatusLineTexts::compactLabel(sync, m_environment.clock->now());
    // Only a change of label text can alter the width, so only then is the layout asked to
    // recompute the hint.
    const bool resized = label != m_label;
    m_label = label;
    m_icon = SyncStatusLineTexts::icon(sync);
    m_tone = SyncStatusLineTexts::tone(sync.state);
    setToolTip(SyncStatusLineTexts::help(m_label));
    setAccessibleName(SyncStatusLineTexts::accessibleName(m_label));
    // The Busy state uses the animated indicator widget instead of a painted symbol; paintEvent
    // skips the symbol in that case.
    m_indicator->setVisible(m_icon == SyncStatusLineTexts::Icon::Busy);
    if (resized)
        updateGeometry();
    placeIndicator();
    update();
}

void SyncStatusDetails::toggleInfo()
{
    // A second click while the popover is open closes it; WA_DeleteOnClose then deletes it and the
    // QPointer becomes null, so the next click builds a fresh popover.
    if (m_popover) {
        m_popover->close();
        return;
    }
    m_popover = makePopover(m_environment, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->showBelow(this);
}

QFont SyncStatusDetails::lineFont() const
{
    return VessaTextPreferences::shared().font(textSize);
}

qreal SyncStatusDetails::iconSide() const
{
    // The icon is two points larger than the text before scaling, e.g. textSize 12 gives
    // scaled(14).
    return VessaTextPreferences::shared().scaled(textSize + 2);
}

QSize SyncStatusDetails::sizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    // Worked example: an icon of 14, padding of 4 on both sides, spacing of 6 and a label 100 wide
    // give 14 + 8 + 6 + 100 = 128, which is then capped at maximumWidth.
    qreal width = iconSide() + 2 * horizontalPadding;
    if (showsLabel())
        width += spacing + metrics.horizontalAdvance(m_label);
    const qreal height = qMax(metrics.height(), iconSide()) + 2 * verticalPadding;
    // The extra pixel in each direction covers the case where toSize rounds a fractional width or
    // height down.
    return QSizeF(qMin<qreal>(width, maximumWidth()), height).toSize() + QSize(1, 1);
}

QSize SyncStatusDetails::minimumSizeHint() const
{
    const QSize full = sizeHint();
    if (!showsLabel())
        return full;
    // Room for the icon and a few characters around the middle ellipsis.
    const qreal few = QFontMetricsF(lineFont()).horizontalAdvance(QStringLiteral("Akt…10 s"));
    // The minimum is icon, spacing, the sample text and both paddings, but never more than the
    // full hint.
    return {qMin(full.width(), int(iconSide() + spacing + few) + 2 * horizontalPadding), full.height()};
}

QRectF SyncStatusDetails::iconRect() const
{
    const qreal side = iconSide();
    // The content is the icon alone, or the icon plus label clipped to the inner width. When the
    // label gets elided, the block fills the inner width and starts at the left padding.
    qreal content = side;
    if (showsLabel())
        content = qMin<qreal>(width() - 2 * horizontalPadding,
                              side + spacing + QFontMetricsF(lineFont()).horizontalAdvance(m_label));
    // The block is centred, e.g. a width of 200 with content of 128 gives left = 36.
    const qreal left = (width() - content) / 2;
    return {left, (height() - side) / 2, side, side};
}

void SyncStatusDetails::placeIndicator()
{
    // toAlignedRect rounds outward to whole pixels, so the indicator covers the whole icon area.
    m_indicator->setGeometry(iconRect().toAlignedRect());
}

void SyncStatusDetails::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // iconRect depends on the current width and height, so the indicator must follow every resize.
    placeIndicator();
}

void SyncStatusDetails::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = VessaTheme::color(statusColor());
    const QRectF icon = iconRect();
    // For Busy nothing is painted here; the indicator child draws over the icon rectangle.
    if (m_icon != SyncStatusLineTexts::Icon::Busy) {
        const QString symbol =
            m_icon == SyncStatusLineTexts::Icon::Clock ? QStringLiteral("clock") : QStringLiteral("info");
        VessaSymbols::paint(&painter, icon, symbol, color);
    }
    // The widget paints itself, so the focus ring is drawn by hand, inset one pixel so the 2-pixel
    // pen stays inside the rect.
    if (hasFocus()) {
        painter.setPen(QPen(VessaTheme::brand(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    if (!showsLabel())
        return;
    painter.setFont(lineFont());
    painter.setPen(color);
    const qreal left = icon.right() + spacing;
    // The text spans from just after the icon to the right padding, at full height so AlignVCenter
    // centres it.
    const QRectF textRect(left, 0, width() - horizontalPadding - left, height());
    // Middle elision keeps both the start and the end of the label visible, e.g. a trailing
    // countdown.
    const QString shown = QFontMetricsF(lineFont()).elidedText(m_label, Qt::ElideMiddle, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace zorvik
