// The application's identity: its title, which names the data folder, the
// registry section of the settings and the command-bar layout, and the
// version that names the data folder of each major release.
#pragma once

#include <QString>

namespace AppTitle {

inline constexpr char kNormalTitle[] = "Brimlo Desk";
inline constexpr char kClientTitle[] = "Lestaro";
inline constexpr char kMakerFolder[] = "Orvanto Works Data";

// The title the program runs under: "Brimlo Desk" until start-up switches to
// the client title.
QString title();
void setTitle(const QString& title);

int majorVersion();
int minorVersion();

// "<title> <major>", the name of the data folder under the maker folder.
QString dataFolderName();

} // namespace AppTitle
