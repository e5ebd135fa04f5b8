// A saved optimisation file as an open takes it, and the files beside the
// work database that an open works with.
#include "services/optimfileopen.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/transaction.h"
#include "services/attachedfile.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/openjournal.h"
#include "services/resumenext.h"
#include "services/savedpallets.h"
#include "services/schemaupgrade.h"
#include "startup/bmain.h"

#include <QFileInfo>

#include <optional>

namespace OptimFileOpen {
namespace {

// Each saved column MG07_ plus an entry here is read into the warehouse column at the same index
// of kContainerTargets, so MG07_COSTO lands in MG01_COSTO; readContainers walks both arrays by
// this one's size, so the two must keep the same length and order.
const char* const kContainerColumns[] = {"CONTNAME",  "LENGTH",     "WIDTH",      "HIEGHT",
                                         "MAXWEIGHT", "LATOCARICO", "LATOINIZIO", "COSTO"};
const char* const kContainerTargets[] = {"MG01_NAME",       "MG01_LENGTH",    "MG01_WIDTH",
                                         "MG01_HIEGHT",     "MG01_MAXWEIGHT", "MG01_LATOCARICO",
                                         "MG01_LATOINIZIO", "MG01_COSTO"};
// The pallet snapshot's key: the warehouse gives the copied rows new ones.
const QString kPalletId = QStringLiteral("MG02_ID");
// The name under which the saved result is attached to the pallets'
// connection while its snapshot is copied.
const QString kResultSchema = QStringLiteral("open_result");

// Each saved container into the container table of `cn`, through a
// recordset of its own, as the grid's row would be edited.
void mergeContainers(jet::Connection& cn, const std::vector<QVariantMap>& containers) {
    // One recordset over the whole container table serves every saved row. The filter narrows it
    // to the row of one name, so a container already in stock is overwritten rather than added a
    // second time.
    jet::Recordset rst;
    rst.Open(QStringLiteral("select * from MG01_CONTAINERS"), cn);
    for (const QVariantMap& row : containers) {
        QString name = row.value(QStringLiteral("MG01_NAME")).toString();
        // Quotes are doubled so that a name such as A'B becomes A''B and stays a single text
        // literal in the filter.
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        rst.setFilter(QStringLiteral(" MG01_NAME = '") + name + QLatin1Char('\''));
        // A new row is added only when no row has that name, so merging the same containers twice
        // still leaves one row each; this is what lets an interrupted loadIntoWarehouse be run
        // again.
        if (rst.EOF_())
            rst.AddNew();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            rst.Fields(it.key()).setValue(it.value());
        // These fixed quantity and flag values are set after the saved ones, so they win whatever
        // the saved row held.
        rst.Fields(QStringLiteral("MG01_QTA")).setValue(100);
        rst.Fields(QStringLiteral("MG01_DISPONIBILE")).setValue(true);
        rst.Fields(QStringLiteral("MG01_IMPORTED")).setValue(false);
        rst.Fields(QStringLiteral("MG01_EXPORTED")).setValue(false);
        rst.Update();
        // The filter is cleared so that the next name is looked up over the whole table again.
        rst.setFilter(QString());
    }
}

} // namespace

// Reading starts wherever `rst` stands and leaves it at its end. Names are compared in capitals,
// so the key is dropped however its case is written.
std::vector<QVariantMap> readPallets(jet::Recordset& rst) {
    std::vector<QVariantMap> pallets;
    for (; !rst.EOF_(); rst.MoveNext()) {
        QVariantMap row;
        for (int i = 0; i < rst.Fields().Count(); ++i) {
            const QString column = rst.Fields(i).Name().toUpper();
            if (column != kPalletId)
                row.insert(column, rst.Fields(i).Value());
        }
        pallets.push_back(row);
    }
    return pallets;
}

namespace {

// Returns one map per saved container, keyed by the MG01_ target names, so mergeContainers can
// write each key straight into a field.
std::vector<QVariantMap> readContainers(jet::Connection& cn) {
    std::vector<QVariantMap> containers;
    jet::Recordset rst;
    rst.Open(QStringLiteral("select * from MG07_OPTIM_CONT"), cn);
    for (; !rst.EOF_(); rst.MoveNext()) {
        QVariantMap row;
        for (size_t i = 0; i < std::size(kContainerColumns); ++i)
            row.insert(
                QString::fromLatin1(kContainerTargets[i]),
                rst.Fields(QStringLiteral("MG07_") + QString::fromLatin1(kContainerColumns[i]))
                    .Value());
        containers.push_back(row);
    }
    return containers;
}

// Makes `candidate`, the copy of `chosen`, sound and up to date.
void checkChosen(const QString& chosen, const QString& candidate, SchemaUpgrade::Outcome& upgrade) {
    FileSteps::checkpoint("check chosen file");
    upgrade = SchemaUpgrade::requireSoundAndUpToDate(candidate, DatabaseCheck::Kind::Work, chosen);
    FileSteps::checkpoint("read chosen file");
}

} // namespace

std::vector<QVariantMap> readSavedContainers(const QString& path) {
    // readCheckedContainers skips this check, so callers whose file has already been checked avoid
    // doing it twice.
    DatabaseCheck::requireSound(path, DatabaseCheck::Kind::Work);
    return readCheckedContainers(path);
}

std::vector<QVariantMap> readCheckedContainers(const QString& path) {
    jet::Connection cn(cFunction().GetStringConnection(path));
    std::vector<QVariantMap> containers = readContainers(cn);
    cn.Close();
    return containers;
}

// A setting of 1 picks the local connection and any other value picks the data connection. The
// reference is to bMain's own pointer, which may be null.
const std::shared_ptr<jet::Connection>& connectionFor(qint16 choice) {
    return choice == 1 ? bMain::cnLocale : bMain::cnDati;
}

QString palletDatabase() {
    return bMain::nDatabasePallet == 1 ? bMain::sDbLocale : bMain::sDbDefault;
}

QString containerDatabase() {
    return bMain::nDatabaseContainer == 1 ? bMain::sDbLocale : bMain::sDbDefault;
}

PalletsMet::PalletsMet(const CodeClash::Clash& clash) : AppError(CodeClash::text(clash)) {}

void loadIntoWarehouse(jet::Connection& containersConnection, jet::Connection& palletsConnection,
                       const std::vector<QVariantMap>& containers, const QString& result,
                       bool* containersStored, const CopyProgress& progress) {
    // SQLite gives the attached result back only once the transaction that
    // read it has ended: it goes after the commit or the rollback.
    std::optional<AttachedFile> attached;
    const auto replacePallets = [&] {
        FileSteps::checkpoint("replace pallets");
        // Attached once the transaction has begun, the result is only read.
        attached.emplace(palletsConnection, result, kResultSchema);
        SavedPallets::replace(palletsConnection, kResultSchema, result, progress);
    };
    // The connections are compared by address. When they are the same object, the containers and
    // pallets commit or roll back together in one transaction.
    if (&containersConnection == &palletsConnection) {
        jet::InTransaction(palletsConnection, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(containersConnection, containers);
            replacePallets();
        });
    } else {
        // With two connections, the containers commit on their own before the pallets begin.
        // containersStored is set only once that commit has returned.
        jet::InTransaction(containersConnection, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(containersConnection, containers);
        });
        if (containersStored)
            *containersStored = true;
        jet::InTransaction(palletsConnection, replacePallets);
    }
}

// Each connection string is built from the data source of the live connection. `together` compares
// the shared pointers, so it is true whenever both settings pick the same connection.
WarehouseFiles warehouseFiles() {
    const auto& cnContainers = connectionFor(bMain::nDatabaseContainer);
    const auto& cnPallets = connectionFor(bMain::nDatabasePallet);
    cFunction f;
    WarehouseFiles files;
    if (cnContainers)
        files.containers = f.GetStringConnection(cnContainers->DataSource());
    if (cnPallets)
        files.pallets = f.GetStringConnection(cnPallets->DataSource());
    files.together = cnContainers == cnPallets;
    return files;
}

void loadIntoWarehouse(const WarehouseFiles& files, const std::vector<QVariantMap>& containers,
                       const QString& result, bool* containersStored,
                       const CopyProgress& progress) {
    // An empty string stands for a missing connection, so the function stops before it opens
    // anything.
    if (files.containers.isEmpty() || files.pallets.isEmpty())
        throw AppError(QStringLiteral("Connessione al database mancante"));
    jet::Connection pallets(files.pallets);
    // A second connection is opened only when the tables are apart. Otherwise the pallets
    // connection is passed twice, and the address test in the other overload takes the
    // one-transaction path.
    std::optional<jet::Connection> ownContainers;
    if (!files.together)
        ownContainers.emplace(files.containers);
    loadIntoWarehouse(files.together ? pallets : *ownContainers, pallets, containers, result,
                      containersStored, progress);
}

QString candidatePath() {
    return FileReplace::besideTarget(bMain::sDbTemp, QStringLiteral("open"));
}

QString backupPath() {
    return bMain::sPathDati + QStringLiteral("BrimloDataTempBkp.mdb");
}

void compactChosen(const QString& chosen, const QString& candidate) {
    // A copy left behind by an earlier open is removed first, so the compaction writes to a free
    // name.
    FileReplace::removeCopy(candidate);
    FileSteps::checkpoint("compact chosen file");
    jet::CompactDatabase(chosen, candidate);
}

std::vector<QVariantMap> readChosenContainers(const QString& chosen, const QString& candidate,
                                              SchemaUpgrade::Outcome& upgrade) {
    // `upgrade` is filled before the containers are read, and readSavedContainers checks the
    // upgraded copy for soundness once more.
    checkChosen(chosen, candidate, upgrade);
    return readSavedContainers(candidate);
}

QString failureOfChosenCopy(const QString& chosen) {
    try {
        // The exception being handled is rethrown so it can be sorted by type; with none active,
        // `throw;` ends the program. Only a full disk or a read-only folder is blamed on the work
        // database's folder, where the copy is written. Every other failure is named as the chosen
        // file's.
        throw;
    } catch (const jet::Error& e) {
        if (e.number() == jet::Error::DiskFull || e.number() == jet::Error::ReadOnly)
            return DatabaseFailure::currentText(bMain::sDbTemp);
    } catch (...) {
        // Named as the chosen file's below.
    }
    return DatabaseFailure::currentText(chosen, DatabaseFailure::PickedBy::Planner);
}

void putBackWorkDatabase(const QString& chosen, const std::optional<FileIdentity>& setAside) {
    ResumeNext bestEffort;
    // The journal write runs as a best-effort step, so a failure to write it does not stop the put
    // back.
    bestEffort.step([&] {
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::SettingAside, chosen, setAside});
    });
    // The backup is put back only when one exists. The journal already says SettingAside, so a
    // kill during the replace is undone at the next start.
    if (QFileInfo::exists(backupPath()))
        FileReplace::replace(backupPath(), bMain::sDbTemp);
    FileReplace::removeCopy(candidatePath());
    // The journal is cleared last. A kill before this point leaves SettingAside in place, which
    // the next start undoes again. The result of clear is not used.
    OpenJournal::clear(bMain::sDbTemp);
}

} // namespace OptimFileOpen
