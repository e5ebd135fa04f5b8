#include "services/attachedfile.h"

#include "platform/jet/connection.h"
#include "services/apperror.h"

#include <QFileInfo>

namespace {

// Nothing attached under the name is nothing to detach.
void detach(jet::Connection& connection, const QString& schema) {
    try {
        connection.Execute(QStringLiteral("DETACH DATABASE ") + schema);
    } catch (...) {
    }
}

} // namespace

AttachedFile::AttachedFile(jet::Connection& connection, const QString& path, const QString& schema)
    : m_connection(connection), m_schema(schema) {
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("Il database \"") + path +
                       QStringLiteral("\" non è stato trovato."));
    // A file an earlier attachment could not give back (a transaction that
    // read it was still open) goes first, or the name would stay taken.
    detach(m_connection, m_schema);
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("''"));
    m_connection.Execute(QStringLiteral("ATTACH DATABASE '") + quoted + QStringLiteral("' AS ") +
                         m_schema);
}

AttachedFile::~AttachedFile() {
    if (m_connection.State() == jet::adStateOpen)
        detach(m_connection, m_schema);
}
