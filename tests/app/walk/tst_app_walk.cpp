// A walk through the whole application in its real main window: every section of the
// sidebar and every settings pane, every enabled control on each, every text field typed
// into, and over each of them the window's own controls (the toolbar, the account picker,
// the menu bar's commands, the quick-actions palette and the summary panel); every sheet,
// popover, menu and window they open closed again. Nothing may crash, warn, stay open or leave the window
// on a section it did not ask for. Every press goes to the window at the control's place, so
// a widget lying over a control makes it dead for the walk as for a user; every popover must
// hold what it shows on its card. The walk runs on a 1280 × 800 screen, at both ends of the
// text sizes, with privacy off and on, with a compositor and without one. Under
// AddressSanitizer a control that touches a freed screen fails it.
#include "app/screen_factory.h"
#include "app/menu_bar_panel.h"
#include "app/vur_app_services.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/rule_value.h"
#include "core/forecast/recurring_expense.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/integrations/settings_pane.h"
#include "core/kit/derived_value.h"
#include "core/notes/movement_notes_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/category_budget.h"
#include "foundation/prague_calendar.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/scripted_calendar_backend.h"
#include "support/settle.h"
#include "support/task_driver.h"
#include "support/worker_hold.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "platform/desktop_compositing.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/accounts/account_picker.h"
#include "ui/accounts/sync_toolbar_group.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/sheet_frame.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/section_area.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace zorvik;

namespace {

// Every warning Qt or the application prints while the walk runs, with where it was.
QStringList *g_walkMessages = nullptr;
QString *g_walkStep = nullptr;
QtMessageHandler g_walkPrevious = nullptr;
// What the walk found wrong, with the step it was found at.
QStringList *g_walkFaults = nullptr;

void walkFault(const QString &what)
{
    if (g_walkFaults)
        g_walkFaults->append((g_walkStep ? *g_walkStep : QString()) + QStringLiteral(": ") + what);
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The offscreen platform's own notes on what it cannot do with a window.
    if (message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    if (g_walkMessages && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg || message.contains(QLatin1String("QObject::connect"))))
        g_walkMessages->append((g_walkStep ? *g_walkStep : QString()) + QStringLiteral(": ") + message);
    if (g_walkPrevious)
        g_walkPrevious(type, context, message);
}

// Links and files the application would hand to the desktop end here.
class DesktopStub : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

// A control's name for the walk: its identifier when it has one (a text may change with
// what the control shows), else its text.
QString describe(const QObject *object)
{
    if (!object->objectName().isEmpty())
        return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('[') + object->objectName() +
               QLatin1Char(']');
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(object))
        text = button->text();
    else if (const auto *action = qobject_cast<const QAction *>(object))
        text = action->text();
    if (text.isEmpty())
        if (const auto *widget = qobject_cast<const QWidget *>(object))
            text = widget->accessibleName();
    return QString::fromLatin1(object->metaObject()->className()) + QStringLiteral("[|") + text + QLatin1Char(']');
}

// Scrolls every scroll area around `widget` until it is in view, as the user would.
void scrollTo(QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        // A row's own widget in a list: the list scrolls to the row.
        if (auto *view = qobject_cast<QAbstractItemView *>(above); view && view->model()) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                QWidget *cell = view->indexWidget(index);
                if (cell && (cell == widget || cell->isAncestorOf(widget)))
                    view->scrollTo(index);
            }
        }
        if (auto *scroll = qobject_cast<QScrollArea *>(above); scroll && scroll->widget() &&
                                                                scroll->widget()->isAncestorOf(widget))
            scroll->ensureWidgetVisible(widget, 0, 0);
    }
}

// The point of `widget`'s window where a user aims at `local` on it, once scrolled into
// view; none, as a fault, when the window finds another widget there.
std::optional<QPoint> aimAt(QWidget *widget, QPoint local)
{
    scrollTo(widget);
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, local);
    QWidget *found = window->childAt(at);
    if (!found)
        found = window;
    if (found == widget || widget->isAncestorOf(found))
        return at;
    walkFault(QStringLiteral("%1 does not get the mouse at its place: %2 lies there")
                  .arg(describe(widget), describe(found)));
    return std::nullopt;
}

// Through the mouse, as a user: the press and the release go to the window at the control's
// centre, and Qt's hit-testing picks who gets them. A control the window does not find there
// is a fault; it is then pressed directly, so the walk goes on behind it.
void clickOn(QAbstractButton *button)
{
    if (const std::optional<QPoint> at = aimAt(button, button->rect().center()))
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {}, *at);
    else
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Where a user clicks a list's row, scrolled into view first.
QPoint rowCentre(QAbstractItemView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

// A click and a double click on a list's row, through the window like any other.
void openRow(QAbstractItemView *view, int row)
{
    QPointer<QAbstractItemView> guard = view;
    const QPoint centre = rowCentre(view, row);
    const std::optional<QPoint> at = aimAt(view->viewport(), centre);
    if (!at) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        return;
    }
    QWindow *window = view->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, *at);
    if (guard && guard->isVisible())
        QTest::mouseDClick(window, Qt::LeftButton, {}, *at);
}

// A widget the window lets the mouse pass through on purpose (a heading) is no control.
bool passesTheMouseOn(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    }
    return false;
}

// A popover holds what it shows on its card, and each wrapped text has the height it needs
// at its width. The content of a scroll area may pass the card: it scrolls there.
void checkPopover(QWidget *window)
{
    auto *popover = qobject_cast<VessaPopover *>(window);
    if (!popover || !popover->isVisible())
        return;
    const QRect card = popover->surfaceRect();
    for (QWidget *child : popover->findChildren<QWidget *>()) {
        if (child->window() != popover || !child->isVisible())
            continue;
        bool scrolls = false;
        for (QWidget *above = child; above && above != popover; above = above->parentWidget()) {
            const auto *area = qobject_cast<QAbstractScrollArea *>(above->parentWidget());
            scrolls = scrolls || (area && area->viewport() == above);
        }
        const QRect at(child->mapTo(popover, QPoint(0, 0)), child->size());
        if (!scrolls && !card.contains(at))
            walkFault(QStringLiteral("%1 lies outside the card of %2").arg(describe(child), describe(popover)));
        if (auto *label = qobject_cast<QLabel *>(child);
            label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            walkFault(QStringLiteral("%1 in %2 is %3 px tall, its text needs %4")
                          .arg(describe(label), describe(popover))
                          .arg(label->height())
                          .arg(label->heightForWidth(label->width())));
    }
}

// Controls whose press would end the test's own application.
bool endsApplication(const QObject *control)
{
    static const QStringList quitting{QStringLiteral("command-quit"), QStringLiteral("menu-bar-quit")};
    return quitting.contains(control->objectName());
}

// What the walk types: letters with a diacritic, a space, digits and a decimal comma.
const QString typedText = QStringLiteral("Čaj 12,5");

// A field the user types into; the line of a spin box or of an editable menu box is theirs.
bool isTextField(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(line->parentWidget()) &&
               !qobject_cast<const QComboBox *>(line->parentWidget());
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

qsizetype fieldLength(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text().size();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText().size();
    return static_cast<const QTextEdit *>(field)->toPlainText().size();
}

// Types at the end of the field's text, as a user who clicked into it. Returns how many
// characters the field took (a validator may refuse some).
qsizetype typeInto(QWidget *field)
{
    const qsizetype before = fieldLength(field);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_End, qobject_cast<QLineEdit *>(field) ? Qt::NoModifier : Qt::ControlModifier);
    QPointer<QWidget> guard = field;
    for (const QChar c : typedText) {
        if (!guard)
            return 0;
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, char(c.unicode()));
            continue;
        }
        // A letter the keyboard has no key name for in QtTest comes as its text alone.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        if (guard)
            QCoreApplication::sendEvent(field, &release);
    }
    return guard ? fieldLength(field) - before : 0;
}

QMenu *menuOf(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button))
        return push->menu();
    if (auto *tool = qobject_cast<QToolButton *>(button))
        return tool->menu();
    return nullptr;
}

// One thing to press on a screen, found again by its key after every rebuild.
struct Control {
    enum class Kind { button, menuEntry, comboBox, rowMenu, rowOpen, action, textField };
    Kind kind;
    QString key;
    QPointer<QObject> target;
    int index = 0; // the entry of a menu, the row of a list
};

// Controls keyed by what they are and how many alike came before, so that the same control
// has the same key when found again.
struct ControlList {
    QList<Control> list;
    QHash<QString, int> seen;
    void add(Control::Kind kind, const QString &base, QObject *target, int index = 0)
    {
        list.append({kind, base + QLatin1Char('#') + QString::number(seen[base]++), target, index});
    }
};

// A screen whose button leaves the section and then reads its own members.
class LeavingProbe : public QWidget {
public:
    LeavingProbe(DashboardNavigation *navigation, QWidget *parent)
        : QWidget(parent), m_navigation(navigation), m_button(new QPushButton(QStringLiteral("Jinam"), this))
    {
        setObjectName(QStringLiteral("leaving-probe"));
        (new QVBoxLayout(this))->addWidget(m_button);
        connect(m_button, &QPushButton::clicked, this, [this] {
            m_navigation->setSelection(DashboardSection::Transactions);
            m_seen = m_button->text() + QString::number(++m_presses);
        });
    }
    QPushButton *button() const { return m_button; }
    QString seen() const { return m_seen; }

private:
    DashboardNavigation *m_navigation;
    QPushButton *m_button;
    QString m_seen;
    int m_presses = 0;
};

} // namespace

class AppWalkTest : public QObject {
    Q_OBJECT

private:
    QStringList m_messages;
    QString m_step;
    QStringList m_faults;
    DesktopStub m_desktop;
    std::unique_ptr<TestAppContainer> m_app;
    // The calendar store in memory: the desktop's would answer over D-Bus in its own time.
    std::unique_ptr<ScriptedCalendarBackend> m_calendar;
    std::unique_ptr<ZorvikApp> m_zorvik;
    int m_presses = 0;
    int m_sheets = 0;
    QMap<QString, int> m_placePresses;

    ZorvikMainWindow *window() const { return m_zorvik->mainWindow(); }
    DashboardNavigation &navigation() const { return m_zorvik->navigation(); }
    QWidget *screen() const { return window()->sectionArea()->currentScreen(); }

    // ZORVIK_WALK_TRACE=1 prints every step, to find where a walk stopped.
    static void trace(const QString &line)
    {
        if (qEnvironmentVariableIsSet("ZORVIK_WALK_TRACE"))
            qInfo("%s", qPrintable(line));
    }

    void fault(const QString &what) { m_faults.append(m_step + QStringLiteral(": ") + what); }

    // A year of movements with foreign payments and something in every store.
    void seed()
    {
        VurAppServices &services = m_zorvik->services();
        QVERIFY(services.accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        const QUuid scope = services.accounts()->registry()->active()->id;
        QVERIFY(runSyncToEnd(*services.sync(), m_app->clock, HistoryImportPeriod::twelveMonths));
        const VurTransactionList movements = services.sync()->transactions();
        QVERIFY(movements.size() > 100);

        QVERIFY(services.notes()->save(QStringLiteral("Faktura za leden"), {QStringLiteral("práce")},
                                        movements.first().id, scope));
        const QString receipt = m_app->folder.at(QStringLiteral("uctenka.png"));
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(receipt));
        const auto attach = [](MovementNotesModel *notes, QList<QUrl> files, QString id,
                               QUuid owner) -> QCoro::Task<> {
            co_await notes->importFiles(std::move(files), std::move(id), owner, [] { return true; });
        };
        const bool attached =
            finishTask(attach(services.notes(), {QUrl::fromLocalFile(receipt)}, movements.at(1).id, scope), m_app->clock);
        QVERIFY(attached);

        const QString category = services.sync()->categories().first().id;
        QVERIFY(services.workspace()->saveBudget(
            CategoryBudget{QUuid::createUuid(), category, QStringLiteral("CZK"), Decimal::fromInt(5000)}, scope));
        RuleValue rule;
        rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        rule.field = RuleField::merchant;
        rule.pattern = QStringLiteral("Albert");
        rule.categoryID = category;
        QVERIFY(services.sync()->saveRule(rule));
        RecurringExpense rent;
        rent.id = QUuid::createUuid();
        rent.title = QStringLiteral("Nájem");
        rent.amount = Decimal::fromInt(12000);
        rent.currency = QStringLiteral("CZK");
        rent.firstDue = m_app->clock.now();
        QVERIFY(services.workspace()->saveExpense(rent, scope));
        QRPayeeTemplateDraft office;
        office.name = QStringLiteral("Finanční úřad");
        office.iban = QStringLiteral("CZ4308000000190000123456");
        office.currency = QStringLiteral("CZK");
        services.qrTemplates()->save(std::nullopt, office);
        services.taxSettings()->assignPercent(21);

        // Today's rates in, so the currency views have figures to show.
        QVERIFY(finishTask(services.cnbRates()->refresh({m_app->clock.now()}, true), m_app->clock));

        // From here on the bank holds every answer, and the ČNB client waits out its pause
        // between requests on the clock, which stands still: nothing lands mid-walk.
        m_app->bank.setDelayMs(24 * 3600 * 1000);
    }

    void go(DashboardSection section, std::optional<SettingsPane> pane)
    {
        if (pane) {
            navigation().showSettings(*pane);
        } else if (section == DashboardSection::Settings) {
            clickOn(window()->sidebar()->settingsEntry());
        } else if (DashboardSidebarRow *row = window()->sidebar()->row(section)) {
            clickOn(row);
        } else {
            navigation().setSelection(section);
        }
        settleLoopAndWorkers();
        expectSection(section);
        if (auto *settings = qobject_cast<TokenSettingsView *>(screen()); settings && pane && settings->pane() != *pane)
            fault(QStringLiteral("the settings show another pane"));
    }

    void expectSection(DashboardSection section)
    {
        const QString expected = QStringLiteral("screen-") + dashboardSectionRawValue(section);
        if (!screen() || !screen()->isVisible() || screen()->objectName() != expected)
            fault(QStringLiteral("the window shows %1, not %2").arg(screen() ? screen()->objectName() : QString(),
                                                                    expected));
    }

    QList<Control> controls() const
    {
        ControlList found;
        const auto add = [&found](Control::Kind kind, const QString &base, QObject *target, int index = 0) {
            found.add(kind, base, target, index);
        };
        QWidget *root = screen();
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (widget->window() != root->window() || !widget->isVisibleTo(root) || !widget->isEnabled() ||
                passesTheMouseOn(widget))
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                if (QMenu *menu = menuOf(button)) {
                    const QList<QAction *> actions = menu->actions();
                    for (int i = 0; i < actions.size(); ++i) {
                        if (!actions[i]->isSeparator() && actions[i]->isEnabled() && actions[i]->isVisible())
                            add(Control::Kind::menuEntry, describe(button) + QLatin1Char('/') + describe(actions[i]),
                                button, i);
                    }
                } else {
                    add(Control::Kind::button, describe(button), button);
                }
            } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
                if (!qobject_cast<QAbstractItemView *>(box->parentWidget()))
                    add(Control::Kind::comboBox, describe(box), box);
            } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
                if (view->model() && view->model()->rowCount() > 0 && !qobject_cast<QComboBox *>(view->parentWidget())) {
                    add(Control::Kind::rowMenu, describe(view) + QStringLiteral("/row menu"), view);
                    add(Control::Kind::rowOpen, describe(view) + QStringLiteral("/row open"), view);
                }
            } else if (isTextField(widget)) {
                add(Control::Kind::textField, describe(widget), widget);
            }
        }
        return found.list;
    }

    // The window's own controls, on view over every screen: the toolbar's, the sidebar's
    // account picker and the commands of the menu bar.
    QList<Control> windowControls() const
    {
        ControlList found;
        QList<QAbstractButton *> buttons = window()->syncToolbarGroup()->findChildren<QAbstractButton *>();
        buttons.append(window()->sidebar()->accountPicker());
        for (QAbstractButton *button : buttons) {
            if (button->isVisible() && button->isEnabled())
                found.add(Control::Kind::button, describe(button), button);
        }
        for (QAction *menu : window()->menuBar()->actions()) {
            for (QAction *action : menu->menu() ? menu->menu()->actions() : QList<QAction *>()) {
                if (!action->isSeparator() && !action->menu() && action->isEnabled() && action->isVisible() &&
                    !endsApplication(action))
                    found.add(Control::Kind::action, describe(action), action);
            }
        }
        return found.list;
    }

    // Closes what a press opened, inner windows first: with Escape, or with the sheet's own
    // close button when `byButton`. A file dialog is answered as if cancelled.
    void closeWindows(const QList<QWidget *> &before, bool byButton)
    {
        QList<QWidget *> fresh;
        for (QWidget *window : shownWindows()) {
            if (!before.contains(window))
                fresh.append(window);
        }
        // A window opened from another goes first: closing its owner would take it along.
        const auto depth = [](const QWidget *w) {
            int d = 0;
            for (; w; w = w->parentWidget())
                ++d;
            return d;
        };
        std::sort(fresh.begin(), fresh.end(), [&](const QWidget *a, const QWidget *b) {
            return depth(a) != depth(b) ? depth(a) > depth(b) : describe(a) < describe(b);
        });
        const QList<QPointer<QWidget>> opened(fresh.begin(), fresh.end());
        for (const QPointer<QWidget> &window : opened) {
            if (!window || !window->isVisible())
                continue;
            ++m_sheets;
            const QString name = describe(window);
            trace(QStringLiteral("  closing ") + name);
            if (auto *files = qobject_cast<QFileDialog *>(window.data())) {
                files->reject();
            } else if ((!qobject_cast<QDialog *>(window.data()) && window->windowType() != Qt::Popup) ||
                       (byButton && window->windowType() == Qt::Window)) {
                // A window of its own closes from its title bar; a dialog that is one (the About
                // window) still answers Escape in the other pass.
                window->close();
            } else if (byButton && qobject_cast<QDialog *>(window.data())) {
                if (QAbstractButton *close = closeButtonOf(window))
                    clickOn(close);
                else
                    fault(QStringLiteral("%1 has no button that closes it").arg(name));
            } else if (byButton) {
                // A popover has no close button: a click beside it closes it.
                QTest::mousePress(window, Qt::LeftButton, {}, QPoint(-20, -20));
            } else {
                QWidget *focus = window->focusWidget() ? window->focusWidget() : window.data();
                QTest::keyClick(focus, Qt::Key_Escape);
                // Over a masked sheet Escape is the cover's "Zavřít", whose shortcut
                // animates the click: the sheet closes when that click lands.
                const auto *cover = window ? window->findChild<QAbstractButton *>(QStringLiteral("privacy-close")) : nullptr;
                if (cover && cover->isVisible())
                    (void)QTest::qWaitFor([&window] { return !window || !window->isVisible(); });
            }
            settleLoopAndWorkers();
            if (window && window->isVisible()) {
                fault(QStringLiteral("%1 stays open after %2").arg(name, byButton ? QStringLiteral("its close button")
                                                                                  : QStringLiteral("Escape")));
                window->hide();
                settleLoopAndWorkers();
            }
        }
    }

    // The window a press opened, to go one step into: a sheet, a popover, a menu or a window
    // of its own; the outermost when it opened more. A file dialog is answered, not walked.
    static QWidget *openedWindow(const QList<QWidget *> &before)
    {
        QWidget *found = nullptr;
        const auto depth = [](const QWidget *w) {
            int d = 0;
            for (; w; w = w->parentWidget())
                ++d;
            return d;
        };
        for (QWidget *window : shownWindows()) {
            if (before.contains(window) || qobject_cast<QFileDialog *>(window))
                continue;
            if (!found || depth(window) < depth(found) ||
                (depth(window) == depth(found) && describe(window) < describe(found)))
                found = window;
        }
        return found;
    }

    // A sheet's menus set to their last choice that can be made, as a user who fills the
    // sheet in before confirming it.
    static void fillChoices(QWidget *sheet)
    {
        if (!sheet)
            return;
        for (QComboBox *box : sheet->findChildren<QComboBox *>()) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            for (int i = box->count() - 1; i > 0; --i) {
                const QAbstractItemModel *model = box->model();
                if (model->flags(model->index(i, box->modelColumn())) & Qt::ItemIsEnabled) {
                    box->setCurrentIndex(i);
                    Q_EMIT box->activated(i);
                    break;
                }
            }
        }
        settleLoopAndWorkers();
    }

    // A window's text fields typed into, as a user who fills it in.
    static void typeIntoFields(QWidget *window)
    {
        if (!window)
            return;
        QList<QPointer<QWidget>> fields;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->window() == window && widget->isVisible() && widget->isEnabled() && isTextField(widget))
                fields.append(widget);
        }
        for (const QPointer<QWidget> &field : fields) {
            if (field && field->isVisible() && field->isEnabled())
                typeInto(field);
        }
        settleLoopAndWorkers();
    }

    // What there is to press inside a window a press opened: a menu's entries, else its
    // buttons, and the palette's entries, which are its commands.
    static QList<Control> innerControls(QWidget *window)
    {
        ControlList found;
        if (!window)
            return {};
        if (auto *menu = qobject_cast<QMenu *>(window)) {
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && !action->menu() && action->isEnabled() && action->isVisible())
                    found.add(Control::Kind::action, describe(action), action);
            }
            return found.list;
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->window() == window && button->isVisible() && button->isEnabled() && !endsApplication(button))
                found.add(Control::Kind::button, describe(button), button);
        }
        auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("quick-actions-list"));
        if (list && list->isVisible()) {
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->flags(model->index(row, 0)) & Qt::ItemIsEnabled)
                    found.add(Control::Kind::rowOpen, describe(list) + QStringLiteral("/entry"), list, row);
            }
        }
        return found.list;
    }

    static QStringList innerKeys(QWidget *window)
    {
        QStringList keys;
        for (const Control &control : innerControls(window))
            keys.append(control.key);
        return keys;
    }

    // Presses the control of `key` inside `window`, as the user would; false when there is none.
    static bool pressInner(QWidget *window, const QString &key)
    {
        const QList<Control> inner = innerControls(window);
        const auto it = std::find_if(inner.begin(), inner.end(), [&](const Control &c) { return c.key == key; });
        if (it == inner.end() || !it->target)
            return false;
        switch (it->kind) {
        case Control::Kind::action: {
            // A menu closes before its entry acts.
            QPointer<QAction> action = static_cast<QAction *>(it->target.data());
            window->close();
            if (action)
                action->trigger();
            break;
        }
        case Control::Kind::rowOpen: {
            auto *view = static_cast<QAbstractItemView *>(it->target.data());
            const QPoint centre = rowCentre(view, it->index);
            if (const std::optional<QPoint> at = aimAt(view->viewport(), centre))
                QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, *at);
            else
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
            break;
        }
        default:
            clickOn(static_cast<QAbstractButton *>(it->target.data()));
            break;
        }
        return true;
    }

    // Opens again what a control opened: its click, or its command.
    static void activate(const Control &control)
    {
        if (auto *button = qobject_cast<QAbstractButton *>(control.target))
            clickOn(button);
        else if (auto *action = qobject_cast<QAction *>(control.target))
            action->trigger();
    }

    static QAbstractButton *closeButtonOf(QWidget *window)
    {
        if (auto *sheet = qobject_cast<SheetFrame *>(window)) {
            if (sheet->cancelButton() && sheet->cancelButton()->isVisible() && sheet->cancelButton()->isEnabled())
                return sheet->cancelButton();
        }
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::RejectRole)
                    return button;
            }
        }
        // Named by its text, or by its accessible name when it shows only a symbol.
        static const QStringList closers{QStringLiteral("Zavřít"), QStringLiteral("Zrušit"), QStringLiteral("Hotovo")};
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            const QString name = button->text().isEmpty() ? button->accessibleName() : button->text();
            if (button->isVisible() && button->isEnabled() &&
                std::any_of(closers.begin(), closers.end(), [&](const QString &c) { return name.startsWith(c); }))
                return button;
        }
        return nullptr;
    }

    // Presses one control as the user would; a toggle is pressed back, a menu box goes
    // through its entries and back, a row gets its context menu's entries and a double click.
    void press(const Control &control, const QList<QWidget *> &before)
    {
        QObject *target = control.target;
        switch (control.kind) {
        case Control::Kind::button: {
            auto *button = static_cast<QAbstractButton *>(target);
            const bool toggle = button->isCheckable();
            QPointer<QAbstractButton> guard = button;
            clickOn(button);
            // A toggle goes back, so the rest of the walk sees the state it started with.
            if (toggle) {
                settleLoopAndWorkers();
                closeWindows(before, false);
                if (guard && guard->isVisible() && guard->isEnabled())
                    clickOn(guard);
            }
            break;
        }
        case Control::Kind::menuEntry: {
            aimAt(static_cast<QWidget *>(target), static_cast<QWidget *>(target)->rect().center());
            QMenu *menu = menuOf(static_cast<QAbstractButton *>(target));
            QAction *action = menu ? menu->actions().value(control.index) : nullptr;
            if (action)
                action->trigger();
            break;
        }
        case Control::Kind::comboBox: {
            auto *box = static_cast<QComboBox *>(target);
            aimAt(box, box->rect().center());
            const int original = box->currentIndex();
            QPointer<QComboBox> guard = box;
            for (int i = 0; guard && i < guard->count(); ++i) {
                const auto *model = guard->model();
                if (!(model->flags(model->index(i, guard->modelColumn())) & Qt::ItemIsEnabled))
                    continue;
                guard->setCurrentIndex(i);
                Q_EMIT guard->activated(i);
                settleLoopAndWorkers();
                closeWindows(before, false);
                if (!guard || !guard->isVisible())
                    return;
            }
            if (guard) {
                guard->setCurrentIndex(original);
                Q_EMIT guard->activated(original);
            }
            break;
        }
        case Control::Kind::rowMenu: {
            QPointer<QAbstractItemView> view = static_cast<QAbstractItemView *>(target);
            const QRect rect = view->visualRect(view->model()->index(0, 0));
            aimAt(view->viewport(), rect.center());
            QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), view->viewport()->mapToGlobal(rect.center()));
            QCoreApplication::sendEvent(view->viewport(), &event);
            settleLoopAndWorkers();
            QMenu *menu = nullptr;
            for (QWidget *window : shownWindows()) {
                if (!before.contains(window))
                    menu = qobject_cast<QMenu *>(window);
            }
            if (!menu)
                return;
            const int entries = menu->actions().size();
            menu->close();
            settleLoopAndWorkers();
            // Each entry from a menu of its own, as the user would open it again.
            for (int i = 0; i < entries && view; ++i) {
                QCoreApplication::sendEvent(view->viewport(), &event);
                settleLoopAndWorkers();
                QMenu *again = nullptr;
                for (QWidget *window : shownWindows()) {
                    if (!before.contains(window))
                        again = qobject_cast<QMenu *>(window);
                }
                if (!again)
                    break;
                QAction *action = again->actions().value(i);
                again->close();
                if (action && !action->isSeparator() && action->isEnabled()) {
                    m_step = m_step.section(QLatin1Char('>'), 0, 0) + QStringLiteral("> row menu ") + action->text();
                    action->trigger();
                }
                settleLoopAndWorkers();
                closeWindows(before, false);
                returnIfLeft();
                if (!view)
                    break;
            }
            break;
        }
        case Control::Kind::rowOpen:
            openRow(static_cast<QAbstractItemView *>(target), 0);
            break;
        case Control::Kind::action: {
            QPointer<QAction> action = static_cast<QAction *>(target);
            action->trigger();
            if (action && action->isCheckable()) {
                settleLoopAndWorkers();
                closeWindows(before, false);
                if (action && action->isEnabled())
                    action->trigger();
            }
            break;
        }
        case Control::Kind::textField: {
            // Typed into, then erased again, so the rest of the walk sees what it started with.
            QPointer<QWidget> field = static_cast<QWidget *>(target);
            aimAt(field, field->rect().center());
            const qsizetype typed = typeInto(field);
            settleLoopAndWorkers();
            closeWindows(before, false);
            for (qsizetype i = 0; i < typed && field && field->isVisible(); ++i)
                QTest::keyClick(field, Qt::Key_Backspace);
            break;
        }
        }
    }

    DashboardSection m_section = DashboardSection::Overview;
    bool m_windowWalked = false;
    // The window's controls that took it to another section from the first screen.
    QSet<QString> m_windowLeavers;
    std::optional<SettingsPane> m_pane;

    // After a control that moved elsewhere: the window must show where it went, and the
    // walk goes back.
    void returnIfLeft()
    {
        const DashboardSection shown = navigation().selection().value_or(DashboardSection::Overview);
        if (shown != m_section) {
            expectSection(shown);
            go(m_section, m_pane);
        } else if (m_pane) {
            if (auto *settings = qobject_cast<TokenSettingsView *>(screen()); settings && settings->pane() != *m_pane)
                go(m_section, m_pane);
        }
    }

    // Presses every control `find` finds at the place, each once, found again after every
    // press; with `deep`, a control that opened a sheet is pressed again for each thing
    // inside it, and with `intoAnyWindow` also one that opened a popover, menu or window.
    void pressAll(const QString &place, const std::function<QList<Control>()> &find, bool deep,
                  bool intoAnyWindow)
    {
        QSet<QString> pressed;
        for (int round = 0; round < 400; ++round) {
            const QList<Control> found = find();
            auto next = std::find_if(found.begin(), found.end(),
                                     [&](const Control &c) { return !pressed.contains(c.key) && c.target; });
            if (next == found.end())
                break;
            const Control control = *next;
            pressed.insert(control.key);
            m_step = place + QStringLiteral(" > ") + control.key;
            trace(m_step);
            ++m_presses;
            const QList<QWidget *> before = shownWindows();
            const DashboardSection shownBefore = navigation().selection().value_or(DashboardSection::Overview);
            press(control, before);
            settleLoopAndWorkers();
            checkOpened(before);
            const bool opened = shownWindows().size() > before.size();
            if (!m_windowWalked && intoAnyWindow && !opened &&
                navigation().selection().value_or(DashboardSection::Overview) != shownBefore)
                m_windowLeavers.insert(control.key);
            QWidget *first = openedWindow(before);
            fillChoices(first);
            const QStringList inside =
                intoAnyWindow || qobject_cast<QDialog *>(first) ? innerKeys(first) : QStringList();
            typeIntoFields(first);
            closeWindows(before, false);
            // Once more for the sheet's own close button, then once for each thing inside
            // it, when it did not leave.
            const bool opens = control.kind == Control::Kind::button || control.kind == Control::Kind::action;
            if (deep && opened && opens && control.target &&
                navigation().selection().value_or(DashboardSection::Overview) == shownBefore) {
                activate(control);
                settleLoopAndWorkers();
                checkOpened(before);
                closeWindows(before, true);
                for (const QString &key : inside) {
                    if (!control.target || !control.target->property("visible").toBool())
                        break;
                    activate(control);
                    settleLoopAndWorkers();
                    QWidget *window = openedWindow(before);
                    fillChoices(window);
                    m_step = place + QStringLiteral(" > ") + control.key + QStringLiteral(" > ") + key;
                    trace(m_step);
                    const bool privacy = PrivacyPreferences::shared().isEnabled();
                    if (window && pressInner(window, key)) {
                        ++m_presses;
                        settleLoopAndWorkers();
                    }
                    closeWindows(before, false);
                    // An entry that switched privacy (the palette's, the panel's) is
                    // switched back, so the rest of the walk sees what it started with.
                    if (PrivacyPreferences::shared().isEnabled() != privacy) {
                        clickOn(this->window()->syncToolbarGroup()->privacyToggle());
                        settleLoopAndWorkers();
                    }
                    closeWindows(before, false);
                    returnIfLeft();
                    if (navigation().selection().value_or(DashboardSection::Overview) != shownBefore)
                        break;
                }
            }
            returnIfLeft();
            ++m_placePresses[place];
            const QList<QWidget *> after = shownWindows();
            for (QWidget *left : after) {
                if (!before.contains(left))
                    fault(QStringLiteral("%1 is still shown").arg(describe(left)));
            }
        }
    }

    static void checkOpened(const QList<QWidget *> &before)
    {
        for (QWidget *window : shownWindows()) {
            if (!before.contains(window))
                checkPopover(window);
        }
    }

    void walk(DashboardSection section, std::optional<SettingsPane> pane)
    {
        m_section = section;
        m_pane = pane;
        const QString place = pane ? QStringLiteral("settings/") + settingsPaneRawValue(*pane)
                                   : dashboardSectionRawValue(section);
        m_step = place;
        go(section, pane);
        pressAll(place, [this] { return controls(); }, true, false);
        // The window's own controls over this screen, as what they open stands over it; one
        // step into what they open over the first screen only, which is the same over each.
        // A command that only took the window elsewhere from the first screen does the same
        // from every other (the sidebar's walk leaves each screen already).
        const bool first = !m_windowWalked;
        pressAll(
            place,
            [this, first] {
                QList<Control> found = windowControls();
                if (!first)
                    found.removeIf([this](const Control &c) { return m_windowLeavers.contains(c.key); });
                return found;
            },
            first, true);
        m_windowWalked = true;
        m_step = place;
        expectSection(section);
    }

private Q_SLOTS:
    void initTestCase()
    {
        g_walkMessages = &m_messages;
        g_walkStep = &m_step;
        g_walkFaults = &m_faults;
        g_walkPrevious = qInstallMessageHandler(recordMessage);
        for (const char *scheme : {"http", "https", "file", "mailto", "zorvik", "x-apple.systempreferences"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_walkPrevious);
        for (const char *scheme : {"http", "https", "file", "mailto", "zorvik", "x-apple.systempreferences"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        g_walkMessages = nullptr;
        g_walkStep = nullptr;
        g_walkFaults = nullptr;
    }

    void cleanup()
    {
        m_zorvik.reset();
        m_calendar.reset();
        m_app.reset();
        PrivacyPreferences::shared().setEnabled(false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        DerivedValueSignals::setSynchronousEverywhere(false);
        setDesktopCompositesOverride(std::nullopt);
    }

    void init()
    {
        m_messages.clear();
        m_faults.clear();
        m_placePresses.clear();
        m_presses = 0;
        m_sheets = 0;
        m_windowWalked = false;
        m_windowLeavers.clear();
    }

    void everyScreenEveryControl_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("largest");
        QTest::addColumn<bool>("privacy");
        for (const bool history : {false, true}) {
            for (const bool largest : {false, true}) {
                for (const bool privacy : {false, true}) {
                    const QString name = QStringLiteral("%1, %2, privacy %3")
                                             .arg(history ? QStringLiteral("a year of history") : QStringLiteral("fresh profile"),
                                                  largest ? QStringLiteral("largest text") : QStringLiteral("100 %"),
                                                  privacy ? QStringLiteral("on") : QStringLiteral("off"));
                    QTest::newRow(qPrintable(name)) << history << largest << privacy;
                }
            }
        }
    }
    void everyScreenEveryControl()
    {
        QFETCH(bool, history);
        QFETCH(bool, largest);
        QFETCH(bool, privacy);
        // The screen the test runs on (see CMakeLists.txt): a small laptop's.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 800));
        VessaTextPreferences::shared().setSize(largest ? VessaTextSize::Largest : VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(privacy);
        // Each text size meets popovers drawn with a compositor and without one.
        setDesktopCompositesOverride(largest == privacy);
        DerivedValueSignals::setSynchronousEverywhere(true);
        m_app = std::make_unique<TestAppContainer>();
        m_app->synchronousFigures = true;
        m_app->bank.setForeignPayments(true);
        // Every save panel is answered with a new file in the test's folder.
        int exports = 0;
        ExportFileWriter::setPresenter([this, &exports](QFileDialog *dialog) {
            ++m_sheets;
            dialog->selectFile(m_app->folder.at(QStringLiteral("export-%1").arg(++exports)));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_calendar = std::make_unique<ScriptedCalendarBackend>();
        VurAppPlatform platform = m_app->platform();
        platform.calendarBackend = m_calendar.get();
        m_zorvik = std::make_unique<ZorvikApp>(platform);
        // The whole screen, as the window's placement gives a screen smaller than its size.
        window()->setGeometry(window()->screen()->availableGeometry());
        window()->show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QCOMPARE(window()->frameGeometry(), window()->screen()->availableGeometry());
        if (history)
            seed();
        if (QTest::currentTestFailed())
            return;
        settleLoopAndWorkers();

        for (DashboardSection section : allDashboardSections()) {
            if (section != DashboardSection::Settings)
                walk(section, std::nullopt);
        }
        for (SettingsPane pane : allSettingsPanes())
            walk(DashboardSection::Settings, pane);

        ExportFileWriter::setPresenter({});
        qInfo("walk: %d presses, %d windows opened and closed, %d files saved", m_presses, m_sheets, exports);
        for (auto it = m_placePresses.cbegin(); it != m_placePresses.cend(); ++it)
            qInfo("  %s: %d", qPrintable(it.key()), it.value());
        QVERIFY2(m_presses > (history ? 300 : 100), "the walk found fewer controls than there are");
        for (const QString &line : m_faults + m_messages)
            qInfo("%s", qPrintable(line));
        QVERIFY2(m_faults.isEmpty(), "the walk found faults (listed above)");
        QVERIFY2(m_messages.isEmpty(), "the walk printed warnings (listed above)");
    }

    void aControlThatLeavesItsScreenFinishesItsHandler()
    {
        m_app = std::make_unique<TestAppContainer>();
        ScreenFactory factory;
        QPointer<LeavingProbe> probe;
        factory.setEntry(DashboardSection::IoExport, [&probe](const ViewEnvironment &environment, QWidget *parent) {
            probe = new LeavingProbe(environment.navigation, parent);
            return probe.data();
        });
        m_zorvik = std::make_unique<ZorvikApp>(m_app->platform(), factory);
        window()->show();
        navigation().setSelection(DashboardSection::IoExport);
        QVERIFY(probe && probe->isVisible());

        QTest::mouseClick(probe->button(), Qt::LeftButton);
        QVERIFY(probe);
        QCOMPARE(probe->seen(), QStringLiteral("Jinam1"));
        QVERIFY(!probe->isVisible());
        QCOMPARE(screen()->objectName(), QStringLiteral("screen-transactions"));
        QVERIFY(screen()->isVisible());
        settleLoopAndWorkers();
        QVERIFY(!probe);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(AppWalkTest)
#include "tst_app_walk.moc"
