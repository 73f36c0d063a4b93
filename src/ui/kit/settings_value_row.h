#pragma once

#include <QWidget>

class QLabel;

namespace zorvik {

// One read-only row of a settings section: the label leading, the value trailing.
// Assistive tools meet it as one element, the title its name and the value its value.
class SettingsValueRow : public QWidget {
    Q_OBJECT

public:
    SettingsValueRow(const QString &title, const QString &value, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    void setValue(const QString &value);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }

private:
    QString m_title;
    QString m_value;
    QLabel *m_titleLabel;
    QLabel *m_valueLabel;
};

} // namespace zorvik
