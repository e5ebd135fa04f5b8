// Whole-file writes of one-line settings.
#include "services/textsetting.h"

#include "services/filereplace.h"

#include <QFile>

namespace TextSetting {

void writeLine(const QString& path, const QString& line, FileReplace::ReadOnlyFile readOnly) {
    FileReplace::writeWhole(path, line.toUtf8() + "\r\n", readOnly);
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

void restore(const QString& path, const std::optional<QByteArray>& content) {
    // Putting back what was there undoes this program's own write.
    if (content)
        FileReplace::writeWhole(path, *content, FileReplace::ReadOnlyFile::Replace);
    else
        QFile::remove(path);
}

} // namespace TextSetting
