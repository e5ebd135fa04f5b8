// The texts Qt's own dialogs show (file and colour dialogs, standard
// buttons): the program speaks Italian whatever the system's language, so
// Qt's Italian translation is installed at start-up.
#pragma once

class QCoreApplication;

namespace QtTexts {

// Installs Qt's Italian texts on the application. False when the
// translation files are not installed; Qt's dialogs then stay in English.
bool installItalian(QCoreApplication& app);

} // namespace QtTexts
