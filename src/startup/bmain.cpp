// The program entry and the folder resolution.
#include "startup/bmain.h"

#include "mainwindow/fmain.h"
#include "platform/dialogs/keysback.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/types.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/leftovers.h"
#include "services/procedure.h"
#include "services/schemaupgrade.h"
#include "startup/apptitle.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "startup/fsplash.h"
#include "startup/serverplaces.h"
#include "startup/splashwait.h"
#include "startup/startrowsahead.h"
#include "startup/startupenvironment.h"
#include "startup/startupfiles.h"
#include "startup/startupwarning.h"
#include "startup/systemtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QTemporaryFile>

#include <functional>

namespace bMain {

namespace {

// The splash's value once the databases are open and up to date.
constexpr int kOpenedStep = 5;
// The share of the bar's way to kOpenedStep, from where it stands, that the
// settling of an open cut short takes; the waits for the databases after it
// move on through the rest.
constexpr double kSettlingShare = 0.9;
// The splash's value that the opening of the window's recordsets sets first.
constexpr int kFirstRecordsetStep = 53;

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Creates one folder level when it is missing; the parent must exist.
void ensureFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkdir(folder))
        throw AppError(QStringLiteral("Path/File access error: ") + folder);
}

void restoreCursor() {
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

// Everything the program saves goes into the data folder (the databases and
// their journals, the settings files); in a folder it cannot write, every
// save would fail after the start had looked sound. Such a folder (a
// read-only disk, another user's folder) is for the planner to set right,
// not a fault of the program: it is said in the plain box, naming it, and
// false ends the start.
bool writableFolder(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral(".probe-XXXXXX"));
    if (probe.open())
        return true;
    StartupWarning::show(QStringLiteral("Impossibile scrivere nella cartella dei dati"),
                         QStringLiteral("La cartella dei dati \"") + folder +
                             QStringLiteral("\" non può essere scritta: il programma non può "
                                            "salvare i dati e non viene avviato. Verificare i "
                                            "permessi della cartella."));
    return false;
}

// Opens a connection on the database file through the service object's
// connection string, and refuses a file that lacks the tables `required`
// (closed again, so nothing runs on it). A file that cannot be read, or that
// another program holds, is named in words the user understands; one held
// is waited for beside the splash, up to the busy time-out, and then
// refused with the number jet::Error::FileInUse.
void openOn(jet::Connection& connection, const QString& databaseFile, const QStringList& required) {
    connection.setConnectionString(oFunction->GetStringConnection(databaseFile));
    try {
        SplashWait::run(kOpenedStep, [&] { connection.Open(); });
    } catch (const jet::Error& e) {
        if (e.number() == jet::Error::FileInUse)
            throw AppError(QStringLiteral("Il file di dati \"") + databaseFile +
                               QStringLiteral("\" è bloccato da un altro programma o da un'altra "
                                              "postazione (per esempio un ripristino o una "
                                              "compattazione in corso) e ora non può essere "
                                              "aperto. Riprovare quando l'operazione è terminata."),
                           jet::Error::FileInUse, QString());
        if (e.number() != jet::Error::ProviderError)
            throw;
        throw AppError(QStringLiteral("Il file di dati \"") + databaseFile +
                       (QFileInfo::exists(databaseFile)
                            ? QStringLiteral("\" non può essere letto: è danneggiato o non è un "
                                             "database.")
                            : QStringLiteral("\" non esiste.")));
    }
    try {
        SplashWait::run(kOpenedStep, [&] { SystemTables::require(connection, required); });
    } catch (...) {
        connection.Close();
        throw;
    }
}

// A data file that another program holds past the wait is for the planner
// to free, not a fault of the program: when `failure` is openOn's refusal
// of it, it is said in the plain box, naming the file, and true tells the
// caller to end the start, before anything is written.
bool saidInUse(const std::exception& failure) {
    const auto* refused = dynamic_cast<const AppError*>(&failure);
    if (refused == nullptr || refused->number() != jet::Error::FileInUse)
        return false;
    StartupWarning::show(QStringLiteral("Impossibile aprire il file di dati"),
                         refused->description() +
                             QStringLiteral("\r\n\r\nIl programma non viene avviato."));
    return true;
}

// Opens, as openOn does, a database of the data folder that the start
// cannot go on without. A lock file refused beside it (a link or no plain
// file in its place, or one that cannot be opened), or the file held by
// another program past the wait, is for the planner to clear, not a fault
// of the program: it is said in the plain box, naming it, and false ends
// the start.
bool openRequired(jet::Connection& connection, const QString& databaseFile,
                  const QStringList& required) {
    try {
        openOn(connection, databaseFile, required);
        return true;
    } catch (const AppError& e) {
        if (!saidInUse(e))
            throw;
        return false;
    } catch (const jet::Error& e) {
        if (e.number() != jet::Error::LockRefused)
            throw;
        StartupWarning::show(
            QStringLiteral("Impossibile aprire il file di dati"),
            QStringLiteral("Il file di dati \"") + databaseFile +
                QStringLiteral("\" non può essere aperto senza il suo file di blocco:\r\n") +
                e.description() +
                QStringLiteral("\r\n\r\nIl programma non viene avviato. Eliminare o spostare "
                               "ciò che occupa il posto del file di blocco e riavviare il "
                               "programma."));
        return false;
    }
}

// Every save goes into the databases opened at the start: one that cannot
// take a write (a read-only file, a full disk) is said now, once, naming the
// file, instead of at every save. The connection is closed again.
// Throws AppError with that text; any other failure goes on.
void requireWritable(jet::Connection& connection, const QString& databaseFile) {
    try {
        // Another program writing the file is waited for beside the splash.
        SplashWait::run(kOpenedStep, [&] { connection.RequireWritable(); });
    } catch (const jet::Error& e) {
        connection.Close();
        if (e.number() == jet::Error::DiskFull)
            throw AppError(QStringLiteral("Il disco del file di dati \"") + databaseFile +
                           QStringLiteral("\" è pieno: il programma non potrebbe salvarvi i dati. "
                                          "Liberare spazio sul disco e riavviare il programma."));
        if (e.number() == jet::Error::ReadOnly)
            throw AppError(QStringLiteral("Il file di dati \"") + databaseFile +
                           QStringLiteral("\" non può essere scritto (sola lettura): il programma "
                                          "non potrebbe salvarvi i dati. Verificare i permessi "
                                          "del file e della sua cartella."));
        throw;
    }
}

// Requires, as requireWritable does, a database of the data folder that the
// start cannot go on without. A file or a disk that takes no write is for
// the planner to set right, not a fault of the program: it is said in the
// plain box, naming the file, and false ends the start before anything is
// written.
bool writableRequired(jet::Connection& connection, const QString& databaseFile) {
    try {
        requireWritable(connection, databaseFile);
        return true;
    } catch (const AppError& e) {
        StartupWarning::show(QStringLiteral("Impossibile scrivere nel file di dati"),
                             e.description() +
                                 QStringLiteral("\r\n\r\nIl programma non viene avviato."));
        return false;
    }
}

// The shared database of "Layout3D.dll" cannot be opened: the user may start
// on the local database instead (nothing is written, so the shared one is
// tried again at the next start). True when the user chose the local one.
bool offerLocalMode(const QString& sharedPath, const QString& why) {
    TaskDialog question;
    question.setWindowTitle(QStringLiteral("Attenzione"));
    question.setMainInstruction(QStringLiteral("Impossibile aprire il database condiviso"));
    question.setContent(QStringLiteral("Il database condiviso \"") + sharedPath +
                        QStringLiteral("\" non può essere aperto:\r\n") + why +
                        QStringLiteral("\r\n\r\nAvviare il programma con il database locale?"));
    question.setFooter(AppTitle::title());
    question.setMainIcon(TaskDialog::QuestionIcon);
    question.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    question.setOwner(fSplash::Current());
    return question.showDialog() == TaskDialog::YesButton;
}

// Called while the failure of bringing the database `file` up to date is
// handled: one that passes (another program or workstation using the file,
// a full disk) is said in the planner's words, naming the file; the file
// stays as it was, and a later start brings it up to date. Any other
// failure goes on to the caller.
void sayNotUpToDateNow(const QString& file) {
    if (!DatabaseFailure::currentIsPassing())
        throw;
    const QString why =
        DatabaseFailure::currentIsFileInUse()
            ? QStringLiteral("Un altro programma o un'altra postazione lo sta usando.")
            : DatabaseFailure::currentText(file);
    StartupWarning::show(QStringLiteral("Database non aggiornato"),
                         QStringLiteral("Il file \"") + file +
                             QStringLiteral("\" è stato scritto da una versione precedente del "
                                            "programma e ora non può essere aggiornato.\r\n\r\n") +
                             why +
                             QStringLiteral("\r\n\r\nIl file è stato lasciato com'era e sarà "
                                            "aggiornato a un prossimo avvio."));
}

// Brings the database on `cn` up to date and says what the planner must
// know: the values it left without one, or why it could not, in which case
// the program goes on with the file as it is; a full disk or another
// program using the file is said too. Any other failure goes to the caller.
void upgradeTelling(jet::Connection& cn, DatabaseCheck::Kind kind) {
    SchemaUpgrade::Outcome outcome;
    try {
        outcome = SchemaUpgrade::bringUpToDate(cn, kind);
    } catch (const AppError& e) {
        StartupWarning::show(QStringLiteral("Database non aggiornato"),
                             e.description() +
                                 QStringLiteral("\r\n\r\nIl programma usa il file così com'è; lo "
                                                "aggiornerà a un prossimo avvio, quando ciò che "
                                                "lo impedisce sarà stato corretto."));
        return;
    } catch (const jet::Error&) {
        sayNotUpToDateNow(cn.DataSource());
        return;
    }
    const QString left = SchemaUpgrade::notCarriedText(cn.DataSource(), outcome);
    if (!left.isEmpty())
        StartupWarning::show(QStringLiteral("Database aggiornato, pesi non riportati"), left);
}

} // namespace

bool Main() {
    Procedure proc(QStringLiteral("bMain.Main"));
    const bool started = proc.run(false, [&] {
        proc.at(1000);
        AppTitle::setTitle(QString::fromLatin1(AppTitle::kNormalTitle));
        proc.at(1005);
        sLingua = QStringLiteral("ITA");
        // Numbers and dates the user sees follow the language the program
        // speaks, whatever the system's locale.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // From the splash on, clicks and screen readers meet each window
        // where the X server has it, whatever the window manager says.
        ServerPlaces::follow();
        // Qt's own windows as well give the keys back when they close.
        KeysBack::watchModalWindows();
        proc.at(1010);
        fSplash* splash = fSplash::Load();
        QCoreApplication::processEvents();
        splash->setWindowTitle(QStringLiteral("Loading..."));
        fSplash::SetProgress(0);
        splash->show();
        proc.at(1015);
        bPrimoPaint = true;
        proc.at(1020);
        sPathApp = withSlash(StartupEnvironment::programFolder());
        proc.at(1025);
        oFunction = std::make_shared<cFunction>();
        oRegistry = std::make_shared<cRegistry>();
        oSetting = std::make_shared<cSetting>();
        proc.at(1030);
        bClientMode = false;
        proc.at(1035);
        if (QFileInfo::exists(sPathApp + QStringLiteral("BrimloClient.dll"))) {
            bClientMode = true;
            AppTitle::setTitle(QString::fromLatin1(AppTitle::kClientTitle));
            splash->RemovePicture();
            splash->lblTitleApp->setVisible(true);
            splash->lblTitleApp->setText(QString::fromLatin1(AppTitle::kClientTitle));
        }
        proc.at(1040);
        SetAllPath();
        if (!sPathDati.isEmpty() && !writableFolder(sPathDati))
            return false;
        proc.at(1045);
        StartupFiles::DatabaseChoice choice;
        const QString choiceFile = sPathDati + QStringLiteral("LayoutDataChoose.dll");
        nDatabaseContainer = choice.container;
        nDatabasePallet = choice.pallet;
        nDatabaseArticoli = choice.articoli;
        if (QFileInfo::exists(choiceFile)) {
            StartupFiles::applyChoiceLines(StartupFiles::readLines(choiceFile), choice);
            nDatabaseContainer = choice.container;
            nDatabasePallet = choice.pallet;
            nDatabaseArticoli = choice.articoli;
        }
        proc.at(1050);
        sDbLocale = sPathDati + QStringLiteral("BrimloData.mdb");
        proc.at(1055);
        const QString defaultFile = sPathDati + QStringLiteral("Layout3D.dll");
        const StartupFiles::DefaultDatabase chosen = StartupFiles::defaultDatabase(
            QFileInfo::exists(defaultFile) ? StartupFiles::readLines(defaultFile) : QStringList(),
            sDbLocale);
        sDbDefault = chosen.path;
        nDbCondiviso = chosen.condiviso;
        // Copies that a restore or a compaction cut short left behind; a
        // database is free of its restore copy only before it is opened.
        LeftOvers::removeRestoreCopy(sDbLocale);
        if (nDbCondiviso != 0)
            LeftOvers::removeRestoreCopy(sDbDefault);
        LeftOvers::removeCompactionCopies(sPathDati);
        proc.at(1060);
        cnLocale = std::make_shared<jet::Connection>();
        if (!openRequired(*cnLocale, sDbLocale, SystemTables::dataDatabase()) ||
            !writableRequired(*cnLocale, sDbLocale))
            return false;
        proc.at(1065);
        cnDati = std::make_shared<jet::Connection>();
        try {
            openOn(*cnDati, sDbDefault, SystemTables::dataDatabase());
            requireWritable(*cnDati, sDbDefault);
        } catch (const std::exception& e) {
            if (nDbCondiviso == 0) {
                if (saidInUse(e))
                    return false;
                throw;
            }
            // The question has said why; the planner's "No" ends the start.
            if (!offerLocalMode(sDbDefault, QString::fromUtf8(e.what())))
                return false;
            sDbDefault = sDbLocale;
            nDbCondiviso = 0;
            openOn(*cnDati, sDbDefault, SystemTables::dataDatabase());
        }
        proc.at(1070);
        sDbTemp = sPathDati + QStringLiteral("BrimloDataTemp.mdb");
        // An open of a saved result cut short leaves the work database set
        // aside or beside pallets that are not its own; one whose journal
        // cannot be held, as the planner has been told, ends the start. The
        // splash's bar moves on towards the next step as it is settled.
        const double shownBefore = fSplash::ShareShownTowards(kOpenedStep);
        if (!oFunction->RecoverOpenOptimize([shownBefore](double share) {
                fSplash::ShowShareTowards(kOpenedStep,
                                          shownBefore + (1 - shownBefore) * kSettlingShare * share);
            }))
            return false;
        cnTemp = std::make_shared<jet::Connection>();
        if (!openRequired(*cnTemp, sDbTemp, SystemTables::workDatabase()) ||
            !writableRequired(*cnTemp, sDbTemp))
            return false;
        proc.at(1075);
        AggiornaDatabaseVersione1_17();
        proc.at(1077);
        AggiornaDefinizioniTabelle();
        // The window's rows are read from here on beside the steps that
        // follow, up to the opening of its recordsets.
        StartRowsAhead rowsAhead;
        proc.at(1080);
        QCoreApplication::processEvents();
        fSplash::SetProgress(kOpenedStep);
        QCoreApplication::processEvents();
        proc.at(1085);
        oSetting->LoadAllFormSetting(fMain::Instance());
        proc.at(1090);
        bFunction::CambiaTitolo();
        proc.at(1095);
        rowsAhead.handTo(*fMain::Instance(), kFirstRecordsetStep);
        fMain::Instance()->InizialieRecordset();
        proc.at(1100);
        // A close asked of the splash window ends the program as a close of
        // the main window does, instead of being lost.
        const bool closeRequested = fSplash::CloseRequested();
        if (!closeRequested)
            fMain::Instance()->Show();
        proc.at(1105);
        fSplash::Unload();
        if (closeRequested)
            fMain::Instance()->close();
        proc.at(1110);
        restoreCursor();
        return true;
    });
    if (!started) {
        // A start-up that cannot go on ends the program instead of leaving
        // the splash window on screen with nothing behind it.
        fSplash::Unload();
        fMain::Release();
        restoreCursor();
    }
    return started;
}

void SetAllPath() {
    Procedure proc(QStringLiteral("bMain.SetAllPath"));
    proc.run([&] {
        proc.at(1000);
        sPathApp = withSlash(StartupEnvironment::programFolder());
        proc.at(1005);
        const QString maker = GetCartellaDocumentiCondivisi() +
                              QString::fromLatin1(AppTitle::kMakerFolder) + QLatin1Char('/');
        ensureFolder(maker);
        proc.at(1010);
        const QString data = maker + AppTitle::dataFolderName() + QLatin1Char('/');
        ensureFolder(data);
        sPathDati = data;
        proc.at(1015);
        sPathStampe = sPathDati + QStringLiteral("Stampe/");
        sPathHelp = sPathDati + QStringLiteral("Help/");
        sDbBoxData = sPathDati + QStringLiteral("BoxData.mdb");
        sDb3D = sPathDati + QStringLiteral("BrimloData3D.mdb");
    });
}

QString GetCartellaDocumentiCondivisi() {
    Procedure proc(QStringLiteral("bMain.GetCartellaDocumentiCondivisi"));
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        const QString folderFile = sPathApp + QStringLiteral("BrimloFolder.txt");
        QString named;
        if (QFileInfo::exists(folderFile)) {
            proc.at(1005);
            const QStringList lines = StartupFiles::readLines(folderFile);
            if (lines.isEmpty())
                throw AppError(QStringLiteral("Input past end of file: ") + folderFile +
                               QStringLiteral(" holds no line naming the data folder"));
            named = withSlash(lines.first().trimmed());
            proc.at(1010);
            if (QFileInfo(named).isDir())
                return named;
        }
        proc.at(1015);
        const QString documentsFolder = StartupEnvironment::documentsFolder().trimmed();
        const QString documents =
            documentsFolder.isEmpty() ? QString() : withSlash(documentsFolder);
        if (!named.isEmpty()) {
            // The user wrote the file to choose the folder: a silent fall
            // back would leave them looking for their data in the wrong place.
            proc.at(1020);
            const QFileInfo given(named.chopped(1));
            StartupWarning::show(
                QStringLiteral("Cartella dei dati non trovata"),
                QStringLiteral("Il file \"") + folderFile +
                    QStringLiteral("\" indica la cartella \"") + named +
                    (given.exists() ? QStringLiteral("\", che non è una cartella.")
                                    : QStringLiteral("\", che non esiste.")) +
                    QStringLiteral("\r\n\r\nI dati vengono cercati nella cartella dei documenti") +
                    (documents.isEmpty()
                         ? QStringLiteral(", che non è disponibile.")
                         : QStringLiteral(" \"") + documents + QStringLiteral("\".")));
        }
        return documents;
    });
}

void AggiornaDatabaseVersione1_17() {
    Procedure proc(QStringLiteral("bMain.AggiornaDatabaseVersione1_17"));
    proc.run([&] {
        const QString floatType = QStringLiteral("FLOAT");
        const QString containers = QStringLiteral("PC02_CONTAINERS");
        const QString result = QStringLiteral("MG07_OPTIM_CONT");
        proc.at(1000);
        AddCampo(*cnDati, containers, QStringLiteral("PC02_PESOUTILIZZATO"), floatType, 0, true);
        proc.at(1005);
        AddCampo(*cnLocale, containers, QStringLiteral("PC02_PESOUTILIZZATO"), floatType, 0, true);
        proc.at(1010);
        AddCampo(*cnTemp, result, QStringLiteral("MG07_PESOUTILIZZATO"), floatType, 0, true);
        proc.at(1015);
        AddCampo(*cnDati, containers, QStringLiteral("PC02_METRICUBI"), floatType, 0, true);
        proc.at(1020);
        AddCampo(*cnLocale, containers, QStringLiteral("PC02_METRICUBI"), floatType, 0, true);
        proc.at(1025);
        AddCampo(*cnTemp, result, QStringLiteral("MG07_METRICUBI"), floatType, 0, true);
        proc.at(1030);
        // The 3D database has no long-lived connection: one is opened here
        // for the two columns and closed again.
        jet::Connection cn3D;
        openOn(cn3D, sDb3D, SystemTables::database3D());
        proc.at(1035);
        AddCampo(cn3D, result, QStringLiteral("MG07_PESOUTILIZZATO"), floatType, 0, true);
        proc.at(1040);
        AddCampo(cn3D, result, QStringLiteral("MG07_METRICUBI"), floatType, 0, true);
        proc.at(1045);
        cn3D.Close();
    });
}

void AggiornaDefinizioniTabelle() {
    Procedure proc(QStringLiteral("bMain.AggiornaDefinizioniTabelle"));
    const auto step = [&proc](int line, const std::function<void()>& statement) {
        proc.at(line);
        proc.run(statement);
    };
    step(1000, [] { upgradeTelling(*cnDati, DatabaseCheck::Kind::Data); });
    // Without a shared database both connections are on the local one, which
    // is brought up to date, or reported, once.
    if (!FileReplace::sameFile(cnLocale->DataSource(), cnDati->DataSource()))
        step(1005, [] { upgradeTelling(*cnLocale, DatabaseCheck::Kind::Data); });
    step(1010, [] { upgradeTelling(*cnTemp, DatabaseCheck::Kind::Work); });
    // The 3D database has no long-lived connection: one is opened here and
    // closed again. One that does not open has been reported by the column
    // upgrade already.
    step(1015, [] {
        jet::Connection cn3D;
        try {
            openOn(cn3D, sDb3D, SystemTables::database3D());
        } catch (...) {
            return;
        }
        upgradeTelling(cn3D, DatabaseCheck::Kind::Viewer);
        cn3D.Close();
    });
}

void AddCampo(jet::Connection& conn, const QString& tabella, const QString& campo,
              const QString& tipo, qint16 size, bool nullable) {
    Procedure proc(QStringLiteral("bMain.AddCampo"));
    proc.run([&] {
        proc.at(1000);
        std::shared_ptr<jet::Recordset> columns = conn.OpenSchema(jet::adSchemaColumns);
        proc.at(1005);
        columns->setFilter(QStringLiteral("TABLE_NAME = '") + tabella +
                           QStringLiteral("' AND COLUMN_NAME = '") + campo + QStringLiteral("'"));
        const bool exists = !(columns->BOF() && columns->EOF_());
        columns->setFilter(QString());
        columns.reset();
        if (exists)
            return;
        proc.at(1010);
        QString typeText = tipo.toUpper().trimmed();
        if (typeText == QLatin1String("TEXT"))
            typeText = QStringLiteral("TEXT(") + QString::number(size) +
                       QStringLiteral(") WITH COMPRESSION");
        const QString nullText = nullable ? QStringLiteral("NULL") : QString();
        proc.at(1015);
        try {
            conn.Execute(QStringLiteral("ALTER TABLE [") + tabella +
                         QStringLiteral("] ADD COLUMN [") + campo + QStringLiteral("] ") +
                         typeText + QLatin1Char(' ') + nullText);
        } catch (const std::exception&) {
            // A database that cannot take the column now (locked, read-only,
            // without the table) is tried again at the next start.
        }
    });
}

} // namespace bMain
