// A database source that keeps the import waiting between two rows (a slow
// server) does not keep the target's file from the other workstations: the
// rows written before the wait are saved, and another workstation's save
// gets in while the source takes its time.
#include "importfixture.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/error.h"
#include "sourcefixture.h"
#include "support/patience.h"

#include <QComboBox>
#include <QDeadlineTimer>

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// The source's hold: its view reads each code through "pausa(code)", and
// the row `heldRow` is handed over only once `check` has run, which waits
// until the import has begun writing. The function reaches the source's own
// connection, opened by the import on a thread of its own, because every
// SQLite connection of the process gets it. Counting the view's rows reads
// no code, so the count is not held.
struct SourceHold {
    std::mutex mutex;
    std::condition_variable signal;
    QString heldRow;
    bool importWrites = false;
    std::function<bool()> check;
    std::optional<bool> checked;
};

SourceHold* hold = nullptr;

void pausa(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    if (hold && text && QString::fromUtf8(text) == hold->heldRow) {
        bool importWrites = false;
        {
            std::unique_lock lock(hold->mutex);
            importWrites = hold->signal.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                                                 [] { return hold->importWrites; });
        }
        const bool result = importWrites && hold->check();
        std::lock_guard lock(hold->mutex);
        hold->checked = result;
    }
    sqlite3_result_value(context, arguments[0]);
}

int addPausa(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function_v2(db, "pausa", 1, SQLITE_UTF8, nullptr, pausa, nullptr, nullptr,
                                      nullptr);
}

class SlowSource : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        hold = &m_hold;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(addPausa));
    }
    void TearDown() override {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(addPausa));
        hold = nullptr;
        ImportFixture::TearDown();
    }

    SourceHold m_hold;
};

TEST_F(SlowSource, AnotherWorkstationSavesWhileTheSourceKeepsTheImportWaiting) {
    const AnsweredConnection answer(makeSqliteSource(
        files.filePath(QStringLiteral("lenta.sqlite")),
        {QStringLiteral("CREATE TABLE righe (code TEXT)"),
         QStringLiteral("INSERT INTO righe VALUES ('LENTA1'), ('LENTA2'), ('LENTA3')"),
         QStringLiteral("CREATE VIEW righe_lente AS SELECT pausa(code) AS code FROM righe")}));
    // Another workstation saves a customer of its own, waiting for the file
    // as long as the test's patience lasts.
    m_hold.check = [this] {
        const QDeadlineTimer patience(kPatienceMs);
        for (;;) {
            try {
                jet::Connection other(connection->ConnectionString());
                other.Execute(
                    QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE) values ('ALTRA')"));
                return true;
            } catch (const jet::Error& e) {
                if (e.number() != jet::Error::FileInUse || patience.hasExpired())
                    return false;
            } catch (...) {
                return false;
            }
        }
    };
    fImport w(tables());
    w.cmbTo->setCurrentIndex(3);
    w.cmdSelDatabase_Click();
    w.cmbTable->setCurrentIndex(w.cmbTable2->findText(QStringLiteral("righe_lente")));
    w.cmbTable_Click();
    ASSERT_EQ(w.sourceColumns(), QStringList{"code"}) << lastMessageText().toStdString();
    w.GRID->setTextMatrix(1, 4, w.GRID->colComboItems(4).at(0));
    m_hold.heldRow = QStringLiteral("LENTA3");
    // The second row is offered once the first is written: the import has
    // the file in hand from then on.
    w.onRowProgress = [&](long row) {
        if (row != 1)
            return;
        std::lock_guard lock(m_hold.mutex);
        m_hold.importWrites = true;
        m_hold.signal.notify_all();
    };
    w.cmdImporta_Click();

    EXPECT_EQ(m_hold.checked, std::optional<bool>(true));
    EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
    EXPECT_EQ(w.lastCounts().added, 3);
    for (const char* code : {"LENTA1", "LENTA2", "LENTA3", "ALTRA"})
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", code, "AN04_CODICE").toString(),
                  QString::fromLatin1(code));
}

} // namespace
