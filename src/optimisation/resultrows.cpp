/*
 * Writes an engine run's result into the work database: container rows on MG07_OPTIM_CONT and box
 * rows on MG04_OPTIMIZED, then the figures derived from them. The constructor copies into memory
 * what the rows need: the container types, the offered pallets from the snapshot, and only those
 * customers and destinations the pallets name. addContainers and addBoxes then walk the engine's
 * recordsets and save one row per record, taking the extra fields from those copies.
 * computeFigures runs SQL over the saved box rows to fill each container row's totals, then writes
 * each box's shares through joins. detailFilter narrows the box rows to one container row.
 */
#include "optimisation/resultrows.h"

#include "optimisation/masterlookup.h"
#include "optimisation/warehousesnapshot.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/textlength.h"
#include "services/bfunction.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

// Texts are cut to a column's size as the column counts characters: one
// beyond the first 65,536 is one, never cut in two.
namespace TextLength = jet::TextLength;

// A null field reads as `fallback`, so number() sees 0 and text() sees an empty string.
QVariant value(jet::Recordset& rs, const char* field, const QVariant& fallback) {
    return bFunction::NVL(rs.Fields(QString::fromLatin1(field)), fallback);
}

double number(jet::Recordset& rs, const char* field) {
    return value(rs, field, 0).toDouble();
}

QString text(jet::Recordset& rs, const char* field) {
    return value(rs, field, QString()).toString();
}

// Writes into the record being added or edited; the value is kept only by the Update that follows.
void set(jet::Recordset& rs, const char* field, const QVariant& v) {
    rs.Fields(QString::fromLatin1(field)).setValue(v);
}

// Reads from a row copied into memory by readTable or the constructor; a null value reads as
// `fallback`.
QVariant get(const ResultRows::Row& row, const char* field, const QVariant& fallback) {
    return bFunction::NVL(row.value(QString::fromLatin1(field)), fallback);
}

// The key of a number column as the run compares ids: its plain digits.
QString idKey(const QVariant& id) {
    // Reduces the id to its whole number as text, so 12 stored as a number and "12" stored as text
    // give the same key, and a null id gives "0".
    return QString::number(bFunction::NVL(id, 0).toLongLong());
}

// Reads every row of `source` (through a clone, so the window's grids do not
// move) into a table keyed by `keyOf`.
QHash<QString, ResultRows::Row> readTable(jet::Recordset* source, const QStringList& fields,
                                          const std::function<QString(const QVariant&)>& keyOf,
                                          const char* keyField) {
    // A null source gives an empty table, so later look-ups simply find nothing.
    QHash<QString, ResultRows::Row> table;
    if (!source)
        return table;
    // The filter is cleared on the clone, so the rows are read whole even while the window's grid
    // shows only some of them.
    auto clone = source->Clone();
    clone->setFilter(QString());
    // An empty recordset returns here before MoveFirst is called on it.
    if (clone->BOF() && clone->EOF_())
        return table;
    for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext()) {
        const QString key = keyOf(clone->Fields(QString::fromLatin1(keyField)).Value());
        if (table.contains(key))
            continue; // the first row found, as a filter finds it
        ResultRows::Row row;
        for (const QString& field : fields)
            row.insert(field, clone->Fields(field).Value());
        table.insert(key, row);
    }
    return table;
}

// Rounds half to even: 2.5 becomes 2 and 3.5 becomes 4.
qint32 roundToLong(double value) {
    return static_cast<qint32>(jet::SqlFunctions::roundHalfEven(value, 0));
}

// Each part becomes a line ending in CRLF, the last one included; an empty part becomes a blank
// line.
QString lines(const QStringList& parts) {
    return parts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A query that returns no row gives 0, and so does a null sum.
double aggregate(jet::Connection& work, const QString& sql) {
    auto rs = work.Execute(sql);
    if (rs->BOF() && rs->EOF_())
        return 0;
    return bFunction::NVL(rs->Fields(0), 0).toDouble();
}

} // namespace

// m_names is set in the initialiser list because the pallet loop below reads it.
ResultRows::ResultRows(const Sources& sources, const WarehouseSnapshot& pallets,
                       ExchangeDatabase::BoxNames names)
    : m_names(names) {
    // Only these columns are kept, keyed by idKey of MG01_ID; addContainers and addBoxes find a
    // placement's container type through that key.
    m_containers = readTable(sources.containers,
                             {QStringLiteral("MG01_MAXWEIGHT"), QStringLiteral("MG01_LATOCARICO"),
                              QStringLiteral("MG01_LATOINIZIO"), QStringLiteral("MG01_COSTO"),
                              QStringLiteral("MG01_KMTARIFFA"), QStringLiteral("MG01_LENGTH"),
                              QStringLiteral("MG01_WIDTH"), QStringLiteral("MG01_HIEGHT")},
                             idKey, "MG01_ID");
    // A column the pallet table no longer had is not in the rows: its
    // values read as empty.
    const QStringList& columns = pallets.columns();
    // Collects the distinct non-empty codes, so the master tables are searched only for codes a
    // pallet names.
    QSet<QString> customers, destinations;
    for (const QVariantList& values : pallets.rows()) {
        Row row;
        // Relies on each row of the snapshot listing its values in the order of columns().
        for (int c = 0; c < columns.size(); ++c)
            row.insert(columns[c], values[c]);
        // A repeated MG02_ID replaces the earlier row in this table. m_idsByPlace, by contrast,
        // keeps every place.
        m_pallets.insert(idKey(values[pallets.idColumn()]), row);
        // In place naming, the engine's box n is the nth pallet offered, so the ids are kept in
        // offer order.
        if (m_names == ExchangeDatabase::BoxNames::ByPlace)
            m_idsByPlace.push_back(values[pallets.idColumn()]);
        // An empty code is never looked up.
        for (const auto& [column, codes] : {std::pair{"MG02_CLIENTE_AN04", &customers},
                                            std::pair{"MG02_DESTIN_AN01", &destinations}})
            if (const QString code = MasterLookup::codeKey(row.value(QString::fromLatin1(column)));
                !code.isEmpty())
                codes->insert(code);
    }
    // Customer names are looked up by code, for the company-name column.
    m_customers = MasterLookup::rowsByCode(sources.customers, QStringLiteral("AN04_CLIENTI"),
                                           QStringLiteral("AN04_CODICE"),
                                           {QStringLiteral("AN04_RAGSOC")}, customers);
    // Destination coordinates are looked up by code, for the latitude and longitude columns.
    m_destinations = MasterLookup::rowsByCode(
        sources.destinations, QStringLiteral("AN01_DESTINATIONS"), QStringLiteral("AN01_CODE"),
        {QStringLiteral("AN01_LATITUDE"), QStringLiteral("AN01_LONGITUDE")}, destinations);
}

// With id naming, BoxID is already the MG02_ID. With place naming, it is a 1-based position: BoxID
// 3 gives the MG02_ID of the third pallet offered. A BoxID of 0, a negative one, or one beyond the
// offer throws.
QVariant ResultRows::palletOf(const QVariant& boxId) const {
    const qint64 named = bFunction::NVL(boxId, 0).toLongLong();
    if (m_names == ExchangeDatabase::BoxNames::ById)
        return named;
    if (named < 1 || named > qint64(m_idsByPlace.size()))
        throw std::runtime_error("A placement names a box the offer did not hold.");
    return bFunction::NVL(m_idsByPlace[size_t(named - 1)], 0).toLongLong();
}

// Nothing is written when the engine used no container. Each row is saved by Update before the
// next one is read.
bool ResultRows::addContainers(jet::Recordset& used, jet::Recordset& result, double runNumber) {
    if (used.BOF() && used.EOF_())
        return false;
    for (used.MoveFirst(); !used.EOF_(); used.MoveNext()) {
        // The figure columns start at 0 here; computeFigures fills them once every box row has
        // been saved.
        result.AddNew();
        set(result, "MG07_COUNTER", runNumber);
        set(result, "MG07_CONTID_MG01", number(used, "ContainerID"));
        set(result, "MG07_CONTNAME", TextLength::left(text(used, "ContainerName"), 50));
        set(result, "MG07_CONTNUM", number(used, "ContainerNum"));
        set(result, "MG07_CONTCOUNT", number(used, "ContainerCount"));
        set(result, "MG07_WIDTH", number(used, "Width"));
        set(result, "MG07_LENGTH", number(used, "Length"));
        set(result, "MG07_HIEGHT", number(used, "Height"));
        const auto container =
            m_containers.constFind(idKey(used.Fields(QStringLiteral("ContainerID")).Value()));
        // A placement whose container type is missing from the copy stops the run, because the
        // weight, sides and cost could not be filled in.
        if (container == m_containers.constEnd())
            throw std::runtime_error("The container type of a placement is no longer in the "
                                     "container table.");
        set(result, "MG07_MAXWEIGHT", get(*container, "MG01_MAXWEIGHT", 0));
        set(result, "MG07_LATOCARICO", get(*container, "MG01_LATOCARICO", 0));
        set(result, "MG07_LATOINIZIO", get(*container, "MG01_LATOINIZIO", 0));
        set(result, "MG07_COSTO", get(*container, "MG01_COSTO", 0));
        set(result, "MG07_KMTARIFFA", get(*container, "MG01_KMTARIFFA", 0));
        set(result, "MG07_PERCUSO", 0);
        set(result, "MG07_PESOUTILIZZATO", 0);
        set(result, "MG07_METRICUBI", 0);
        result.Update();
    }
    // Leaves `result` on its first row.
    result.MoveFirst();
    return true;
}

void ResultRows::addBoxes(jet::Recordset& placements, jet::Recordset& result,
                          const std::function<void(int percent)>& progress) {
    if (placements.BOF() && placements.EOF_())
        return;
    // `total` is the divisor for the progress share.
    const long total = placements.RecordCount();
    long counter = 0;
    // lastZ and lastX start at -1, so the first placement opens step 1 on each axis unless its
    // position is exactly -1.
    qint32 stepY = 0, stepX = 0, lastZ = -1, lastX = -1;
    for (placements.MoveFirst(); !placements.EOF_(); placements.MoveNext()) {
        ++counter;
        // Reported before the row is written: with 3 placements, the listener hears 33, 66 and
        // then 100.
        progress(static_cast<int>(std::floor(100.0 / double(total) * double(counter))));

        result.AddNew();
        set(result, "MG04_COUNTER", 0);
        set(result, "MG04_ORDER", number(placements, "ID"));
        // A bad BoxID throws here, before any pallet data is copied into the new row.
        const QVariant palletId = palletOf(placements.Fields(QStringLiteral("BoxID")).Value());
        set(result, "MG04_BOXID_MG02", palletId);
        set(result, "MG04_BOXCODE", TextLength::left(text(placements, "BoxName"), 25));
        const double posX = number(placements, "PosX");
        const double posY = number(placements, "PosY");
        const double posZ = number(placements, "PosZ");
        set(result, "MG04_POSX", posX);
        set(result, "MG04_POSZ", posZ);
        set(result, "MG04_POSY", posY);
        const double width = number(placements, "Width");
        const double length = number(placements, "Length");
        const double height = number(placements, "Height");
        set(result, "MG04_WIDTH", width);
        set(result, "MG04_LENGTH", length);
        set(result, "MG04_HEIGHT", height);
        set(result, "MG04_BOXCOLOR", number(placements, "BoxColor"));
        set(result, "MG04_CONTID_MG01", number(placements, "ContainerID"));
        set(result, "MG04_CONTNAME", TextLength::left(text(placements, "ContainerName"), 50));
        set(result, "MG04_CONTNUM", number(placements, "ContainerNum"));
        set(result, "MG04_CONTCOUNT", number(placements, "ContainerCount"));
        set(result, "MG04_WEIGHT", number(placements, "Weight"));

        // Share of the container's inner volume, with the height as placed:
        // a pallet nothing may stand on counts with the height reserved.
        const auto container =
            m_containers.constFind(idKey(placements.Fields(QStringLiteral("ContainerID")).Value()));
        if (container == m_containers.constEnd())
            throw std::runtime_error("The container type of a placement is no longer in the "
                                     "container table.");
        // The inner volume is the container type's length × width × height; a zero product throws
        // rather than dividing by zero.
        const double containerVolume = get(*container, "MG01_LENGTH", 0).toDouble() *
                                       get(*container, "MG01_WIDTH", 0).toDouble() *
                                       get(*container, "MG01_HIEGHT", 0).toDouble();
        if (containerVolume == 0)
            throw std::domain_error("Division by zero: a used container has no inner volume.");
        set(result, "MG04_PERCVOLUME",
            jet::SqlFunctions::roundHalfEven(100.0 / containerVolume * (length * width * height),
                                             5));

        // A pallet the snapshot lacks is read through an empty row instead of failing, so each
        // copied field gets its fallback.
        const auto pallet = m_pallets.constFind(idKey(palletId));
        const Row none;
        const Row& p = pallet != m_pallets.constEnd() ? *pallet : none;
        // A null stackable flag counts as stackable; only an explicit false replaces the placed
        // height with the pallet's own height.
        if (pallet != m_pallets.constEnd() && !get(p, "MG02_IMPILABILE", true).toBool())
            set(result, "MG04_HEIGHT", get(p, "MG02_HEIGHT", 0));

        const QString destination = get(p, "MG02_DESTIN_AN01", QString()).toString();
        set(result, "MG04_DESTIN", TextLength::left(destination, 15));
        const QString customer = get(p, "MG02_CLIENTE_AN04", QString()).toString();
        // m_customerLookedUp turns true as soon as any box names a customer, even when that code
        // has no master row.
        if (!customer.isEmpty()) {
            m_customerLookedUp = true;
            set(result, "MG04_CLIENTE_AN04", TextLength::left(customer, 25));
            // The code is case folded before the look-up, as the table's keys are, so "ab1" finds
            // a row keyed from "AB1".
            const auto found = m_customers.constFind(customer.toCaseFolded());
            if (found != m_customers.constEnd())
                set(result, "MG04_CLI_RAGSOC",
                    TextLength::left(get(*found, "AN04_RAGSOC", QString()).toString(), 255));
        }
        set(result, "MG04_PZXPALLET", get(p, "MG02_PZXPALLET", 0));
        set(result, "MG04_ORIGNAME",
            TextLength::left(get(p, "MG02_NAME", QString()).toString(), 50));
        set(result, "MG04_ORIGLENGTH", get(p, "MG02_LENGTH", 0));
        set(result, "MG04_ORIGWIDTH", get(p, "MG02_WIDTH", 0));
        set(result, "MG04_ORIGHEIGHT", get(p, "MG02_HEIGHT", 0));
        set(result, "MG04_VALORE", get(p, "MG02_VALORE", 0));

        // Coordinates stay 0 when the pallet names no destination or the code is not found.
        double latitude = 0, longitude = 0;
        if (!destination.isEmpty()) {
            const auto found = m_destinations.constFind(destination.toCaseFolded());
            if (found != m_destinations.constEnd()) {
                latitude = get(*found, "AN01_LATITUDE", 0).toDouble();
                longitude = get(*found, "AN01_LONGITUDE", 0).toDouble();
            }
        }
        set(result, "MG04_LATITUDE", latitude);
        set(result, "MG04_LONGITUDE", longitude);

        // Loading steps: a new step wherever the front along the length (Z)
        // or across the width (X) moves; counted over the whole result.
        if (posZ != double(lastZ)) {
            // The comparison uses the raw position but stores it rounded. For example, Z positions
            // 0, 0 and 1200 give steps 1, 1 and 2.
            lastZ = roundToLong(posZ);
            ++stepY;
        }
        if (posX != double(lastX)) {
            lastX = roundToLong(posX);
            ++stepX;
        }
        set(result, "MG04_STEPVIEWY", stepY);
        set(result, "MG04_STEPVIEWX", stepX);
        result.Update();
    }
}

// Reads back, through `work`, the box rows addBoxes saved, so it must run after them.
void ResultRows::computeFigures(jet::Connection& work, jet::Recordset& containers) {
    // Sort and filter are cleared so every container row is visited.
    containers.setSort(QString());
    containers.setFilter(QString());
    if (!(containers.BOF() && containers.EOF_())) {
        // The where clause fixes all three grouped columns, so each query returns at most one row.
        const QString group =
            QStringLiteral("group by MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT");
        for (containers.MoveFirst(); !containers.EOF_(); containers.MoveNext()) {
            // The values are read as text and placed straight into the SQL.
            const QString id = text(containers, "MG07_CONTID_MG01");
            const QString num = text(containers, "MG07_CONTNUM");
            const QString count = text(containers, "MG07_CONTCOUNT");
            set(containers, "MG07_PERCUSO",
                aggregate(work, lines({QStringLiteral("select SUM(MG04_PERCVOLUME) AS INCID"),
                                       QStringLiteral("from MG04_OPTIMIZED"),
                                       QStringLiteral("where MG04_CONTID_MG01 = ") + id,
                                       QStringLiteral("and MG04_CONTNUM = ") + num,
                                       QStringLiteral("and MG04_CONTCOUNT = ") + count, group})));
            // Each figure is saved at once, before the next query runs.
            containers.Update();
            // The original dimensions' product divided by 10^9, rounded to 3 decimals: one 1200 ×
            // 800 × 1000 box gives 0.96.
            const double cubic = aggregate(
                work, lines({QStringLiteral("select sum((MG04_ORIGLENGTH * MG04_ORIGWIDTH * "
                                            "MG04_ORIGHEIGHT) / 1000000000) as METRICUBI"),
                             QStringLiteral("from MG04_OPTIMIZED"),
                             QStringLiteral("where MG04_CONTID_MG01 = ") + id,
                             QStringLiteral("and MG04_CONTNUM = ") + num,
                             QStringLiteral("and MG04_CONTCOUNT = ") + count, group}));
            set(containers, "MG07_METRICUBI", jet::SqlFunctions::roundHalfEven(cubic, 3));
            containers.Update();
            set(containers, "MG07_PESOUTILIZZATO",
                aggregate(work,
                          lines({QStringLiteral("select sum(MG04_WEIGHT) as TOT_PESO"),
                                 QStringLiteral("from MG04_OPTIMIZED"),
                                 QStringLiteral("where MG04_OPTIMIZED.MG04_CONTID_MG01 = ") + id,
                                 QStringLiteral("and MG04_OPTIMIZED.MG04_CONTNUM = ") + num,
                                 QStringLiteral("and MG04_OPTIMIZED.MG04_CONTCOUNT = ") + count,
                                 group})));
            containers.Update();
        }
        // Leaves `containers` on its first row again.
        containers.MoveFirst();
    }

    // The three statements run in this order because each one reads the column the one before it
    // wrote. For example, a box with a volume share of 12.5 in a container whose used share is 50
    // gets 25. With a container cost of 2000, that gives an incidence of 500. With 20 pieces per
    // pallet, the per-piece share is 25; with null or 0 pieces the divisor is 1, giving 500.
    for (const char* setLine :
         {"SET MG04_PERCUSO = 100 / MG07_PERCUSO * MG04_PERCVOLUME",
          "SET MG04_INCIDENZA = MG07_COSTO / 100 * MG04_PERCUSO",
          "SET MG04_INCPEZZO = MG04_INCIDENZA / iif(iif(isnull(MG04_PZXPALLET),0,MG04_PZXPALLET) "
          "= 0, 1, MG04_PZXPALLET)"})
        work.Execute(lines({QStringLiteral("UPDATE MG04_OPTIMIZED "), QString(),
                            QStringLiteral("inner join MG07_OPTIM_CONT "),
                            QStringLiteral("on MG04_OPTIMIZED.MG04_CONTID_MG01 = "
                                           "MG07_OPTIM_CONT.MG07_CONTID_MG01"),
                            QStringLiteral("and MG04_OPTIMIZED.MG04_CONTNUM = "
                                           "MG07_OPTIM_CONT.MG07_CONTNUM"),
                            QString(), QString::fromUtf8(setLine)}));
}

// The three values are inserted as plain text with a leading space, giving for example "
// MG04_CONTID_MG01 = 3 and MG04_CONTNUM = 1 and MG04_CONTCOUNT = 2".
QString ResultRows::detailFilter(jet::Recordset& containers) {
    const auto plain = [&](const char* field) {
        return containers.Fields(QString::fromLatin1(field)).Value().toString();
    };
    return QStringLiteral(" MG04_CONTID_MG01 = ") + plain("MG07_CONTID_MG01") +
           QStringLiteral(" and MG04_CONTNUM = ") + plain("MG07_CONTNUM") +
           QStringLiteral(" and MG04_CONTCOUNT = ") + plain("MG07_CONTCOUNT");
}
