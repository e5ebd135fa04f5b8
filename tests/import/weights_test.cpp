// Weights that no whole-kilogram column holds are refused alike whatever the
// source: a CSV file, a SQLite table or a PostgreSQL table of the same
// values leaves each such weight out, counts it, and the import closes with
// the same message, which tells of it.
#include "import/sourcedatabase.h"
#include "importfixture.h"
#include "platform/grid/flexgrid.h"
#include "postgresserver.h"
#include "sourcefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The pallets of the source, each written as the source holds it (the text
// of a CSV cell, the literal of an SQL row), and the weight stored for it: a
// refused weight leaves the column's own default, 0.
const struct {
    const char* code;
    const char* weight;
    int stored;
} pallets[] = {
    {"W1", "1e20", 0},
    {"W2", "2147483648", 0},
    {"W3", "9007199254740993", 0},
    {"W4", "12.6", 13},
};

enum class Source { Csv, Sqlite, Postgres };

const char* nameOf(Source source) {
    switch (source) {
    case Source::Csv:
        return "CsvFile";
    case Source::Sqlite:
        return "SqliteTable";
    case Source::Postgres:
        break;
    }
    return "PostgresTable";
}

void PrintTo(Source source, std::ostream* os) {
    *os << nameOf(source);
}

class RefusedWeights : public ImportFixture, public ::testing::WithParamInterface<Source> {
protected:
    static void SetUpTestSuite() {
        server = new PostgresServer;
        if (!server->start())
            startError = server->error();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // The settings of a database source holding the pallets in table
    // "pallet" (code, peso, misura).
    SourceConnection databaseSource() {
        QStringList rows;
        for (const auto& p : pallets)
            rows << QStringLiteral("('%1', %2, 1000)")
                        .arg(QString::fromLatin1(p.code), QString::fromLatin1(p.weight));
        const QStringList statements = {
            QStringLiteral("CREATE TABLE pallet (code varchar(25), peso %1, misura integer)")
                .arg(GetParam() == Source::Sqlite ? QStringLiteral("NUMERIC")
                                                  : QStringLiteral("numeric")),
            QStringLiteral("INSERT INTO pallet VALUES ") + rows.join(u',')};
        if (GetParam() == Source::Sqlite)
            return makeSqliteSource(files.filePath(QStringLiteral("pesi.sqlite")), statements);
        const SourceConnection s = server->source();
        SourceDatabase db;
        EXPECT_TRUE(db.open(s)) << db.lastError().toStdString();
        QSqlQuery query(db.database());
        for (const QString& sql : statements)
            EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        return s;
    }

    void chooseSource(fImport& w) {
        if (GetParam() == Source::Csv) {
            QString text = QStringLiteral("code;peso;misura\r\n");
            for (const auto& p : pallets)
                text += QStringLiteral("%1;%2;1000\r\n")
                            .arg(QString::fromLatin1(p.code), QString::fromLatin1(p.weight));
            nextFile = writeFile(QStringLiteral("pesi.csv"), text.toUtf8());
            w.cmdSelFileDati_Click();
            w.chkPrimaRigaHead->click();
            return;
        }
        if (GetParam() == Source::Postgres) {
            ASSERT_TRUE(server && server->isRunning()) << startError.toStdString();
        }
        const AnsweredConnection answer(databaseSource());
        w.cmdSelDatabase_Click();
        ASSERT_TRUE(w.isDatabaseOpen()) << lastMessageText().toStdString();
    }

    // Ties a target column to the source column of that name.
    static void map(fImport& w, const QString& column, const QString& source) {
        QString entry;
        for (const QString& candidate : w.GRID->colComboItems(4))
            if (candidate == source || candidate.startsWith(source + QStringLiteral(" (")))
                entry = candidate;
        ASSERT_FALSE(entry.isEmpty()) << source.toStdString();
        for (int row = 1; row < w.GRID->rows(); ++row)
            if (w.GRID->textMatrix(row, 2) == column) {
                w.GRID->setTextMatrix(row, 4, entry);
                w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
            }
    }

    static PostgresServer* server;
    static QString startError;
};

PostgresServer* RefusedWeights::server = nullptr;
QString RefusedWeights::startError;

TEST_P(RefusedWeights, AreLeftOutCountedAndToldOf) {
    fImport w(tables());
    w.cmbTo->setCurrentIndex(1); // pallets in stock
    chooseSource(w);
    if (HasFatalFailure())
        return;
    map(w, QStringLiteral("MG02_CODE"), QStringLiteral("code"));
    map(w, QStringLiteral("MG02_WEIGHT"), QStringLiteral("peso"));
    for (const char* size : {"MG02_WIDTH", "MG02_LENGTH", "MG02_HEIGHT"})
        map(w, QString::fromLatin1(size), QStringLiteral("misura"));
    messages.clear();
    w.cmdImporta_Click();

    EXPECT_EQ(w.lastCounts().added, 4);
    EXPECT_EQ(w.lastCounts().refusedValues, 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].windowTitle, QStringLiteral("Elaborazione terminata"));
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Importazione completata."));
    EXPECT_TRUE(messages[0].content.contains(QStringLiteral("Righe aggiunte: 4\r\n")))
        << messages[0].content.toStdString();
    EXPECT_TRUE(messages[0].content.endsWith(QStringLiteral("Valori non accettati: 3")))
        << messages[0].content.toStdString();
    for (const auto& p : pallets)
        EXPECT_EQ(value(QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"),
                        QString::fromLatin1(p.code), QStringLiteral("MG02_WEIGHT")),
                  QVariant(p.stored))
            << p.code;
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedWeights,
                         ::testing::Values(Source::Csv, Source::Sqlite, Source::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
