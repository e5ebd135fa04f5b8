// fMain: the commands of the four master-data bars — first, previous, next
// and last row (the panel's rows read first when it was never shown), delete
// at once and without a question (these panels never ask), clear the grid's
// own filter, export the grid, and the hint of the button under the pointer.
// The add buttons belong to each panel.
#include "mainwindow/fmain.h"

#include "customers/masterpanel.h"
#include "navbar/navbutton.h"
#include "platform/jet/recordset.h"

using MasterPanel::Move;

// Each move handler passes its grid, the direction and its own qualified name, in the same form
// used as Procedure names elsewhere; MasterPanel::moveRow does the actual move.
void fMain::navClienti_Inizio() {
    MasterPanel::moveRow(*this, gridClienti, Move::First,
                         QStringLiteral("fMain.navClienti_Inizio"));
}
void fMain::navClienti_Indietro() {
    MasterPanel::moveRow(*this, gridClienti, Move::Previous,
                         QStringLiteral("fMain.navClienti_Indietro"));
}
void fMain::navClienti_Avanti() {
    MasterPanel::moveRow(*this, gridClienti, Move::Next, QStringLiteral("fMain.navClienti_Avanti"));
}
void fMain::navClienti_Ultimo() {
    MasterPanel::moveRow(*this, gridClienti, Move::Last, QStringLiteral("fMain.navClienti_Ultimo"));
}
// The first message is for a delete that failed, the second for a row that had already been
// deleted.
void fMain::navClienti_Elimina() {
    MasterPanel::deleteCurrent(*this, gridClienti, QStringLiteral("fMain.navClienti_Elimina"),
                               QStringLiteral("Il cliente non è stato eliminato."),
                               QStringLiteral("Il cliente selezionato era già stato eliminato"));
}
// The grid and its recordset are passed together, so the grid's filter and the recordset's filter
// are cleared in one call.
void fMain::navClienti_NoFilter() {
    MasterPanel::clearFilter(gridClienti, rstClienti.get(),
                             QStringLiteral("fMain.navClienti_NoFilter"));
}
void fMain::navClienti_EsportaExcel() {
    // Exports gridClienti through the window's common EsportaInExcel.
    EsportaInExcel(gridClienti);
}
// The pointer can be null; only a real button's Tag text becomes the hint.
void fMain::navClienti_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        MasterPanel::hint(*this, Ctrl->Tag());
}

// The colours bar offers no NoFilter, since gridColor has no filter bar.
void fMain::navColori_Inizio() {
    MasterPanel::moveRow(*this, gridColor, Move::First, QStringLiteral("fMain.navColori_Inizio"));
}
void fMain::navColori_Indietro() {
    MasterPanel::moveRow(*this, gridColor, Move::Previous,
                         QStringLiteral("fMain.navColori_Indietro"));
}
void fMain::navColori_Avanti() {
    MasterPanel::moveRow(*this, gridColor, Move::Next, QStringLiteral("fMain.navColori_Avanti"));
}
void fMain::navColori_Ultimo() {
    MasterPanel::moveRow(*this, gridColor, Move::Last, QStringLiteral("fMain.navColori_Ultimo"));
}
// Same delete path as the other bars, with the colour messages.
void fMain::navColori_Elimina() {
    MasterPanel::deleteCurrent(*this, gridColor, QStringLiteral("fMain.navColori_Elimina"),
                               QStringLiteral("Il colore non è stato eliminato."),
                               QStringLiteral("Il colore selezionato era già stato eliminato"));
}
void fMain::navColori_EsportaExcel() {
    EsportaInExcel(gridColor);
}
void fMain::navColori_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        MasterPanel::hint(*this, Ctrl->Tag());
}

// The destinations bar moves gridProvince, whose recordset is rstProvince.
void fMain::navDestinazioni_Inizio() {
    MasterPanel::moveRow(*this, gridProvince, Move::First,
                         QStringLiteral("fMain.navDestinazioni_Inizio"));
}
void fMain::navDestinazioni_Indietro() {
    MasterPanel::moveRow(*this, gridProvince, Move::Previous,
                         QStringLiteral("fMain.navDestinazioni_Indietro"));
}
void fMain::navDestinazioni_Avanti() {
    MasterPanel::moveRow(*this, gridProvince, Move::Next,
                         QStringLiteral("fMain.navDestinazioni_Avanti"));
}
void fMain::navDestinazioni_Ultimo() {
    MasterPanel::moveRow(*this, gridProvince, Move::Last,
                         QStringLiteral("fMain.navDestinazioni_Ultimo"));
}
void fMain::navDestinazioni_Elimina() {
    MasterPanel::deleteCurrent(
        *this, gridProvince, QStringLiteral("fMain.navDestinazioni_Elimina"),
        QStringLiteral("La destinazione non è stata eliminata."),
        QStringLiteral("La destinazione selezionata era già stata eliminata"));
}
// Clears the destinations grid's filter together with rstProvince's.
void fMain::navDestinazioni_NoFilter() {
    MasterPanel::clearFilter(gridProvince, rstProvince.get(),
                             QStringLiteral("fMain.navDestinazioni_NoFilter"));
}
void fMain::navDestinazioni_EsportaExcel() {
    EsportaInExcel(gridProvince);
}
void fMain::navDestinazioni_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        MasterPanel::hint(*this, Ctrl->Tag());
}

// The countries bar moves gridCountry.
void fMain::navNazioni_Inizio() {
    MasterPanel::moveRow(*this, gridCountry, Move::First,
                         QStringLiteral("fMain.navNazioni_Inizio"));
}
void fMain::navNazioni_Indietro() {
    MasterPanel::moveRow(*this, gridCountry, Move::Previous,
                         QStringLiteral("fMain.navNazioni_Indietro"));
}
void fMain::navNazioni_Avanti() {
    MasterPanel::moveRow(*this, gridCountry, Move::Next, QStringLiteral("fMain.navNazioni_Avanti"));
}
void fMain::navNazioni_Ultimo() {
    MasterPanel::moveRow(*this, gridCountry, Move::Last, QStringLiteral("fMain.navNazioni_Ultimo"));
}
void fMain::navNazioni_Elimina() {
    MasterPanel::deleteCurrent(*this, gridCountry, QStringLiteral("fMain.navNazioni_Elimina"),
                               QStringLiteral("La nazione non è stata eliminata."),
                               QStringLiteral("La nazione selezionata era già stata eliminata"));
}
// Clears the countries grid's filter together with rstCountry's.
void fMain::navNazioni_NoFilter() {
    MasterPanel::clearFilter(gridCountry, rstCountry.get(),
                             QStringLiteral("fMain.navNazioni_NoFilter"));
}
void fMain::navNazioni_EsportaExcel() {
    EsportaInExcel(gridCountry);
}
// As with the other bars, a null button shows no hint.
void fMain::navNazioni_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        MasterPanel::hint(*this, Ctrl->Tag());
}
