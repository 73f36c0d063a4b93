/*
 * Assembles a settings card from a title, an optional header control and the content.
 */
#include "ui/kit/settings_form_section.h"

namespace zorvik {

SettingsFormSection::SettingsFormSection(const QString &title, QWidget *content, QWidget *accessory, QWidget *parent)
    : VessaCard(parent)
{
    setTitle(title);
    if (accessory)
        setAccessory(accessory);
    setContent(content);
}

} // namespace zorvik
