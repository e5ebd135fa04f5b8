// Named sections of the style resource and the one style in force.
#include "platform/commandbars/commandbarstyle.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The sheet in force for every command bars; it is empty until setCurrent is first called.
QString& currentSheet() {
    static QString sheet;
    return sheet;
}

} // namespace

bool CommandBarStyle::read(const QString& path, const QString& styleName, QString* sheet,
                           QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Compiled once; group 1 is the style name, any run of non-space characters, compared exactly.
    static const QRegularExpression marker(QStringLiteral(R"(/\*\s*@style\s+(\S+)\s*\*/)"));
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) != styleName)
            continue;
        const qsizetype start = match.capturedEnd();
        const QRegularExpressionMatch next = marker.match(text, start);
        const qsizetype end = next.hasMatch() ? next.capturedStart() : text.size();
        *sheet = text.mid(start, end - start).trimmed();
        return true;
    }
    if (error)
        *error = QStringLiteral("%1: no style named %2").arg(path, styleName);
    return false;
}

QString CommandBarStyle::current() {
    return currentSheet();
}

void CommandBarStyle::setCurrent(const QString& sheet) {
    currentSheet() = sheet;
}
