// Writing and reading the import settings file.
#include "import/importsettingsfile.h"

#include "import/textdecode.h"
#include "services/filereplace.h"

#include <QFile>
#include <QSaveFile>

namespace ImportSettingsFile {

QString text(const ImportSettings& settings) {
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("TYPE: [") + settings.type + u']' + crlf;
    out += QStringLiteral("CHECK: [%1],[%2],[%3]")
               .arg(settings.checks[0])
               .arg(settings.checks[1])
               .arg(settings.checks[2]) +
           crlf;
    out += QStringLiteral("DIMENSION: [") + settings.dimension + u']' + crlf;
    for (const auto& [column, source] : settings.fields)
        out +=
            QStringLiteral("FIELD: [") + column + QStringLiteral("] >>> [") + source + u']' + crlf;
    return out;
}

bool write(const QString& path, const ImportSettings& settings, QString* error) {
    // The rename of the saved file keeps the old file's permissions; one the
    // user made read-only is not written at all.
    if (FileReplace::isReadOnly(path)) {
        *error = FileReplace::readOnlyText(path);
        return false;
    }
    QSaveFile file(path);
    const auto failed = [&](const QString& why) {
        *error = QStringLiteral("Il file \"%1\" non è stato scritto: %2").arg(path, why);
        return false;
    };
    // Unbuffered, so a write the disk cuts short shows in the count written
    // and the target is never replaced by a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    const QByteArray bytes = text(settings).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString why = file.errorString().isEmpty() ? QStringLiteral("scrittura incompleta")
                                                         : file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    return true;
}

std::vector<ImportSettingsLine> parse(const QString& text) {
    static const std::pair<QString, ImportSettingsLine::Kind> keywords[] = {
        {QStringLiteral("TYPE:"), ImportSettingsLine::Type},
        {QStringLiteral("CHECK:"), ImportSettingsLine::Check},
        {QStringLiteral("DIMENSION:"), ImportSettingsLine::Dimension},
        {QStringLiteral("FIELD:"), ImportSettingsLine::Field},
    };
    std::vector<ImportSettingsLine> lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList raw = normalised.split(u'\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString& line = raw.at(i);
        if (i == raw.size() - 1 && line.isEmpty())
            break; // after the last line's end
        ImportSettingsLine parsed;
        for (const auto& [keyword, kind] : keywords) {
            if (!line.startsWith(keyword))
                continue;
            parsed.kind = kind;
            QString value = line.mid(keyword.size()).trimmed();
            value.remove(u'[');
            value.remove(u']');
            parsed.value = value;
            if (kind == ImportSettingsLine::Check) {
                parsed.parts = value.split(u',');
            } else if (kind == ImportSettingsLine::Field) {
                const QStringList pieces = value.split(QStringLiteral(">>>"));
                parsed.parts = {pieces.value(0).trimmed(), pieces.value(1).trimmed()};
            }
            break;
        }
        lines.push_back(parsed);
    }
    return lines;
}

std::optional<QString> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return TextDecode::decode(file.readAll());
}

} // namespace ImportSettingsFile
