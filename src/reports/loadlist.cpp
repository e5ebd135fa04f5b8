/*
 * Builds the load list's query text over either the current result or one stored plan's boxes, the
 * grid columns that show its fields, and the print titles. Client mode drops the box sizes from
 * the query and gives the text columns more width instead.
 */
#include "reports/loadlist.h"

#include <QStringList>

namespace Reports {

QString loadListSql(bool clientMode, std::optional<long> planId) {
    const QString t = planId ? QStringLiteral("PC03_BOXES") : QStringLiteral("MG04_OPTIMIZED");
    const QString p = planId ? QStringLiteral("PC03_") : QStringLiteral("MG04_");
    // Qualifies every field: with a plan, "%1CONTCOUNT" becomes "PC03_BOXES.PC03_CONTCOUNT", and
    // without one it becomes "MG04_OPTIMIZED.MG04_CONTCOUNT".
    const QString c = t + u'.' + p;
    QStringList lines;
    lines << QStringLiteral("SELECT %1CONTCOUNT as NUMCONTAINER").arg(c)
          << QStringLiteral(", Min(%1ORDER) AS ORDINE").arg(c)
          << QStringLiteral(", %1BOXCOLOR as COLORE").arg(c)
          << QStringLiteral(", %1BOXCODE as CODICE").arg(c)
          << QStringLiteral(", Count(%1BOXID_MG02) AS QTA").arg(c);
    // The size fields are added here and to the GROUP BY below under the same test, since a
    // selected field outside an aggregate must also be grouped.
    if (!clientMode)
        lines << QStringLiteral(", %1ORIGLENGTH as LUNGHEZZA").arg(c)
              << QStringLiteral(", %1ORIGWIDTH as LARGHEZZA").arg(c)
              << QStringLiteral(", %1ORIGHEIGHT as ALTEZZA").arg(c);
    lines << QStringLiteral(", %1PZXPALLET as PZXPALLET").arg(c)
          << QStringLiteral(", %1CLIENTE_AN04 as CLIENTE").arg(c)
          << QStringLiteral(", %1CLI_RAGSOC as RAGSOC").arg(c)
          << QStringLiteral(", %1DESTIN as DESTINAZIONE").arg(c) << QStringLiteral("FROM ") + t;
    // Only a stored plan is narrowed to its own boxes; the current result is read whole.
    if (planId)
        lines << QStringLiteral("where PC03_ID_PC01 = ") + QString::number(*planId);
    lines << QStringLiteral("GROUP BY %1CONTCOUNT").arg(c) << QStringLiteral(", %1BOXCOLOR").arg(c)
          << QStringLiteral(", %1BOXCODE").arg(c);
    if (!clientMode)
        lines << QStringLiteral(", %1ORIGLENGTH").arg(c) << QStringLiteral(", %1ORIGWIDTH").arg(c)
              << QStringLiteral(", %1ORIGHEIGHT").arg(c);
    // Within a container, groups come in the order of their smallest ORDER value.
    lines << QStringLiteral(", %1PZXPALLET").arg(c) << QStringLiteral(", %1CLIENTE_AN04").arg(c)
          << QStringLiteral(", %1CLI_RAGSOC").arg(c) << QStringLiteral(", %1DESTIN").arg(c)
          << QStringLiteral("order by %1CONTCOUNT asc").arg(c)
          << QStringLiteral(", Min(%1ORDER) asc").arg(c);
    // Lines are joined with CRLF and end with one too.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// In client mode, with no size columns, the code, customer and name columns are wider and the
// quantity is headed "N.Pallet".
std::vector<ReportColumn> loadListColumns(bool clientMode) {
    using C = ReportColumn;
    if (clientMode)
        return {
            {"Container", "NUMCONTAINER", 60, C::Right},
            {"Colore", "COLORE", 70, C::Centre},
            {"Codice", "CODICE", 150, C::Left},
            {"N.Pallet", "QTA", 60, C::Right},
            {"Pz x Pallet", "PZXPALLET", 70, C::Right},
            {"Cliente", "CLIENTE", 120, C::Left},
            {"Ragione Sociale", "RAGSOC", 300, C::Left},
            {"Destinazione", "DESTINAZIONE", 200, C::Left},
            {"Fatto", "FATTO", 40, C::Left},
        };
    return {
        {"Container", "NUMCONTAINER", 60, C::Right},
        {"Colore", "COLORE", 70, C::Centre},
        {"Codice", "CODICE", 140, C::Left},
        {"Qta", "QTA", 30, C::Right},
        {"Lunghezza", "LUNGHEZZA", 70, C::Right},
        {"Larghezza", "LARGHEZZA", 70, C::Right},
        {"Altezza", "ALTEZZA", 70, C::Right},
        {"Pz x Pallet", "PZXPALLET", 70, C::Right},
        {"Cliente", "CLIENTE", 100, C::Left},
        {"Ragione Sociale", "RAGSOC", 200, C::Left},
        {"Destinazione", "DESTINAZIONE", 130, C::Left},
        {"Fatto", "FATTO", 40, C::Left},
    };
}

PrintGridSetup loadListSetup() {
    return {QStringLiteral("Lista di Carico"), QStringLiteral("Lista di Carico"), 30,
            PrintGridSetup::ColourCell};
}

} // namespace Reports
