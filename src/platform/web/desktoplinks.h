// Opens web pages, mail addresses and files in the user's default programs.
#pragma once

#include <QString>

namespace web {

// Hands `address` ("https://…", "mailto:…", a file path) to the desktop.
// Returns false when no program took it; never throws.
bool openInDefaultProgram(const QString& address);

} // namespace web
