// importbench: reads a CSV file of N pallets (100,000 unless given) as the
// import reads a data file, its check and its rows, with no row written (the
// CPU seconds of the whole process, since the file is read on a thread of its
// own). Then imports the N pallets into MG02_BOXES of a
// freshly installed data folder as the import does (key look-up, one working
// copy of the recordset, rows saved in batches), from a CSV file, an XML file
// and a PostgreSQL table, and times a bare SQLite loop doing the same work on
// a second fresh data folder: one existence test and one insert per row, all
// inside one transaction, with the database layer's journal settings (the
// defaults). Goal: the CSV import at 10,000 rows a second or more on a quiet
// machine. Prints wall-clock seconds, rows per second and the CPU seconds of
// the importing thread (user and system), which stay steady on a machine
// that is busy with other work; the ratio to the bare loop is taken on both.
// While the CSV import runs, another connection to the same file (another
// workstation) writes one row every 100 ms; the longest it waited is
// printed. The same CSV file is then imported twice into a fresh data
// folder: the second import finds every row present and updates it. Goal:
// the second import within twice the first. Then a database source that
// pauses 6 s before every tenth row (a slow server) is imported while the
// other workstation writes: goal, it never waits much longer than one batch
// (0.5 s) and is never refused.
#include "import/datafileread.h"
#include "import/importloops.h"
#include "import/importtargets.h"
#include "import/rowwriter.h"
#include "import/sourceconnection.h"
#include "import/sourcedatabase.h"
#include "installer.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "postgresserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

namespace {

// CPU time of this thread in seconds, user and system.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    QElapsedTimer wall;
    double cpuStart = 0;
    void start() {
        wall.start();
        cpuStart = cpuSeconds();
    }
};

struct Figures {
    double wall = 0;
    double cpu = 0;
};

struct Folder {
    QTemporaryDir dir;
    std::shared_ptr<jet::Connection> connection;
    std::shared_ptr<jet::Recordset> pallets;

    bool open() {
        QString error;
        if (!dir.isValid() || !Installation::installDataFolder(dir.path() + u'/', &error)) {
            std::fprintf(stderr, "cannot lay out a data folder: %s\n", qPrintable(error));
            return false;
        }
        connection = std::make_shared<jet::Connection>(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database() + u';');
        pallets = std::make_shared<jet::Recordset>();
        pallets->Open(QStringLiteral("select * from [MG02_BOXES]"), *connection);
        return true;
    }
    QString database() const { return dir.path() + QStringLiteral("/BrimloData.mdb"); }
};

const QStringList columns = {QStringLiteral("MG02_CODE"),   QStringLiteral("MG02_NAME"),
                             QStringLiteral("MG02_QTA"),    QStringLiteral("MG02_WIDTH"),
                             QStringLiteral("MG02_LENGTH"), QStringLiteral("MG02_HEIGHT"),
                             QStringLiteral("MG02_WEIGHT")};

QStringList rowValues(int i) {
    return {QStringLiteral("BENCH%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("Pallet %1").arg(i),
            QString::number(1 + i % 5),
            QString::number(800 + i % 400),
            QString::number(1200 + i % 300),
            QString::number(1000 + i % 700),
            QStringLiteral("%1,5").arg(100 + i % 900)};
}

// The same row as a database source holds it: the weight's decimal point is
// a point.
QStringList databaseValues(int i) {
    QStringList values = rowValues(i);
    values.last().replace(u',', u'.');
    return values;
}

ImportMapping mapping() {
    ImportMapping m;
    m.key = {columns.first(), 0};
    for (int i = 0; i < columns.size(); ++i)
        m.fields.push_back({columns[i], i});
    return m;
}

ImportProgress progress() {
    return {[](long) { QCoreApplication::processEvents(); },
            [] {
                QCoreApplication::processEvents();
            }};
}

Figures report(const char* what, long rows, const Timing& timer, const ImportCounts* counts) {
    const Figures f{double(timer.wall.nsecsElapsed()) / 1e9, cpuSeconds() - timer.cpuStart};
    std::printf("%-34s %7ld rows %8.2f s %7.0f rows/s  cpu %7.2f s %7.0f rows/s", what, rows,
                f.wall, double(rows) / f.wall, f.cpu, double(rows) / f.cpu);
    if (counts)
        std::printf("  (added %ld, updated %ld, skipped %ld, refused %ld)", counts->added,
                    counts->updated, counts->skipped, counts->refusedValues + counts->refusedRows);
    std::printf("\n");
    std::fflush(stdout);
    return f;
}

// A data file read for its rows, once it is checked whole.
void awaitChecked(DataFileRead& read) {
    QEventLoop loop;
    QObject::connect(&read, &DataFileRead::changed, &loop, &QEventLoop::quit);
    while (!read.isChecked() && !read.hasEnded())
        loop.exec();
}

// A data file imported into the folder's pallets as the import window does.
Figures importFile(const char* what, Folder& folder, const QString& path, long rows) {
    Timing timer;
    timer.start();
    const bool xml = path.endsWith(QStringLiteral(".xml"));
    DataFileRead read(path, {xml, !xml});
    read.start(DataFileRead::Purpose::Rows);
    awaitChecked(read);
    ImportOptions options;
    options.source = xml ? ImportSourceKind::Xml : ImportSourceKind::Csv;
    RowWriter writer(*ImportTargets::byTipo(1), *folder.pallets, *folder.connection, mapping(),
                     options);
    ImportLoops::file(read, int(read.columns().size()), columns, writer, progress());
    writer.finish();
    return report(what, rows, timer, &writer.counts());
}

// A data file read as the import reads it (checked whole, then its rows)
// with no row written: what its reading costs, the looks at the file for a
// change included. The reading runs on a thread of its own, so the CPU time
// is the whole process's.
void readFile(const char* what, const QString& path, long rows) {
    QElapsedTimer wall;
    wall.start();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double cpuStart = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
    DataFileRead read(path, {false, true});
    read.start(DataFileRead::Purpose::Rows);
    awaitChecked(read);
    read.readRows();
    QEventLoop loop;
    QObject::connect(&read, &DataFileRead::changed, &loop, &QEventLoop::quit);
    long taken = 0;
    for (;;) {
        const bool ended = read.hasEnded();
        taken += long(read.takeRows().size());
        if (ended)
            break;
        while (!read.hasRows() && !read.hasEnded())
            loop.exec();
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpuSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9 - cpuStart;
    std::printf("%-34s %7ld rows %8.2f s %7.0f rows/s  cpu %7.2f s %7.0f rows/s%s\n", what, taken,
                seconds, double(taken) / seconds, cpuSeconds, double(taken) / cpuSeconds,
                taken == rows && read.error().isEmpty() ? "" : "  (not read whole)");
    std::fflush(stdout);
}

// A table of the database source imported into the folder's pallets as the
// import window does.
Figures importDatabase(const char* what, Folder& folder, SourceDatabase& source,
                       const QString& table, long rows) {
    Timing timer;
    timer.start();
    ImportOptions options;
    options.source = ImportSourceKind::Database;
    RowWriter writer(*ImportTargets::byTipo(1), *folder.pallets, *folder.connection, mapping(),
                     options);
    ImportLoops::database(source, table, columns, writer, progress());
    return report(what, rows, timer, &writer.counts());
}

Figures bareLoop(const QString& path, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The program's tables declare its text collation.
    jet::SqlFunctions::registerTextCollation(db);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* exists = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT MG02_CODE FROM MG02_BOXES WHERE MG02_CODE = ? COLLATE BRIMLO_NOCASE LIMIT 1",
        -1, &exists, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA, MG02_WIDTH, "
        "MG02_LENGTH, MG02_HEIGHT, MG02_WEIGHT, MG02_COLOR) VALUES (?,?,?,?,?,?,?,?)",
        -1, &insert, nullptr);
    Timing timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QStringList v = rowValues(i);
        const QByteArray code = v[0].toUtf8();
        const QByteArray name = v[1].toUtf8();
        sqlite3_bind_text(exists, 1, code.constData(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(exists) == SQLITE_ROW;
        sqlite3_reset(exists);
        if (found)
            continue;
        sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
        for (int c = 2; c < 6; ++c)
            sqlite3_bind_int(insert, c + 1, v[c].toInt());
        sqlite3_bind_double(insert, 7, 100.5 + i % 900);
        sqlite3_bind_int(insert, 8, 1 + i % 16581375);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "commit failed: %s\n", sqlite3_errmsg(db));
    const Figures seconds = report("bare SQLite loop (one transaction)", rows, timer, nullptr);
    sqlite3_finalize(exists);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

// Another workstation on the same file: every 100 ms it writes one row in a
// transaction of its own through the database layer, which waits for the
// file (5 s) and says so while it waits, and keeps the longest wait.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& path) {
        m_thread = std::thread([this, path] { run(path); });
    }
    ~OtherWorkstation() {
        m_stop = true;
        m_thread.join();
    }
    void report() const {
        std::printf("another workstation: %d writes, longest wait %.2f s, %d refused\n",
                    m_writes.load(), double(m_longestMs.load()) / 1000, m_refused.load());
    }

private:
    void run(const QString& path) {
        jet::Connection cn(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                           u';');
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            QElapsedTimer waited;
            waited.start();
            try {
                cn.BeginTrans();
                cn.Execute(QStringLiteral("UPDATE AN03_COLORDEFAULT SET AN03_COLOR = AN03_COLOR "
                                          "WHERE AN03_POS = 1"));
                cn.CommitTrans();
            } catch (const jet::Error&) {
                try {
                    cn.RollbackTrans();
                } catch (const jet::Error&) {
                }
                ++m_refused;
            }
            m_longestMs = std::max<qint64>(m_longestMs, waited.elapsed());
            ++m_writes;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_writes{0};
    std::atomic<int> m_refused{0};
    std::atomic<qint64> m_longestMs{0};
    std::thread m_thread;
};

// The slow server's pause: "lenta(code)" hands back the code, after
// `slowPauseMs` for every tenth row. Every SQLite connection of the process
// gets the function, the import's source connection among them.
constexpr int slowPauseMs = 6000;

void lenta(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* code = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    if (code && QByteArray(code).right(6).toInt() % 10 == 9)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowPauseMs));
    sqlite3_result_value(context, arguments[0]);
}

int addLenta(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function_v2(db, "lenta", 1, SQLITE_UTF8, nullptr, lenta, nullptr, nullptr,
                                      nullptr);
}

// A SQLite source of `rows` pallets whose view "pallets_lenti" reads them
// through lenta().
SourceConnection slowSource(const QString& path, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QStringList definitions;
    for (const QString& column : columns)
        definitions << column + QStringLiteral(" TEXT");
    QString sql = QStringLiteral("CREATE TABLE pallets (") + definitions.join(u',') +
                  QStringLiteral("); CREATE VIEW pallets_lenti AS SELECT lenta(MG02_CODE) AS "
                                 "MG02_CODE, ") +
                  columns.mid(1).join(u',') + QStringLiteral(" FROM pallets; BEGIN;");
    for (int i = 0; i < rows; ++i)
        sql += QStringLiteral("INSERT INTO pallets VALUES ('") +
               databaseValues(i).join(QStringLiteral("','")) + QStringLiteral("');");
    sql += QStringLiteral("COMMIT;");
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "slow source: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    SourceConnection settings;
    settings.driver = QStringLiteral("QSQLITE");
    settings.database = path;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir work;

    // The source files.
    QString csv = columns.join(u';') + QStringLiteral("\r\n");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pallets>\n";
    for (int i = 0; i < rows; ++i) {
        const QStringList v = rowValues(i);
        csv += v.join(u';') + QStringLiteral("\r\n");
        xml += "<p>";
        for (int c = 0; c < columns.size(); ++c)
            xml +=
                '<' + columns[c].toUtf8() + '>' + v[c].toUtf8() + "</" + columns[c].toUtf8() + '>';
        xml += "</p>\n";
    }
    xml += "</pallets>\n";
    const QString csvPath = work.filePath(QStringLiteral("pallets.csv"));
    const QString xmlPath = work.filePath(QStringLiteral("pallets.xml"));
    QFile csvFile(csvPath);
    QFile xmlFile(xmlPath);
    if (!csvFile.open(QIODevice::WriteOnly) || !xmlFile.open(QIODevice::WriteOnly))
        return 1;
    csvFile.write(csv.toUtf8());
    xmlFile.write(xml);
    csvFile.close();
    xmlFile.close();

    readFile("CSV file read alone", csvPath, rows);

    Folder bare;
    if (!bare.open())
        return 1;
    bare.pallets.reset();
    bare.connection->Close();
    const Figures bareSeconds = bareLoop(bare.database(), rows);

    {
        Folder folder;
        if (!folder.open())
            return 1;
        OtherWorkstation other(folder.database());
        const Figures seconds = importFile("CSV import", folder, csvPath, rows);
        std::printf("CSV import / bare loop: wall %.2f, cpu %.2f; goal: 10000 rows/s, %s\n",
                    seconds.wall / bareSeconds.wall, seconds.cpu / bareSeconds.cpu,
                    double(rows) / seconds.wall >= 10000 ? "reached" : "not reached");
        other.report();
    }
    {
        Folder folder;
        if (!folder.open())
            return 1;
        const Figures first = importFile("CSV import into an empty table", folder, csvPath, rows);
        const Figures second = importFile("CSV re-import of the same rows", folder, csvPath, rows);
        std::printf("re-import / first import: wall %.2f, cpu %.2f; goal: within 2, %s\n",
                    second.wall / first.wall, second.cpu / first.cpu,
                    second.wall <= 2 * first.wall ? "reached" : "not reached");
    }
    {
        Folder folder;
        if (!folder.open())
            return 1;
        importFile("XML import", folder, xmlPath, rows);
    }
    {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(addLenta));
        const int slowRows = 30;
        SourceDatabase source;
        if (!source.open(slowSource(work.filePath(QStringLiteral("lenta.sqlite")), slowRows)))
            return 1;
        Folder folder;
        if (!folder.open())
            return 1;
        OtherWorkstation other(folder.database());
        importDatabase("slow database source", folder, source, QStringLiteral("pallets_lenti"),
                       slowRows);
        other.report();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(addLenta));
    }
    {
        PostgresServer server;
        if (!server.start()) {
            std::printf("PostgreSQL import: no server (%s)\n", qPrintable(server.error()));
            return 0;
        }
        SourceDatabase source;
        if (!source.open(server.source()))
            return 1;
        QSqlQuery load(source.database());
        QStringList definitions;
        for (const QString& column : columns)
            definitions << column + QStringLiteral(" varchar(50)");
        load.exec(QStringLiteral("CREATE TABLE pallets (") + definitions.join(u',') + u')');
        load.exec(QStringLiteral("COPY pallets FROM '") + csvPath +
                  QStringLiteral("' WITH (FORMAT csv, DELIMITER ';', HEADER true)"));
        QSqlQuery counted(source.database());
        const bool loaded = counted.exec(QStringLiteral("SELECT COUNT(*) FROM pallets")) &&
                            counted.next() && counted.value(0).toLongLong() == rows;
        if (!loaded) {
            // The server may not read the work folder: load through the client.
            source.database().transaction();
            QSqlQuery insert(source.database());
            insert.prepare(QStringLiteral("INSERT INTO pallets VALUES (?,?,?,?,?,?,?)"));
            for (int i = 0; i < rows; ++i) {
                const QStringList v = databaseValues(i);
                for (int c = 0; c < v.size(); ++c)
                    insert.bindValue(c, v[c]);
                insert.exec();
            }
            source.database().commit();
        }
        Folder folder;
        if (!folder.open())
            return 1;
        importDatabase("PostgreSQL import", folder, source, QStringLiteral("pallets"), rows);
    }
    return 0;
}
