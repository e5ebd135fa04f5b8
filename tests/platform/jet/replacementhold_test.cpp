// A database file taken before it is replaced: refused while another
// program reads or writes it, whether a compaction writes a copy over it or
// compacts it in place, and every other connection kept out while taken.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/replacementhold.h"
#include "testdatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <tuple>

#include <sys/stat.h>

namespace {

const QStringList kTable = {QStringLiteral("CREATE TABLE K (K_ID INTEGER PRIMARY KEY, K_TEXT "
                                           "TEXT(25))"),
                            QStringLiteral("INSERT INTO K (K_TEXT) VALUES ('prima')")};

// What tells the file under a name from another one renamed into its place,
// read without opening it: opening and closing a file here would drop the
// locks that a connection of this process holds on it.
std::optional<std::tuple<qint64, qint64, quint64>> identityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::tuple{qint64(info.st_size),
                      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                      quint64(info.st_ino)};
}

// A connection of another program with `sql` run in a transaction it has
// not ended.
class OtherProgram {
public:
    OtherProgram(const QString& path, const char* sql) {
        m_ready = sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK &&
                  sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool ready() const { return m_ready; }
    // The result code of its commit.
    int commit() { return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
    bool m_ready = false;
};

QStringList texts(const QString& path) {
    jet::Connection cn(jetConnectionString(path));
    QStringList out;
    for (auto rs = cn.Execute(QStringLiteral("SELECT K_TEXT FROM K ORDER BY K_ID")); !rs->EOF_();
         rs->MoveNext())
        out << rs->Fields(0).Value().toString();
    return out;
}

TEST(ReplacementHold, ACompactionIsRefusedWhileAnotherProgramReadsOrWritesItsTarget) {
    const struct {
        const char* name;
        const char* other;    // what the other program does in its transaction
        bool inPlace;         // the target is compacted into itself
        QStringList afterAll; // the target's rows once the other program has committed
    } cases[] = {
        {"writing a copy's target",
         "INSERT INTO K (K_TEXT) VALUES ('altra')",
         false,
         {QStringLiteral("prima"), QStringLiteral("altra")}},
        {"reading a copy's target", "SELECT count(*) FROM K", false, {QStringLiteral("prima")}},
        {"writing the file compacted in place",
         "INSERT INTO K (K_TEXT) VALUES ('altra')",
         true,
         {QStringLiteral("prima"), QStringLiteral("altra")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase target(kTable);
        TestDatabase source(kTable);
        source.byAnotherProgram("UPDATE K SET K_TEXT = 'copiata'");
        const QString from = c.inPlace ? target.path() : source.path();
        const auto before = identityOf(target.path());
        {
            OtherProgram other(target.path(), c.other);
            ASSERT_TRUE(other.ready());
            try {
                jet::CompactDatabase(from, target.path());
                ADD_FAILURE() << "compacted over a file in use";
            } catch (const jet::CompactionFailure& e) {
                EXPECT_EQ(e.number(), jet::Error::FileInUse);
                EXPECT_EQ(e.side(), jet::CompactionFailure::Target);
                EXPECT_EQ(e.file(), target.path());
            }
            EXPECT_EQ(identityOf(target.path()), before);
            EXPECT_FALSE(QFileInfo::exists(jet::CompactionCopyOf(target.path())));
            EXPECT_EQ(other.commit(), SQLITE_OK);
        }
        EXPECT_EQ(texts(target.path()), c.afterAll);
        // Free again: compacted as always.
        jet::CompactDatabase(from, target.path());
        EXPECT_EQ(texts(target.path()).value(0),
                  c.inPlace ? QStringLiteral("prima") : QStringLiteral("copiata"));
    }
}

TEST(ReplacementHold, KeepsEveryOtherConnectionOutUntilItGoes) {
    TestDatabase db(kTable);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    std::unique_ptr<jet::ReplacementHold> taken = jet::ReplacementHold::take(db.path());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM K", nullptr, nullptr, nullptr),
              SQLITE_BUSY);
    EXPECT_EQ(
        sqlite3_exec(other, "INSERT INTO K (K_TEXT) VALUES ('altra')", nullptr, nullptr, nullptr),
        SQLITE_BUSY);
    try {
        jet::ReplacementHold::take(db.path());
        ADD_FAILURE() << "taken twice";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), jet::Error::FileInUse);
        EXPECT_TRUE(e.description().contains(db.path())) << e.description().toStdString();
    }
    taken.reset();
    EXPECT_EQ(
        sqlite3_exec(other, "INSERT INTO K (K_TEXT) VALUES ('altra')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(texts(db.path()), (QStringList{QStringLiteral("prima"), QStringLiteral("altra")}))
        << "the hold itself changed nothing";
}

// Nothing SQLite can take is there: the file is replaced as any other file.
TEST(ReplacementHold, TakesNothingWhereThereIsNoDatabase) {
    TestDatabase db(kTable);
    const QString text = db.folder() + QStringLiteral("/note.mdb");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    for (const QString& path :
         QStringList{db.folder() + QStringLiteral("/manca.mdb"), text, db.folder()})
        EXPECT_EQ(jet::ReplacementHold::take(path), nullptr) << path.toStdString();
    jet::CompactDatabase(db.path(), text);
    EXPECT_EQ(texts(text), QStringList{QStringLiteral("prima")});
}

} // namespace
