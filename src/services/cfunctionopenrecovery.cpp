// cFunction: at start, an open of a saved optimisation file that the
// program did not end (killed, a power cut) is settled from its journal and
// the files beside the work database: finished, undone, or left for the next
// start when a passing failure (a full disk) keeps it from either, and the
// planner is told which. What lies under the set-aside copy's name is put
// back only when it is the file the journal says was set aside and passes
// the open's own check; one the start refuses is never removed, but kept
// under a name of its own. Two copies of the program started together
// settle one at a time, under a lock beside the journal.
//
// A saved result may hold a million pallets: the settling runs on a thread
// of its own while the start turns the message loop, so that the splash
// repaints, answers and shows how far it has come, and it reads the pallets
// a part at a time, never holding them all.
#include "installer.h"
#include "platform/jet/checkheadway.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/filelock.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/offwindowthread.h"
#include "services/openjournal.h"
#include "services/optimfileopen.h"
#include "services/palletcomparison.h"
#include "services/palletparts.h"
#include "services/schemaupgrade.h"
#include "services/setasidecopy.h"
#include "services/stepheadway.h"
#include "startup/bmain.h"
#include "startup/startupwarning.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using OptimFileOpen::backupPath;
using OptimFileOpen::candidatePath;
using OptimFileOpen::compactChosen;
using OptimFileOpen::failureOfChosenCopy;
using OptimFileOpen::loadIntoWarehouse;
using OptimFileOpen::palletDatabase;
using OptimFileOpen::putBackWorkDatabase;
using OptimFileOpen::readCheckedContainers;
using OptimFileOpen::readChosenContainers;
using OptimFileOpen::readSavedContainers;
using OptimFileOpen::WarehouseFiles;
using PalletComparison::digestOf;
using SetAsideCopy::Check;

namespace {

// How often the headway of the settling is shown while the start waits.
constexpr int kHeadwayIntervalMs = 50;
// Where each step of the settling ends in its headway, in proportion to
// the time each takes on a result of many pallets: the work database
// checked and its pallets read, then those in stock compared with them,
// the chosen file compacted and its copy checked, that copy checked and
// brought up to date, compared with the work database, and the work
// database's pallets copied into the warehouse (the rest).
constexpr double kWorkChecked = 0.04;
constexpr double kWorkRead = 0.21;
constexpr double kStockCompared = 0.37;
constexpr double kChosenCompacted = 0.40;
constexpr double kChosenChecked = 0.44;
constexpr double kChosenCompared = 0.62;
// The share of the compaction's step that its copy takes, the check of the
// copy the rest.
constexpr double kCompactionCopied = 0.4;

// What the settling works with besides the files: the warehouse's
// databases, as the start has them open, how far it has come, the checks
// of whole files it has run, and whether the work database has passed its
// check.
struct Settling {
    WarehouseFiles warehouse;
    StepHeadway headway;
    std::atomic<double> checksPassed{0}; // told from the settling's thread
    bool workChecked = false;
};

// A meter of the next `count` checks of whole files that the settling
// runs, counted from now; nothing until the first has told something.
FileWork::Meter checksMeter(Settling& settling, double count) {
    const double before = settling.checksPassed.load();
    return [&checks = settling.checksPassed, before, count]() -> std::optional<double> {
        const double passed = checks.load() - before;
        if (passed <= 0)
            return std::nullopt;
        return passed / count;
    };
}

// A meter of the compaction of the chosen file into `candidate`: its copy
// written, as large as the chosen file, then the copy checked.
FileWork::Meter compactionMeter(Settling& settling, const QString& chosen,
                                const QString& candidate) {
    const FileWork::Meter copied = FileWork::sizeAgainst(jet::CompactionCopyOf(candidate), chosen);
    const FileWork::Meter checked = checksMeter(settling, 1);
    return [copied, checked]() -> std::optional<double> {
        if (const std::optional<double> check = checked())
            return kCompactionCopied + (1 - kCompactionCopied) * *check;
        if (const std::optional<double> copy = copied())
            return kCompactionCopied * std::min(*copy, 1.0);
        return std::nullopt;
    };
}

// The containers of the result in the work database, which is checked once
// a settling: nothing writes it meanwhile, and a check reads the whole file.
std::vector<QVariantMap> workContainers(Settling& settling) {
    std::vector<QVariantMap> containers = settling.workChecked
                                              ? readCheckedContainers(bMain::sDbTemp)
                                              : readSavedContainers(bMain::sDbTemp);
    settling.workChecked = true;
    return containers;
}

// Loads the result that an interrupted open had put in place into the
// warehouse, through connections of its own to the tables' databases.
void finishLoading(Settling& settling) {
    const std::vector<QVariantMap> containers = workContainers(settling);
    loadIntoWarehouse(settling.warehouse, containers, bMain::sDbTemp, nullptr,
                      settling.headway.enterTold(kChosenCompared, 1.0));
}

// Only while a failure to read the work database is handled: a passing one
// is thrown on in the planner's words; a work database that cannot be read
// has no result that could have been loaded.
bool unreadableWork() {
    if (DatabaseFailure::currentIsPassing())
        throw AppError(DatabaseFailure::currentText(bMain::sDbTemp));
    return false;
}

// Whether the pallets in stock are the warehouse snapshot of the work
// database, as an open leaves them once it has loaded that result (and then
// its containers as well, which go in before or with them): the same
// pallets, whatever their identifiers and order, on the columns both have.
// A work database that cannot be read has no result that could have been
// loaded. Throws when the pallets in stock cannot be read.
bool warehouseHoldsTheWorkResult(Settling& settling) {
    std::optional<jet::Connection> workConnection;
    std::optional<PalletRows> work;
    try {
        // Checked and its containers read as a whole result is.
        if (!settling.workChecked)
            settling.headway.enter(0, kWorkChecked, checksMeter(settling, 1));
        workContainers(settling);
        workConnection.emplace(cFunction().GetStringConnection(bMain::sDbTemp));
        work.emplace(*workConnection);
    } catch (...) {
        return unreadableWork();
    }
    if (settling.warehouse.pallets.isEmpty())
        throw AppError(QStringLiteral("Connessione al database mancante"));
    jet::Connection stockConnection(settling.warehouse.pallets);
    PalletRows stock(stockConnection);
    QStringList columns;
    for (const QString& column : stock.columns())
        if (work->columns().contains(column))
            columns << column;
    PalletComparison::Digest result;
    try {
        result = digestOf(*work, columns, settling.headway.enterTold(kWorkChecked, kWorkRead));
    } catch (...) {
        return unreadableWork();
    }
    return digestOf(stock, columns, settling.headway.enterTold(kWorkRead, kStockCompared)) ==
           result;
}

// Whether the compacted copy `candidate` of the chosen file `chosen` holds
// the same result as the work database: the same containers, and the same
// pallets in the same order. `reading` names the file whose read failed
// when one throws.
bool sameAsWork(const QString& chosen, const QString& candidate, SchemaUpgrade::Outcome& upgrade,
                QString& reading, Settling& settling) {
    // Checked, brought up to date and checked again as it is read.
    settling.headway.enter(kChosenCompacted, kChosenChecked, checksMeter(settling, 2));
    const std::vector<QVariantMap> containers = readChosenContainers(chosen, candidate, upgrade);
    const auto progress = settling.headway.enterTold(kChosenChecked, kChosenCompared);
    jet::Connection chosenConnection(cFunction().GetStringConnection(candidate));
    PalletRows chosenPallets(chosenConnection);
    reading = bMain::sDbTemp;
    const bool sameContainers = containers == workContainers(settling);
    jet::Connection workConnection(cFunction().GetStringConnection(bMain::sDbTemp));
    PalletRows workPallets(workConnection);
    PalletComparison::Side failing = PalletComparison::Side::Left;
    try {
        const bool samePallets =
            PalletComparison::sameInOrder(chosenPallets, workPallets, failing, progress);
        return sameContainers && samePallets;
    } catch (...) {
        if (failing == PalletComparison::Side::Left)
            reading = chosen;
        throw;
    }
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

Verdict compareWithChosen(const QString& chosen, Settling& settling) {
    if (!QFileInfo(chosen).isFile())
        return {Verdict::Disagrees, QFileInfo::exists(chosen)
                                        ? QStringLiteral("al suo posto ora c'è una cartella.")
                                        : QStringLiteral("quel file non esiste più.")};
    const QString candidate = candidatePath();
    QString reading = chosen;
    try {
        SchemaUpgrade::Outcome upgrade;
        settling.headway.enter(kStockCompared, kChosenCompacted,
                               compactionMeter(settling, chosen, candidate));
        compactChosen(chosen, candidate);
        const bool same = sameAsWork(chosen, candidate, upgrade, reading, settling);
        FileReplace::removeCopy(candidate);
        if (same)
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
    if (entry.step == OpenJournal::Step::Unreadable && SetAsideCopy::folderAt(journal))
        return QStringLiteral("Al posto del file \"") + journal +
               QStringLiteral("\", in cui il programma annota l'apertura di un'ottimizzazione "
                              "salvata, c'è una cartella: finché c'è, non è possibile aprire "
                              "un'ottimizzazione salvata. Spostare o eliminare la cartella.");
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

// What became of a copy that could not be put back.
QString notUsed(const Check& copy) {
    return copy.why + (copy.folder ? QStringLiteral(" Spostare o eliminare la cartella: finché "
                                                    "c'è, non è possibile aprire "
                                                    "un'ottimizzazione salvata.")
                                   : QStringLiteral(" Non è stato usato ed è stato lasciato "
                                                    "com'era."));
}

// Moves a copy the start refused out of the way, under a name that says so,
// so that no later start takes it for a copy an open was done with and
// removes it: a refused copy may still be the only one of the previous
// result. A folder stays, named at each start. The words for what became of
// the copy; `failure` says why it could not be moved, and then it stays as
// it was.
QString setRefusedAside(const Check& copy, QString& failure) {
    if (copy.folder)
        return notUsed(copy);
    try {
        return copy.why +
               QStringLiteral(" Non è stato usato ed è stato conservato con il nome \"") +
               SetAsideCopy::keepRefused() + QStringLiteral("\".");
    } catch (...) {
        failure = DatabaseFailure::currentText(backupPath());
        return {};
    }
}

// Ends the journal of an open settled without the copy it set aside
// (`copy`), once the copy is out of the way; the words for what became of
// it. A copy that cannot be moved keeps the journal, so that the next start
// settles the open again instead of taking the copy for a leftover.
QString endWithoutCopy(const Check& copy) {
    QString failure;
    const QString fate = setRefusedAside(copy, failure);
    if (failure.isEmpty()) {
        OpenJournal::clear(bMain::sDbTemp);
        return fate;
    }
    return notUsed(copy) + QLatin1Char(' ') + failure +
           QStringLiteral(" Il registro dell'apertura è stato conservato: al prossimo avvio "
                          "sarà spostato.");
}

// What the start tells the planner of the open it settled, nothing when the
// instruction is empty. Shown once the journal is let go, so that a copy of
// the program waiting for it does not wait for the planner's answer too.
struct Told {
    QString instruction;
    QString content;
};

// The journal goes, the data stay as they are (nothing was set aside that
// could be put back), and the planner hears which journal was ignored.
Told setJournalAside(const QString& mainInstruction, const QString& what) {
    OpenJournal::clear(bMain::sDbTemp);
    return Told{mainInstruction,
                paragraphs(what, QStringLiteral("Il registro è stato ignorato: il "
                                                "risultato e i pallet in magazzino sono "
                                                "stati lasciati come erano."))};
}

Told tellUndone(const QString& chosen, const QString& untrusted, bool finishFailed) {
    return Told{
        QStringLiteral("Apertura dell'ottimizzazione annullata"),
        paragraphs(untrusted,
                   interruptedOpen(chosen) +
                       (finishFailed
                            ? QStringLiteral(" e all'avvio non è stato possibile completarla")
                            : QString()) +
                       QStringLiteral(". Il risultato e i pallet in magazzino sono quelli di "
                                      "prima dell'apertura; per caricare il file, aprirlo di "
                                      "nuovo."))};
}

// `alreadyLoaded`: the pallets in stock were the result's before the start.
// `notCarried`: the values that bringing the file up to date left out, which
// the planner has not heard of, since the open never showed its message.
// `copy`: what became of a copy that could not be put back, if any.
Told tellCompleted(const QString& chosen, const QString& untrusted, bool alreadyLoaded,
                   const QString& notCarried, const QString& copy = {}) {
    return Told{
        QStringLiteral("Apertura dell'ottimizzazione completata"),
        paragraphs(
            paragraphs(
                paragraphs(untrusted,
                           interruptedOpen(chosen) +
                               (alreadyLoaded
                                    ? QStringLiteral(", quando i pallet in magazzino erano già "
                                                     "stati sostituiti: l'apertura è stata "
                                                     "tenuta. Il risultato, i contenitori e i "
                                                     "pallet in magazzino sono quelli "
                                                     "dell'ottimizzazione aperta.")
                                    : QStringLiteral(": l'apertura è stata completata all'avvio. "
                                                     "Il risultato, i contenitori e i pallet in "
                                                     "magazzino sono quelli del file."))),
                copy),
            notCarried)};
}

// The open could not be undone, for the copy of the work database it set
// aside cannot be put back (`copy` says what became of it), nor finished:
// the data are kept as `kept` says.
Told tellKept(const QString& chosen, const QString& untrusted, const QString& copy,
              const QString& kept) {
    return Told{QStringLiteral("Apertura dell'ottimizzazione non completata"),
                paragraphs(untrusted, interruptedOpen(chosen) +
                                          QStringLiteral(". Il risultato di prima "
                                                         "dell'apertura non può essere "
                                                         "ripristinato.\r\n\r\n") +
                                          copy + QStringLiteral("\r\n\r\n") + kept)};
}

// A failure (`why`) kept the start from settling the open: nothing is
// removed, the files are as `files` says (with what the planner can do),
// and the next start tries again.
Told showPending(const QString& chosen, const QString& why, const QString& files) {
    return Told{
        QStringLiteral("Apertura dell'ottimizzazione in sospeso"),
        interruptedOpen(chosen) +
            QStringLiteral(" e all'avvio non è stato possibile né completarla né annullarla:\r\n") +
            why + QStringLiteral("\r\n\r\n") + files};
}

const QString kRetry = QStringLiteral(" Rimuovere la causa e riavviare il programma: all'avvio "
                                      "l'apertura sarà ripresa.");

// A passing failure (`why`) kept the start from settling the open with the
// copy it set aside at hand. `palletsOld`: the pallets in stock are known to
// be those of before the open.
Told tellPending(const QString& chosen, const QString& why, bool palletsOld) {
    return showPending(
        chosen, why,
        QStringLiteral("Nulla è stato cancellato: il risultato di prima "
                       "dell'apertura è conservato nel file \"") +
            backupPath() +
            QStringLiteral("\", mentre il database di lavoro contiene il risultato che "
                           "l'apertura aveva messo al suo posto") +
            (palletsOld ? QStringLiteral(" e i pallet in magazzino sono ancora quelli di "
                                         "prima dell'apertura.")
                        : QStringLiteral(".")) +
            QStringLiteral(" Rimuovere la causa e riavviare il programma: all'avvio "
                           "l'apertura sarà completata o annullata."));
}

// Nothing under the work database's name and no copy that could be put
// back: the work database is made anew, empty, as the installation makes
// it, so that the program starts. The warehouse has not been touched, since
// the open never had a result in place.
Told startAfresh(const QString& chosen, const QString& untrusted, const Check& copy) {
    QString ignored;
    if (!Installation::installDatabase(bMain::sPathDati, QFileInfo(bMain::sDbTemp).fileName(),
                                       &ignored)) {
        return showPending(chosen,
                           QStringLiteral("Impossibile creare di nuovo il database di lavoro \"") +
                               bMain::sDbTemp +
                               QStringLiteral("\": verificare lo spazio libero e i permessi della "
                                              "cartella."),
                           notUsed(copy) + kRetry);
    }
    QString failure;
    const QString fate = setRefusedAside(copy, failure);
    if (!failure.isEmpty()) {
        // Beside a work database and without a journal, the copy would be
        // taken for one an open was done with: the files go back as they
        // were, for the next start to settle.
        FileReplace::removeCopy(bMain::sDbTemp);
        return showPending(chosen, failure, notUsed(copy) + kRetry);
    }
    OpenJournal::clear(bMain::sDbTemp);
    // Only a folder keeps nothing that could hold the previous result.
    return Told{
        copy.folder ? QStringLiteral("Risultato precedente perso")
                    : QStringLiteral("Risultato precedente non ripristinato"),
        paragraphs(untrusted,
                   interruptedOpen(chosen) +
                       QStringLiteral(", dopo aver messo da parte il database di "
                                      "lavoro.\r\n\r\n") +
                       fate +
                       QStringLiteral("\r\n\r\nIl database di lavoro è stato creato di nuovo, "
                                      "vuoto: il risultato di prima dell'apertura ") +
                       (copy.folder ? QStringLiteral("non c'è più.")
                                    : QStringLiteral("non è stato ripristinato.")) +
                       QStringLiteral(" I contenitori e i pallet in magazzino sono quelli di "
                                      "prima dell'apertura; per caricare il file, aprirlo di "
                                      "nuovo."))};
}

// A folder under the name of the copy or of the journal, which no open can
// pass, named at each start until it goes.
Told tellFoldersInTheWay() {
    const QString folders = SetAsideCopy::foldersInTheWay();
    if (folders.isEmpty())
        return {};
    return Told{QStringLiteral("Cartella al posto di un file del programma"),
                folders + QStringLiteral(" Finché la cartella c'è, non è possibile aprire "
                                         "un'ottimizzazione salvata.")};
}

// Puts back the work database that the open set aside and says so; when
// that fails nothing has changed and the planner hears why.
Told undo(const OpenJournal::Entry& entry, const QString& untrusted, bool finishFailed) {
    try {
        putBackWorkDatabase(entry.chosen, entry.setAside);
    } catch (...) {
        return tellPending(entry.chosen, DatabaseFailure::currentText(bMain::sDbTemp), true);
    }
    return tellUndone(entry.chosen, untrusted, finishFailed);
}

// Settles the files an open may leave when no journal says how far it went:
// a backup beside the work database is left from an open that had ended (the
// journal goes only once the pallets are in); one without a work database
// was set aside by a version that kept no journal, and is the only one there
// is, put back when it is sound.
Told settleWithoutJournal() {
    if (!SetAsideCopy::anythingAt(backupPath()))
        return {};
    if (QFileInfo::exists(bMain::sDbTemp)) {
        // A link goes, not what it leads to.
        QFile::remove(backupPath());
        return tellFoldersInTheWay();
    }
    // Nothing identifies a copy set aside by a version that kept no journal.
    const Check copy = SetAsideCopy::check(std::nullopt);
    if (copy.kind == Check::Unknown)
        return showPending(QString(), copy.why, QStringLiteral("Nulla è stato cambiato.") + kRetry);
    if (copy.kind != Check::Sound)
        return startAfresh(QString(), {}, copy);
    FileReplace::replace(backupPath(), bMain::sDbTemp);
    return tellUndone(QString(), {}, false);
}

// Settles an open whose journal is `entry` while the work database and the
// one it set aside are both there: kept when the pallets in stock are
// already the result's, finished when the journal says the result is in
// place and the files bear that out, put back otherwise (the warehouse has
// not been touched). A passing failure changes nothing that the next start
// could not settle the same way.
Told settleBothThere(const OpenJournal::Entry& entry, Settling& settling) {
    bool loaded = false;
    try {
        loaded = warehouseHoldsTheWorkResult(settling);
    } catch (...) {
        return tellPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()), false);
    }
    if (loaded) {
        // Journal first: a backup found without one is only removed.
        OpenJournal::clear(bMain::sDbTemp);
        QFile::remove(backupPath());
        // Said only of the file whose result the work database holds.
        const Verdict verdict = compareWithChosen(entry.chosen, settling);
        return tellCompleted(entry.chosen, untrustedJournal(entry, {}), true,
                             verdict.kind == Verdict::Agrees ? verdict.notCarried : QString());
    }
    if (entry.step != OpenJournal::Step::InPlace)
        return undo(entry, untrustedJournal(entry, {}), false);
    const Verdict verdict = compareWithChosen(entry.chosen, settling);
    if (verdict.kind == Verdict::Unknown)
        return tellPending(entry.chosen, verdict.why, true);
    if (verdict.kind == Verdict::Disagrees)
        return undo(entry, untrustedJournal(entry, verdict.why), false);
    try {
        finishLoading(settling);
    } catch (...) {
        if (DatabaseFailure::currentIsPassing())
            return tellPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()), true);
        return undo(entry, {}, true);
    }
    OpenJournal::clear(bMain::sDbTemp);
    QFile::remove(backupPath());
    return tellCompleted(entry.chosen, {}, false, verdict.notCarried);
}

// Settles an open whose journal is `entry` while the work database is there
// but the copy it set aside cannot be put back (`copy`): the open cannot be
// undone, so it is finished when the work database holds the chosen file's
// result, and otherwise the work database and the pallets in stock are kept
// as they are. The copy is kept out of the way once the open is settled,
// and left as it lies while it is not.
Told settleWithoutCopy(const OpenJournal::Entry& entry, const Check& copy, Settling& settling) {
    const QString asTheyWere =
        QStringLiteral("Il database di lavoro e i pallet in magazzino sono stati lasciati come "
                       "erano.");
    const QString nothingChanged = notUsed(copy) + QLatin1Char(' ') + asTheyWere + kRetry;
    bool loaded = false;
    try {
        loaded = warehouseHoldsTheWorkResult(settling);
    } catch (...) {
        return showPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()),
                           nothingChanged);
    }
    if (loaded) {
        const QString fate = endWithoutCopy(copy);
        const Verdict verdict = compareWithChosen(entry.chosen, settling);
        return tellCompleted(entry.chosen, untrustedJournal(entry, {}), true,
                             verdict.kind == Verdict::Agrees ? verdict.notCarried : QString(),
                             fate);
    }
    const Verdict verdict = entry.step == OpenJournal::Step::Unreadable
                                ? Verdict{Verdict::Disagrees, {}}
                                : compareWithChosen(entry.chosen, settling);
    if (verdict.kind == Verdict::Unknown)
        return showPending(entry.chosen, verdict.why, nothingChanged);
    if (verdict.kind == Verdict::Disagrees)
        return tellKept(entry.chosen, untrustedJournal(entry, verdict.why), endWithoutCopy(copy),
                        asTheyWere);
    try {
        finishLoading(settling);
    } catch (...) {
        if (DatabaseFailure::currentIsPassing())
            return showPending(entry.chosen, DatabaseFailure::currentText(palletDatabase()),
                               nothingChanged);
        return tellKept(
            entry.chosen, {}, endWithoutCopy(copy),
            QStringLiteral("Il database di lavoro contiene il risultato del file, ma i suoi "
                           "pallet non possono essere messi in magazzino: i pallet in "
                           "magazzino sono quelli di prima dell'apertura."));
    }
    return tellCompleted(entry.chosen, {}, false, verdict.notCarried, endWithoutCopy(copy));
}

// Whether another process (a copy of the program that started earlier,
// another program) has the work database open: settling the open would
// move the files under it.
bool workDatabaseHeld() {
    if (!QFileInfo::exists(bMain::sDbTemp))
        return false;
    try {
        jet::FileLock::exclusive(bMain::sDbTemp);
    } catch (const jet::Error& e) {
        return e.number() == jet::Error::FileInUse;
    }
    return false;
}

// Settles an open whose journal is `entry`, once this process holds it.
Told settle(const OpenJournal::Entry& entry, Settling& settling) {
    if (workDatabaseHeld())
        return showPending(
            entry.chosen,
            QStringLiteral("Il database di lavoro \"") + bMain::sDbTemp +
                QStringLiteral("\" è aperto in un'altra copia del programma o in un altro "
                               "programma."),
            QStringLiteral("Nulla è stato cambiato. Chiudere le altre copie del "
                           "programma e riavviarlo: all'avvio l'apertura sarà ripresa."));
    const Check copy = SetAsideCopy::check(entry.setAside);
    // Until the data are wholly as before the open or wholly as the chosen
    // file has them, the work database the open set aside is the only copy
    // of the previous result: nothing here removes it before then.
    if (copy.kind == Check::Unknown)
        return showPending(entry.chosen, copy.why,
                           QStringLiteral("Nulla è stato cambiato.") + kRetry);
    if (copy.kind == Check::Unusable) {
        if (QFileInfo::exists(bMain::sDbTemp))
            return settleWithoutCopy(entry, copy, settling);
        return startAfresh(entry.chosen, untrustedJournal(entry, {}), copy);
    }
    if (copy.kind == Check::Sound) {
        if (QFileInfo::exists(bMain::sDbTemp))
            return settleBothThere(entry, settling);
        // Set aside, the chosen file not yet in its place: the warehouse
        // has not been touched.
        return undo(entry, untrustedJournal(entry, {}), false);
    }
    // Nothing set aside that could be put back: the data are as they are.
    if (entry.step == OpenJournal::Step::Unreadable)
        return setJournalAside(SetAsideCopy::folderAt(OpenJournal::path(bMain::sDbTemp))
                                   ? QStringLiteral("Cartella al posto del registro dell'apertura")
                                   : QStringLiteral("Registro dell'apertura non leggibile"),
                               untrustedJournal(entry, {}));
    if (entry.step == OpenJournal::Step::InPlace) {
        // The open removes what it set aside only once the journal is gone.
        return setJournalAside(
            QStringLiteral("Registro dell'apertura non valido"),
            untrustedJournal(entry, QFileInfo(entry.chosen).isFile()
                                        ? QStringLiteral("manca la copia del database "
                                                         "di lavoro che l'apertura "
                                                         "mette da parte.")
                                        : QStringLiteral("quel file non esiste più.")));
    }
    // The journal was written, the work database not yet set aside, or it
    // was put back.
    OpenJournal::clear(bMain::sDbTemp);
    return tellUndone(entry.chosen, {}, false);
}

// Runs `settle` on a thread of its own while the start turns the message
// loop, telling `shown` how far it has come as it goes; throws here what
// `settle` threw. Without a message loop it runs here.
void settleBesideTheStart(const std::function<void()>& settle, StepHeadway& headway,
                          const std::function<void(double share)>& shown) {
    if (QCoreApplication::instance() == nullptr) {
        settle();
        return;
    }
    QTimer progress;
    progress.setInterval(kHeadwayIntervalMs);
    QObject::connect(&progress, &QTimer::timeout, [&] { shown(headway.share()); });
    if (shown)
        progress.start();
    OffWindowThread::runTurningLoop(settle);
}

} // namespace

bool cFunction::RecoverOpenOptimize(const std::function<void(double share)>& shown) {
    // The file an open compacts the chosen one into is of no use once the
    // open has ended, whichever way.
    if (!SetAsideCopy::anythingAt(OpenJournal::path(bMain::sDbTemp)) &&
        !SetAsideCopy::anythingAt(backupPath())) {
        FileReplace::removeCopy(candidatePath());
        return true;
    }
    // Another copy of the program started with this one settles the open
    // first; this one then finds it settled, or left for a later start.
    bool waited = false;
    std::unique_ptr<jet::FileLock> held;
    try {
        held = OpenJournal::hold(bMain::sDbTemp, [&] {
            if (!waited)
                FileSteps::checkpoint("wait for open journal");
            waited = true;
            QCoreApplication::processEvents();
        });
    } catch (const jet::Error& e) {
        // The journal's lock refused (a link or no plain file in its place,
        // or one that cannot be opened): settled without its lock,
        // the open could be settled by two copies of the program at once.
        // Nor can the program run with the open pending: the work database
        // may be set aside, or hold a result beside pallets that are not its
        // own, and the start would write it.
        const Told told = showPending(OpenJournal::read(bMain::sDbTemp).chosen, e.description(),
                                      QStringLiteral("Nulla è stato cambiato.") + kRetry);
        StartupWarning::show(told.instruction, told.content);
        return false;
    }
    const OpenJournal::Entry entry = OpenJournal::read(bMain::sDbTemp);
    FileReplace::removeCopy(candidatePath());
    // The window's long-lived connections are not used off its thread.
    Settling settling;
    settling.warehouse = OptimFileOpen::warehouseFiles();
    Told told;
    settleBesideTheStart(
        [&] {
            const jet::CheckListening checksHeard(
                [&settling](double passed) { settling.checksPassed.store(passed); });
            told = entry.step == OpenJournal::Step::None ? settleWithoutJournal()
                                                         : settle(entry, settling);
        },
        settling.headway, shown);
    held.reset();
    if (!told.instruction.isEmpty())
        StartupWarning::show(told.instruction, told.content);
    return true;
}
