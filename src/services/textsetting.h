// The one-line text files of the data folder that hold a setting (such as
// "Layout3D.dll", the shared database's path): written whole through a
// temporary file beside them and renamed into place, so a failure leaves
// the previous content; a replaced file keeps its permissions.
#pragma once

#include "services/filereplace.h"

#include <QString>

#include <optional>

namespace TextSetting {

// Writes `line` followed by CR LF as the whole content (UTF-8). A file the
// user made read-only is refused, or replaced when `readOnly` says so.
// Throws AppError when the file cannot be written; the old one then stays.
void writeLine(const QString& path, const QString& line,
               FileReplace::ReadOnlyFile readOnly = FileReplace::ReadOnlyFile::Refuse);

// The whole content, or nullopt when the file does not exist or cannot be read.
std::optional<QByteArray> readAll(const QString& path);

// Puts back a content read by readAll(): nullopt removes the file.
void restore(const QString& path, const std::optional<QByteArray>& content);

} // namespace TextSetting
