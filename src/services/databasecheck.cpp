// Opening and table check of candidate database files.
#include "services/databasecheck.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"

#include <QFileInfo>

namespace DatabaseCheck {

QStringList tableNames(const QString& path) {
    // A missing file would make the layer refuse anyway; saying so is clearer.
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("File non trovato: ") + path);
    jet::Connection cn(cFunction().GetStringConnection(path));
    QStringList names;
    auto rst = cn.OpenSchema(jet::adSchemaTables);
    for (; rst && !rst->EOF_(); rst->MoveNext())
        if (rst->Fields(QStringLiteral("TABLE_TYPE")).Value().toString() == QLatin1String("TABLE"))
            names.append(rst->Fields(QStringLiteral("TABLE_NAME")).Value().toString());
    cn.Close();
    return names;
}

void requireTables(const QString& path, const QStringList& required) {
    const QStringList present = tableNames(path);
    QStringList missing;
    for (const QString& table : required)
        if (!present.contains(table, Qt::CaseInsensitive))
            missing.append(table);
    if (!missing.isEmpty())
        throw AppError(QStringLiteral("Il database non contiene le tabelle ") +
                       missing.join(QStringLiteral(", ")));
}

} // namespace DatabaseCheck
