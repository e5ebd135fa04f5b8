// Whole-file writes of one-line settings.
#include "services/textsetting.h"

#include "services/apperror.h"
#include "services/filereplace.h"

#include <QFile>

namespace TextSetting {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    const QString temp = FileReplace::besideTarget(path, QStringLiteral("write"));
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        const QString why = out.errorString();
        out.close();
        QFile::remove(temp);
        throw AppError(QStringLiteral("Impossibile scrivere '") + path + QStringLiteral("': ") +
                       why);
    }
    out.close();
    try {
        FileReplace::replace(temp, path);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

} // namespace

void writeLine(const QString& path, const QString& line) {
    writeBytes(path, line.toUtf8() + "\r\n");
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

void restore(const QString& path, const std::optional<QByteArray>& content) {
    if (content)
        writeBytes(path, *content);
    else
        QFile::remove(path);
}

} // namespace TextSetting
