#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace zorvik {

// The window's undo stack. Each registration is one named step owned by a target;
// performing an undo step registers its inverse, which becomes the redo step.
// A step whose action reports that it could not run is put back where it was,
// so a refused undo can be tried again later.
class UndoManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY changed)
    Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY changed)

public:
    // Returns false when the action could not be carried out.
    using Action = std::function<bool()>;

    explicit UndoManager(QObject *parent = nullptr);

    // Registers a step: on the undo stack normally and while redoing, on the redo
    // stack while undoing. An ordinary registration clears the redo stack.
    void registerUndo(const QObject *target, Action action);
    // Names the most recently registered step.
    void setActionName(const QString &name);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    QString undoActionName() const { return m_undo.empty() ? QString() : m_undo.back().name; }
    QString redoActionName() const { return m_redo.empty() ? QString() : m_redo.back().name; }
    bool isUndoing() const { return m_mode == Mode::Undoing; }
    bool isRedoing() const { return m_mode == Mode::Redoing; }

    void undo();
    void redo();
    void removeAllActions(const QObject *target);
    void removeAllActions();

Q_SIGNALS:
    void changed();

private:
    enum class Mode { Normal, Undoing, Redoing };
    struct Step {
        const QObject *target = nullptr;
        Action action;
        QString name;
    };

    void perform(std::vector<Step> &from, Mode mode);
    void notifyUnlessPerforming();

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    Mode m_mode = Mode::Normal;
    std::vector<Step> *m_lastRegisteredIn = nullptr;
};

} // namespace zorvik
