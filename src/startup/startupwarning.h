// A warning of start-up and of the settings: something the user should know
// (a settings file that cannot be read, a folder file that names no folder,
// settings that could not be saved) that does not stop the program. Shown as
// a task dialog with the warning icon and one closing button, over the splash
// window while it is up, else over the given window.
#pragma once

#include <QString>

class QWidget;

namespace StartupWarning {

void show(const QString& mainInstruction, const QString& content, QWidget* owner = nullptr);

} // namespace StartupWarning
