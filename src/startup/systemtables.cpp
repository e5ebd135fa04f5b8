#include "startup/systemtables.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"

namespace SystemTables {

QStringList dataDatabase() {
    return {QStringLiteral("AN00_COUNTRIES"),    QStringLiteral("AN01_DESTINATIONS"),
            QStringLiteral("AN03_COLORDEFAULT"), QStringLiteral("AN04_CLIENTI"),
            QStringLiteral("AN05_AZIENDE"),      QStringLiteral("CT01_CONTATORI"),
            QStringLiteral("MG00_ROTATIONS"),    QStringLiteral("MG01_CONTAINERS"),
            QStringLiteral("MG02_BOXES"),        QStringLiteral("MG03_GOODS"),
            QStringLiteral("MG05_OPENSIDES"),    QStringLiteral("MG06_INTISIDE"),
            QStringLiteral("PC01_HEAD"),         QStringLiteral("PC02_CONTAINERS"),
            QStringLiteral("PC03_BOXES"),        QStringLiteral("PC04_ROUTES")};
}

QStringList workDatabase() {
    return {QStringLiteral("MG02_BOXES"), QStringLiteral("MG04_OPTIMIZED"),
            QStringLiteral("MG07_OPTIM_CONT"), QStringLiteral("MG08_TMPROUTE")};
}

QStringList database3D() {
    return {QStringLiteral("MG04_OPTIMIZED"), QStringLiteral("MG07_OPTIM_CONT"),
            QStringLiteral("MG08_TMPROUTE")};
}

void require(jet::Connection& cn, const QStringList& required) {
    QStringList present;
    auto rst = cn.OpenSchema(jet::adSchemaTables);
    for (; rst && !rst->EOF_(); rst->MoveNext())
        if (rst->Fields(QStringLiteral("TABLE_TYPE")).Value().toString() == QLatin1String("TABLE"))
            present.append(rst->Fields(QStringLiteral("TABLE_NAME")).Value().toString());
    QStringList missing;
    for (const QString& table : required)
        if (!present.contains(table, Qt::CaseInsensitive))
            missing.append(table);
    if (missing.isEmpty())
        return;
    throw AppError(
        QStringLiteral("Il database \"") + cn.DataSource() +
        (missing.size() == required.size()
             ? QStringLiteral("\" non contiene le tabelle del programma (è vuoto o non "
                              "è un database del programma)")
             : QStringLiteral("\" non contiene le tabelle ") + missing.join(QStringLiteral(", "))));
}

} // namespace SystemTables
