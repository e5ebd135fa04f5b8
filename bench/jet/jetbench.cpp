// jetbench: times the database layer on a 20,000-row MG02_BOXES in a freshly
// installed data folder and prints each figure beside a bare sqlite3 loop
// over the same query. Targets: open within 2x the bare loop; filter and
// sort of the 20,000 rows in memory under 10 % of the open. Also an SQL sort
// on the collation of the text columns beside SQLite's own, a resync after
// another workstation changed some rows, also after it added a column, and
// "Zero" of every pallet's quantity taken into the rows held.
#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int rowCount = 20000;
constexpr int repeats = 7;
const char* const source = "select * from [MG02_BOXES]";

// CPU time of this thread in milliseconds: steadier than wall time on a
// machine that is busy with other work.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The best CPU time in milliseconds of repeats runs of work (the least
// disturbed by other work on the machine); after runs untimed after each.
double bestMs(const std::function<void()>& work, const std::function<void()>& after = {}) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const double start = cpuMs();
        work();
        times.push_back(cpuMs() - start);
        if (after)
            after();
    }
    return *std::min_element(times.begin(), times.end());
}

bool fillPallets(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // The program's tables declare its text collation.
    jet::SqlFunctions::registerTextCollation(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
        "MG02_QTA, MG02_WEIGHT, MG02_COLOR, MG02_DESTIN_AN01, MG02_DISPONIBILE, MG02_CLIENTE_AN04, "
        "MG02_VALORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    for (int i = 1; i <= rowCount; ++i) {
        const QByteArray code = QStringLiteral("PAL%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = QStringLiteral("Pallet number %1 of the warehouse").arg(i).toUtf8();
        const QByteArray dest = QStringLiteral("DEST%1").arg(i % 50).toUtf8();
        const QByteArray customer = QStringLiteral("CLI%1").arg(i % 300).toUtf8();
        sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 800 + i % 700);
        sqlite3_bind_int(insert, 4, 600 + i % 400);
        sqlite3_bind_int(insert, 5, 1000 + i % 900);
        sqlite3_bind_int(insert, 6, 1 + i % 5);
        sqlite3_bind_double(insert, 7, 100.0 + (i % 1000) / 10.0);
        sqlite3_bind_int(insert, 8, i * 7919 % 16777216);
        sqlite3_bind_text(insert, 9, dest.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 10, i % 3 == 0 ? -1 : 0);
        sqlite3_bind_text(insert, 11, customer.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 12, (i % 97) * 12.5);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return false;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// The best CPU time of work on a bare connection to the database at path,
// which has SQLite's own functions and collations.
double bareMs(const QString& path, const std::function<void(sqlite3*)>& work) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const double ms = bestMs([&] { work(db); });
    sqlite3_close(db);
    return ms;
}

// Steps the query and reads every value the way a reader must.
void readAll(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, source, -1, &s, nullptr);
    const int columns = sqlite3_column_count(s);
    qint64 check = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                check += sqlite3_column_int64(s, c);
                break;
            case SQLITE_FLOAT:
                check += qint64(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                check += sqlite3_column_bytes(s, c);
                sqlite3_column_text(s, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(s);
    if (check == 42)
        std::puts("");
}

// An SQL sort over texts with an accent before the first difference
// (Italian names and cities), which takes the collation past its ASCII path
// at every comparison. The bare loop sorts on SQLite's own NOCASE; through
// the layer the statement gets the text columns' collation, which the layer
// puts after every ORDER BY term and so over the NOCASE written here.
const char* const accentedSort = "SELECT MG02_ID FROM MG02_BOXES ORDER BY 'Città ' || MG02_NAME "
                                 "COLLATE NOCASE LIMIT 1 OFFSET 19999";

void sortAccented(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, accentedSort, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
}

QString selectionFilter(int pallets, int step) {
    QStringList terms;
    for (int i = 0; i < pallets; ++i)
        terms << QStringLiteral("MG02_ID = %1").arg(1 + i * step);
    return QStringLiteral(" (") + terms.join(QStringLiteral(" or ")) + u')';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !Installation::installDataFolder(dir.path() + u'/', &error)) {
        std::fprintf(stderr, "cannot lay out a data folder: %s\n", qPrintable(error));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("BrimloData.mdb"));
    if (!fillPallets(path)) {
        std::fprintf(stderr, "cannot fill MG02_BOXES\n");
        return 1;
    }
    jet::Connection cn(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                       u';');

    const double bare = bareMs(path, readAll);
    // Only the opening is timed: each recordset is released after its
    // measurement, as a requery of the program releases the former rows.
    std::unique_ptr<jet::Recordset> opened;
    const double open = bestMs(
        [&] {
            opened = std::make_unique<jet::Recordset>();
            opened->Open(QString::fromLatin1(source), cn);
        },
        [&] { opened.reset(); });
    jet::Recordset rs;
    rs.Open(QString::fromLatin1(source), cn);
    const QString filter500 = selectionFilter(500, 40);
    const double filter = bestMs([&] { rs.setFilter(filter500); });
    const long filtered = rs.RecordCount();
    rs.setFilter(QString());
    const double textFilter = bestMs(
        [&] { rs.setFilter(QStringLiteral("MG02_NAME LIKE '*number 1*'  AND MG02_QTA = 3 ")); });
    rs.setFilter(QString());
    // The sort alone is timed; clearing it again is not.
    const double sort =
        bestMs([&] { rs.setSort(QStringLiteral("MG02_DESTIN_AN01 asc, MG02_CODE desc")); },
               [&] { rs.setSort(QString()); });
    double walk = 1e9;
    const double cloneAndWalk = bestMs([&] {
        auto clone = rs.Clone();
        const double start = cpuMs();
        double total = 0;
        for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext())
            total += clone->Fields(QStringLiteral("MG02_WEIGHT")).Value().toDouble() +
                     clone->Fields(QStringLiteral("MG02_CODE")).Value().toString().size();
        walk = std::min(walk, cpuMs() - start);
        if (total < 0)
            std::puts("");
    });
    // Stores 1000 edited rows one Update at a time; each run is rolled back
    // so every run writes the same rows, and the rows are read again after
    // it: a write compares the values it read with the table, which holds
    // the old ones again.
    rs.setFilter(selectionFilter(1000, 20));
    int run = 0;
    const double update = bestMs(
        [&] {
            cn.BeginTrans();
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
                rs.Fields(QStringLiteral("MG02_QTA")).setValue(10 + run);
                rs.Update();
            }
        },
        [&] {
            cn.RollbackTrans();
            rs.Resync();
            ++run;
        });
    rs.setFilter(selectionFilter(5000, 4));
    const long filtered5000 = rs.RecordCount();
    const double sqlSort =
        bestMs([&] { cn.Execute(QString::fromUtf8(accentedSort))->Fields(0).Value(); });
    const double bareSqlSort = bareMs(path, sortAccented);

    // Every row read again after another workstation changed 50 of them:
    // the rows come in the order the recordset holds them, compared byte
    // for byte. Then the same after it also added a column to the table,
    // as a newer copy of the program upgrading the shared file would: the
    // rows held are still found in order, and take the file's values.
    rs.setFilter(QString());
    jet::Connection other(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                          u';');
    int changes = 0;
    const auto changeFifty = [&] {
        other.Execute(
            QStringLiteral("UPDATE MG02_BOXES SET MG02_LENGTH = %1 WHERE MG02_ID % 400 = 7")
                .arg(2000 + ++changes));
    };
    changeFifty();
    const double resync = bestMs([&] { rs.Resync(); }, changeFifty);
    int columnsAdded = 0;
    const auto addColumn = [&] {
        other.Execute(QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN MG02_BENCH%1 LONG")
                          .arg(++columnsAdded));
        changeFifty();
    };
    addColumn();
    const double resyncAdded = bestMs([&] { rs.Resync(); }, addColumn);
    rs.Resync();
    rs.setFilter(QStringLiteral("MG02_ID = 7"));
    const bool valuesTaken =
        rs.Fields(QStringLiteral("MG02_LENGTH")).Value().toInt() == 2000 + changes;

    // Every quantity set to 0 by another connection and taken into the rows
    // held without reading them: over quantities of one byte, written where
    // they lie; over quantities of two, every row packed anew.
    const QString connection =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
    const auto zeroTakenIn = [&](int quantity) {
        double best = 1e9;
        for (int i = 0; i < repeats; ++i) {
            other.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_QTA = %1").arg(quantity));
            rs.Resync();
            long zeroed = 0;
            jet::Connection(connection)
                .Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_QTA = 0"), &zeroed);
            const double start = cpuMs();
            if (!rs.takeInFieldOfEveryRow(QStringLiteral("MG02_QTA"), zeroed))
                std::fprintf(stderr, "the zeroed quantities were not taken in\n");
            best = std::min(best, cpuMs() - start);
        }
        return best;
    };
    rs.setFilter(QString());
    const double zeroInPlace = zeroTakenIn(3);
    const double zeroRepacked = zeroTakenIn(3000);

    std::printf("jetbench: %d rows of MG02_BOXES, best CPU time of %d runs\n", rowCount, repeats);
    std::printf("  bare sqlite3 loop            %8.2f ms\n", bare);
    std::printf("  Recordset.Open               %8.2f ms   %.2fx the bare loop (target <= 2x)\n",
                open, open / bare);
    std::printf("  Filter, 500 pallets          %8.2f ms   %5.1f %% of the open (%ld rows)\n",
                filter, 100 * filter / open, filtered);
    std::printf("  Filter, LIKE and number      %8.2f ms   %5.1f %% of the open\n", textFilter,
                100 * textFilter / open);
    std::printf("  Sort, two keys               %8.2f ms   %5.1f %% of the open (target < 10 %%)\n",
                sort, 100 * sort / open);
    std::printf("  Clone and walk all rows      %8.2f ms   (walk alone %.2f ms)\n", cloneAndWalk,
                walk);
    std::printf("  Update, 1000 rows            %8.2f ms\n", update);
    std::printf("  Filter, 5000 pallets         %ld rows\n", filtered5000);
    std::printf("  SQL sort, text with accents  %8.2f ms   (SQLite's own NOCASE %.2f ms)\n",
                sqlSort, bareSqlSort);
    std::printf("  Resync, 50 rows changed      %8.2f ms\n", resync);
    std::printf("  Resync, also a column added  %8.2f ms   (the file's values taken: %s)\n",
                resyncAdded, valuesTaken ? "yes" : "no");
    std::printf("  Zero taken in, in place      %8.2f ms\n", zeroInPlace);
    std::printf("  Zero taken in, packed anew   %8.2f ms\n", zeroRepacked);
    return 0;
}
