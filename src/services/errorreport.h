// The standard error report: the one box every procedure shows when one of
// its statements fails. It is titled "Attention, application error" and says,
// on separate lines with an empty line between them, which application,
// which routine, which numbered statement and what went wrong. It goes
// through the task dialog, so tests read it through an answerer.
#pragma once

#include <QString>

namespace ErrorReport {

inline constexpr char kTitle[] = "Attention, application error";

// The report's text: "App: " + application title, "Routine: " + routine +
// "()", "Line: " + line, "Description: " + description; every line ends in
// CR LF and an empty line (one more CR LF) separates them.
// `routine` is "object.procedure" without the brackets.
QString text(const QString& routine, int line, const QString& description);

// Puts the mouse pointer back to the default and shows the report modally
// (information icon, one closing button) over the active window.
void show(const QString& routine, int line, const QString& description);

// The box for a failure that passes and is the planner's to act on (a file
// that another program holds, a full disk, a file that cannot be written),
// in place of the report: titled "Attenzione", "Operazione non eseguita."
// over `text`, which already names the file in the planner's words; warning
// icon, one closing button, over the active window, the pointer back to the
// default.
void showRefusal(const QString& text);

} // namespace ErrorReport
