/*
 * Builds the three-line database-choice text and writes it through FileReplace, turning a thrown
 * std::exception into a false result with its message.
 */
#include "mainwindow/databasechoicefile.h"

#include "services/filereplace.h"

namespace DatabaseChoiceFile {

QByteArray text(qint16 container, qint16 pallet, qint16 articoli) {
    QByteArray content;
    content += "Container...: " + QByteArray::number(container) + "\r\n";
    content += "Pallet......: " + QByteArray::number(pallet) + "\r\n";
    content += "Articoli....: " + QByteArray::number(articoli) + "\r\n";
    return content;
}

bool write(const QString& path, qint16 container, qint16 pallet, qint16 articoli, QString* error) {
    try {
        FileReplace::writeWhole(path, text(container, pallet, articoli));
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace DatabaseChoiceFile
