// Helpers shared by the bar tests: where a control of a bar stands, and the
// pointer moves that a user's mouse would send to a button.
#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace BarTesting {

// The left edge of the bar's child `name` in the bar's own coordinates.
int leftIn(const QWidget& bar, const QString& name);

// Whether the bar's child `name` is shown (its own flag and its group's).
bool shownIn(const QWidget& bar, const QString& name);

// Sends the button `name` a pointer event: "enter", "move" or "leave".
void pointer(const QWidget& bar, const QString& name, const QString& what);

// A value of the same kind as `value` that differs from it.
QVariant otherValue(const QVariant& value);

} // namespace BarTesting
