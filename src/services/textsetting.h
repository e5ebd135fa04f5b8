// The one-line text files of the data folder that hold a setting (such as
// "Layout3D.dll", the shared database's path): written whole through a
// temporary file beside them and renamed into place, so a failure leaves
// the previous content, and a read-only file is replaced like any other.
#pragma once

#include <QString>

#include <optional>

namespace TextSetting {

// Writes `line` followed by CR LF as the whole content (UTF-8).
// Throws AppError when the file cannot be written; the old one then stays.
void writeLine(const QString& path, const QString& line);

// The whole content, or nullopt when the file does not exist or cannot be read.
std::optional<QByteArray> readAll(const QString& path);

// Puts back a content read by readAll(): nullopt removes the file.
void restore(const QString& path, const std::optional<QByteArray>& content);

} // namespace TextSetting
