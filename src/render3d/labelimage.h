// The picture of a box label: the box code in black on white, with a margin
// of 5 pixels on every side, in Tahoma 12 point (16 pixels at 96 dots per
// inch) or the nearest sans-serif font where Tahoma is not installed.
// Rasterised in memory; nothing is written to disk.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace LabelImage {

constexpr int kMargin = 5;

QFont labelFont();
// The label of code (trimmed by the caller): text width + 10 by text height + 10,
// Format_RGB888.
QImage render(const QString& code);

} // namespace LabelImage
