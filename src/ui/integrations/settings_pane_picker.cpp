/*
 * Shows the same settings panes in a list and a combo box, in the same order, so a row index in
 * either widget is an index into allSettingsPanes(). setPane moves both widgets with their signals
 * blocked, so only user choices reach choose, which checks the index and emits chosen. setWide
 * shows exactly one of the two widgets and flips the picker's size policy. paintIcons redraws
 * every icon whenever the theme's appearance or the text size changes.
 */
#include "ui/integrations/settings_pane_picker.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QComboBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace zorvik {

SettingsPanePicker::SettingsPanePicker(SettingsPane pane, QWidget *parent)
    : QWidget(parent), m_pane(pane), m_list(new QListWidget(this)), m_menu(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    vessaSetIdentifier(m_list, QStringLiteral("settings-panes"), QStringLiteral("Části nastavení"));
    // The list widens with the text size, so no pane title is cut.
    vessaKeepInStep(m_list, "_settingsListWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [list = m_list] { list->setFixedWidth(int(VessaTextPreferences::shared().scaled(listWidth))); });
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px 4px; }"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setSpacing(2);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VessaTextPreferences::bindFont(m_list, 14);
    VessaTheme::bindForeground(m_list, VessaTheme::Token::Text);

    vessaSetIdentifier(m_menu, QStringLiteral("settings-pane-picker"), QStringLiteral("Část nastavení"));
    m_menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(m_menu, 13);

    // Both widgets are filled in allSettingsPanes order, which setPane, choose and paintIcons rely
    // on when they treat a row index as a pane index.
    for (SettingsPane each : allSettingsPanes()) {
        auto *item = new QListWidgetItem(settingsPaneTitle(each), m_list);
        item->setData(Qt::UserRole, settingsPaneRawValue(each));
        m_menu->addItem(settingsPaneTitle(each), settingsPaneRawValue(each));
    }
    // The symbols follow the theme and grow with the text.
    paintIcons();
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, &SettingsPanePicker::paintIcons);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &SettingsPanePicker::paintIcons);
    layout->addWidget(m_list);
    layout->addWidget(m_menu);
    // setPane runs before the selection signals are connected, so the initial selection emits
    // nothing; setWide(true) matches m_wide's default and shows the list.
    setPane(pane);
    setWide(true);

    // Deselecting the list gives -1 and is ignored: one pane is always chosen.
    connect(m_list, &QListWidget::currentRowChanged, this, &SettingsPanePicker::choose);
    connect(m_menu, &QComboBox::currentIndexChanged, this, &SettingsPanePicker::choose);
}

void SettingsPanePicker::setPane(SettingsPane pane)
{
    m_pane = pane;
    // A pane that is not in allSettingsPanes gives -1, which clears the selection in both widgets.
    const int index = int(allSettingsPanes().indexOf(pane));
    // Both blockers stay alive until the end of the function, so neither programmatic change
    // re-enters choose or emits chosen.
    const QSignalBlocker listBlocker(m_list);
    const QSignalBlocker menuBlocker(m_menu);
    m_list->setCurrentRow(index);
    m_menu->setCurrentIndex(index);
}

void SettingsPanePicker::setWide(bool wide)
{
    m_wide = wide;
    m_list->setVisible(wide);
    m_menu->setVisible(!wide);
    // Wide means a fixed width that grows vertically, as a sidebar; narrow means it grows
    // horizontally with a fixed height, as a menu row.
    setSizePolicy(wide ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  wide ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

void SettingsPanePicker::choose(int index)
{
    const auto panes = allSettingsPanes();
    // An out-of-range index, for example -1 from a deselection, puts the current pane back in both
    // widgets and emits nothing.
    if (index < 0 || index >= panes.size()) {
        setPane(m_pane);
        return;
    }
    // The other widget is synced before the announcement, so both already show the same pane when
    // listeners react.
    setPane(panes.at(index));
    Q_EMIT chosen(m_pane);
}

void SettingsPanePicker::paintIcons()
{
    const auto panes = allSettingsPanes();
    const qreal size = VessaTextPreferences::shared().scaled(16);
    m_list->setIconSize(QSize(int(size), int(size)));
    m_menu->setIconSize(QSize(int(size), int(size)));
    // Index i names the same pane in the list and the menu because both were filled in
    // allSettingsPanes order.
    for (int i = 0; i < panes.size(); ++i) {
        QIcon icon = VessaSymbols::icon(settingsPaneSymbol(panes.at(i)), VessaTheme::text(), size);
        // The chosen row is filled: its symbol takes the row's text colour.
        const QIcon chosen = VessaSymbols::icon(settingsPaneSymbol(panes.at(i)),
                                                m_list->palette().color(QPalette::HighlightedText), size);
        // The selected state gets a pixmap in the highlighted text colour, while the normal state
        // keeps the theme's text colour; the menu uses the same icon.
        icon.addPixmap(chosen.pixmap(int(size)), QIcon::Selected);
        m_list->item(i)->setIcon(icon);
        m_menu->setItemIcon(i, icon);
    }
}

} // namespace zorvik
