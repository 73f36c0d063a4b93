/*
 * Works out where windows open and keeps the main window's placement between runs. Every rectangle
 * here is the inner one, without the frame, and frame margins turn it into the outer rectangle and
 * back. fittedWindowRect fits a preferred size into the free area and centres the framed window.
 * chooseWindowPlacement keeps a remembered placement only while it still touches a screen, and
 * centreOnScreenOf reuses the fitting to centre a window at its current size. Placement is written
 * as four doubles and a bool, and reading accepts only that exact shape.
 */
#include "app/window_placement.h"

#include "platform/settings_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zorvik {

QRect fittedWindowRect(const QRect &available, const QMargins &frame, QSize preferred, QSize minimum)
{
    // Room for the inner window once the frame is taken off. For example, a 1440x900 area with a
    // {1,38,1,1} frame leaves 1438x861.
    const QSize room = available.marginsRemoved(frame).size();
    // Preferred is first capped at the room, then raised to the minimum, so the minimum wins and
    // the result can exceed the area. Preferred 1600x1000 with minimum 800x600 in that room gives
    // 1438x861.
    const QSize size(std::max(minimum.width(), std::min(preferred.width(), room.width())),
                     std::max(minimum.height(), std::min(preferred.height(), room.height())));
    // The frame centred as a whole; a window larger than the area keeps its title bar on it.
    const QSize outer = size.grownBy(frame);
    // The clamp at zero pins an oversized window to the area's left or top edge instead of pushing
    // it off. An outer size of 1440x900 in 1440x900 gives left 0, top 0.
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    // Steps back in from the frame's corner to the inner rectangle, here (1,38) with size
    // 1438x861.
    return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

WindowPlacement chooseWindowPlacement(const std::optional<WindowPlacement> &remembered, const QList<QRect> &screens,
                                      const QRect &available, const QMargins &frame, QSize preferred,
                                      QSize minimum)
{
    // isValid needs a positive width and height, so an empty remembered rectangle falls through to
    // the fitted one.
    if (remembered && remembered->rect.isValid()) {
        // Any overlap with any screen is enough, so a window partly off screen keeps its spot. The
        // test uses the inner rectangle, without the frame.
        const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                          [&](const QRect &screen) { return screen.intersects(remembered->rect); });
        if (onScreen) {
            WindowPlacement placement = *remembered;
            // Each dimension is raised on its own; the position and the maximised flag stay as
            // remembered.
            placement.rect.setSize(placement.rect.size().expandedTo(minimum));
            return placement;
        }
    }
    return {fittedWindowRect(available, frame, preferred, minimum), false};
}

void centreOnScreenOf(QWidget *window, const QWidget *reference)
{
    // A missing or hidden reference gives no usable screen, so the primary screen is used.
    QScreen *screen = reference && reference->isVisible() ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the window is left where it is.
    if (!screen)
        return;
    const QMargins known = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // Null margins mean the window manager has not framed the window yet, so the estimate stands
    // in.
    const QMargins frame = known.isNull() ? estimatedWindowFrame : known;
    const QSize size = window->size();
    // Preferred and minimum are both the current size, so the window is only centred, never
    // resized. move takes the frame's corner for a top-level window, hence the frame offset is
    // subtracted.
    window->move(fittedWindowRect(screen->availableGeometry(), frame, size, size).topLeft()
                 - QPoint(frame.left(), frame.top()));
}

std::optional<WindowPlacement> storedWindowPlacement(const SettingsStore &store)
{
    const auto stored = store.dictionary(windowPlacementKey);
    // A failed read counts as nothing stored.
    if (!stored.ok())
        return std::nullopt;
    const QVariantMap &map = stored.value;
    // Only Double values are accepted, matching what storeWindowPlacement writes. The open range
    // rejects NaN and huge values, and int() truncates toward zero, so 12.9 becomes 12.
    const auto number = [&](const char *name) -> std::optional<int> {
        const QVariant v = map.value(QLatin1String(name));
        if (v.typeId() != QMetaType::Double)
            return std::nullopt;
        const double d = v.toDouble();
        if (!(d > -1e6 && d < 1e6))
            return std::nullopt;
        return int(d);
    };
    const auto x = number("x"), y = number("y"), width = number("width"), height = number("height");
    const QVariant maximized = map.value(QStringLiteral("maximized"));
    // One missing or mistyped field, or a zero or negative size, rejects the whole entry rather
    // than filling in defaults.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0 || maximized.typeId() != QMetaType::Bool)
        return std::nullopt;
    return WindowPlacement{QRect(*x, *y, *width, *height), maximized.toBool()};
}

bool storeWindowPlacement(SettingsStore &store, const WindowPlacement &placement)
{
    const QRect &r = placement.rect;
    // Written as doubles so the Double check in storedWindowPlacement accepts them on the next
    // run; the two functions must keep the same keys and types.
    return store.setDictionary(windowPlacementKey, {{QStringLiteral("x"), double(r.x())},
                                                    {QStringLiteral("y"), double(r.y())},
                                                    {QStringLiteral("width"), double(r.width())},
                                                    {QStringLiteral("height"), double(r.height())},
                                                    {QStringLiteral("maximized"), placement.maximized}});
}

} // namespace zorvik
