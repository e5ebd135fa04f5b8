// The visual style resource of the command bars ("StyleBrimlo.dll" in the
// data folder): a Qt style sheet file holding one or more named styles, each
// opened by a marker line
//
//   /* @style Office2010Silver.ini */
//
// and running to the next marker. Loading a style makes it the style of
// every command bars in the program, as the component's style is global.
#pragma once

#include <QString>

namespace CommandBarStyle {

// The text of the named style in the file; false with *error when the file
// cannot be read or holds no such style.
bool read(const QString& path, const QString& styleName, QString* sheet, QString* error);

// The style sheet in force for all command bars (empty until one is loaded).
QString current();
void setCurrent(const QString& sheet);

} // namespace CommandBarStyle
