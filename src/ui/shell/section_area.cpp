#include "ui/shell/section_area.h"

#include "core/accounts/vur_account_registry.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/main_window_rules.h"
#include "ui/design/vessa_accessibility.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Takes a retired screen's place in Qt's deferred deletion, whose rule knows whether a
// handler running when the screen left can still be on the stack, loop levels and
// nested event processing alike. Qt deletes it only once that handler is over.
class RetiredScreenStandIn final : public QObject {
public:
    RetiredScreenStandIn(QWidget *screen, QObject *parent) : QObject(parent), screen(screen) { deleteLater(); }
    // Going after the window showed the next screen, it takes the screen along.
    ~RetiredScreenStandIn() override
    {
        if (nextShown)
            delete screen.data();
    }

    QPointer<QWidget> screen;
    bool nextShown = false;
};

// Asks the section area to delete a screen it retired, once the window has painted the
// next one.
struct RetiredScreenEvent final : QEvent {
    RetiredScreenEvent(QWidget *screen, RetiredScreenStandIn *standIn)
        : QEvent(SectionArea::retiredScreenEventType()), screen(screen), standIn(standIn)
    {
    }
    QPointer<QWidget> screen;
    QPointer<RetiredScreenStandIn> standIn;
};

} // namespace

SectionArea::SectionArea(const ViewEnvironment &environment, CreateScreen createScreen, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_createScreen(std::move(createScreen))
{
    vessaSetIdentifier(this, QStringLiteral("section-area"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new DashboardContentState(m_environment.navigation, activeID(), this);
    connect(m_environment.navigation, &DashboardNavigation::selectionChanged, this, &SectionArea::rebuild);
    connect(m_content, &DashboardContentState::identityChanged, this, &SectionArea::rebuild);
    if (VurAccountRegistry *registry = m_environment.accountRegistry())
        // Queued: the account hooks re-scope every model first, so the new screen reads
        // the new account's data from the start. A sync that binds the account changes
        // its fields, not its identity.
        connect(
            registry, &VurAccountRegistry::activeChanged, this,
            [this] { m_content->setActiveAccountID(activeID()); }, Qt::QueuedConnection);
    rebuild();
}

std::optional<QUuid> SectionArea::activeID() const
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    const auto active = registry ? registry->active() : std::nullopt;
    return active ? std::optional(active->id) : std::nullopt;
}

void SectionArea::retire(QWidget *screen, const ViewEnvironment &environment)
{
    if (!screen)
        return;
    if (QLayout *layout = screen->parentWidget() ? screen->parentWidget()->layout() : nullptr)
        layout->removeWidget(screen);
    screen->hide();
    QList<QObject *> objects = screen->findChildren<QObject *>();
    objects.prepend(screen);
    const QList<QObject *> models = environment.models();
    QList<QWidget *> windows;
    for (QObject *object : std::as_const(objects)) {
        // Layouts listen to no model and say nothing a screen acts on; a screen holds
        // hundreds, and each model costs a disconnect for every object swept.
        if (!object->isWidgetType() && qobject_cast<QLayout *>(object))
            continue;
        for (QObject *model : models)
            QObject::disconnect(model, nullptr, object, nullptr);
        // Its own timers, workers and controls fall silent too; destroyed() still comes.
        object->blockSignals(true);
        // Sheets and popovers are windows of their own, left up by hiding their screen.
        if (object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget != screen && widget->isWindow() && widget->isVisible())
                windows.append(widget);
        }
    }
    for (QWidget *window : std::as_const(windows))
        window->hide();
    // Not disabled as well: hidden, it takes no input, and its controls' signals are
    // blocked; disabling would only send every widget a state change the screen readers
    // are told of, for a screen about to go.
}

void SectionArea::rebuild()
{
    QWidget *left = m_screen;
    retire(left, m_environment);
    // Nothing selected shows the overview.
    const DashboardSection section = m_environment.navigation->selection().value_or(DashboardSection::Overview);
    m_screen = m_createScreen(section, m_environment, this);
    layout()->addWidget(m_screen);
    // The layout would show it only from the event loop; a grab right after must see it.
    m_screen->show();
    // Deleted behind the update that showing the new screen posted (the window's updates
    // are low-priority events): the loop takes events of one priority in turn, so the
    // window shows the new screen before the old one's thousand objects go. Its stand-in
    // holds it back while a handler that left it may still run.
    if (left)
        QCoreApplication::postEvent(this, new RetiredScreenEvent(left, new RetiredScreenStandIn(left, this)),
                                   Qt::LowEventPriority);
}

QEvent::Type SectionArea::retiredScreenEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool SectionArea::event(QEvent *event)
{
    if (event->type() != retiredScreenEventType())
        return QWidget::event(event);
    const auto *retired = static_cast<RetiredScreenEvent *>(event);
    // Qt has not let its stand-in go yet: the handler that left it may still be running,
    // and the stand-in deletes the screen when it goes.
    if (retired->standIn)
        retired->standIn->nextShown = true;
    else
        delete retired->screen.data();
    return true;
}

} // namespace zorvik
