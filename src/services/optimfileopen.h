// A saved optimisation file as an open takes it: the containers and pallets
// read from it, their way into the warehouse, and the files beside the work
// database that an open writes and sets aside. The open and the start that
// settles an open the program did not end share them.
#pragma once

#include "services/apperror.h"
#include "services/fileidentity.h"

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace jet {
class Connection;
class Recordset;
} // namespace jet
namespace CodeClash {
struct Clash;
}
namespace SchemaUpgrade {
struct Outcome;
}

namespace OptimFileOpen {

// Each pallet of `rst` from where it stands to its end, keyed by column
// name in capitals, without its table's key, which a copy of the pallet
// does not keep.
std::vector<QVariantMap> readPallets(jet::Recordset& rst);

// The containers of the result saved in the sound file at `path`, keyed by
// MG01_ column; throws when they cannot be read.
std::vector<QVariantMap> readSavedContainers(const QString& path);

// The containers as readSavedContainers reads them, from a file that has
// passed its check already and not been written since.
std::vector<QVariantMap> readCheckedContainers(const QString& path);

// The connection of the database chosen by a bMain::nDatabase... setting.
const std::shared_ptr<jet::Connection>& connectionFor(qint16 choice);

// The database file that holds the pallets in stock.
QString palletDatabase();

// The database file that holds the container types.
QString containerDatabase();

// A pallet of a saved result that the warehouse refuses (a value its column
// cannot take, a code it holds already): its code, and the warehouse's words
// as the description.
class RefusedPallet : public AppError {
public:
    RefusedPallet(QString code, const QString& why) : AppError(why), m_code(std::move(code)) {}
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// Two pallets of a saved result that the warehouse takes for one, for the
// value of a column that takes no repeated value.
class PalletsMet : public AppError {
public:
    explicit PalletsMet(const CodeClash::Clash& clash);
};

// How far the copy of the pallets has come, from 0 to 1, told on the
// thread that copies them.
using CopyProgress = std::function<void(double share)>;

// Puts the saved containers `containers` (as readSavedContainers gives them)
// and the pallet snapshot of the sound work database file `result` into the
// warehouse tables through `containersConnection` and `palletsConnection`,
// each connection's writes in one transaction (one for both when they are
// one connection). Throws after rolling back: a pallet the warehouse refuses
// as RefusedPallet or PalletsMet. Doing it again gives the same tables, so
// an open cut short in here is finished by doing it again. On two
// connections the containers are committed first, so a failure of the
// pallets leaves them stored: `containersStored`, when given, says whether
// they were.
void loadIntoWarehouse(jet::Connection& containersConnection, jet::Connection& palletsConnection,
                       const std::vector<QVariantMap>& containers, const QString& result,
                       bool* containersStored = nullptr, const CopyProgress& progress = {});

// The databases of the warehouse's containers and pallets as the long-lived
// connections of their tables have them open, for connections of their own
// on another thread than the window's, which those connections belong to.
struct WarehouseFiles {
    QString containers;    // connection strings, empty when the connection is
    QString pallets;       // missing
    bool together = false; // one connection serves both tables
};

// The warehouse's databases as they are open now; read on the window's
// thread.
WarehouseFiles warehouseFiles();

// loadIntoWarehouse through connections of its own to `files`: one, and one
// transaction, when the tables share one. On any thread; throws AppError
// when a connection is missing, and as loadIntoWarehouse does.
void loadIntoWarehouse(const WarehouseFiles& files, const std::vector<QVariantMap>& containers,
                       const QString& result, bool* containersStored = nullptr,
                       const CopyProgress& progress = {});

// The copy of the chosen file that an open reads, beside the work database.
QString candidatePath();

// The work database as an open sets it aside.
QString backupPath();

// The compacted copy of the chosen file `chosen` at `candidate`, which an
// open reads beside the work database; the chosen file itself is never
// written.
void compactChosen(const QString& chosen, const QString& candidate);

// The containers of the result saved in `chosen`, read from its compacted
// copy at `candidate` once the copy is checked and, when an earlier version
// saved it, brought up to date (`upgrade` tells what that did). The copy
// stays.
std::vector<QVariantMap> readChosenContainers(const QString& chosen, const QString& candidate,
                                              SchemaUpgrade::Outcome& upgrade);

// The words for the failure being handled (only inside a catch block) of
// reading the chosen file `chosen` through its copy beside the work
// database: a full disk or a folder that cannot be written stops the copy,
// which is written in the work database's folder; anything else is the
// chosen file's.
QString failureOfChosenCopy(const QString& chosen);

// Puts back the work database that an open set aside (`setAside` its
// identity as the journal keeps it), with the journal saying so until it is
// back, so that a kill in here is undone at the next start. A journal that
// cannot say so (a full disk) still says the chosen file is in place or
// being put there, which leaves the files as sound: a start before the put
// back finishes the open, one after it finds nothing set aside. Throws when
// the file cannot be put back; nothing has changed then.
void putBackWorkDatabase(const QString& chosen, const std::optional<FileIdentity>& setAside);

} // namespace OptimFileOpen
