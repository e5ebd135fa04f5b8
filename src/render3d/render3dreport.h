// Where the 3D renderer reports its failures. The renderer is a library of
// its own and shows no window itself: the program installs handlers that show
// the standard error report and the plain message boxes; tests install
// recorders. Without a handler, reports go to the Qt log.
#pragma once

#include <QString>

#include <functional>

namespace Render3DReport {

// routine: "object.procedure" without brackets, as the standard error report
// takes it (for example "Draw3D.DrawAll"); description: what went wrong.
using ErrorHandler = std::function<void(const QString& routine, const QString& description)>;
// A plain message box: title and text (for example "ERROR", "Can't Create ...").
using MessageHandler = std::function<void(const QString& title, const QString& text)>;

void setErrorHandler(ErrorHandler handler);
void setMessageHandler(MessageHandler handler);

void error(const QString& routine, const QString& description);
void message(const QString& title, const QString& text);

} // namespace Render3DReport
