// fMain: the customers panel — a new customer with a free code, the
// customer's address geolocated ("Geo!"), and the customer linked to the
// delivery destination of its city, which is created and geolocated when
// the city has none yet ("Crea Destinazione").
#include "mainwindow/fmain.h"

#include "customers/citycode.h"
#include "customers/coordinates.h"
#include "customers/masterpanel.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/textlength.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "warehouse/warehousecommon.h"

namespace {

namespace TextLength = jet::TextLength;

constexpr int kGeo = 18;
constexpr int kCreaDestinazione = 20;
constexpr int kCodes = 100;

// A field's text as stored, the empty text for no value.
QString stored(jet::Recordset& rs, const char* field) {
    return rs.Fields(QLatin1String(field)).Value().toString();
}

QString quoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The code a customer is linked with: the destination's own code
// upper-cased, without apostrophes and leading blanks. A blank at its end,
// which destinations saved long ago may carry, stays, so that the link
// names the row.
QString linkCode(const QString& code) {
    QString link = code.toUpper().remove(QLatin1Char('\''));
    while (link.startsWith(QLatin1Char(' ')))
        link.remove(0, 1);
    return link;
}

// The destination of the city among `destinations`, the rows its filter
// shows. Its code, or nothing. A code that holds the whole city
// names that city alone, so its row is the city's whatever city text the
// row carries ("Milano (MI)"); a cut code may be shared by cities that begin
// alike, so there the row must name this city or none.
std::optional<QString> destinationOfCity(jet::Recordset& destinations, const QString& city) {
    const int codeField = destinations.fieldIndex(QStringLiteral("AN01_CODE"));
    const int cityField = destinations.fieldIndex(QStringLiteral("AN01_CITY"));
    const bool shared = CityCode::isCut(city);
    for (long i = 0; i < destinations.RecordCount(); ++i) {
        const QString rowCity = destinations.valueAt(i, cityField).toString().trimmed();
        if (!shared || rowCity.isEmpty() || CityCode::sameCity(rowCity, city))
            return destinations.valueAt(i, codeField).toString();
    }
    return std::nullopt;
}

struct CityLookup {
    std::optional<QString> existing; // the city's destination
    QString freeCode;                // else the code a new one takes
};

// The destinations of a candidate code: among those held, searched on a
// clone of their own (filtering the window's recordset would have the grid
// and the drop-down list follow every filter, a million rows taking seconds
// of the window's thread); when none are held yet, in the file by the key,
// as reading them would give them, without a read of every destination.
std::shared_ptr<jet::Recordset> destinationsOf(jet::Recordset& provinces,
                                               std::shared_ptr<jet::Recordset>& held,
                                               jet::Connection& file, const QStringList& codes) {
    QStringList terms;
    for (const QString& code : codes)
        terms << QStringLiteral("AN01_CODE = ") + quoted(code);
    if (!provinces.rowsRead())
        return file.Execute(QStringLiteral("select AN01_CODE, AN01_CITY from [AN01_DESTINATIONS] "
                                           "where ") +
                            terms.join(QStringLiteral(" or ")));
    if (!held)
        held = provinces.Clone();
    held->setFilter(terms.join(QStringLiteral(" OR ")));
    return held;
}

// Tries the city's codes in turn: a code whose rows belong to another city
// (which only a cut code can) is passed over. Both empty when every
// candidate belongs to other cities.
CityLookup lookUpCity(jet::Recordset& provinces, jet::Connection& file, const QString& city) {
    std::shared_ptr<jet::Recordset> held;
    const QString older = CityCode::olderFormOf(city);
    for (int k = 0; k <= CityCode::kCandidates; ++k) {
        const QString code = CityCode::candidate(city, k);
        QStringList codes{code};
        if (k == 0 && older != code)
            codes << older;
        const std::shared_ptr<jet::Recordset> destinations =
            destinationsOf(provinces, held, file, codes);
        if (destinations->RecordCount() == 0)
            return {std::nullopt, code};
        if (std::optional<QString> found = destinationOfCity(*destinations, city))
            return {found, QString()};
    }
    return {};
}

// Writes the destination of these values into the file. Rows not read yet
// stay so: the row goes into the file alone, through a recordset of its
// code, and is among the rows once they are read (no planner waits for a
// million destinations to be read for one). Otherwise it joins the rows
// held and is their current row. A row the table refuses is added nowhere;
// nothing is read after the write, so a try refused for a held file never
// follows one that wrote the row.
void storeDestination(jet::Recordset& provinces, jet::Connection& file, const QString& code,
                      std::initializer_list<std::pair<QString, QVariant>> values) {
    if (provinces.rowsRead()) {
        MasterPanel::storeRow(provinces, values);
        return;
    }
    jet::Recordset ofItsCode;
    ofItsCode.Open(QStringLiteral("select * from [AN01_DESTINATIONS] where AN01_CODE = ") +
                       quoted(code),
                   file);
    MasterPanel::storeRow(ofItsCode, values);
}

// The city's code taken by a destination the window's rows do not hold:
// another workstation added it since they were read.
void tellCodeTakenElsewhere(fMain& w, const QString& code) {
    bMain::oFunction->ShowMessage(
        &w, w.TSK, QStringLiteral("Attenzione"),
        QStringLiteral("Impossibile creare la destinazione"),
        QStringLiteral("Il codice \"%1\" è già di una destinazione aggiunta da un'altra postazione "
                       "o da un altro programma: la destinazione non è stata creata e il cliente "
                       "non è stato collegato.")
            .arg(code),
        3, 1);
}

// The steps of creaDestinazione from the search of the city's destination
// on; a filter of the destinations is left for the caller to remove.
void linkCityDestination(fMain& w, Procedure& proc, const QString& city) {
    jet::Recordset& clienti = *w.rstClienti;
    jet::Recordset& provinces = *w.rstProvince;
    // The destinations' file is waited for beside the window, the web
    // request never.
    jet::Connection& file = MasterPanel::connectionOf(w, &provinces);
    proc.at(1005);
    CityLookup lookup;
    lookup = lookUpCity(provinces, file, city);
    QString code;
    if (lookup.existing) {
        code = *lookup.existing;
    } else if (lookup.freeCode.isEmpty()) {
        bMain::oFunction->ShowMessage(
            &w, w.TSK, QStringLiteral("Attenzione"),
            QStringLiteral("Impossibile creare la destinazione"),
            QStringLiteral("Troppe destinazioni di altre località hanno un codice che inizia come "
                           "quello di questa località. Scegliere la destinazione del cliente "
                           "nella colonna Destinazione."),
            3, 1);
        return;
    } else {
        proc.at(1010);
        if (!provinces.Filter().isEmpty())
            provinces.setFilter(jet::adFilterNone);
        bool found = false;
        const QString answer = bMain::oFunction->GetLocation(
            Coordinates::searchText(
                {stored(clienti, "AN04_COUNTRY_AN00"), stored(clienti, "AN04_LOCALITA")}),
            &found);
        const std::optional<Coordinates::Position> position =
            found ? Coordinates::fromFragment(answer) : std::nullopt;
        if (!position) {
            bMain::oFunction->ShowMessage(
                &w, w.TSK, QStringLiteral("Attenzione"),
                QStringLiteral("Impossibile geolocalizzare la destinazione"),
                QStringLiteral("Inserire almeno la Nazione e la Località del cliente."), 3, 1);
            return;
        }
        proc.at(1015);
        const QString country =
            bFunction::NVL(clienti.Fields(QStringLiteral("AN04_COUNTRY_AN00")), QString())
                .toString()
                .toUpper();
        // Rows being read apart are taken in first, waited for beside the
        // window: a row written into the file under that read could be
        // missing from the rows it gives.
        w.awaitRowsReadApart(provinces);
        try {
            // Cut as the columns count characters: one beyond the first
            // 65,536 is one, never cut in two.
            storeDestination(provinces, file, lookup.freeCode,
                             {{QStringLiteral("AN01_CODE"), lookup.freeCode},
                              {QStringLiteral("AN01_CITY"), TextLength::left(city, 50)},
                              {QStringLiteral("AN01_COUNTRY_AN00"), TextLength::left(country, 50)},
                              {QStringLiteral("AN01_LATITUDE"), position->latitude},
                              {QStringLiteral("AN01_LONGITUDE"), position->longitude}});
        } catch (const jet::Error& e) {
            if (e.number() != jet::Error::DuplicateKey)
                throw;
            tellCodeTakenElsewhere(w, lookup.freeCode);
            return;
        }
        proc.at(1020);
        // The row held is read back with the table's defaults.
        if (provinces.rowsRead()) {
            provinces.Resync(jet::adAffectCurrent, jet::adResyncAllValues);
            provinces.UpdateBatch();
        }
        code = lookup.freeCode;
    }
    proc.at(1025);
    // Saved with the customer's other edits when the row is left.
    clienti.Fields(QStringLiteral("AN04_DESTIN_AN01")).setValue(linkCode(code));
}

// Links the current customer to the destination of its city, which is
// created when the city has none. A file that cannot be read or written
// (another workstation holds it, its disk is full) is told in one notice
// that names the file, and a code another workstation took meanwhile in
// one that names the code: no destination is created, the customer is not
// linked.
void creaDestinazione(fMain& w, Procedure& proc) {
    jet::Recordset& clienti = *w.rstClienti;
    jet::Recordset& provinces = *w.rstProvince;
    proc.at(1000);
    const QString city =
        bFunction::NVL(clienti.Fields(QStringLiteral("AN04_LOCALITA")), QString()).toString();
    if (city.isEmpty())
        return;
    QString refused;
    {
        // Whatever happens, the destinations end unfiltered, on their first
        // row, before the planner is told anything. Rows shown unfiltered
        // already are not gone through again; rows not read yet stay
        // unread, and stand on their first row once read.
        struct Unfilter {
            jet::Recordset& rs;
            ~Unfilter() {
                ResumeNext skip;
                skip.step([&] {
                    if (!rs.Filter().isEmpty())
                        rs.setFilter(jet::adFilterNone);
                    else if (rs.rowsRead() && !(rs.BOF() && rs.EOF_()))
                        rs.MoveFirst();
                });
            }
        } unfilter{provinces};
        refused =
            DatabaseFailure::passingText(MasterPanel::connectionOf(w, &provinces).DataSource(),
                                         [&] { linkCityDestination(w, proc, city); });
    }
    if (!refused.isEmpty())
        bMain::oFunction->ShowMessage(
            &w, w.TSK, QStringLiteral("Attenzione"),
            QStringLiteral("Impossibile creare la destinazione"),
            QStringLiteral("Il cliente non è stato collegato alla destinazione della sua "
                           "località.\r\n\r\n") +
                refused,
            1, 1);
}

} // namespace

void fMain::navClienti_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navClienti_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("il cliente");
        jet::Connection& customers = MasterPanel::connectionOf(*this, rstClienti.get());
        std::optional<QString> code;
        if (!WarehouseCommon::addingStep(*this, what, customers, [&] {
                code = MasterPanel::freeCode(customers, QStringLiteral("AN04_CLIENTI"),
                                             QStringLiteral("AN04_CODICE"), QStringLiteral("_CLI"),
                                             kCodes);
            }))
            return;
        if (!code) {
            MasterPanel::tellNoFreeCode(*this, QStringLiteral("un cliente"),
                                        QStringLiteral("_CLI0"), QStringLiteral("_CLI99"));
            return;
        }
        proc.at(1005);
        MasterPanel::addRow(*this, what, *rstClienti, {{QStringLiteral("AN04_CODICE"), *code}});
    });
}

void fMain::gridClienti_ButtonClick(int ColIndex) {
    GridLock gridLock(*this);
    Procedure proc(QStringLiteral("fMain.gridClienti_ButtonClick"));
    proc.run([&] {
        if (ColIndex == kGeo) {
            proc.at(1030);
            jet::Recordset& rs = *rstClienti;
            MasterPanel::geolocate(*this, rs,
                                   Coordinates::searchText({stored(rs, "AN04_COUNTRY_AN00"),
                                                            stored(rs, "AN04_LOCALITA"),
                                                            stored(rs, "AN04_INDIRIZZO")}),
                                   QStringLiteral("AN04_LAT"), QStringLiteral("AN04_LNG"));
        } else if (ColIndex == kCreaDestinazione) {
            creaDestinazione(*this, proc);
        }
    });
}
