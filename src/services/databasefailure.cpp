// Translation of the database layer's failures for the user.
#include "services/databasefailure.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "services/filereplace.h"
#include "services/procedure.h"

#include <QFileInfo>

namespace DatabaseFailure {
namespace {

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString textOf(const jet::Error& e, const QString& file, PickedBy picked) {
    switch (e.number()) {
    case jet::Error::FileInUse:
        // Another file is for the planner to pick only where the planner
        // picked this one.
        return QStringLiteral("Il file ") + quoted(file) +
               QStringLiteral(" è aperto in un altro programma, su un'altra postazione o in "
                              "questo stesso programma. ") +
               (picked == PickedBy::Planner
                    ? QStringLiteral("Chiuderlo oppure scegliere un altro file, e riprovare.")
                    : QStringLiteral("Attendere che abbia finito, oppure chiuderlo, e "
                                     "riprovare."));
    case jet::Error::DiskFull:
        return QStringLiteral("Il disco del file ") + quoted(file) +
               QStringLiteral(" è pieno. Liberare spazio sul disco e riprovare.");
    case jet::Error::ReadOnly:
        return QStringLiteral("Il file ") + quoted(file) +
               QStringLiteral(" o la sua cartella non possono essere scritti (sola lettura). "
                              "Verificare i permessi oppure scegliere un'altra cartella.");
    case jet::Error::DiskError:
        return QStringLiteral("Il disco del file ") + quoted(file) +
               QStringLiteral(" ha dato un errore di lettura o scrittura. Verificare il disco "
                              "o la rete che lo raggiunge, e riprovare.");
    case jet::Error::PathNotFound:
        return QStringLiteral("La cartella ") + quoted(QFileInfo(file).absolutePath()) +
               QStringLiteral(" non esiste. Scegliere una cartella esistente.");
    case jet::Error::LockRefused:
        // Names the lock file, not the database.
        return e.description();
    case jet::Error::ColumnGone:
        // Names the table and the column, and the file they are in.
        return e.description();
    default:
        if (QFileInfo(file).isDir())
            return QStringLiteral("Al posto del file ") + quoted(file) +
                   QStringLiteral(" c'è una cartella. Spostare o eliminare la cartella e "
                                  "riprovare.");
        if (!QFileInfo::exists(file))
            return QStringLiteral("Il file ") + quoted(file) +
                   QStringLiteral(" non esiste o non è raggiungibile.");
        return QStringLiteral("Il file ") + quoted(file) +
               QStringLiteral(" non può essere letto o scritto: non è un database o è "
                              "danneggiato.");
    }
}

// The database a compaction reads, refused: one that another program holds
// is being written there, and the user waits for it rather than choose
// another.
QString readTextOf(const jet::Error& e, const QString& file) {
    if (e.number() != jet::Error::FileInUse)
        return textOf(e, file, PickedBy::Program);
    return QStringLiteral("Il file ") + quoted(file) +
           QStringLiteral(" è aperto in un altro programma, su un'altra postazione o in questo "
                          "stesso programma, che lo sta scrivendo o lo tiene bloccato: ora non "
                          "può essere letto. Attendere che abbia finito, oppure chiuderlo, e "
                          "riprovare.");
}

} // namespace

QString folderInTheWayText(const QString& folder, const QString& file) {
    return QStringLiteral("Al posto del file ") + quoted(folder) +
           QStringLiteral(", che il programma scrive accanto a ") + quoted(file) +
           QStringLiteral(", c'è una cartella. Spostare o eliminare la cartella e riprovare.");
}

QString currentText(const QString& file, PickedBy picked) {
    try {
        throw;
    } catch (const FileReplace::CopyFailure& e) {
        if (!e.folderInTheWay().isEmpty())
            return folderInTheWayText(e.folderInTheWay(), file);
        // A source that cannot be read is named itself.
        if (!e.readFile().isEmpty())
            return textOf(e, e.readFile(), PickedBy::Program);
        return textOf(e, file, picked);
    } catch (const jet::CompactionFailure& e) {
        // So is the database that a compaction could not read; the target
        // goes by the name the caller knows it by.
        if (e.side() == jet::CompactionFailure::Source)
            return readTextOf(e, e.file());
        return textOf(e, file, picked);
    } catch (const jet::Error& e) {
        return textOf(e, file, picked);
    } catch (...) {
        return Procedure::currentExceptionText();
    }
}

bool currentIsFileInUse() {
    try {
        throw;
    } catch (const jet::Error& e) {
        return e.number() == jet::Error::FileInUse;
    } catch (...) {
        return false;
    }
}

bool currentIsColumnGone() {
    try {
        throw;
    } catch (const jet::Error& e) {
        return e.number() == jet::Error::ColumnGone;
    } catch (...) {
        return false;
    }
}

bool currentIsPassing() {
    try {
        throw;
    } catch (const jet::Error& e) {
        switch (e.number()) {
        case jet::Error::FileInUse:
        case jet::Error::DiskFull:
        case jet::Error::ReadOnly:
        case jet::Error::DiskError:
        case jet::Error::LockRefused:
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

} // namespace DatabaseFailure
