/*
 * Builds a read-only settings row from two labels, the title wrapping and taking the free width,
 * the value right-aligned and unselectable. A factory, installed when the first row is built,
 * gives every row an accessible interface that reads the title as its name and the stored value as
 * its value, with no children. setValue keeps the stored value, the shown text, the accessible
 * description and the tools' notification in step.
 */
#include "ui/kit/settings_value_row.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace zorvik {

namespace {

// Announced once, as static text with a value, never as its two labels.
class ValueRowAccessible final : public QAccessibleWidget {
public:
    explicit ValueRowAccessible(SettingsValueRow *row) : QAccessibleWidget(row, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // The factory hands out this interface for rows only, so the cast holds.
        const auto *row = static_cast<SettingsValueRow *>(widget());
        if (kind == QAccessible::Name)
            return row->title();
        if (kind == QAccessible::Value)
            return row->value();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *valueRowFactory(const QString &, QObject *object)
{
    // Null for any other object, which leaves it to the other factories and Qt's default.
    if (auto *row = qobject_cast<SettingsValueRow *>(object))
        return new ValueRowAccessible(row);
    return nullptr;
}

} // namespace

SettingsValueRow::SettingsValueRow(const QString &title, const QString &value, QWidget *parent)
    : QWidget(parent), m_title(title), m_titleLabel(new VessaLabel(title, this)), m_valueLabel(new VessaLabel(this))
{
    // A function-local static, so the factory is installed once however many rows are built.
    static const bool installed = [] {
        QAccessible::installFactory(valueRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_titleLabel->setWordWrap(true);
    m_valueLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VessaTextPreferences::bindFont(m_titleLabel, 13);
    VessaTextPreferences::bindFont(m_valueLabel, 13);
    VessaTheme::bindForeground(m_titleLabel, VessaTheme::Token::Text);
    VessaTheme::bindForeground(m_valueLabel, VessaTheme::Token::SecondaryText);
    row->addWidget(m_titleLabel, 1);
    row->addWidget(m_valueLabel, 0);
    setAccessibleName(title);
    setValue(value);
}

void SettingsValueRow::setValue(const QString &value)
{
    m_value = value;
    m_valueLabel->setText(value);
    // Read after the name by tools that show no value.
    setAccessibleDescription(value);
    if (QAccessible::isActive()) {
        // Built only while a tool listens, so a row changes quietly otherwise.
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace zorvik
