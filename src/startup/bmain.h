// The program entry and the state it prepares for every window: the folders
// and database paths, the mode flags, the per-table database choice, the
// three connections that live as long as the program and the one instance of
// each service object. Start-up sets all of it before the main window exists;
// the shared-database attachment, backup, restore and the main window's
// database chooser change some of it later (each says which).
#pragma once

#include <QString>

#include <memory>

class cFunction;
class cRegistry;
class cSetting;
namespace jet {
class Connection;
}

namespace bMain {

// --- Module state ---------------------------------------------------------

// The service objects, created by start-up in this order and released by the
// main window's shutdown.
extern std::shared_ptr<cFunction> oFunction;
extern std::shared_ptr<cRegistry> oRegistry;
extern std::shared_ptr<cSetting> oSetting;

// "ITA", the language code of the web links.
extern QString sLingua;
// Yes until the main window's first paint clears it.
extern bool bPrimoPaint;
// Yes when the client marker "BrimloClient.dll" lies beside the program.
extern bool bClientMode;

// Folders, each ending in "/": the program folder, the data folder, the
// pictures of printed reports (data folder + "Stampe/") and the help pages
// (data folder + "Help/").
extern QString sPathApp;
extern QString sPathDati;
extern QString sPathStampe;
extern QString sPathHelp;

// Database files: the local data database (data folder + "BrimloData.mdb"),
// the default data database (the local one, or the attached shared file), the
// work database ("BrimloDataTemp.mdb"), the 3D database ("BrimloData3D.mdb")
// and the engine exchange database ("BoxData.mdb").
extern QString sDbLocale;
extern QString sDbDefault;
extern QString sDbTemp;
extern QString sDb3D;
extern QString sDbBoxData;

// 1 when a shared database file is the default database, else 0.
extern int nDbCondiviso;

// Which connection serves the containers, pallets and articles tables:
// 1 cnLocale, any other value cnDati. Start-up defaults: 1, 1, 2.
extern qint16 nDatabaseContainer;
extern qint16 nDatabasePallet;
extern qint16 nDatabaseArticoli;

// The three long-lived connections: the local data database, the default
// data database (in local mode a second connection to the same file) and the
// work database. Created and opened by start-up; closed and reopened (never
// replaced) by backup, restore, attachment and the saved optimisation files.
extern std::shared_ptr<jet::Connection> cnLocale;
extern std::shared_ptr<jet::Connection> cnDati;
extern std::shared_ptr<jet::Connection> cnTemp;

// The number of the current optimisation run: the stored last run once the
// main window has opened its recordsets, then each new run's.
extern double nContatoreOptim;

// --- Procedures -----------------------------------------------------------

// The program entry: shows the splash window, resolves the folders, opens the
// databases, upgrades their schema, restores the main window's settings and
// shows the main window. Returns true when the main window is on screen; after
// a failed step the error report has been shown (the plain warning box when
// the planner can set it right: a data folder that cannot be written, a lock
// file refused), or the planner declined to start on the local database, and
// then the splash window is closed and the caller ends the program.
bool Main();

// Sets sPathApp, sPathDati, sPathStampe, sPathHelp, sDbBoxData and sDb3D and
// creates the maker and data folders (one level each) when missing. Failures
// show the standard error report; the paths not yet set keep their values.
void SetAllPath();

// The base folder under which the maker folder lives, ending in "/": the
// folder named on the first line of "BrimloFolder.txt" beside the program
// when that folder exists, else the documents folder; empty text when none is
// known (the later folders are then relative to the current folder).
QString GetCartellaDocumentiCondivisi();

// Adds the used weight and used volume columns to databases of older versions
// (data, local, work and 3D databases); databases that have them are left
// untouched.
void AggiornaDatabaseVersione1_17();

// Brings the default data, local data, work and 3D databases of an earlier
// version up to the installation's definitions (text that compares without
// case, weights in whole kilograms); the local one once when it is the
// default one too. Each database on its own: one that cannot be brought up to
// date now (another workstation holding the shared one, codes that are one
// code now) is reported with the error box, naming it, and left as it is for
// the next start, and the others are still brought up to date. A 3D database that does not
// open is passed over: the column upgrade has reported it.
void AggiornaDefinizioniTabelle();

// Adds one column to one table over `conn` unless the column exists. `tipo`
// "TEXT" (any case, blanks around) becomes "TEXT(size) WITH COMPRESSION";
// `nullable` writes "NULL" after the type. A failing ALTER TABLE is ignored.
void AddCampo(jet::Connection& conn, const QString& tabella, const QString& campo,
              const QString& tipo, qint16 size, bool nullable);

} // namespace bMain
