/*
 * Fills the engine's exchange tables before a run and reads the engine's placements back after it.
 * The functions share no state: they meet only through the exchange tables and the recordsets the
 * caller passes in. writeBoxes hands back an Offer whose recorded positions keepNotStackable uses
 * later on the same recordset, so that recordset's filter and sort must not change in between. The
 * helpers read a field with a fallback for a missing value, and open a whole table for appending
 * rows.
 */
#include "optimisation/exchangedatabase.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/transaction.h"
#include "services/bfunction.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

QVariant value(jet::Recordset& rs, const char* field, const QVariant& fallback) {
    return bFunction::NVL(rs.Fields(QString::fromLatin1(field)), fallback);
}

// A dimension or quantity with no value is written as 0.
double number(jet::Recordset& rs, const char* field) {
    return value(rs, field, 0).toDouble();
}

void set(jet::Recordset& rs, const char* field, const QVariant& v) {
    rs.Fields(QString::fromLatin1(field)).setValue(v);
}

// Ten times a route order, rounded as the counters store it; an order that
// does not fit the 16-bit counters stops the run.
qint16 tenfold(double order) {
    // Half-way values go to the even neighbour: an order of 2.25 gives 22, and 2.75 gives 28.
    const double rounded = jet::SqlFunctions::roundHalfEven(10.0 * order, 0);
    // The negated test also rejects NaN, since every comparison with NaN is false. An order of
    // 3276.8 gives 32768, which is past the limit and throws.
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        throw std::overflow_error("Overflow: route order " + std::to_string(order));
    return static_cast<qint16>(rounded);
}

void moveFirst(jet::Recordset& rs) {
    // With no rows, BOF and EOF are both true and MoveFirst would fail.
    if (!(rs.BOF() && rs.EOF_()))
        rs.MoveFirst();
}

std::shared_ptr<jet::Recordset> openForWriting(jet::Connection& boxData, const char* table) {
    auto rs = std::make_shared<jet::Recordset>();
    rs->Open(QStringLiteral(" select * from [") + QLatin1String(table) + QLatin1Char(']'), boxData);
    return rs;
}

QString lines(const QStringList& parts, bool trailingBreak) {
    // The parts {"a", "", "b"} give "a\r\n\r\nb", so an empty part becomes a blank line.
    QString text = parts.join(QStringLiteral("\r\n"));
    return trailingBreak ? text + QStringLiteral("\r\n") : text;
}

} // namespace

namespace ExchangeDatabase {

void empty(jet::Connection& boxData) {
    jet::InTransaction(boxData, [&] {
        boxData.Execute(QStringLiteral("DELETE * FROM [ContainerTable]"));
        boxData.Execute(QStringLiteral("DELETE * FROM [BoxDataTable]"));
        boxData.Execute(QStringLiteral("DELETE * FROM [LoadTable]"));
    });
}

double lowestAvailableHeight(jet::Connection& containers) {
    auto rs = containers.Execute(
        QStringLiteral(" select top 1 MG01_HIEGHT from [MG01_CONTAINERS] where MG01_DISPONIBILE "
                       "= true order by MG01_HIEGHT asc"));
    // Also 0 when the lowest height has no value.
    if (rs->BOF() && rs->EOF_())
        return 0;
    return bFunction::NVL(rs->Fields(0), 0).toDouble();
}

void writeContainers(jet::Connection& boxData, jet::Recordset& containers) {
    auto table = openForWriting(boxData, "ContainerTable");
    // The filter is cleared again at the end, so the caller's clone shows every container once
    // more. An exception thrown on the way leaves it filtered.
    containers.setFilter(QStringLiteral(" MG01_DISPONIBILE = True "));
    if (!(containers.BOF() && containers.EOF_()))
        containers.MoveFirst();
    const QString yes = QStringLiteral("Yes");
    for (; !containers.EOF_(); containers.MoveNext()) {
        table->AddNew();
        set(*table, "ID", value(containers, "MG01_ID", 0));
        set(*table, "ContainerName", value(containers, "MG01_NAME", QString()));
        set(*table, "Width", number(containers, "MG01_WIDTH"));
        set(*table, "Length", number(containers, "MG01_LENGTH"));
        set(*table, "Height", number(containers, "MG01_HIEGHT"));
        set(*table, "Quantity", number(containers, "MG01_QTA"));
        set(*table, "Weight", yes);
        set(*table, "MaxWeight", number(containers, "MG01_MAXWEIGHT"));
        set(*table, "Direction", yes);
        set(*table, "BoxOrder", yes);
        // Two flags are packed into one number: loading side counts 2 and starting side counts 1.
        // Both set gives 3; only the starting side gives 1.
        const int side = number(containers, "MG01_LATOCARICO") != 0 ? 2 : 0;
        const int start = number(containers, "MG01_LATOINIZIO") != 0 ? 1 : 0;
        set(*table, "LoadPriority", side + start);
        set(*table, "Price", number(containers, "MG01_COSTO"));
        table->Update();
    }
    containers.setFilter(QString());
    table->Close();
}

Offer writeBoxes(jet::Connection& boxData, jet::Recordset& pallets, double lowestHeight,
                 const std::function<void(int percent)>& progress) {
    auto table = openForWriting(boxData, "BoxDataTable");

    // Route mode: the first rank is ten times the highest route order.
    std::optional<double> highestOrder;
    Offer offer;
    // The first pass reads every row in its current order, before any sort is applied.
    for (moveFirst(pallets); !pallets.EOF_(); pallets.MoveNext()) {
        const double order = number(pallets, "MG02_ORDER");
        // Orders of 0 or below never start a route. For orders 0, 2 and 3.5, the highest is 3.5
        // and the starting rank is 35.
        if (order > 0 && (!highestOrder || order > *highestOrder))
            highestOrder = order;
        // One id outside 32 bits is enough to switch the whole offer to naming by place.
        if (!std::in_range<qint32>(value(pallets, "MG02_ID", 0).toLongLong()))
            offer.names = BoxNames::ByPlace;
    }
    const bool routeMode = highestOrder.has_value();
    qint16 rank = routeMode ? tenfold(*highestOrder) : 0;

    qint16 previousOrder = 0;
    if (routeMode) {
        pallets.setSort(QStringLiteral(" MG02_ORDER asc"));
        if (!(pallets.BOF() && pallets.EOF_())) {
            pallets.MoveFirst();
            // Priming with the first row's order keeps the first group at the starting rank
            // without a decrement.
            previousOrder = tenfold(number(pallets, "MG02_ORDER"));
        }
    } else if (!pallets.Sort().isEmpty()) {
        // Sorting again goes over every row of the warehouse: done only
        // when it changes the order.
        pallets.setSort(QString());
    }

    moveFirst(pallets);
    const long total = pallets.RecordCount();
    long counter = 0;
    // With no rows the loop never runs, so the division by a zero total never happens.
    for (; !pallets.EOF_(); pallets.MoveNext()) {
        ++counter;
        // With 4 rows the calls report 25, 50, 75 and 100.
        progress(static_cast<int>(std::floor(100.0 / double(total) * double(counter))));
        table->AddNew();
        set(*table, "ID",
            offer.names == BoxNames::ById ? value(pallets, "MG02_ID", 0)
                                          : QVariant(qint64(counter)));
        set(*table, "Name", value(pallets, "MG02_CODE", QString()));
        set(*table, "Width", number(pallets, "MG02_WIDTH"));
        set(*table, "Length", number(pallets, "MG02_LENGTH"));
        // A missing value counts as stackable, and a missing rotation below counts as 1, which
        // means upright.
        const bool stackable = value(pallets, "MG02_IMPILABILE", true).toBool();
        if (stackable) {
            set(*table, "Height", number(pallets, "MG02_HEIGHT"));
            const bool upright = value(pallets, "MG02_ROTATION_MG00", 1).toDouble() == 1;
            set(*table, "Direction", upright ? QStringLiteral("Yes") : QStringLiteral("No"));
        } else {
            // Nothing can stand on it in any container offered.
            set(*table, "Height", lowestHeight);
            set(*table, "Direction", QStringLiteral("Yes"));
            // The position only means something while the recordset keeps its current filter and
            // sort.
            offer.notStackable.push_back(pallets.AbsolutePosition());
        }
        set(*table, "Quantity", number(pallets, "MG02_QTA"));
        set(*table, "Weight", number(pallets, "MG02_WEIGHT"));
        set(*table, "Color", number(pallets, "MG02_COLOR"));
        const double order = number(pallets, "MG02_ORDER");
        if (routeMode) {
            // For orders 1, 1, 2 and 3.5, starting at rank 35, the ranks written are 35, 35, 34
            // and 33. Each change of order lowers the rank by one.
            if (double(previousOrder) != 10.0 * order) {
                // The bound is checked before decrementing, so the counter never wraps around.
                if (rank == std::numeric_limits<qint16>::min())
                    throw std::overflow_error("Overflow: delivery rank");
                --rank;
            }
            set(*table, "Dest", rank);
        } else {
            set(*table, "Dest", 0);
        }
        // tenfold also runs without a route, so an order outside the 16-bit range stops that run
        // too.
        previousOrder = tenfold(order);
        table->Update();
    }
    table->Close();
    return offer;
}

void keepNotStackable(jet::Connection& palletTable, jet::Recordset& pallets,
                      const std::vector<long>& notStackable) {
    // One transaction, with no turn of the message loop inside, since the
    // pallet table's connection is the window's.
    try {
        jet::InTransaction(palletTable, [&] {
            for (const long position : notStackable) {
                pallets.setAbsolutePosition(position);
                set(pallets, "MG02_LASTHEIGHT", number(pallets, "MG02_HEIGHT"));
                set(pallets, "MG02_ROTATION_MG00", 1);
                pallets.Update();
            }
        });
    } catch (...) {
        // The rows stored before the failure were taken back with the
        // transaction; the window's copy is brought back to what the table
        // holds, so no later edit of those rows is refused as changed by
        // someone else. The failure itself is what the planner hears of.
        try {
            // Each recovery step sits inside its own try, so a second failure cannot hide the
            // first one that the rethrow passes on.
            pallets.CancelUpdate();
            pallets.Resync();
        } catch (...) {
        }
        throw;
    }
}

qint64 offeredBoxes(jet::Connection& boxData) {
    // A zero or negative quantity adds nothing. When no row matches, sum gives no value, and the
    // fallback turns that into 0.
    auto sum = boxData.Execute(
        QStringLiteral("select sum(Quantity) from [BoxDataTable] where Quantity > 0"));
    return bFunction::NVL(sum->Fields(0), 0).toLongLong();
}

std::shared_ptr<jet::Recordset> usedContainers(jet::Connection& boxData) {
    // Every selected column other than the aggregate is grouped, so there is one row per container
    // of a load. MIN(LoadTable.ID) is its first placement, which sets the order.
    const QString sql = lines(
        {QStringLiteral(
             "SELECT MIN(LoadTable.ID) as IDX, LoadTable.ContainerID, "
             "LoadTable.ContainerName, LoadTable.ContainerNum, LoadTable.ContainerCount"),
         QStringLiteral(", ContainerTable.Width, ContainerTable.Length, ContainerTable.Height, "
                        "ContainerTable.LoadPriority"),
         QString(),
         QStringLiteral("FROM LoadTable INNER JOIN ContainerTable ON LoadTable.ContainerID = "
                        "ContainerTable.ID"),
         QString(),
         QStringLiteral("GROUP BY LoadTable.ContainerID, LoadTable.ContainerName, "
                        "LoadTable.ContainerNum, LoadTable.ContainerCount"),
         QStringLiteral(", ContainerTable.Width, ContainerTable.Length, ContainerTable.Height, "
                        "ContainerTable.LoadPriority"),
         QString(), QStringLiteral("ORDER BY MIN(LoadTable.ID)")},
        false);
    auto rs = std::make_shared<jet::Recordset>();
    rs->Open(sql, boxData);
    return rs;
}

std::shared_ptr<jet::Recordset> placements(jet::Connection& boxData) {
    // The inner join leaves out any placement whose BoxID has no row in BoxDataTable.
    const QString sql = lines({QStringLiteral("select LoadTable.*, BoxDataTable.Weight"), QString(),
                               QStringLiteral("from [LoadTable]"), QString(),
                               QStringLiteral("inner join [BoxDataTable]"),
                               QStringLiteral("on BoxDataTable.ID = LoadTable.BoxID"), QString(),
                               QStringLiteral("order by LoadTable.ID asc")},
                              true);
    auto rs = std::make_shared<jet::Recordset>();
    rs->Open(sql, boxData);
    return rs;
}

} // namespace ExchangeDatabase
