#pragma once

class QCoreApplication;
class QTranslator;

namespace zorvik {

// Loads Qt's own Czech texts (text field menus, file dialogs) into the application, and
// after them the application's own Czech for the few texts Qt's translation lacks. Without
// Qt's translations installed Qt speaks English but for those few. The returned translator
// belongs to the application; deleting it takes all of these texts back.
QTranslator *installCzechQtTranslations(QCoreApplication &application);

} // namespace zorvik
