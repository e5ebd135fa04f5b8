// The sixteen recordsets of the window: opened on the connection each table
// is served by, bound to their grids and drop-down lists, with the first
// load plan's and the first result container's details as initial filters;
// the company card filled from the company row. At the start, after a
// restore and after a change of the default database, the rows of the
// tables read whole are read ahead off the window's thread, and the opening
// takes them.
#include "mainwindow/fmain.h"

#include "mainwindow/rowsahead.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/dropdowngrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/filework.h"
#include "services/procedure.h"
#include "services/systemcolours.h"
#include "startup/bmain.h"
#include "startup/fsplash.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The connection of a master table: exactly 1 is the local database, any
// other value the default one.
std::shared_ptr<jet::Connection> byChoice(qint16 choice) {
    return choice == 1 ? bMain::cnLocale : bMain::cnDati;
}

QString fieldText(jet::Recordset& recordset, const char* field) {
    return recordset.Fields(QString::fromLatin1(field)).Value().toString();
}

// Customers and destinations may run to a million rows each, and the start
// shows neither panel: their rows are read when a panel, a drop-down list or
// a routine first needs them, so a large address book costs the start
// nothing.
constexpr bool kMasterRowsOnFirstUse = true;

// The sources of the slots, as each is opened.
namespace Source {
const QString company = QStringLiteral("select * from [AN05_AZIENDE] WHERE AN05_CODE = 1");
const QString containers = QStringLiteral("select * from [MG01_CONTAINERS]");
const QString boxes = QStringLiteral("select * from [MG02_BOXES]");
const QString articles = QStringLiteral("select * from [MG03_GOODS]");
const QString rotations = QStringLiteral("select * from [MG00_ROTATIONS]");
const QString destinations = QStringLiteral("select * from [AN01_DESTINATIONS]");
const QString countries = QStringLiteral("select * from [AN00_COUNTRIES] order by AN00_NAME");
const QString colours = QStringLiteral("select * from [AN03_COLORDEFAULT] order by AN03_POS");
const QString customers = QStringLiteral("select * from [AN04_CLIENTI]");
const QString openSides = QStringLiteral("select * from [MG05_OPENSIDES]");
const QString startSides = QStringLiteral("select * from [MG06_INTISIDE]");
const QString resultContainers =
    QStringLiteral("select * from [MG07_OPTIM_CONT] order by MG07_CONTCOUNT asc");
const QString resultPallets =
    QStringLiteral("select * from [MG04_OPTIMIZED] order by MG04_CONTNUM asc, MG04_ORDER asc");
const QString plans =
    QStringLiteral("select * from [PC01_HEAD] order by PC01_ANNO desc, PC01_NUM desc");
const QString planContainers =
    QStringLiteral("select * from [PC02_CONTAINERS] order by PC02_CONTCOUNT ASC");
const QString planBoxes = QStringLiteral("select * from [PC03_BOXES] order by PC03_ORDER asc");
} // namespace Source

// The sources InizialieRecordset reads whole, on the connections it opens
// them on now: all but the customers and destinations, read on first use.
// The pallets come first: they run to a million rows where the other tables
// hold a few, and the progress of the reads is told over the tables counted
// so far.
std::vector<std::pair<QString, std::shared_ptr<jet::Connection>>> sourcesReadWhole() {
    return {{Source::boxes, byChoice(bMain::nDatabasePallet)},
            {Source::company, bMain::cnDati},
            {Source::containers, byChoice(bMain::nDatabaseContainer)},
            {Source::articles, byChoice(bMain::nDatabaseArticoli)},
            {Source::rotations, bMain::cnLocale},
            {Source::countries, bMain::cnDati},
            {Source::colours, bMain::cnLocale},
            {Source::openSides, bMain::cnLocale},
            {Source::startSides, bMain::cnLocale},
            {Source::resultContainers, bMain::cnTemp},
            {Source::resultPallets, bMain::cnTemp},
            {Source::plans, bMain::cnDati},
            {Source::planContainers, bMain::cnDati},
            {Source::planBoxes, bMain::cnDati}};
}

void presentAsCheckBox(DataGrid* grid, int column) {
    if (DataGridColumn* c = grid->column(column))
        c->setPresentation(DataGridColumn::CheckBox);
}

} // namespace

std::shared_ptr<jet::Connection> fMain::ConnectionOf(const jet::Recordset* recordset) const {
    const auto found = m_slotConnections.find(recordset);
    return found == m_slotConnections.end() ? nullptr : found->second;
}

std::shared_ptr<jet::Recordset> fMain::openSlot(const QString& source,
                                                const std::shared_ptr<jet::Connection>& connection,
                                                void (fMain::*moveComplete)(), bool onFirstUse) {
    if (!connection)
        throw jet::Error(jet::Error::ObjectClosed, jet::ErrorText::connectionClosed());
    auto recordset = std::make_shared<jet::Recordset>();
    if (moveComplete) {
        // The handlers ignore their own failures: a move raised while a
        // master is open and its detail still the previous object is harmless.
        connect(recordset.get(), &jet::Recordset::MoveComplete, this,
                [this, moveComplete] { (this->*moveComplete)(); });
    }
    const auto ahead = std::find_if(m_rowsAhead.begin(), m_rowsAhead.end(),
                                    [&](const std::shared_ptr<jet::RowsApart>& read) {
                                        return read->isOf(source, *connection);
                                    });
    if (onFirstUse)
        recordset->OpenOnFirstUse(source, *connection);
    else if (ahead != m_rowsAhead.end())
        recordset->Open(source, *connection, **ahead);
    else
        recordset->Open(source, *connection);
    m_slotConnections[recordset.get()] = connection;
    return recordset;
}

// Puts the new recordset into its slot and binds the controls to it before
// the previous one is released, so no control ever shows a freed recordset.
template <class... Controls>
void fMain::replaceSlot(std::shared_ptr<jet::Recordset>& slot,
                        const std::shared_ptr<jet::Recordset>& fresh, Controls*... controls) {
    std::shared_ptr<jet::Recordset> previous = slot;
    slot = fresh;
    (controls->setDataSource(fresh.get()), ...);
    if (previous)
        m_slotConnections.erase(previous.get());
    previous.reset();
}

void fMain::InizialieRecordset() {
    Procedure proc(QStringLiteral("fMain.InizialieRecordset"));
    const bool opened = proc.run([&] {
        proc.at(1000);
        bCaricamentoRecordset = true;
        sPaginaCorrente = QStringLiteral("ID_CAMION");
        proc.at(1005);
        const QColor buttonFace = SystemColours::colour(15);
        for (DataGrid* grid :
             {gridCamion, gridArticoli, gridPallet, gridProvince, gridClienti, gridCountry,
              gridColor, gridOptim, gridOptimCont, gridPdc, gridPdcC, gridPdcB})
            grid->setSurfaceColor(buttonFace);

        proc.at(1010);
        auto company = openSlot(Source::company, bMain::cnDati, nullptr);
        if (company->BOF() && company->EOF_()) {
            company->AddNew();
            company->Fields(QStringLiteral("AN05_CODE")).setValue(qint16(1));
            company->Update();
        }
        replaceSlot(rstAziende, company);
        proc.at(1015);
        fillCompanyCard();
        fSplash::SetProgress(53);

        proc.at(1020);
        replaceSlot(rstContainers,
                    openSlot(Source::containers, byChoice(bMain::nDatabaseContainer),
                             &fMain::rstContainers_MoveComplete),
                    gridCamion);
        presentAsCheckBox(gridCamion, 1);
        fSplash::SetProgress(56);
        proc.at(1025);
        replaceSlot(rstBoxes,
                    openSlot(Source::boxes, byChoice(bMain::nDatabasePallet),
                             &fMain::rstBoxes_MoveComplete),
                    gridPallet);
        presentAsCheckBox(gridPallet, 1);
        presentAsCheckBox(gridPallet, 11);
        fSplash::SetProgress(60);
        proc.at(1030);
        replaceSlot(rstArticoli,
                    openSlot(Source::articles, byChoice(bMain::nDatabaseArticoli),
                             &fMain::rstArticoli_MoveComplete),
                    gridArticoli);
        fSplash::SetProgress(63);
        proc.at(1035);
        replaceSlot(rstRotations, openSlot(Source::rotations, bMain::cnLocale, nullptr),
                    cmbRotations);
        fSplash::SetProgress(66);
        proc.at(1040);
        replaceSlot(rstProvince,
                    openSlot(Source::destinations, bMain::cnDati, &fMain::rstProvince_MoveComplete,
                             kMasterRowsOnFirstUse),
                    gridProvince, cmbDestinazioni);
        fSplash::SetProgress(70);
        proc.at(1045);
        replaceSlot(rstCountry,
                    openSlot(Source::countries, bMain::cnDati, &fMain::rstCountry_MoveComplete),
                    gridCountry);
        presentAsCheckBox(gridCountry, 2);
        cmbCountry->setDataSource(rstCountry.get());
        fSplash::SetProgress(73);
        proc.at(1050);
        replaceSlot(rstColor,
                    openSlot(Source::colours, bMain::cnLocale, &fMain::rstColor_MoveComplete),
                    gridColor);
        fSplash::SetProgress(76);
        proc.at(1055);
        replaceSlot(rstClienti,
                    openSlot(Source::customers, bMain::cnDati, &fMain::rstClienti_MoveComplete,
                             kMasterRowsOnFirstUse),
                    gridClienti, cmbClienti);
        fSplash::SetProgress(80);
        proc.at(1060);
        replaceSlot(rstLatoDiCarico, openSlot(Source::openSides, bMain::cnLocale, nullptr),
                    cmbLatoDiCarico);
        fSplash::SetProgress(84);
        proc.at(1065);
        replaceSlot(rstLatoDiInizio, openSlot(Source::startSides, bMain::cnLocale, nullptr),
                    cmbLatoDiInizio);
        fSplash::SetProgress(88);

        proc.at(1070);
        InizialieRecordsetOptim();
        fSplash::SetProgress(94);

        proc.at(1075);
        replaceSlot(rstPdc, openSlot(Source::plans, bMain::cnDati, &fMain::rstPdc_MoveComplete),
                    gridPdc);
        // The plan list shows the year and customer the ribbon's combos show
        // from its first opening on: the combos are filled with the ribbon,
        // before this recordset exists.
        AddVociPdcFilter();
        if (bVociPdcCaricate)
            rstPdc->setFilter(PdcFiltra());
        proc.at(1080);
        auto containers =
            openSlot(Source::planContainers, bMain::cnDati, &fMain::rstPdcC_MoveComplete);
        if (!containers->BOF() && !containers->EOF_())
            containers->setFilter(QStringLiteral(" PC02_ID_PC01 = ") +
                                  fieldText(*rstPdc, "PC01_ID"));
        replaceSlot(rstPdcC, containers, gridPdcC);
        proc.at(1085);
        auto boxes = openSlot(Source::planBoxes, bMain::cnDati, nullptr);
        if (!boxes->BOF() && !boxes->EOF_())
            boxes->setFilter(QStringLiteral(" PC03_ID_PC01 = ") + fieldText(*rstPdc, "PC01_ID") +
                             QStringLiteral(" and PC03_ID_PC02 = ") +
                             fieldText(*rstPdcC, "PC02_ID"));
        replaceSlot(rstPdcB, boxes, gridPdcB);
        fSplash::SetProgress(95);
        fSplash::SetProgress(96);

        proc.at(1090);
        bMain::nContatoreOptim = bMain::oFunction->GetLastContatore(*bMain::cnLocale);
        proc.at(1095);
        // Without a ribbon there is no button to check.
        if (CommandBarControl* containersButton = CmdBars->findControl(0, 1021))
            containersButton->setChecked(true);
        fSplash::SetProgress(100);
    });
    // A failed opening must not leave the save of pending edits switched
    // off for the rest of the run; the save then skips the recordsets whose
    // connection is gone.
    bCaricamentoRecordset = false;
    // Rows read ahead are for this opening alone: later ones read anew.
    m_rowsAhead.clear();
    Q_UNUSED(opened);
}

RowsAhead fMain::prepareRowsAhead() {
    RowsAhead::Reads reads;
    for (const auto& [source, connection] : sourcesReadWhole()) {
        try {
            if (connection)
                if (std::shared_ptr<jet::RowsApart> read =
                        jet::RowsApart::prepare(source, *connection))
                    reads.push_back(std::move(read));
        } catch (const jet::Error&) {
            // Its opening reads it, and says why it cannot.
        }
    }
    return RowsAhead(std::move(reads));
}

void fMain::takeRowsAhead(const RowsAhead& ahead) {
    m_rowsAhead = ahead.reads();
}

void fMain::readRecordsetRowsAhead(FileWork& work) {
    const RowsAhead ahead = prepareRowsAhead();
    takeRowsAhead(ahead);
    work.run([ahead] { ahead.read(); }, [ahead] { return ahead.shareRead(); });
}

void fMain::InizialieRecordsetOptim() {
    Procedure proc(QStringLiteral("fMain.InizialieRecordsetOptim"));
    proc.run([&] {
        proc.at(1000);
        replaceSlot(
            rstOptimCont,
            openSlot(Source::resultContainers, bMain::cnTemp, &fMain::rstOptimCont_MoveComplete),
            gridOptimCont);
        proc.at(1005);
        auto placed = openSlot(Source::resultPallets, bMain::cnTemp, &fMain::rstOptim_MoveComplete);
        if (!placed->BOF() && !placed->EOF_())
            placed->setFilter(QStringLiteral(" MG04_CONTID_MG01 = ") +
                              fieldText(*rstOptimCont, "MG07_CONTID_MG01") +
                              QStringLiteral(" and MG04_CONTNUM = ") +
                              fieldText(*rstOptimCont, "MG07_CONTNUM") +
                              QStringLiteral(" and MG04_CONTCOUNT = ") +
                              fieldText(*rstOptimCont, "MG07_CONTCOUNT"));
        replaceSlot(rstOptim, placed, gridOptim);
    });
}

QString fMain::CardNumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

void fMain::fillCompanyCard() {
    const struct {
        const char* field;
        QLineEdit* box;
    } card[] = {
        {"AN05_RAGSOC", txtDestRagSoc},
        {"AN05_COGNOME", txtDestContCog},
        {"AN05_NOME", txtDestContNom},
        {"AN05_PIVA", txtDestPIVA},
        {"AN05_CODFISC", txtDestCodFis},
        {"AN05_CAP", txtDestCap},
        {"AN05_LOCALITA", txtDestCity},
        {"AN05_INDIRIZZO", txtDestInd},
        {"AN05_COUNTRY_AN00", txtDestCountry},
        {"AN05_URL", txtDestUrl},
        {"AN05_EMAIL", txtDestEmail},
        {"AN05_TEL", txtDestTel},
        {"AN05_FAX", txtDestFax},
        {"AN05_CELL", txtDestCell},
        {"AN05_LAT", txtDestLat},
        {"AN05_LNG", txtDestLng},
    };
    for (const auto& entry : card) {
        const QVariant value =
            bFunction::NVL(rstAziende->Fields(QString::fromLatin1(entry.field)), QString());
        entry.box->setText(value.typeId() == QMetaType::Double ? CardNumberText(value.toDouble())
                                                               : value.toString());
    }
    const QVariant kind =
        bFunction::NVL(rstAziende->Fields(QStringLiteral("AN05_TIPOPERCORSO")), 0);
    optCalcoloPercorso[kind.toDouble() == 0 ? 0 : 1]->setChecked(true);
}
