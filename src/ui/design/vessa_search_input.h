#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace zorvik {

class WorkspaceSearchField;

// The search field of list screens: a magnifying glass and a frameless text field on a
// rounded surface. Every keystroke reaches textChanged at once; a cleared field gives an
// empty text. The field answers its window's search command (Ctrl+F).
class VessaSearchInput : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal horizontalPadding = 12;
    static constexpr qreal verticalPadding = 9;
    static constexpr qreal spacing = 8;
    static constexpr qreal minimumHeight = 36;
    static constexpr qreal textSize = 14;
    static constexpr qreal cornerRadius = 9;

    VessaSearchInput(const QString &prompt, const QString &label, const QString &identifier,
                     QWidget *parent = nullptr);

    QString text() const;
    // Sets the text without echoing it back when it is already shown.
    void setText(const QString &text);
    QLineEdit *field() const { return m_field; }
    WorkspaceSearchField *search() const { return m_search; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    WorkspaceSearchField *m_search;
};

} // namespace zorvik
