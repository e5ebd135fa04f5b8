// Opens web pages, mail addresses and files in the user's default programs.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace web {

// The address as the desktop must receive it: an absolute path becomes a
// file address, an address with a scheme ("https:", "mailto:") stays as it
// is, and a bare web address ("www.example.it", "example.it/page") gets
// "https://", or the desktop would take it for a file in the current folder.
QUrl addressToUrl(const QString& address);

// Hands `address` ("https://…", "mailto:…", "www.…", a file path) to the
// desktop. Returns false when no program took it; never throws.
bool openInDefaultProgram(const QString& address);

// What hands an address to the desktop; true when a program took it. Tests
// install their own to see the addresses the program opens; an empty
// function restores the desktop's.
using DesktopOpener = std::function<bool(const QUrl& url)>;
void setDesktopOpener(DesktopOpener opener);

} // namespace web
