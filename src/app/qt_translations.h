#pragma once

class QCoreApplication;
class QTranslator;

namespace zorvik {

// Loads Qt's own Czech texts (text field menus, file dialogs) into the application.
// Null when Qt's translations are not installed; Qt then speaks English. The translator
// belongs to the application; deleting it takes the texts back.
QTranslator *installCzechQtTranslations(QCoreApplication &application);

} // namespace zorvik
