// The program's own engine, bound by name from the program's folder: a run
// through cOptimize on a freshly installed exchange database places the one
// box offered, and a caller with the wrong access tag is turned away.
#include "fakeclock.h"

#include "support/datafolder.h"

#include "optimisation/coptimize.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

int execute(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    int rows = -1;
    const auto count = [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql, count, &rows, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
}

TEST(ProgramEngine, BindsBesideTheProgramAndChecksTheAccessTag) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    QTemporaryDir config; // no setting: the built-in tag
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString boxData = folder.file(QStringLiteral("BoxData.mdb"));
    execute(boxData, "INSERT INTO ContainerTable VALUES "
                     "(1, 'Bilico', 2400, 13600, 2600, 3, 'Yes', 24000, 'Yes', 'Yes', 0, 0);"
                     "INSERT INTO BoxDataTable VALUES "
                     "(7, 'EPAL', 800, 1200, 1000, 'Yes', 1, 300, 255, 0);");

    struct Case {
        const char* name;
        std::function<QString()> tag; // empty: the setting
        qint32 expected;
        int placed;
    };
    for (const Case& c : {Case{"wrong tag", [] { return QStringLiteral("<000000000000>"); }, 4, 0},
                          Case{"the program's tag", {}, 0, 1}}) {
        FakeClock clock;
        cOptimize optim(cOptimize::Services{nullptr, &clock, [&] { return boxData; }, c.tag});
        EXPECT_EQ(optim.OttimizzaPallet(), c.expected) << c.name;
        EXPECT_EQ(execute(boxData, "SELECT COUNT(*) FROM LoadTable"), c.placed) << c.name;
    }
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
