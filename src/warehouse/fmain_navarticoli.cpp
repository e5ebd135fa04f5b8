// fMain: the articles bar navArticoli — add an article with a free code,
// moves, confirmed deletes, clear filter, export, hints, loading the
// article's pallet into the warehouse and the pieces calculator.
#include "mainwindow/fmain.h"
#include "navbar/navbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/articlepallet.h"
#include "warehouse/calculatorexchange.h"
#include "warehouse/calculatorhandover.h"
#include "warehouse/freecode.h"
#include "warehouse/warehousecommon.h"

using WarehouseCommon::Move;

void fMain::navArticoli_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navArticoli_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("l'articolo");
        if (!WarehouseCommon::nextColour(*this, what, false))
            return;
        proc.at(1005);
        jet::Connection& articles = WarehouseCommon::connectionOf(*this, rstArticoli);
        std::optional<QString> code;
        if (!WarehouseCommon::addingStep(*this, what, articles, [&] {
                code = FreeCode::find(articles, QStringLiteral("MG03_GOODS"),
                                      QStringLiteral("MG03_CODE"), QStringLiteral("_ART"));
            }))
            return;
        if (!code) {
            WarehouseCommon::noFreeCode(*this, what, QStringLiteral("_ART"));
            return;
        }
        proc.at(1010);
        WarehouseCommon::addRow(*this, what, *rstArticoli, [&](jet::Recordset& rs) {
            rs.Fields(QStringLiteral("MG03_CODE")).setValue(*code);
            rs.Fields(QStringLiteral("MG03_CODEPALL")).setValue(*code);
            rs.Fields(QStringLiteral("MG03_COLORPALL")).setValue(ColorCurrVal);
        });
    });
}

void fMain::navArticoli_Inizio() {
    RecordsetMoves::moveGridRow(gridArticoli, Move::First,
                                QStringLiteral("fMain.navArticoli_Inizio"));
}
void fMain::navArticoli_Indietro() {
    RecordsetMoves::moveGridRow(gridArticoli, Move::Previous,
                                QStringLiteral("fMain.navArticoli_Indietro"));
}
void fMain::navArticoli_Avanti() {
    RecordsetMoves::moveGridRow(gridArticoli, Move::Next,
                                QStringLiteral("fMain.navArticoli_Avanti"));
}
void fMain::navArticoli_Ultimo() {
    RecordsetMoves::moveGridRow(gridArticoli, Move::Last,
                                QStringLiteral("fMain.navArticoli_Ultimo"));
}

void fMain::navArticoli_Elimina() {
    Procedure proc(QStringLiteral("fMain.navArticoli_Elimina"));
    proc.run([&] {
        proc.at(1000);
        if (!rstArticoli || rstArticoli->EOF_())
            return;
        AskConfirmation(QStringLiteral("ELIMINA_ARTICOLO"),
                        QStringLiteral("Eliminazione Articoli."),
                        QStringLiteral("Stai per eliminare l'articolo selezionato."));
    });
}

void fMain::navArticoli_EliminaTutti() {
    Procedure proc(QStringLiteral("fMain.navArticoli_EliminaTutti"));
    proc.run([&] {
        proc.at(1000);
        AskConfirmation(QStringLiteral("SVUOTA_ARTICOLI"), QStringLiteral("Eliminazione Articoli."),
                        QStringLiteral("Stai per eliminare tutti gli articoli presenti."));
    });
}

void fMain::navArticoli_NoFilter() {
    Procedure proc(QStringLiteral("fMain.navArticoli_NoFilter"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::clearGridFilter(gridArticoli, rstArticoli);
    });
}

void fMain::navArticoli_EsportaExcel() {
    EsportaInExcel(gridArticoli);
}

void fMain::navArticoli_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        WarehouseCommon::hint(*this, Ctrl->Tag());
}

void fMain::navArticoli_CaricaMagazzino() {
    Procedure proc(QStringLiteral("fMain.navArticoli_CaricaMagazzino"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("il Pallet");
        jet::Connection& pallets = WarehouseCommon::connectionOf(*this, rstBoxes);
        ArticlePallet::Check checked = ArticlePallet::Check::Ok;
        if (!WarehouseCommon::addingStep(*this, what, pallets, [&] {
                checked = ArticlePallet::check(*rstArticoli, pallets);
            }))
            return;
        switch (checked) {
        case ArticlePallet::Check::MissingCodes:
            WarehouseCommon::notice(
                *this, QStringLiteral("Impossibile aggiungere Pallet senza codici"),
                QStringLiteral("Inserire il codice Articolo e codice Pallet prima "
                               "di aggiungerli in magazzino."),
                1);
            return;
        case ArticlePallet::Check::Exists:
            WarehouseCommon::notice(
                *this, QStringLiteral("Impossibile aggiungere il Pallet"),
                QStringLiteral("Esiste già un Pallet con questo codice. "
                               "Modificare le quantità del pallet in magazzino."),
                1);
            return;
        case ArticlePallet::Check::Ok:
            break;
        }
        proc.at(1005);
        if (!WarehouseCommon::nextColour(*this, what, true))
            return;
        proc.at(1010);
        if (!WarehouseCommon::storeAddedRow(*this, what, *rstBoxes, [&] {
                ArticlePallet::add(*rstArticoli, *rstBoxes, ColorCurrVal);
            }))
            return;
        proc.at(1015);
        WarehouseCommon::rereadAdded(*this, *rstBoxes);
    });
}

void fMain::navArticoli_CalcolaPezzi() {
    Procedure proc(QStringLiteral("fMain.navArticoli_CalcolaPezzi"));
    proc.run([&] {
        proc.at(1000);
        if (!AggiornaTuttiRecordset())
            return;
        // Without a current article the reading fails into the error box.
        proc.at(1005);
        CalculatorExchange::Fields fields = CalculatorExchange::fromArticle(*rstArticoli);
        proc.at(1010);
        if (!CalculatorHandover::run(this, fields))
            return;
        // Every text is checked before the article is touched.
        proc.at(1015);
        const QString refused = CalculatorExchange::checkWriteBack(fields, *rstArticoli);
        if (!refused.isEmpty()) {
            WarehouseCommon::notice(*this, QStringLiteral("Dati dell'articolo non salvati"),
                                    refused, 1);
            return;
        }
        proc.at(1020);
        try {
            CalculatorExchange::writeBack(fields, *rstArticoli);
        } catch (...) {
            rstArticoli->CancelUpdate();
            throw;
        }
        proc.at(1025);
        AggiornaTuttiRecordset();
    });
}
