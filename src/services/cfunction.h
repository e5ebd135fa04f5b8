// The process-wide service object: one instance, bMain::oFunction, created by
// start-up and used by every window for messages, connection strings, the
// selection filters, the run counter, small system services, saved
// optimisation files, backup and restore, the shared database, distances,
// web look-ups and colours. It keeps no state but PC_KEY_SESSION; what it
// needs of the main window it reaches through the installed ServiceHost.
//
// Every member follows the program's error convention: a failure shows the
// standard error report naming "cFunction.<member>()" and the member returns
// normally with the result its comment gives; the members that say so go on
// past failures instead.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class KeyedDictionary;
class QWidget;
class TaskDialog;
namespace jet {
class Connection;
}

class cFunction {
public:
    // Key of the last route page opened; written and read by other windows.
    QString PC_KEY_SESSION;

    // --- Small system services ---------------------------------------------

    // A new route-page key: the computer name in lower case ("PcNoName" when
    // it cannot be read), "_", the date, time and seconds since midnight, with
    // " - / : . , \ ( ) =" removed throughout. Always returns a key.
    QString GetNamePC();
    // The key GetNamePC builds from a given computer name and moment.
    static QString BuildNamePC(const QString& computerName, const QDateTime& now);

    // Waits more than `Millisecondi` hundredths of a second while window
    // events go on; the wait pointer is set first when `MouseWaitStart`, and
    // the default pointer restored at the end when `MouseWaitFinish`.
    void Attendi(qint16 Millisecondi, bool MouseWaitStart, bool MouseWaitFinish);

    // Opens a web address or a "mailto:" address in the user's default
    // program. Every failure is ignored; nothing is reported. Returns false
    // when no program took the address, for callers that must tell the user.
    bool Navigate(QWidget* hwnd, const QString& WebPageURL);

    // "hh:mm:ss" of a number of seconds (hours may have more digits); the
    // empty text after a failure (beyond the 32-bit range).
    QString TrasformaInHHMMSS(double TempoInSecondi);

    // Splits red + 256 green + 65536 blue into red, green and blue.
    void LongToRGB(qint32 lngColor, qint16& intRed, qint16& intGreen, qint16& intBlue);

    // --- Pallet selection ----------------------------------------------------

    // Condition on MG02_ID over the keys of `dicMagSel` flagged true, in the
    // dictionary's order, ids from `dicMagId`: " (MG02_ID = 7)" for one,
    // " (MG02_ID IN (7, 9, 12))" for several (no size limit), " (MG02_ID = -1)"
    // for none. Usable as a recordset filter and after "where ". The empty
    // text after a failure (a dictionary missing).
    QString GetFiltroBoxesSel(const KeyedDictionary* dicMagId, const KeyedDictionary* dicMagSel);
    // The same restricted to pallets with a route stop:
    // " (MG02_ID = 7 and MG02_ORDER > 0)", " (MG02_ID IN (7, 9) and
    // MG02_ORDER > 0)", " (MG02_ID = -1)" for none.
    QString GetFiltroBoxesSelOrder(const KeyedDictionary* dicMagId,
                                   const KeyedDictionary* dicMagSel);
    // Number of keys flagged true; 0 after a failure.
    double GetTotPalletSelezionati(const KeyedDictionary* dicMagSel);

    // --- Optimisation run counter ------------------------------------------

    // The last run number of CT01_CONTATORI on `xConn` (row with code 1).
    // Only a missing row is written: it is created with 1, and 1 is returned
    // also when the file cannot take that write now (another workstation
    // holds it, a full disk; nothing is reported, the next run stores the
    // row). 0 after any other failure (a row without a number, no table).
    double GetLastContatore(jet::Connection& xConn);
    // Advances the counter (a new row starts at 1) and returns the stored
    // value; 0 after a failure, the row unchanged. With `refused` given, a
    // write or read that the file refuses for a reason that passes (another
    // workstation holds it, a full disk, see DatabaseFailure) is not
    // reported: its words, naming the file, go to `refused` for the
    // caller's own message.
    double GetNewContatore(jet::Connection& xConn, QString* refused = nullptr);

    // --- Saved optimisation files ------------------------------------------

    // Asks for a saved optimisation file and puts it in place of the work
    // database: the containers its result used are merged into the container
    // table and the pallets in stock are replaced by its warehouse. The file
    // is checked and read first; any failure leaves the work database, the
    // containers and the pallets as they were. One outcome message tells
    // which. Returns -1 when the dialog was confirmed, 0 when cancelled.
    int OpenOptimize();
    // Asks for a file name and writes a compacted copy of the work database
    // there, replacing an existing file only once the copy is complete.
    // A file that cannot be written now (a full disk, a read-only folder, a
    // held file) is told in one box naming it; other failures show the
    // standard error report. The chosen file stays as it was on any failure
    // before the copy is in place. A work database another program holds is
    // waited for beside the window before its connection is closed; still
    // held, the save stops there, said in one box, nothing closed. The work
    // connection (waited for beside the window once more, when the file was
    // taken meanwhile) and the result grids are reopened in every case.
    void SaveOptimize();
    // At start, before the work connection opens: an open that the program
    // did not end (killed, a power cut) is finished when the chosen file was
    // already the work database, else undone, and the planner is told which.
    // The work database the open set aside is kept until the data are wholly
    // as before the open or wholly as the chosen file has them: a journal the
    // files do not bear out has it put back, and a passing failure (a full
    // disk) changes nothing, is said, and leaves the open to the next start.
    // What lies under the set-aside copy's name is put back only when it is
    // a sound work database (never a link or a folder); otherwise the data in
    // place are kept, or the work database made anew when none is there. A
    // copy of the program started with another waits while that one settles.
    // False when the open cannot be looked at, its journal's lock refused (a
    // link or no plain file in its place, or one that cannot be opened): the
    // planner has been told, nothing has been changed, and the start ends,
    // since the work database may be set aside or beside pallets that are
    // not its own. The settling runs beside the message loop, which turns
    // meanwhile, and `shown` hears how far it has come (0 to 1) as it goes.
    bool RecoverOpenOptimize(const std::function<void(double share)>& shown = {});

    // --- Backup, restore and the shared database ----------------------------

    // Backs up the local (BakupDatabase) or the default database into a
    // .bkopt file the user names (proposed: yyyy-mm-dd.bkopt). The
    // connections on the file are closed and reopened, the main window's
    // recordsets reopened and the containers panel shown; the message says
    // whether the backup was written. Nothing happens on cancel.
    void BakupDatabase();
    void BakupDatabaseCondiviso();
    // Replaces the local (RestoreDatabase) or the default database by a
    // backup the user chooses. The backup is checked and copied beside the
    // database before anything is closed; the database file is then replaced
    // in one step. Any failure leaves the old database; a shared database
    // that cannot be replaced is reported as in use by other workstations.
    void RestoreDatabase();
    void RestoreDatabaseCondiviso();
    // Makes a database file the user chooses the shared default database:
    // checked first, then recorded in "Layout3D.dll", cnDati reopened on it.
    // A file that is no data database changes nothing and is reported.
    void AttachDatabaseAndShare();
    // Makes the local database the default again ("XXX" in "Layout3D.dll").
    void AttachDatabaseLocal();

    // --- Messages and connection strings -------------------------------------

    // Shows a notice, outcome or warning modally over `Win` on its task-dialog
    // control `TSK`, which is reset first so nothing of an earlier dialog
    // remains. `xIcon`: 1 warning, 3 information, 5 question; `xButton`: 1 one
    // closing button, 6 Yes and No. Returns when the dialog is closed; the
    // caller learns nothing of the button. A missing control shows the
    // standard error report instead.
    void ShowMessage(QWidget* Win, TaskDialog* TSK, const QString& WinTitle,
                     const QString& MainText, const QString& ContentText, int xIcon, int xButton);

    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabasePath + ";".
    // The path goes in unchanged and the file is not looked at.
    QString GetStringConnection(const QString& DatabasePath);

    // --- Geography and the web ---------------------------------------------

    // Air distance in km of two points in decimal degrees (spherical law of
    // cosines, 111.18957696 km per degree). Equal points give 0.
    double GetDistanzaKm2Punti(double lat1, double lng1, double lat2, double lng2);

    // Geocodes a free-text address: "<location>\r\n<lat>…</lat>\r\n<lng>…</lng>
    // \r\n</location>\r\n" with the first latitude and longitude of the
    // service's answer as it wrote them, or 0 for each that is missing (an
    // error page counts as no answer). When `found` is given it tells whether
    // the service really gave both coordinates as numbers of a place on the
    // globe (latitude within ±90, longitude within ±180), so callers can keep
    // the old ones when it did not.
    QString GetLocation(const QString& Indirizzo, bool* found = nullptr);
    // The route service's answer for PC_KEY_SESSION ("km*time"), unchanged;
    // the empty text when none came or the service answered with an error.
    QString GetRouteKm();

    // --- Colours -----------------------------------------------------------

    // "#RRGGBB" of a colour value; the highest bit set names a system colour,
    // which is resolved first.
    QString ColourToHTML(qint32 clr);
    // "#RRGGBB" of the three low bytes, system colours not resolved.
    QString GetHexColors(qint32 SelectedColor);
    // Moves the main window's default-colour cursor to the next row of
    // AN03_COLORDEFAULT above `ColorCurrPos` (by AN03_POS), wrapping to the
    // first; an empty table gets the seed row (10, 10526975). The new cursor
    // goes to the main window only; `ColorCurrVal` is not used.
    void GetNextColor(qint16 ColorCurrPos, qint32 ColorCurrVal);
    // GetNextColor for a command that tells a file it cannot use in its own
    // words: a failure that passes (DatabaseFailure::currentIsPassing: the
    // file held by another workstation, a full disk) and a column of the
    // colours gone from their table (currentIsColumnGone) are thrown to the
    // caller instead of shown in the report, the cursor as GetNextColor
    // leaves it then; every other failure is reported as GetNextColor
    // reports it.
    void NextColorOrFileFailure(qint16 ColorCurrPos);

private:
    double acos(double x);
    double deg2rad(double deg);
    double rad2deg(double rad);
    quint8 getRed(qint32 colour);
    quint8 getGreen(qint32 colour);
    quint8 getBlue(qint32 colour);
};
