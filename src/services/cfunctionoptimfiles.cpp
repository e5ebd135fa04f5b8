// cFunction: saving the work database as an optimisation file and opening one
// in its place. Both keep the user's files through any failure: a save
// replaces its target in one step; an open checks the chosen file and reads
// it before anything changes, keeps the previous work database until the
// containers and pallets are in, and puts it back when any step fails. A
// journal beside the work database lets the next start finish or undo an
// open that the program did not end.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/connectionpause.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/livedatabases.h"
#include "services/mousepointer.h"
#include "services/openjournal.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "services/schemaupgrade.h"
#include "services/servicehost.h"
#include "startup/bmain.h"
#include "startup/startupwarning.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace {

const QString kFilter = QStringLiteral("Dati ottimizzati (*.dtopt)|*.dtopt");

const char* const kContainerColumns[] = {"CONTNAME",  "LENGTH",     "WIDTH",      "HIEGHT",
                                         "MAXWEIGHT", "LATOCARICO", "LATOINIZIO", "COSTO"};
const char* const kContainerTargets[] = {"MG01_NAME",       "MG01_LENGTH",    "MG01_WIDTH",
                                         "MG01_HIEGHT",     "MG01_MAXWEIGHT", "MG01_LATOCARICO",
                                         "MG01_LATOINIZIO", "MG01_COSTO"};
// The pallet snapshot's key: the warehouse gives the copied rows new ones.
const QString kPalletId = QStringLiteral("MG02_ID");
// Snapshot columns whose copy may fail without failing the open.
const char* const kPalletOptional[] = {"MG02_CLIENTE_AN04", "MG02_PZXPALLET"};

// What an open takes from the chosen file, read before anything changes.
struct SavedResult {
    std::vector<QVariantMap> containers; // keyed by MG01_ column
    std::vector<QVariantMap> pallets;    // keyed by MG02_ column

    bool operator==(const SavedResult&) const = default;
};

SavedResult readSavedResult(const QString& path) {
    DatabaseCheck::requireSound(path, DatabaseCheck::Kind::Work);
    SavedResult saved;
    jet::Connection cn(cFunction().GetStringConnection(path));
    {
        jet::Recordset rst;
        rst.Open(QStringLiteral("select * from MG07_OPTIM_CONT"), cn);
        for (; !rst.EOF_(); rst.MoveNext()) {
            QVariantMap row;
            for (size_t i = 0; i < std::size(kContainerColumns); ++i)
                row.insert(
                    QString::fromLatin1(kContainerTargets[i]),
                    rst.Fields(QStringLiteral("MG07_") + QString::fromLatin1(kContainerColumns[i]))
                        .Value());
            saved.containers.push_back(row);
        }
    }
    {
        jet::Recordset rst;
        rst.Open(QStringLiteral("select * from MG02_BOXES"), cn);
        // Every column the file holds comes back, so what the planner set on
        // a pallet (not stackable, its value) still holds for the next run;
        // columns that files of earlier versions lack keep the defaults.
        for (; !rst.EOF_(); rst.MoveNext()) {
            QVariantMap row;
            for (int i = 0; i < rst.Fields().Count(); ++i) {
                const QString column = rst.Fields(i).Name().toUpper();
                if (column != kPalletId)
                    row.insert(column, rst.Fields(i).Value());
            }
            saved.pallets.push_back(row);
        }
    }
    cn.Close();
    return saved;
}

const std::shared_ptr<jet::Connection>& connectionFor(qint16 choice) {
    return choice == 1 ? bMain::cnLocale : bMain::cnDati;
}

// Runs `work` in a transaction on `cn`; rolls back when it throws.
template <class Work> void inTransaction(jet::Connection& cn, Work work) {
    cn.BeginTrans();
    try {
        work();
    } catch (...) {
        try {
            cn.RollbackTrans();
        } catch (...) {
            // The original failure is the one to report.
        }
        throw;
    }
    cn.CommitTrans();
}

void mergeContainers(jet::Recordset& containers, const SavedResult& saved) {
    // A clone shares the grid's rows but has its own filter and raises no
    // events, so the grid does not follow every row of the merge.
    auto rst = containers.Clone();
    for (const QVariantMap& row : saved.containers) {
        QString name = row.value(QStringLiteral("MG01_NAME")).toString();
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        rst->setFilter(QStringLiteral(" MG01_NAME = '") + name + QLatin1Char('\''));
        if (rst->EOF_())
            rst->AddNew();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            rst->Fields(it.key()).setValue(it.value());
        rst->Fields(QStringLiteral("MG01_QTA")).setValue(100);
        rst->Fields(QStringLiteral("MG01_DISPONIBILE")).setValue(true);
        rst->Fields(QStringLiteral("MG01_IMPORTED")).setValue(false);
        rst->Fields(QStringLiteral("MG01_EXPORTED")).setValue(false);
        rst->Update();
        rst->setFilter(QString());
    }
}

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
    explicit PalletsMet(const CodeClash::Clash& clash) : AppError(CodeClash::text(clash)) {}
};

void replacePallets(jet::Connection& cn, jet::Recordset& boxes, const SavedResult& saved) {
    cn.Execute(QStringLiteral("delete * from MG02_BOXES"));
    auto rst = boxes.Clone();
    QStringList optional;
    for (const char* column : kPalletOptional)
        optional << QString::fromLatin1(column);
    for (const QVariantMap& row : saved.pallets) {
        rst->AddNew();
        ResumeNext skip;
        try {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const auto write = [&] {
                    rst->Fields(it.key()).setValue(it.value());
                };
                if (optional.contains(it.key()))
                    skip.step(write);
                else
                    write();
            }
            rst->Update();
        } catch (const jet::Error& e) {
            if (DatabaseFailure::currentIsPassing())
                throw;
            // Still in the transaction: the pallet it met is there.
            if (e.number() == jet::Error::DuplicateKey)
                if (const auto clash = CodeClash::met(cn, QStringLiteral("MG02_BOXES"), row))
                    throw PalletsMet(*clash);
            throw RefusedPallet(row.value(QStringLiteral("MG02_CODE")).toString(), e.description());
        }
    }
}

// Puts the saved containers and pallets into the warehouse tables through
// `containers` and `boxes`, each table's writes in one transaction (one for
// both when they share a connection). Throws after rolling back. Doing it
// again gives the same tables, so an open cut short in here is finished by
// doing it again.
void loadIntoWarehouse(jet::Recordset* containers, jet::Recordset* boxes,
                       const SavedResult& saved) {
    if (containers == nullptr || boxes == nullptr)
        throw AppError(QStringLiteral("Le tabelle del magazzino non sono aperte"));
    const auto& cnContainers = connectionFor(bMain::nDatabaseContainer);
    const auto& cnPallets = connectionFor(bMain::nDatabasePallet);
    if (!cnContainers || !cnPallets)
        throw AppError(QStringLiteral("Connessione al database mancante"));
    if (cnContainers == cnPallets) {
        inTransaction(*cnPallets, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(*containers, saved);
            FileSteps::checkpoint("replace pallets");
            replacePallets(*cnPallets, *boxes, saved);
        });
    } else {
        inTransaction(*cnContainers, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(*containers, saved);
        });
        inTransaction(*cnPallets, [&] {
            FileSteps::checkpoint("replace pallets");
            replacePallets(*cnPallets, *boxes, saved);
        });
    }
}

// The grids show what the tables hold, whatever happened.
void rereadWarehouse(ServiceHost& host) {
    ResumeNext skip;
    if (jet::Recordset* containers = host.containersRecordset()) {
        skip.step([&] { containers->setFilter(QString()); });
        skip.step([&] { containers->Requery(); });
    }
    if (jet::Recordset* boxes = host.boxesRecordset())
        skip.step([&] { boxes->Requery(); });
}

void reopenWork() {
    if (bMain::cnTemp && bMain::cnTemp->State() != jet::adStateOpen)
        bMain::cnTemp->Open(cFunction().GetStringConnection(bMain::sDbTemp));
}

QString candidatePath() {
    return FileReplace::besideTarget(bMain::sDbTemp, QStringLiteral("open"));
}

QString backupPath() {
    return bMain::sPathDati + QStringLiteral("BrimloDataTempBkp.mdb");
}

// What an open takes from `chosen`, read from its compacted copy at
// `candidate`, which a result saved by an earlier version is brought up to
// date in first (`upgrade` tells what that did); the chosen file itself is
// never written. The copy stays.
SavedResult readChosen(const QString& chosen, const QString& candidate,
                       SchemaUpgrade::Outcome& upgrade) {
    FileReplace::removeCopy(candidate);
    FileSteps::checkpoint("compact chosen file");
    jet::CompactDatabase(chosen, candidate);
    FileSteps::checkpoint("check chosen file");
    upgrade = SchemaUpgrade::requireSoundAndUpToDate(candidate, DatabaseCheck::Kind::Work, chosen);
    FileSteps::checkpoint("read chosen file");
    return readSavedResult(candidate);
}

// The words for the failure being handled (only inside a catch block) of
// reading the chosen file `chosen` through its copy beside the work
// database: a full disk or a folder that cannot be written stops the copy,
// which is written in the work database's folder; anything else is the
// chosen file's.
QString failureOfChosenCopy(const QString& chosen) {
    try {
        throw;
    } catch (const jet::Error& e) {
        if (e.number() == jet::Error::DiskFull || e.number() == jet::Error::ReadOnly)
            return DatabaseFailure::currentText(bMain::sDbTemp);
    } catch (...) {
        // Named as the chosen file's below.
    }
    return DatabaseFailure::currentText(chosen);
}

// Puts back the work database that an open set aside, with the journal
// saying so until it is back, so that a kill in here is undone at the next
// start. A journal that cannot say so (a full disk) still says the chosen
// file is in place or being put there, which leaves the files as sound: a
// start before the put back finishes the open, one after it finds nothing
// set aside. Throws when the file cannot be put back; nothing has changed
// then.
void putBackWorkDatabase(const QString& chosen) {
    ResumeNext bestEffort;
    bestEffort.step([&] {
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::SettingAside, chosen});
    });
    if (QFileInfo::exists(backupPath()))
        FileReplace::replace(backupPath(), bMain::sDbTemp);
    FileReplace::removeCopy(candidatePath());
    OpenJournal::clear(bMain::sDbTemp);
}

// The database file that holds the pallets in stock.
QString palletDatabase() {
    return bMain::nDatabasePallet == 1 ? bMain::sDbLocale : bMain::sDbDefault;
}

// The words for the failure being handled (only inside a catch block) of
// putting the result of `chosen` in place and its containers and pallets
// into the warehouse; empty for a file whose data are not valid, without a
// pallet to name.
QString whyNotLoaded(const QString& chosen) {
    try {
        throw;
    } catch (const RefusedPallet& refused) {
        return QStringLiteral("I dati presenti nel file non sono validi: il pallet \"") +
               refused.code() + QStringLiteral("\" del file \"") + chosen +
               QStringLiteral("\" non può essere messo in magazzino. ") + refused.description();
    } catch (const PalletsMet& met) {
        return QStringLiteral("I pallet del file \"") + chosen +
               QStringLiteral("\" non possono essere messi in magazzino: ") + met.description();
    } catch (...) {
        return DatabaseFailure::currentIsPassing() ? DatabaseFailure::currentText(palletDatabase())
                                                   : QString();
    }
}

// The open itself; true when the chosen result is in place with its
// containers and pallets, with `why` naming the values that bringing a
// result of an earlier version up to date could not carry (empty when it
// carried every one); false when everything is as it was before, with `why`
// telling of what the planner can act on (a chosen file that another
// program holds, a full disk, an open a start left unsettled, two pallets
// that are one), empty for a file whose data are not valid. Never throws.
// From setting the work database aside until the open is done or undone,
// the journal says how far it has gone.
bool openOptimizeFile(ServiceHost& host, const QString& chosen, QString& why) {
    const QString candidate = candidatePath();
    const QString backup = backupPath();
    // Until a start settles an open it could not, the work database set
    // aside is the only copy of the result before that open.
    if (OpenJournal::read(bMain::sDbTemp).step != OpenJournal::Step::None) {
        why = QStringLiteral("Un'apertura precedente di un'ottimizzazione salvata non è ancora "
                             "stata completata né annullata, e il risultato di prima di quella "
                             "apertura è conservato nel file \"") +
              backup +
              QStringLiteral("\". Riavviare il programma, che all'avvio la completa o la "
                             "annulla, poi aprire di nuovo il file.");
        return false;
    }
    SavedResult saved;
    SchemaUpgrade::Outcome upgrade;
    try {
        saved = readChosen(chosen, candidate, upgrade);
    } catch (...) {
        if (DatabaseFailure::currentIsPassing())
            why = failureOfChosenCopy(chosen);
        FileReplace::removeCopy(candidate);
        return false;
    }

    bool journalled = false;
    try {
        FileSteps::checkpoint("close work connection");
        if (bMain::cnTemp)
            bMain::cnTemp->Close();
        FileSteps::checkpoint("set work database aside");
        // A backup left by an earlier open would be taken for this one's.
        if (!QFile::remove(backup) && QFileInfo::exists(backup))
            throw AppError(QStringLiteral("Impossibile eliminare il file \"") + backup +
                           QLatin1Char('"'));
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::SettingAside, chosen});
        journalled = true;
        FileReplace::replace(bMain::sDbTemp, backup);
        FileSteps::checkpoint("put chosen file in place");
        FileReplace::replace(candidate, bMain::sDbTemp);
        FileSteps::checkpoint("note chosen file in place");
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::InPlace, chosen});
        FileSteps::checkpoint("reopen work connection");
        reopenWork();
        loadIntoWarehouse(host.containersRecordset(), host.boxesRecordset(), saved);
    } catch (...) {
        why = whyNotLoaded(chosen);
        ResumeNext skip;
        skip.step([] {
            if (bMain::cnTemp)
                bMain::cnTemp->Close();
        });
        if (journalled)
            skip.step([&] { putBackWorkDatabase(chosen); });
        FileReplace::removeCopy(candidate);
        skip.step(reopenWork);
        rereadWarehouse(host);
        skip.step([&] { host.InizialieRecordsetOptim(); });
        return false;
    }
    // The chosen result is in place; what follows only tidies up.
    ResumeNext skip;
    skip.step([&] {
        FileSteps::checkpoint("remove backup");
        // Journal first: a backup found without one is only removed.
        OpenJournal::clear(bMain::sDbTemp);
        QFile::remove(backup);
    });
    rereadWarehouse(host);
    skip.step([&] { host.InizialieRecordsetOptim(); });
    why = SchemaUpgrade::notCarriedText(chosen, upgrade);
    return true;
}

// Loads the result that an interrupted open had put in place into the
// warehouse, through recordsets of its own on the tables' connections.
void finishLoading() {
    const SavedResult saved = readSavedResult(bMain::sDbTemp);
    const auto& cnContainers = connectionFor(bMain::nDatabaseContainer);
    const auto& cnPallets = connectionFor(bMain::nDatabasePallet);
    if (!cnContainers || !cnPallets)
        throw AppError(QStringLiteral("Connessione al database mancante"));
    jet::Recordset containers;
    containers.Open(QStringLiteral("select * from MG01_CONTAINERS"), *cnContainers);
    jet::Recordset boxes;
    boxes.Open(QStringLiteral("select * from MG02_BOXES"), *cnPallets);
    loadIntoWarehouse(&containers, &boxes, saved);
}

// Each pallet as one text of the columns in `columns`, sorted: two sets of
// pallets are alike when these lists are, whatever identifiers they have.
QStringList palletTexts(const std::vector<QVariantMap>& pallets, const QStringList& columns) {
    QStringList texts;
    for (const QVariantMap& pallet : pallets) {
        QStringList cells;
        for (const QString& column : columns) {
            const QVariant value = pallet.value(column);
            cells << (value.isNull() ? QStringLiteral("\x01") : value.toString());
        }
        texts << cells.join(QLatin1Char('\x02'));
    }
    texts.sort();
    return texts;
}

// Whether the pallets in stock are the warehouse snapshot of the work
// database, as an open leaves them once it has loaded that result (and then
// its containers as well, which go in before or with them). A work database
// that cannot be read has no result that could have been loaded. Throws
// when the pallets in stock cannot be read.
bool warehouseHoldsTheWorkResult() {
    SavedResult work;
    try {
        work = readSavedResult(bMain::sDbTemp);
    } catch (...) {
        if (DatabaseFailure::currentIsPassing())
            throw AppError(DatabaseFailure::currentText(bMain::sDbTemp));
        return false;
    }
    const auto& cnPallets = connectionFor(bMain::nDatabasePallet);
    if (!cnPallets)
        throw AppError(QStringLiteral("Connessione al database mancante"));
    jet::Recordset rst;
    rst.Open(QStringLiteral("select * from MG02_BOXES"), *cnPallets);
    QStringList columns;
    for (int i = 0; i < rst.Fields().Count(); ++i) {
        const QString column = rst.Fields(i).Name().toUpper();
        if (column != kPalletId && (work.pallets.empty() || work.pallets[0].contains(column)))
            columns << column;
    }
    std::vector<QVariantMap> stock;
    for (; !rst.EOF_(); rst.MoveNext()) {
        QVariantMap row;
        for (const QString& column : columns)
            row.insert(column, rst.Fields(column).Value());
        stock.push_back(row);
    }
    return palletTexts(stock, columns) == palletTexts(work.pallets, columns);
}

// Settles the files an open may leave when no journal says how far it went:
// a backup beside the work database is left from an open that had ended (the
// journal goes only once the pallets are in); one without a work database
// was set aside by a version that kept no journal, and is the only one there
// is. True when that one was put back.
bool settleWithoutJournal() {
    const QString backup = backupPath();
    if (!QFileInfo::exists(backup))
        return false;
    if (QFileInfo::exists(bMain::sDbTemp)) {
        QFile::remove(backup);
        return false;
    }
    FileReplace::replace(backup, bMain::sDbTemp);
    return true;
}

// What the files say of the journal's word that the work database holds the
// result of the chosen file, as the open read it (brought up to date, when
// an earlier version saved it). A journal left over from anything else
// would put an old result or an old pallet snapshot over newer data.
struct Verdict {
    enum Kind {
        Agrees,
        Disagrees, // the files bear the journal out no longer
        Unknown,   // a passing failure kept the files from being compared
    } kind = Agrees;
    QString why;             // a sentence, unless they agree
    QString notCarried = {}; // when they agree, the values the open left out
};

Verdict compareWithChosen(const QString& chosen) {
    if (!QFileInfo(chosen).isFile())
        return {Verdict::Disagrees, QFileInfo::exists(chosen)
                                        ? QStringLiteral("al suo posto ora c'è una cartella.")
                                        : QStringLiteral("quel file non esiste più.")};
    const QString candidate = candidatePath();
    QString reading = chosen;
    try {
        SchemaUpgrade::Outcome upgrade;
        const SavedResult saved = readChosen(chosen, candidate, upgrade);
        FileReplace::removeCopy(candidate);
        reading = bMain::sDbTemp;
        if (saved == readSavedResult(bMain::sDbTemp))
            return {Verdict::Agrees, {}, SchemaUpgrade::notCarriedText(chosen, upgrade)};
    } catch (...) {
        FileReplace::removeCopy(candidate);
        if (DatabaseFailure::currentIsPassing())
            return {Verdict::Unknown, failureOfChosenCopy(reading)};
        return {Verdict::Disagrees,
                QStringLiteral("non è stato possibile confrontarlo con il database di lavoro. ") +
                    DatabaseFailure::currentText(reading)};
    }
    return {Verdict::Disagrees,
            QStringLiteral("il database di lavoro non contiene il risultato di quel file.")};
}

QString interruptedOpen(const QString& chosen) {
    return chosen.isEmpty()
               ? QStringLiteral("Il programma si è chiuso mentre apriva un'ottimizzazione salvata")
               : QStringLiteral("Il programma si è chiuso mentre apriva l'ottimizzazione salvata "
                                "nel file \"") +
                     chosen + QLatin1Char('"');
}

// The sentence about a journal that cannot be trusted, empty for one that
// can; `why` says what the files do not bear out.
QString untrustedJournal(const OpenJournal::Entry& entry, const QString& why) {
    const QString journal = OpenJournal::path(bMain::sDbTemp);
    if (entry.step == OpenJournal::Step::Unreadable)
        return QStringLiteral("Il file \"") + journal +
               QStringLiteral("\", in cui il programma annota l'apertura di un'ottimizzazione "
                              "salvata, non è leggibile.");
    if (why.isEmpty())
        return {};
    return QStringLiteral("Il file \"") + journal +
           QStringLiteral("\" annota un'apertura rimasta a metà dell'ottimizzazione salvata nel "
                          "file \"") +
           entry.chosen + QStringLiteral("\", ma ") + why;
}

QString paragraphs(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QStringLiteral("\r\n\r\n") + second;
}

// The journal goes, the data stay as they are (nothing was set aside that
// could be put back), and the planner hears which journal was ignored.
void setJournalAside(const QString& mainInstruction, const QString& what) {
    OpenJournal::clear(bMain::sDbTemp);
    StartupWarning::show(mainInstruction,
                         paragraphs(what, QStringLiteral("Il registro è stato ignorato: il "
                                                         "risultato e i pallet in magazzino sono "
                                                         "stati lasciati come erano.")));
}

void tellUndone(const QString& chosen, const QString& untrusted, bool finishFailed) {
    StartupWarning::show(
        QStringLiteral("Apertura dell'ottimizzazione annullata"),
        paragraphs(untrusted,
                   interruptedOpen(chosen) +
                       (finishFailed
                            ? QStringLiteral(" e all'avvio non è stato possibile completarla")
                            : QString()) +
                       QStringLiteral(". Il risultato e i pallet in magazzino sono quelli di "
                                      "prima dell'apertura; per caricare il file, aprirlo di "
                                      "nuovo.")));
}

// `alreadyLoaded`: the pallets in stock were the result's before the start.
// `notCarried`: the values that bringing the file up to date left out, which
// the planner has not heard of, since the open never showed its message.
void tellCompleted(const QString& chosen, const QString& untrusted, bool alreadyLoaded,
                   const QString& notCarried) {
    StartupWarning::show(
        QStringLiteral("Apertura dell'ottimizzazione completata"),
        paragraphs(
            paragraphs(untrusted,
                       interruptedOpen(chosen) +
                           (alreadyLoaded
                                ? QStringLiteral(", quando i pallet in magazzino erano già stati "
                                                 "sostituiti: l'apertura è stata tenuta. Il "
                                                 "risultato, i contenitori e i pallet in "
                                                 "magazzino sono quelli dell'ottimizzazione "
                                                 "aperta.")
                                : QStringLiteral(": l'apertura è stata completata all'avvio. Il "
                                                 "risultato, i contenitori e i pallet in "
                                                 "magazzino sono quelli del file."))),
            notCarried));
}

// A passing failure (`why`) kept the start from settling the open: nothing
// is removed, and the next start tries again. `palletsOld`: the pallets in
// stock are known to be those of before the open.
void tellPending(const QString& chosen, const QString& why, bool palletsOld) {
    StartupWarning::show(
        QStringLiteral("Apertura dell'ottimizzazione in sospeso"),
        interruptedOpen(chosen) +
            QStringLiteral(" e all'avvio non è stato possibile né completarla né annullarla:\r\n") +
            why +
            QStringLiteral("\r\n\r\nNulla è stato cancellato: il risultato di prima "
                           "dell'apertura è conservato nel file \"") +
            backupPath() +
            QStringLiteral("\", mentre il database di lavoro contiene il risultato che "
                           "l'apertura aveva messo al suo posto") +
            (palletsOld ? QStringLiteral(" e i pallet in magazzino sono ancora quelli di prima "
                                         "dell'apertura.")
                        : QStringLiteral(".")) +
            QStringLiteral(" Rimuovere la causa e riavviare il programma: all'avvio "
                           "l'apertura sarà completata o annullata."));
}

// Puts back the work database that the open set aside and says so; when
// that fails nothing has changed and the planner hears why.
void undo(const OpenJournal::Entry& entry, const QString& untrusted, bool finishFailed) {
    try {
        putBackWorkDatabase(entry.chosen);
    } catch (...) {
        tellPending(entry.chosen, DatabaseFailure::currentText(bMain::sDbTemp), true);
        return;
    }
    tellUndone(entry.chosen, untrusted, finishFailed);
}

// Settles an open whose journal is `entry` while the work database and the
// one it set aside are both there: kept when the pallets in stock are
// already the result's, finished when the journal says the result is in
// place and the files bear that out, put back otherwise (the warehouse has
// not been touched). A passing failure changes nothing that the next start
// could not settle the same way.
void settleBothThere(const OpenJournal::Entry& entry) {
    bool loaded = false;
    try {
        loaded = warehouseHoldsTheWorkResult();
    } catch (...) {
        tellPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()), false);
        return;
    }
    if (loaded) {
        // Journal first: a backup found without one is only removed.
        OpenJournal::clear(bMain::sDbTemp);
        QFile::remove(backupPath());
        // Said only of the file whose result the work database holds.
        const Verdict verdict = compareWithChosen(entry.chosen);
        tellCompleted(entry.chosen, untrustedJournal(entry, {}), true,
                      verdict.kind == Verdict::Agrees ? verdict.notCarried : QString());
        return;
    }
    if (entry.step != OpenJournal::Step::InPlace) {
        undo(entry, untrustedJournal(entry, {}), false);
        return;
    }
    const Verdict verdict = compareWithChosen(entry.chosen);
    if (verdict.kind == Verdict::Unknown) {
        tellPending(entry.chosen, verdict.why, true);
        return;
    }
    if (verdict.kind == Verdict::Disagrees) {
        undo(entry, untrustedJournal(entry, verdict.why), false);
        return;
    }
    try {
        finishLoading();
    } catch (...) {
        if (DatabaseFailure::currentIsPassing()) {
            tellPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()), true);
            return;
        }
        undo(entry, {}, true);
        return;
    }
    OpenJournal::clear(bMain::sDbTemp);
    QFile::remove(backupPath());
    tellCompleted(entry.chosen, {}, false, verdict.notCarried);
}

} // namespace

int cFunction::OpenOptimize() {
    // Failures never show the error box here: the outcome message tells.
    int confirmed = 0;
    ResumeNext skip;
    skip.step([&] {
        ServiceHost& host = ServiceHost::require();
        const std::optional<QString> chosen = host.askFile(
            {ServiceHost::FileRequest::Open, QStringLiteral("Apri ottimizzazione"), kFilter, {}});
        if (!chosen)
            return;
        confirmed = -1;
        MousePointer::hourglass();
        QString why;
        const bool ok = openOptimizeFile(host, *chosen, why);
        MousePointer::normal();
        if (ok && why.isEmpty())
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati caricati con successo"),
                        QStringLiteral("Tutti i dati presenti nel file sono stati ripristinati."),
                        3, 1);
        else if (ok)
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati caricati, ma non tutti"), why, 1, 1);
        else
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati non caricati"),
                        why.isEmpty() ? QStringLiteral("I dati presenti nel file non sono validi.")
                                      : why,
                        1, 1);
    });
    return confirmed;
}

void cFunction::RecoverOpenOptimize() {
    const OpenJournal::Entry entry = OpenJournal::read(bMain::sDbTemp);
    // The file an open compacts the chosen one into is of no use once the
    // open has ended, whichever way.
    FileReplace::removeCopy(candidatePath());
    if (entry.step == OpenJournal::Step::None) {
        if (settleWithoutJournal())
            tellUndone(QString(), {}, false);
        return;
    }
    // Until the data are wholly as before the open or wholly as the chosen
    // file has them, the work database the open set aside is the only copy
    // of the previous result: nothing here removes it before then.
    if (QFileInfo::exists(backupPath())) {
        if (QFileInfo::exists(bMain::sDbTemp))
            settleBothThere(entry);
        else
            // Set aside, the chosen file not yet in its place: the warehouse
            // has not been touched.
            undo(entry, untrustedJournal(entry, {}), false);
        return;
    }
    // Nothing set aside that could be put back: the data are as they are.
    if (entry.step == OpenJournal::Step::Unreadable) {
        setJournalAside(QStringLiteral("Registro dell'apertura non leggibile"),
                        untrustedJournal(entry, {}));
        return;
    }
    if (entry.step == OpenJournal::Step::InPlace) {
        // The open removes what it set aside only once the journal is gone.
        setJournalAside(QStringLiteral("Registro dell'apertura non valido"),
                        untrustedJournal(entry, QFileInfo(entry.chosen).isFile()
                                                    ? QStringLiteral("manca la copia del database "
                                                                     "di lavoro che l'apertura "
                                                                     "mette da parte.")
                                                    : QStringLiteral("quel file non esiste più.")));
        return;
    }
    // The journal was written, the work database not yet set aside, or it
    // was put back.
    OpenJournal::clear(bMain::sDbTemp);
    tellUndone(entry.chosen, {}, false);
}

void cFunction::SaveOptimize() {
    Procedure proc(QStringLiteral("cFunction.SaveOptimize"));
    proc.run([&] {
        proc.at(1000);
        ServiceHost& host = ServiceHost::require();
        const std::optional<QString> chosen =
            host.askFile({ServiceHost::FileRequest::Save, QStringLiteral("Salva ottimizzazione"),
                          kFilter, QString()});
        if (!chosen)
            return;
        const QString target = *chosen;
        const QString copy = target + QStringLiteral(".tmp");
        proc.at(1005);
        MousePointer::hourglass();
        // Saved over one of the program's own databases, the result would
        // replace live data.
        if (const std::optional<QString> role = LiveDatabases::roleOf(target))
            throw AppError(QStringLiteral("Il file scelto \"") + target + QStringLiteral("\" è ") +
                           *role + QStringLiteral(": scegliere un altro nome."));
        ConnectionPause pause;
        try {
            proc.at(1010);
            FileSteps::checkpoint("close work connection");
            pause.close(bMain::cnTemp);
            proc.at(1015);
            FileSteps::checkpoint("copy work database");
            FileReplace::copyFile(bMain::sDbTemp, copy);
            // The compaction writes beside the target and replaces it in one
            // step, so an existing file survives any failure up to there.
            proc.at(1020);
            FileSteps::checkpoint("compact into target");
            jet::CompactDatabase(copy, target);
            proc.at(1025);
            FileSteps::checkpoint("remove temporary copy");
            FileReplace::removeCopy(copy);
            proc.at(1030);
            FileSteps::checkpoint("reopen work connection");
            if (!pause.reopen())
                throw AppError(QStringLiteral("Impossibile riaprire il database di lavoro"));
        } catch (...) {
            const QString why = DatabaseFailure::currentText(target);
            FileReplace::removeCopy(copy);
            pause.reopen();
            host.InizialieRecordsetOptim();
            throw AppError(why);
        }
        proc.at(1035);
        host.InizialieRecordsetOptim();
        proc.at(1040);
        MousePointer::normal();
        ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                    QStringLiteral("Salvataggio eseguito con successo"),
                    QStringLiteral("Conservare il file per un eventuale ripristino dei dati."), 3,
                    1);
    });
}
