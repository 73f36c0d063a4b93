/*
 * A popover lets the user switch the optional movement columns on and off, choose the row density
 * and reset the table, writing each change straight into MovementTablePreferences. The preferences
 * hold the only state. Each toggle reads the current customization, changes its one column and
 * writes it back. The preferences' change signals call refresh, which sets the controls from them
 * with signals blocked, so no change loops back. createButton makes the toolbar button that opens
 * one popover below itself, and closes it again on the next click.
 */
#include "ui/movements/movement_table_options.h"

#include "core/movements/movement_table_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Headings are bound to the font and the theme, so they follow text-size and appearance changes.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    VessaTextPreferences::bindFont(label, 13, QFont::DemiBold);
    VessaTheme::bindForeground(label, VessaTheme::Token::Text);
    return label;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, MovementTableOptions::noteSize);
    VessaTheme::bindForeground(label, VessaTheme::Token::SecondaryText);
    return label;
}

// Titles follow the order of allMovementTableDensities, so a segment index is also an index into
// that list.
QStringList densityTitles()
{
    QStringList titles;
    for (MovementTableDensity density : allMovementTableDensities)
        titles.append(movementTableDensityTitle(density));
    return titles;
}

} // namespace

MovementTableOptions::MovementTableOptions(MovementTablePreferences *preferences, QWidget *anchor)
    : VessaPopover(anchor), m_preferences(preferences), m_density(new VessaSegmentedControl(densityTitles(), this)),
      m_reset(new VessaButton(QStringLiteral("Obnovit výchozí tabulku"), VessaButton::Kind::Secondary, this))
{
    setObjectName(QStringLiteral("movement-table-options-popover"));
    // The outer size is fixed: the surface plus the shadow margin on every side.
    setFixedSize(surfaceWidth + 2 * shadowMargin, surfaceHeight + 2 * shadowMargin);
    // The size stays whatever the text size: larger text scrolls.
    scrollContent();
    QVBoxLayout *column = contentLayout();
    column->addWidget(heading(QStringLiteral("Sloupce"), this));
    for (const MovementTableOptionColumn &option : movementTableOptionColumns()) {
        auto *toggle = new QCheckBox(option.title, this);
        vessaSetIdentifier(toggle, QStringLiteral("movement-column-") + option.id, option.title);
        VessaTextPreferences::bindFont(toggle, 13);
        // Each toggle starts from the preferences' current customization, not a copy, so changing
        // one column keeps the others as they are stored.
        connect(toggle, &QCheckBox::toggled, this, [this, column = option.column](bool on) {
            MovementColumnCustomization changed = m_preferences->customization();
            changed.setToggle(column, on);
            m_preferences->setCustomization(changed);
        });
        // Stored by option id so that refresh can find each toggle again.
        m_toggles.insert(option.id, toggle);
        column->addWidget(toggle);
    }
    column->addWidget(note(columnsNote, this));
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Řádky"), this));
    vessaSetIdentifier(m_density, QStringLiteral("movement-table-density"), QStringLiteral("Hustota"));
    column->addWidget(m_density);
    connect(m_density, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { m_preferences->setDensity(allMovementTableDensities[size_t(index)]); });
    column->addSpacing(8);
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    // Reset acts on the preferences alone; the controls follow through the change signals and
    // refresh.
    connect(m_reset, &QAbstractButton::clicked, m_preferences, &MovementTablePreferences::reset);
    column->addWidget(note(storageNote, this));
    column->addStretch(1);

    connect(preferences, &MovementTablePreferences::customizationChanged, this, &MovementTableOptions::refresh);
    connect(preferences, &MovementTablePreferences::densityChanged, this, &MovementTableOptions::refresh);
    refresh();
}

void MovementTableOptions::refresh()
{
    const MovementColumnCustomization &customization = m_preferences->customization();
    for (const MovementTableOptionColumn &option : movementTableOptionColumns()) {
        QCheckBox *toggle = m_toggles.value(option.id);
        // Blocking the toggle's signals keeps refresh from writing back into the preferences.
        // option.visible is the state used when the customization has no entry for the column.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(customization.toggleIsOn(option.column, option.visible));
    }
    const QSignalBlocker quiet(m_density);
    // The segment index is taken as the density's integer value.
    m_density->setCurrentIndex(int(m_preferences->density()));
}

QToolButton *MovementTableOptions::createButton(MovementTablePreferences *preferences, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    vessaSetIdentifier(button, QStringLiteral("movement-table-options"), QStringLiteral("Upravit tabulku"));
    button->setToolTip(QStringLiteral("Upravit tabulku"));
    button->setAutoRaise(true);
    const auto paintIcon = [button] {
        button->setIcon(VessaSymbols::icon(QStringLiteral("tablecells"), VessaTheme::text(), 18));
    };
    paintIcon();
    // The icon is drawn again on each appearance change. The button is the context, so the
    // connection ends when the button is deleted.
    QObject::connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, button, paintIcon);
    // The shared QPointer, copied into the click handler, holds the open popover and becomes null
    // when WA_DeleteOnClose deletes it. A click therefore closes an open popover, or else creates
    // a new one.
    auto popover = std::make_shared<QPointer<MovementTableOptions>>();
    QObject::connect(button, &QToolButton::clicked, button, [button, preferences, popover] {
        if (*popover) {
            (*popover)->close();
            return;
        }
        auto *shown = new MovementTableOptions(preferences, button);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        *popover = shown;
        shown->showBelow(button);
    });
    return button;
}

} // namespace zorvik
