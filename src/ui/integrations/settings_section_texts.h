#pragma once

#include <QLabel>

namespace zorvik {

// An explanatory text of a settings section: regular, 12 points at the standard size,
// secondary colour, wrapping.
QLabel *settingsNote(const QString &text, QWidget *parent = nullptr);

// A content column for a settings section, its rows 8 apart.
QWidget *settingsSectionBody(QWidget *parent = nullptr);
// Makes `body` the whole content of `owner`: one titled section without accessory.
void fillWithSettingsSection(QWidget *owner, const QString &title, QWidget *body);

} // namespace zorvik
