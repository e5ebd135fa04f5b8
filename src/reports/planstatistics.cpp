/*
 * Builds the statistics query that joins stored plans, their containers and their boxes into one
 * line per plan, container and box code, filtered by the chosen dates. It then renumbers the
 * fetched lines' container numbers as trips per container name and day, and supplies the print
 * columns and titles. numberTrips relies on the query's order and needs lines that can be updated.
 */
#include "reports/planstatistics.h"

#include "platform/jet/recordset.h"
#include "services/bfunction.h"

#include <QStringList>

namespace Reports {

namespace {

// A null field reads as empty text, so two nulls compare equal when lines are told apart.
QString textOf(const jet::Field& field) {
    return bFunction::NVL(field, QString()).toString();
}

} // namespace

QString planStatisticsSql(const StatsDates& dates) {
    // Every plain field the query selects, as GROUP BY needs; the rounded ones are grouped on
    // their stored values.
    const QStringList grouped = {
        QStringLiteral("PC01_HEAD.PC01_ANNO"),
        QStringLiteral("PC01_HEAD.PC01_NUM"),
        QStringLiteral("PC01_HEAD.PC01_DATASPED"),
        QStringLiteral("PC02_CONTAINERS.PC02_CONTNAME"),
        QStringLiteral("PC02_CONTAINERS.PC02_CONTNUM"),
        QStringLiteral("PC02_CONTAINERS.PC02_PERCUSO"),
        QStringLiteral("PC02_CONTAINERS.PC02_COSTO"),
        QStringLiteral("PC02_CONTAINERS.PC02_ID"),
        QStringLiteral("PC03_BOXES.PC03_BOXCODE"),
        QStringLiteral("PC03_BOXES.PC03_PERCVOLUME"),
        QStringLiteral("PC03_BOXES.PC03_PERCUSO"),
        QStringLiteral("PC03_BOXES.PC03_INCIDENZA"),
        QStringLiteral("PC03_BOXES.PC03_PZXPALLET"),
        QStringLiteral("PC03_BOXES.PC03_INCPEZZO"),
        QStringLiteral("PC03_BOXES.PC03_CLIENTE_AN04"),
        QStringLiteral("PC03_BOXES.PC03_CLI_RAGSOC"),
    };
    // Per-box percentages are rounded and multiplied by the box count, giving the group's total:
    // 0.1234 rounds to 0.123, and times 4 boxes gives 0.492. The first join is parenthesised, the
    // form Jet needs for two joins.
    QStringList lines = {
        QStringLiteral("SELECT "),
        QStringLiteral("  PC01_HEAD.PC01_ANNO"),
        QStringLiteral(", PC01_HEAD.PC01_NUM"),
        QStringLiteral(", PC01_HEAD.PC01_DATASPED"),
        QStringLiteral(", PC02_CONTAINERS.PC02_CONTNAME"),
        QStringLiteral(", PC02_CONTAINERS.PC02_CONTNUM"),
        QStringLiteral(", round(PC02_CONTAINERS.PC02_PERCUSO,3) as PC02_PERCUSO"),
        QStringLiteral(", PC02_CONTAINERS.PC02_COSTO"),
        QStringLiteral(", PC02_CONTAINERS.PC02_ID"),
        QStringLiteral(", PC03_BOXES.PC03_BOXCODE"),
        QStringLiteral(", count(PC03_BOXES.PC03_BOXCODE) as NUMPALLET"),
        QStringLiteral(", round(PC03_BOXES.PC03_PERCVOLUME,3) * count(PC03_BOXES.PC03_BOXCODE) as "
                       "PC03_PERCVOLUME"),
        QStringLiteral(", round(PC03_BOXES.PC03_PERCUSO,3) * count(PC03_BOXES.PC03_BOXCODE) as "
                       "PC03_PERCUSO"),
        QStringLiteral(", round(PC03_BOXES.PC03_INCIDENZA,5) as PC03_INCIDENZA"),
        QStringLiteral(", PC03_BOXES.PC03_PZXPALLET"),
        QStringLiteral(", round(PC03_BOXES.PC03_INCPEZZO,5) as PC03_INCPEZZO"),
        QStringLiteral(", PC03_BOXES.PC03_CLIENTE_AN04"),
        QStringLiteral(", PC03_BOXES.PC03_CLI_RAGSOC"),
        QString(),
        QStringLiteral("FROM (PC01_HEAD "),
        QString(),
        QStringLiteral("INNER JOIN PC02_CONTAINERS "),
        QStringLiteral("ON PC01_HEAD.PC01_ID = PC02_CONTAINERS.PC02_ID_PC01) "),
        QString(),
        QStringLiteral("INNER JOIN PC03_BOXES "),
        QStringLiteral("ON PC02_CONTAINERS.PC02_ID = PC03_BOXES.PC03_ID_PC02"),
        QStringLiteral(" where 1 = 1"),
        dateConditions(dates) + QStringLiteral("  group by"),
    };
    // The first field follows "group by" after two spaces and later ones after ", ", giving "
    // PC01_HEAD.PC01_ANNO" and then ", PC01_HEAD.PC01_NUM".
    for (int i = 0; i < grouped.size(); ++i)
        lines << (i == 0 ? QStringLiteral("  ") : QStringLiteral(", ")) + grouped[i];
    // The lines of one container record stay together within a name and a
    // day, so that trip numbers and bands follow each container.
    lines << QStringLiteral("  order by") << QStringLiteral("  PC02_CONTAINERS.PC02_CONTNAME asc")
          << QStringLiteral(", PC01_HEAD.PC01_DATASPED asc")
          << QStringLiteral(", PC02_CONTAINERS.PC02_ID asc")
          << QStringLiteral(", PC03_BOXES.PC03_BOXCODE asc");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Walks the lines in query order. A new container name or day restarts at trip 1, and a new
// container record within them adds one. For example, names A, A, A on one day with ids 7, 7, 9
// get trips 1, 1, 2.
void numberTrips(jet::Recordset& lines) {
    // With no lines there is nothing to number, and the cursor is not moved.
    if (lines.BOF() && lines.EOF_())
        return;
    long trip = 0;
    QString lastName;
    QString lastDate;
    // Never compared on the first line, which the flag restarts at 1.
    QVariant lastId = 0;
    bool first = true;
    for (lines.MoveFirst(); !lines.EOF_(); lines.MoveNext()) {
        const QString name = textOf(lines.Fields(QStringLiteral("PC02_CONTNAME")));
        const QString date = textOf(lines.Fields(QStringLiteral("PC01_DATASPED")));
        const QVariant id = lines.Fields(QStringLiteral("PC02_ID")).Value();
        if (first || name != lastName || date != lastDate)
            trip = 1;
        else if (id != lastId)
            ++trip;
        // The fetched container number is replaced by the trip, and each line is stored back at
        // once.
        lines.Fields(QStringLiteral("PC02_CONTNUM")).setValue(qlonglong(trip));
        lines.Update();
        lastName = name;
        lastDate = date;
        lastId = id;
        first = false;
    }
    // Left at the first line for printing.
    lines.MoveFirst();
}

// The first four columns, for the ids, year and number, pass false in sixth place. The format
// strings show three decimals for percentages and five for incidences.
std::vector<ReportColumn> planStatisticsColumns() {
    using C = ReportColumn;
    return {
        {"ID", "PC01_ID", 35, C::Right, nullptr, false},
        {"ID", "PC02_ID", 35, C::Right, nullptr, false},
        {"Anno", "PC01_ANNO", 35, C::Right, nullptr, false},
        {"Num.", "PC01_NUM", 35, C::Right, nullptr, false},
        {"Data sped.", "PC01_DATASPED", 75, C::Centre},
        {"Container", "PC02_CONTNAME", 110, C::Left},
        {"N.x gg", "PC02_CONTNUM", 40, C::Right},
        {"% uso Cont.", "PC02_PERCUSO", 80, C::Right, "% 0.000"},
        {"€ Costo", "PC02_COSTO", 50, C::Right},
        {"Pallet", "PC03_BOXCODE", 120, C::Left},
        {"Qta", "NUMPALLET", 30, C::Right, "0"},
        {"% sul Volume", "PC03_PERCVOLUME", 85, C::Right, "% 0.000"},
        {"% sul Utiliz.", "PC03_PERCUSO", 75, C::Right, "% 0.000"},
        {"€ Incid. x Pallet", "PC03_INCIDENZA", 95, C::Right, "0.00000"},
        {"Pz x Pall.", "PC03_PZXPALLET", 55, C::Right, "0"},
        {"€ Incid. x Pezzo", "PC03_INCPEZZO", 95, C::Right, "0.00000"},
        {"Rag.Soc.Cliente", "PC03_CLI_RAGSOC", 160, C::Left},
    };
}

PrintGridSetup planStatisticsSetup() {
    return {QStringLiteral("Statistiche PdC"), QStringLiteral("Stampa Statistiche PdC"), 22,
            PrintGridSetup::RowBands};
}

} // namespace Reports
