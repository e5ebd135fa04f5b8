// The pictures of the import window. Each is read from the program's
// "Icons" folder when the installation put it there; otherwise a small
// drawn badge of the same colour family stands in, so the window never
// shows an empty place.
#pragma once

#include <QIcon>

namespace ImportPictures {

// By the numbers the target and source lists use: 1 containers,
// 2 magazzino, 3 clienti, 4 destinazioni, 5 articoli, 97 csv, 98 xml,
// 99 table; any other number has no picture.
QIcon byNumber(int number);

QIcon windowIcon();
QIcon title();
QIcon help();
QIcon column();
QIcon database();
QIcon dataFile();
QIcon openSettings();
QIcon saveSettings();
QIcon import();

} // namespace ImportPictures
