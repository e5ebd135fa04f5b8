#include "mainwindow/databasechoicefile.h"

#include "services/filereplace.h"

#include <QFile>

namespace DatabaseChoiceFile {

QByteArray text(qint16 container, qint16 pallet, qint16 articoli) {
    QByteArray content;
    content += "Container...: " + QByteArray::number(container) + "\r\n";
    content += "Pallet......: " + QByteArray::number(pallet) + "\r\n";
    content += "Articoli....: " + QByteArray::number(articoli) + "\r\n";
    return content;
}

bool write(const QString& path, qint16 container, qint16 pallet, qint16 articoli, QString* error) {
    const QString temporary = FileReplace::besideTarget(path, QStringLiteral("choice"));
    QFile out(temporary);
    const QByteArray content = text(container, pallet, articoli);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(content) != content.size() || !out.flush()) {
        *error = QStringLiteral("Impossibile scrivere il file ") + path + QStringLiteral(": ") +
                 out.errorString();
        out.close();
        QFile::remove(temporary);
        return false;
    }
    out.close();
    try {
        FileReplace::replace(temporary, path);
    } catch (const std::exception& e) {
        *error = QStringLiteral("Impossibile scrivere il file ") + path + QStringLiteral(": ") +
                 QString::fromUtf8(e.what());
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace DatabaseChoiceFile
