// The artwork of the splash window: a container being loaded with pallets on
// a deep blue ground, with the program's name. Drawn, not stored, so it
// follows the application title.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace SplashArtwork {

QPixmap paint(const QSize& size, const QString& title);

} // namespace SplashArtwork
