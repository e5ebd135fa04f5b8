/*
 * Builds the container statistics query from the date filters. It then turns the query rows into a
 * new recordset of numbered data lines and subtotal lines, and it describes the printed columns
 * and the page setup. The first four selected columns are placeholders that the line builder
 * overwrites. It fills them from two grouped sum queries, keyed by plan and by container. Lines
 * are gathered as fixed arrays indexed by Column, then copied into a recordset with the same field
 * layout as the query.
 */
#include "reports/containerstatistics.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"

#include <QHash>
#include <QStringList>

#include <array>

namespace Reports {

namespace {

// The order must match kColumnNames. ColumnCount sizes both the name table and every Line.
enum Column {
    Riga,
    TotKm,
    TotValore,
    IncValore,
    PlanId,
    ContainerId,
    DataSped,
    ContName,
    ContNum,
    PercUso,
    Costo,
    KmTariffa,
    ColumnCount
};

// Each name sits at the position of its Column, because containerStatisticsLines looks the names
// up by that position.
const char* const kColumnNames[ColumnCount] = {"RIGA",          "TOT_KM_TER",    "TOT_VALORE",
                                               "INC_VALORE",    "PC01_ID",       "PC02_ID",
                                               "PC01_DATASPED", "PC02_CONTNAME", "PC02_CONTNUM",
                                               "PC02_PERCUSO",  "PC02_COSTO",    "PC02_KMTARIFFA"};

using Line = std::array<QVariant, ColumnCount>;

// Sums per key of one grouped query; a sum over Null values stays Null.
QHash<qlonglong, QVariant> sumsBy(jet::Connection& data, const QString& sql) {
    // The key is field 0 read as a number and the sum is field 1 as read, so a key whose values
    // are all Null maps to a Null variant.
    QHash<qlonglong, QVariant> sums;
    const std::shared_ptr<jet::Recordset> rs = data.Execute(sql);
    for (; !rs->EOF_(); rs->MoveNext())
        sums.insert(rs->Fields(0).Value().toLongLong(), rs->Fields(1).Value());
    return sums;
}

double orZero(const QVariant& value) {
    // Null and invalid both count as 0, so a missing sum adds nothing to the running totals.
    return value.isNull() || !value.isValid() ? 0.0 : value.toDouble();
}

QVariant costShare(const QVariant& cost, const QVariant& value) {
    const double total = orZero(value);
    // This is the cost as a percentage of the goods value: cost 150 on a value of 3000 gives 5. A
    // missing or zero value gives 0 instead of a division by zero.
    return total != 0 ? QVariant(orZero(cost) / total * 100) : QVariant(0.0);
}

} // namespace

QString subtotalCaption() {
    // The word is placed after 38 spaces, 45 characters in all.
    return QString(38, u' ') + QStringLiteral("Totale:");
}

QString containerStatisticsSql(const StatsDates& dates) {
    const QString conditions = dateConditions(dates);
    // The empty strings become blank lines once joined. "where 1 = 1" lets every filter line that
    // follows begin with "and".
    QStringList lines = {
        QStringLiteral("SELECT "),
        QStringLiteral("  0 as RIGA"),
        QStringLiteral(", 0.1 as TOT_KM_TER"),
        QStringLiteral(", 0.01 as TOT_VALORE"),
        QStringLiteral(", 0.001 as INC_VALORE"),
        QStringLiteral(", PC01_HEAD.PC01_ID"),
        QStringLiteral(", PC02_CONTAINERS.PC02_ID"),
        QStringLiteral(", PC01_HEAD.PC01_DATASPED"),
        QStringLiteral(", PC02_CONTAINERS.PC02_CONTNAME"),
        QStringLiteral(", PC02_CONTAINERS.PC02_CONTNUM"),
        QStringLiteral(", PC02_CONTAINERS.PC02_PERCUSO"),
        QStringLiteral(", PC02_CONTAINERS.PC02_COSTO"),
        QStringLiteral(", PC02_CONTAINERS.PC02_KMTARIFFA"),
        QString(),
        QStringLiteral("FROM PC01_HEAD "),
        QString(),
        QStringLiteral("INNER JOIN PC02_CONTAINERS "),
        QStringLiteral("ON PC01_HEAD.PC01_ID = PC02_CONTAINERS.PC02_ID_PC01 "),
        QString(),
        QStringLiteral(" where 1 = 1"),
    };
    // One line per condition, as the filters give them.
    for (const QString& condition : conditions.split(QStringLiteral(" and "), Qt::SkipEmptyParts))
        lines << QStringLiteral(" and ") + condition;
    lines << QStringLiteral("order by") << QStringLiteral("  PC02_CONTAINERS.PC02_CONTNAME asc")
          << QStringLiteral(", PC02_CONTAINERS.PC02_ID asc")
          << QStringLiteral(", PC01_HEAD.PC01_DATASPED asc");
    // Every line ends with CR LF, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::shared_ptr<jet::Recordset> containerStatisticsLines(jet::Recordset& rows,
                                                         jet::Connection& data) {
    // A negative index means the rows lack that column. The column then reads as invalid and is
    // never written to the output.
    int index[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        index[c] = rows.fieldIndex(QString::fromLatin1(kColumnNames[c]));

    // Each sum table is read once and then looked up per line, so there is no query per row.
    const QHash<qlonglong, QVariant> km =
        sumsBy(data, QStringLiteral("SELECT PC04_ID_PC01, Sum(PC04_KM_TER) AS TOT_KM_TER\r\n"
                                    "FROM PC04_ROUTES\r\nGROUP BY PC04_ID_PC01\r\n"));
    const QHash<qlonglong, QVariant> value =
        sumsBy(data, QStringLiteral("SELECT PC03_ID_PC02, Sum(PC03_VALORE) AS TOT_VALORE\r\n"
                                    "FROM PC03_BOXES\r\nGROUP BY PC03_ID_PC02\r\n"));

    std::vector<Line> lines;
    double runningKm = 0;
    double runningValue = 0;
    // A subtotal copies cost and tariff kilometres from the group's last data line and takes the
    // running sums, which it then resets. Its cost share is therefore the last line's cost over
    // the group's total value.
    auto closeGroup = [&](long riga, const Line& last) {
        Line total;
        total[Riga] = qlonglong(riga);
        total[PlanId] = 0;
        total[ContainerId] = 0;
        total[ContName] = subtotalCaption();
        total[Costo] = last[Costo];
        total[KmTariffa] = last[KmTariffa];
        total[TotKm] = runningKm;
        total[TotValore] = runningValue;
        total[IncValore] = costShare(total[Costo], total[TotValore]);
        runningKm = runningValue = 0;
        lines.push_back(total);
    };

    long counter = 0;
    QString lastName;
    QString lastDate;
    for (; !rows.EOF_(); rows.MoveNext()) {
        Line line;
        for (int c = 0; c < ColumnCount; ++c)
            line[c] = index[c] >= 0 ? rows.fieldValue(index[c]) : QVariant();
        // Data lines are numbered 10, 20, 30 and so on, and a subtotal gets a number between them.
        // Rows A, A, B give 10, 20, subtotal 25, 30, and a final subtotal 35.
        counter += 10;
        const QString name = bFunction::NVL(line[ContName], QString()).toString();
        const QString date = bFunction::NVL(line[DataSped], QString()).toString();
        // The first row has no group before it. lines.back() is still the previous data line,
        // because the current line has not been pushed yet.
        if (counter > 10 && (date != lastDate || name != lastName))
            closeGroup(counter - 5, lines.back());
        lastName = name;
        lastDate = date;

        line[Riga] = qlonglong(counter);
        // A plan or container with no sum gives an invalid variant. It adds 0 to the totals and is
        // not written to the output.
        line[TotKm] = km.value(line[PlanId].toLongLong());
        line[TotValore] = value.value(line[ContainerId].toLongLong());
        line[IncValore] = costShare(line[Costo], line[TotValore]);
        runningKm += orZero(line[TotKm]);
        runningValue += orZero(line[TotValore]);
        lines.push_back(line);
    }
    // The counter is above 0 only when some row was read. Empty input gives no subtotal and an
    // empty recordset.
    if (counter > 0)
        closeGroup(counter + 5, lines.back());

    auto out = std::make_shared<jet::Recordset>();
    const std::vector<jet::FieldInfo>& infos = rows.fieldInfos();
    // The output copies the input's field definitions in order, which keeps the positions in
    // index[] valid for writing.
    for (const jet::FieldInfo& info : infos)
        out->Fields().Append(info.name, info.type, info.definedSize, info.attributes);
    out->Open();
    for (const Line& line : lines) {
        out->AddNew();
        for (int c = 0; c < ColumnCount; ++c)
            if (index[c] >= 0 && !line[c].isNull() && line[c].isValid())
                out->setFieldValue(index[c], line[c]);
        out->Update();
    }
    // Only a recordset with rows is moved to its first row. An empty one is returned just as it
    // was opened.
    if (!lines.empty())
        out->MoveFirst();
    return out;
}

std::vector<ReportColumn> containerStatisticsColumns() {
    using C = ReportColumn;
    // The columns are in printed order, not in query order. The "% 0.000" formats show costShare's
    // 0 to 100 values.
    return {
        {"Riga", "RIGA", 50, C::Right, nullptr, false},
        {"ID", "PC01_ID", 35, C::Right, nullptr, false},
        {"ID", "PC02_ID", 35, C::Right, nullptr, false},
        {"Data spedizione", "PC01_DATASPED", 120, C::Centre},
        {"Container", "PC02_CONTNAME", 200, C::Left},
        {"Num.", "PC02_CONTNUM", 40, C::Right},
        {"% Sfruttamento", "PC02_PERCUSO", 120, C::Right, "% 0.000"},
        {"Km fatti", "TOT_KM_TER", 80, C::Right, "0.0"},
        {"Km in tariffa", "PC02_KMTARIFFA", 80, C::Right, "0.0"},
        {"€ Costo", "PC02_COSTO", 80, C::Right, "#,###,##0.00 €"},
        {"% inc. val. trasp.", "INC_VALORE", 120, C::Right, "% 0.000"},
        {"Val. tot. merce", "TOT_VALORE", 120, C::Right, "#,###,##0.00 €"},
    };
}

PrintGridSetup containerStatisticsSetup() {
    return {QStringLiteral("Statistiche Container"), QStringLiteral("Stampa Statistiche PdC"), 22,
            PrintGridSetup::RowBands};
}

} // namespace Reports
