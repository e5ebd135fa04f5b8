#include "startup/startupfiles.h"

#include "services/apperror.h"
#include "startup/leadingnumber.h"

#include <QFile>

namespace StartupFiles {

QStringList splitLines(const QByteArray& content) {
    QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("File not found: ") + path);
    return splitLines(file.readAll());
}

void applyChoiceLines(const QStringList& lines, DatabaseChoice& choice) {
    for (const QString& line : lines) {
        const QString label = line.left(13);
        qint16* target = nullptr;
        if (label == QLatin1String("Container...:"))
            target = &choice.container;
        else if (label == QLatin1String("Pallet......:"))
            target = &choice.pallet;
        else if (label == QLatin1String("Articoli....:"))
            target = &choice.articoli;
        if (target)
            *target = LeadingNumber::toInt16(LeadingNumber::parse(QStringView(line).mid(13)));
    }
}

DefaultDatabase defaultDatabase(const QStringList& lines, const QString& localDatabase) {
    if (lines.isEmpty() || lines.first().trimmed().isEmpty() ||
        lines.first().trimmed() == QLatin1String("XXX"))
        return {localDatabase, 0};
    return {lines.first(), 1};
}

} // namespace StartupFiles
