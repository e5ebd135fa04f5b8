// A run after another workstation, or a newer copy of the program rebuilding
// the shared pallet table, altered the table's columns: a column dropped,
// renamed or of another kind, the table made anew, a ticked pallet's id
// given to a new pallet. The engine is offered exactly the ticked pallets
// the file holds when the run starts, with their values then; a column the
// run cannot do without that is gone stops it before anything is written,
// in one box of the planner's words; and the closing box tells as changed
// meanwhile only what changed once the run had started.
#include "standinrun.h"
#include "support/outsidewrite.h"

#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/field.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

namespace {

// The pallet table made anew by another program, its columns in another
// order, MG02_WIDTH and MG02_VALORE of the kinds given, every row copied.
QByteArray remade(const char* widthKind, const char* valueKind) {
    return QStringLiteral(
               "CREATE TABLE MG02_NEW (MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
               "MG02_VALORE %2, MG02_CODE TEXT(25) COLLATE BRIMLO_NOCASE, "
               "MG02_NAME TEXT(50) COLLATE BRIMLO_NOCASE, MG02_WIDTH %1, MG02_LENGTH LONG, "
               "MG02_HEIGHT LONG, MG02_QTA LONG, MG02_WEIGHT LONG, MG02_ROTATION_MG00 LONG, "
               "MG02_COLOR LONG, MG02_DESTIN_AN01 TEXT(15) COLLATE BRIMLO_NOCASE, "
               "MG02_DISPONIBILE YESNO, MG02_ORDER DOUBLE, MG02_IMPORTED YESNO, "
               "MG02_EXPORTED YESNO, MG02_CLIENTE_AN04 TEXT(25) COLLATE BRIMLO_NOCASE, "
               "MG02_PZXPALLET LONG, MG02_IMPILABILE YESNO, MG02_LASTHEIGHT LONG); "
               "INSERT INTO MG02_NEW SELECT MG02_ID, MG02_VALORE, MG02_CODE, MG02_NAME, "
               "MG02_WIDTH, MG02_LENGTH, MG02_HEIGHT, MG02_QTA, MG02_WEIGHT, "
               "MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, MG02_DISPONIBILE, MG02_ORDER, "
               "MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET, "
               "MG02_IMPILABILE, MG02_LASTHEIGHT FROM MG02_BOXES; "
               "DROP TABLE MG02_BOXES; ALTER TABLE MG02_NEW RENAME TO MG02_BOXES; "
               "CREATE UNIQUE INDEX MG02_BOXES_CODE ON MG02_BOXES (MG02_CODE);")
        .arg(QLatin1String(widthKind), QLatin1String(valueKind))
        .toUtf8();
}

// The count SQLite keeps in a database file's header and raises with every
// transaction that changes the file.
quint32 commitsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    file.seek(24);
    const QByteArray counter = file.read(4);
    return counter.size() == 4 ? qFromBigEndian<quint32>(counter.constData()) : 0;
}

// The rows of `sql` on the file at `path`, read as another workstation
// reads it, each row's columns joined by ":".
QStringList rowsOf(const QString& path, const char* sql) {
    jet::Connection reader(bMain::oFunction->GetStringConnection(path));
    auto rows = reader.Execute(QString::fromLatin1(sql));
    QStringList found;
    for (; !rows->EOF_(); rows->MoveNext()) {
        QStringList values;
        for (int c = 0; c < rows->Fields().Count(); ++c)
            values << rows->Fields(c).Value().toString();
        found << values.join(u':');
    }
    return found;
}

// What the engine was offered: code, length, width and quantity.
QStringList offered() {
    return rowsOf(bMain::sDbBoxData, "SELECT Name, Length, Width, Quantity FROM BoxDataTable "
                                     "ORDER BY Name");
}

// The ticked pallets the data file holds, as the offer names them.
QStringList heldOfTicked() {
    return rowsOf(bMain::sDbLocale,
                  "SELECT MG02_CODE, MG02_LENGTH, MG02_WIDTH, MG02_QTA FROM MG02_BOXES WHERE "
                  "MG02_CODE IN ('P1', 'P2', 'P3', 'P4', 'P5') ORDER BY MG02_CODE");
}

// The run goes to the program's engine, which places what it is offered.
class RunColumns : public StandInRun {
protected:
    void SetUp() override {
        StandInRun::SetUp();
        OptimisationRunEngine::services().engine = &realEngine;
    }

    // P1 to P6, 1200 x 800 x 1000 mm, one each, worth 10 times their
    // number; P1 to P5 ticked; the 20-foot container the only one on offer.
    void tickFiveOfSix() {
        for (int i = 1; i <= 6; ++i)
            bMain::cnLocale->Execute(
                QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                               "MG02_HEIGHT, MG02_QTA, MG02_VALORE) VALUES ('P%1', 1200, 800, "
                               "1000, 1, %2)")
                    .arg(i)
                    .arg(10 * i));
        bMain::cnLocale->Execute(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = "
                                                "(MG01_NAME = 'Container 20''')"));
        window->InizialieRecordset();
        window->rstBoxes->setFilter(QStringLiteral("MG02_CODE <> 'P6'"));
        window->navMagazzino_SelezionaTutti();
        window->rstBoxes->setFilter(QString());
        dialogs.shown.clear();
    }

    QStringList instructions() const {
        QStringList shown;
        for (const TaskDialog::Message& m : dialogs.shown)
            shown << m.mainInstruction;
        return shown;
    }

    EngineLibrary realEngine{QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad")};
};

struct ChangedBefore {
    const char* name;
    QByteArray sql; // by another workstation after the ticks, before "Ottimizza"
    QString goneNamed;
    const char* tookAnId; // the new pallet the sql gives a ticked pallet's id, if any
};

void PrintTo(const ChangedBefore& c, std::ostream* os) {
    *os << c.name;
}

class ColumnsChangedBeforeTheRun : public RunColumns,
                                   public ::testing::WithParamInterface<ChangedBefore> {};

// P1 deleted, P2 made 777 mm long and two of it, after the table's columns
// changed: the engine gets P2 to P5 as the file holds them, P1 is named as
// gone, the run ends as a run does, and nothing is said to have changed
// meanwhile; the result and its snapshot hold the pallets as offered.
TEST_P(ColumnsChangedBeforeTheRun, TheEngineGetsTheTickedPalletsAsTheFileHoldsThem) {
    const ChangedBefore& c = GetParam();
    tickFiveOfSix();
    writeFromOutside(bMain::sDbLocale, c.sql.constData());
    writeFromOutside(bMain::sDbLocale, "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P1'; "
                                       "UPDATE MG02_BOXES SET MG02_LENGTH = 777, MG02_QTA = 2 "
                                       "WHERE MG02_CODE = 'P2'");
    const QStringList held = heldOfTicked();

    window->OttimizzaMagazzino(0);

    EXPECT_EQ(offered(), held);
    ASSERT_EQ(instructions(), QStringList({QStringLiteral("Pallet non più in magazzino."),
                                           QStringLiteral("Ottimizzazione terminata.")}));
    EXPECT_TRUE(dialogs.shown.first().content.contains(c.goneNamed))
        << dialogs.shown.first().content.toStdString();
    EXPECT_EQ(dialogs.shown.last().content.section(QStringLiteral("\n\n"), 1), QString())
        << "nothing changed meanwhile: " << dialogs.shown.last().content.toStdString();
    QStringList placed;
    for (const QString& row : held)
        for (int n = row.section(u':', 3).toInt(); n > 0; --n)
            placed << row.section(u':', 0, 1);
    EXPECT_EQ(rowsOf(bMain::sDbTemp, "SELECT MG04_BOXCODE, MG04_ORIGLENGTH FROM MG04_OPTIMIZED "
                                     "ORDER BY MG04_BOXCODE"),
              placed);
    EXPECT_EQ(rowsOf(bMain::sDbTemp,
                     "SELECT MG02_CODE, MG02_LENGTH, MG02_WIDTH, MG02_QTA FROM MG02_BOXES WHERE "
                     "MG02_CODE IN ('P1', 'P2', 'P3', 'P4', 'P5') ORDER BY MG02_CODE"),
              held);
    // A pallet under the id of one ticked was never ticked: it stays so.
    if (c.tookAnId) {
        const QByteArray sql =
            QByteArray("SELECT MG02_ID FROM MG02_BOXES WHERE MG02_CODE = '") + c.tookAnId + '\'';
        const QStringList id = rowsOf(bMain::sDbLocale, sql.constData());
        ASSERT_EQ(id.size(), 1);
        EXPECT_FALSE(
            window->dicMagSel->Item(KeyedDictionary::Numbered{id[0].toLongLong()}).toBool());
    }
}

const QString kP1Gone =
    QStringLiteral("Il pallet \"P1\", selezionato per l'ottimizzazione, è stato eliminato");

INSTANTIATE_TEST_SUITE_P(
    Alterations, ColumnsChangedBeforeTheRun,
    ::testing::Values(
        ChangedBefore{"AColumnTheRunDoesNotNeedDropped",
                      "ALTER TABLE MG02_BOXES DROP COLUMN MG02_VALORE", kP1Gone, nullptr},
        ChangedBefore{"AColumnTheRunDoesNotNeedRenamed",
                      "ALTER TABLE MG02_BOXES RENAME COLUMN MG02_VALORE TO MG02_VALUE", kP1Gone,
                      nullptr},
        ChangedBefore{"TheTableMadeAnewWithAColumnTheRunDoesNotNeedOfAnotherKind",
                      remade("LONG", "TEXT"), kP1Gone, nullptr},
        ChangedBefore{"TheTableMadeAnewWithTheWidthsAsTexts", remade("TEXT", "DOUBLE"), kP1Gone,
                      nullptr},
        ChangedBefore{"ATickedPalletsIdGivenToANewPallet",
                      "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'; INSERT INTO MG02_BOXES "
                      "(MG02_ID, MG02_CODE, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA) "
                      "SELECT MG02_ID + 2, 'X3', 1000, 1000, 1000, 1 FROM MG02_BOXES WHERE "
                      "MG02_CODE = 'P1'",
                      QStringLiteral("I pallet \"P1\" e \"P3\", selezionati per "
                                     "l'ottimizzazione, sono stati eliminati"),
                      "X3"}),
    [](const ::testing::TestParamInfo<ChangedBefore>& info) {
        return std::string(info.param.name);
    });

struct NeededGone {
    const char* name;
    QByteArray sql;     // by another workstation after the ticks, before "Ottimizza"
    const char* column; // the column the box names as gone, if one is
    QString told;       // else what the box says
};

void PrintTo(const NeededGone& c, std::ostream* os) {
    *os << c.name;
}

class NeededColumnGone : public RunColumns, public ::testing::WithParamInterface<NeededGone> {};

// A column the run reads for its offer, gone or holding what it cannot read,
// stops the run before it writes anything: one box of the planner's words
// that names the table and the column, never the statement; no run number
// taken, no file written, and the window's commands given back.
TEST_P(NeededColumnGone, StopsTheRunInOneBoxBeforeAnythingIsWritten) {
    const NeededGone& c = GetParam();
    tickFiveOfSix();
    writeFromOutside(bMain::sDbBoxData,
                     "INSERT INTO BoxDataTable (ID, Name) VALUES (9, 'EARLIER')");
    writeFromOutside(bMain::sDbLocale, c.sql.constData());
    const double runBefore = bMain::nContatoreOptim;
    const quint32 commits[] = {commitsOf(bMain::sDbLocale), commitsOf(bMain::sDbBoxData),
                               commitsOf(bMain::sDbTemp)};

    window->OttimizzaMagazzino(0);

    ASSERT_EQ(instructions(), QStringList{QStringLiteral("Ottimizzazione non avviata.")});
    const QString content = dialogs.shown.first().content;
    const QString told = c.column ? QStringLiteral("La tabella dei pallet MG02_BOXES del file \"") +
                                        bMain::sDbLocale + QStringLiteral("\" non ha la colonna ") +
                                        QLatin1String(c.column) +
                                        QStringLiteral(", che serve all'ottimizzazione")
                                  : c.told;
    EXPECT_TRUE(content.contains(told)) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("Istruzione"), Qt::CaseInsensitive))
        << content.toStdString();
    EXPECT_EQ(bMain::nContatoreOptim, runBefore);
    EXPECT_EQ(commitsOf(bMain::sDbLocale), commits[0]);
    EXPECT_EQ(commitsOf(bMain::sDbBoxData), commits[1]);
    EXPECT_EQ(commitsOf(bMain::sDbTemp), commits[2]);
    EXPECT_EQ(offered(), QStringList{QStringLiteral("EARLIER:::")});
    EXPECT_FALSE(window->bOttimizzazione);
    EXPECT_TRUE(window->gridPallet->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, NeededColumnGone,
    ::testing::Values(
        NeededGone{
            "LengthDropped", "ALTER TABLE MG02_BOXES DROP COLUMN MG02_LENGTH", "MG02_LENGTH", {}},
        NeededGone{"QuantityRenamed",
                   "ALTER TABLE MG02_BOXES RENAME COLUMN MG02_QTA TO MG02_QUANTITA",
                   "MG02_QTA",
                   {}},
        NeededGone{"CodeDropped",
                   "DROP INDEX MG02_BOXES_CODE; ALTER TABLE MG02_BOXES DROP COLUMN MG02_CODE",
                   "MG02_CODE",
                   {}},
        NeededGone{"WidthMadeATextOneAndAWidthNoNumber",
                   remade("TEXT", "DOUBLE") +
                       "UPDATE MG02_BOXES SET MG02_WIDTH = 'largo' WHERE MG02_CODE = 'P1'",
                   nullptr,
                   QStringLiteral("Il pallet \"P1\" ha la larghezza \"largo\", che non è un "
                                  "numero.")}),
    [](const ::testing::TestParamInfo<NeededGone>& info) { return std::string(info.param.name); });

struct ChangedDuring {
    const char* name;
    QByteArray before; // by another workstation after the ticks, before "Ottimizza"
    QByteArray during; // by it once the offer is written, before the engine starts
    QString note;      // what the closing box says after the engine's outcome
};

void PrintTo(const ChangedDuring& c, std::ostream* os) {
    *os << c.name;
}

class ColumnsChangedDuringTheRun : public RunColumns,
                                   public ::testing::WithParamInterface<ChangedDuring> {};

// Only what another workstation changed of the run's pallets once the run
// had started is told as changed meanwhile, whatever became of the table's
// columns before or during the run; the snapshot holds the pallets given as
// they were given.
TEST_P(ColumnsChangedDuringTheRun, OnlyWhatChangedOnceTheRunStartedIsToldAsChangedMeanwhile) {
    const ChangedDuring& c = GetParam();
    tickFiveOfSix();
    if (!c.before.isEmpty())
        writeFromOutside(bMain::sDbLocale, c.before.constData());
    bool acted = false;
    clock.onYield = [&] {
        if (acted || window->prgPane->value() != 40)
            return;
        acted = true;
        writeFromOutside(bMain::sDbLocale, c.during.constData());
    };

    window->OttimizzaMagazzino(0);
    clock.onYield = nullptr;

    ASSERT_TRUE(acted);
    ASSERT_EQ(instructions(), QStringList{QStringLiteral("Ottimizzazione terminata.")});
    const QString content = dialogs.shown.last().content;
    EXPECT_EQ(content.section(QStringLiteral("\n\n"), 1), c.note) << content.toStdString();
    EXPECT_EQ(rowsOf(bMain::sDbTemp, "SELECT count(*) FROM MG02_BOXES WHERE MG02_CODE IN ('P1', "
                                     "'P2', 'P3', 'P4', 'P5') AND MG02_LENGTH = 1200"),
              QStringList{QStringLiteral("5")});
}

INSTANTIATE_TEST_SUITE_P(
    Alterations, ColumnsChangedDuringTheRun,
    ::testing::Values(
        ChangedDuring{"AColumnDroppedBeforeAndPalletsChangedDuring",
                      "ALTER TABLE MG02_BOXES DROP COLUMN MG02_VALORE",
                      "UPDATE MG02_BOXES SET MG02_LENGTH = 1000 WHERE MG02_CODE = 'P2'; "
                      "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'",
                      QStringLiteral("Dei pallet ottimizzati, nel frattempo 1 è stato eliminato "
                                     "dal magazzino e 1 è stato modificato: il risultato li "
                                     "riporta come erano all'avvio dell'ottimizzazione. Ripetere "
                                     "l'ottimizzazione per tenerne conto.")},
        ChangedDuring{
            "AColumnDroppedDuring", {}, "ALTER TABLE MG02_BOXES DROP COLUMN MG02_VALORE", {}},
        ChangedDuring{"TheTableMadeAnewDuringWithTheWidthsAsTextsAndAColumnRenamed",
                      {},
                      remade("TEXT", "DOUBLE") + "ALTER TABLE MG02_BOXES RENAME COLUMN "
                                                 "MG02_VALORE TO MG02_VALUE",
                      {}}),
    [](const ::testing::TestParamInfo<ChangedDuring>& info) {
        return std::string(info.param.name);
    });

} // namespace
