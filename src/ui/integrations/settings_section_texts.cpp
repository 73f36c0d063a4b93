/*
 * Small builders shared by settings sections: a secondary-colour note label, an empty body column
 * whose rows are 8 apart, and a helper that makes a body the single titled SettingsFormSection
 * filling its owner.
 */
#include "ui/integrations/settings_section_texts.h"

#include "ui/accounts/account_texts.h"
#include "ui/kit/settings_form_section.h"

#include <QVBoxLayout>

namespace zorvik {

QLabel *settingsNote(const QString &text, QWidget *parent)
{
    return accountText(text, 12, QFont::Normal, VessaTheme::Token::SecondaryText, parent);
}

QWidget *settingsSectionBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return body;
}

void fillWithSettingsSection(QWidget *owner, const QString &title, QWidget *body)
{
    // This installs a new layout on owner, so owner must not already have one.
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsFormSection(title, body, nullptr, owner));
}

} // namespace zorvik
