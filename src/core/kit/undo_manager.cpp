/*
 * Keeps undo and redo stacks of named steps; while a step's action runs, the mode set by perform()
 * tells registerUndo which stack takes the inverse it registers.
 */
#include "core/kit/undo_manager.h"

#include <algorithm>

namespace zorvik {

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

void UndoManager::registerUndo(const QObject *target, Action action)
{
    // While redoing, the inverse goes on the undo stack and the redo stack is left as it is.
    std::vector<Step> *stack = &m_undo;
    if (m_mode == Mode::Undoing) {
        stack = &m_redo;
    } else if (m_mode == Mode::Normal) {
        m_redo.clear();
    }
    stack->push_back(Step{target, std::move(action), QString()});
    // Remembered so that setActionName names this step, whichever stack it went to.
    m_lastRegisteredIn = stack;
    notifyUnlessPerforming();
}

void UndoManager::setActionName(const QString &name)
{
    if (!m_lastRegisteredIn || m_lastRegisteredIn->empty())
        return;
    m_lastRegisteredIn->back().name = name;
    notifyUnlessPerforming();
}

// A step performed by undo or redo is announced once, when it has finished.
void UndoManager::notifyUnlessPerforming()
{
    if (m_mode == Mode::Normal)
        Q_EMIT changed();
}

void UndoManager::undo() { perform(m_undo, Mode::Undoing); }
void UndoManager::redo() { perform(m_redo, Mode::Redoing); }

void UndoManager::perform(std::vector<Step> &from, Mode mode)
{
    // A call made from inside a running action is ignored.
    if (from.empty() || m_mode != Mode::Normal)
        return;
    // Taken off before it runs, so the inverse it registers lands on top of the other stack.
    Step step = std::move(from.back());
    from.pop_back();
    m_lastRegisteredIn = nullptr;

    std::vector<Step> &inverseStack = mode == Mode::Undoing ? m_redo : m_undo;
    const size_t inverseCountBefore = inverseStack.size();
    m_mode = mode;
    // A step without an action counts as not done.
    const bool done = step.action ? step.action() : false;
    m_mode = Mode::Normal;

    // Put back only when it returned false and registered no inverse: an undo that refuses leaves
    // the undo stack as it was.
    if (!done && inverseStack.size() == inverseCountBefore)
        from.push_back(std::move(step));
    m_lastRegisteredIn = nullptr;
    Q_EMIT changed();
}

void UndoManager::removeAllActions(const QObject *target)
{
    const auto ownedBy = [target](const Step &s) { return s.target == target; };
    const size_t before = m_undo.size() + m_redo.size();
    std::erase_if(m_undo, ownedBy);
    std::erase_if(m_redo, ownedBy);
    // Cleared so that setActionName cannot name a step that was not just registered.
    m_lastRegisteredIn = nullptr;
    if (m_undo.size() + m_redo.size() != before)
        Q_EMIT changed();
}

void UndoManager::removeAllActions()
{
    if (m_undo.empty() && m_redo.empty())
        return;
    m_undo.clear();
    m_redo.clear();
    m_lastRegisteredIn = nullptr;
    Q_EMIT changed();
}

} // namespace zorvik
