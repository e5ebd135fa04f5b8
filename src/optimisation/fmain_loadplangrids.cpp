// The load-plan panel: the plan list with its two detail lists (containers
// of the plan, boxes of the container), the calendar of the two plan dates,
// the filter bars, colours, texts and hints, and the plan list's bar.
#include "mainwindow/fmain.h"

#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "optimisation/loadingsidetext.h"
#include "optimisation/usagebands.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/calendarpopup.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "warehouse/gridfilter.h"

#include <QDate>

namespace {

// Reads a field of the recordset's current row as text. It gives the ids and the year used in the
// filters and in the duplicate check.
QString plain(jet::Recordset& rs, const char* field) {
    return rs.Fields(QString::fromLatin1(field)).Value().toString();
}

// A recordset standing both before its first row and after its last has no rows. A null recordset
// counts as empty too, so callers need no separate null check.
bool isEmpty(const jet::Recordset* rs) {
    return !rs || (rs->BOF() && rs->EOF_());
}

// The text the grid shows in a cell of the row being painted.
QString shownText(DataGrid* grid, int column, const QVariant& bookmark) {
    // A negative row means the bookmark is not among the grid's rows, and the cell then counts as
    // blank.
    const int row = grid->rowOfBookmark(bookmark);
    return row < 0 ? QString() : grid->cellText(row, column);
}

// One move handler of a master list: back onto a row, then the detail list
// narrowed to it (every statement goes on after a failure).
void followMaster(jet::Recordset* master, jet::Recordset* detail, bool creating,
                  const std::function<QString(jet::Recordset&)>& filter, const QString& sort) {
    ResumeNext skip;
    if (!master || isEmpty(master))
        return;
    // A master left off its rows is moved back onto the first or the last row, so that the detail
    // follows a real row.
    if (master->BOF())
        skip.step([&] { master->MoveFirst(); });
    if (master->EOF_())
        skip.step([&] { master->MoveLast(); });
    // While a plan is being created (bCreazionePdc), the detail is left as it is. It is also left
    // alone when the moves above failed and the master is still off its rows.
    if (creating || master->BOF() || master->EOF_() || !detail)
        return;
    skip.step([&] { detail->setFilter(filter(*master)); });
    skip.step([&] { detail->setSort(sort); });
}

} // namespace

// Wires the panel's grid, calendar and bar signals to the handlers below, each lambda passing its
// signal's arguments on unchanged. Call it once only: Qt's connect adds a new connection on every
// call, so a second call would run each handler twice per signal.
void fMain::connectLoadPlanEvents() {
    connect(gridPdc, &DataGrid::buttonClick, this,
            [this](int column) { gridPdc_ButtonClick(column); });
    connect(cboCal, &CalendarPopup::dateClick, this, [this] { cboCal_DateClick(); });
    // Losing focus only hides the calendar and stores nothing; a date reaches the plan only
    // through cboCal_DateClick.
    connect(cboCal, &CalendarPopup::lostFocus, this, [this] { cboCal->hide(); });
    connect(gridPdc, &DataGrid::filterChange, this, [this] { gridPdc_FilterChange(); });
    connect(gridPdcC, &DataGrid::filterChange, this, [this] { gridPdcC_FilterChange(); });
    connect(gridPdcB, &DataGrid::filterChange, this, [this] { gridPdcB_FilterChange(); });
    connect(gridPdcC, &DataGrid::fetchCellStyle, this,
            [this](int column, const QVariant& bookmark, CellStyle* style) {
                gridPdcC_FetchCellStyle(column, bookmark, style);
            });
    connect(gridPdcB, &DataGrid::fetchCellStyle, this,
            [this](int column, const QVariant& bookmark, CellStyle* style) {
                gridPdcB_FetchCellStyle(column, bookmark, style);
            });
    // Columns 9 and 10 of the container list are the two loading-side columns set in
    // designOptimisationGrids. Their stored values are turned into words before they are shown,
    // and the flag tells the two columns apart.
    connect(gridPdcC, &DataGrid::formatText, this, [](int column, QVariant* value) {
        if (column == 9 || column == 10)
            LoadingSideText::apply(column == 10, value);
    });
    // Hovering any of the three lists puts that list's split caption in the status bar's first
    // pane. A missing status bar or pane is skipped.
    for (DataGrid* grid : {gridPdc, gridPdcC, gridPdcB})
        connect(grid, &DataGrid::mouseMove, this, [this, grid] {
            if (StatusBarPane* hints = stBar ? stBar->pane(0) : nullptr)
                hints->setText(grid->splitCaption());
        });
    connect(gridPdc, &DataGrid::beforeColUpdate, this,
            [this](int column, QVariant* value, bool* cancel) {
                gridPdc_BeforeColUpdate(column, value, cancel);
            });

    using Trackpane::NavBarMini;
    // The four move buttons share movePlans and differ only in the recordset move they pass as a
    // member pointer.
    connect(navPdc, &NavBarMini::Inizio, this,
            barCommand([this] { movePlans(&jet::Recordset::MoveFirst); }));
    connect(navPdc, &NavBarMini::Indietro, this,
            barCommand([this] { movePlans(&jet::Recordset::MovePrevious); }));
    connect(navPdc, &NavBarMini::Avanti, this,
            barCommand([this] { movePlans(&jet::Recordset::MoveNext); }));
    connect(navPdc, &NavBarMini::Ultimo, this,
            barCommand([this] { movePlans(&jet::Recordset::MoveLast); }));
    connect(navPdc, &NavBarMini::Elimina, this, barCommand(&fMain::navPdc_Elimina));
    connect(navPdc, &NavBarMini::EliminaTutti, this, barCommand(&fMain::navPdc_EliminaTutti));
    connect(navPdc, &NavBarMini::NoFilter, this, barCommand(&fMain::navPdc_NoFilter));
    connect(navPdc, &NavBarMini::EsportaExcel, this,
            barCommand([this] { EsportaInExcel(gridPdc); }));
    // A button's hint is its Tag; a null button leaves the pane as it is.
    connect(navPdc, &NavBarMini::MouseIn, this, [this](Trackpane::NavButton* button) {
        if (StatusBarPane* hints = stBar ? stBar->pane(0) : nullptr; hints && button)
            hints->setText(button->Tag());
    });
}

// --- The calendar of the two plan dates --------------------------------------

void fMain::gridPdc_ButtonClick(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridPdc_ButtonClick"));
    proc.run([&] {
        // Only columns 5 (PC01_DATAPDC) and 6 (PC01_DATASPED) get cell buttons in
        // designOptimisationGrids.
        if (ColIndex != 5 && ColIndex != 6)
            return;
        // nTipoData remembers which date the calendar is editing, so that cboCal_DateClick writes
        // the same field: 0 for the plan date, 1 for the shipping date.
        nTipoData = ColIndex == 5 ? 0 : 1;
        // The popup opens just below the current row, in grid coordinates offset by the panel's
        // and the grid's tops. For example, picPDC at y 40, the grid at 20, row top 60 and row
        // height 18 give y = 138.
        const QPoint topLeft(gridPdc->columnLeft(ColIndex), picPDC->y() + gridPdc->y() +
                                                                gridPdc->rowTop(gridPdc->row()) +
                                                                gridPdc->rowHeight());
        cboCal->setValue(rstPdc
                             ->Fields(ColIndex == 5 ? QStringLiteral("PC01_DATAPDC")
                                                    : QStringLiteral("PC01_DATASPED"))
                             .Value());
        cboCal->showAt(topLeft);
    });
}

void fMain::cboCal_DateClick() {
    Procedure proc(QStringLiteral("fMain.cboCal_DateClick"));
    proc.run([&] {
        // Any other value means the calendar was not opened from a date button, so nothing is
        // written.
        if (nTipoData != 0 && nTipoData != 1)
            return;
        rstPdc
            ->Fields(nTipoData == 0 ? QStringLiteral("PC01_DATAPDC")
                                    : QStringLiteral("PC01_DATASPED"))
            .setValue(cboCal->value());
        // UpdateBatch writes the new date to the database at once. The grid is then refreshed to
        // show it.
        rstPdc->UpdateBatch();
        gridPdc->refresh();
        cboCal->hide();
    });
}

// A plan number already given in its year, or a date that is no date, is
// refused with a message before anything is stored.
void fMain::gridPdc_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    Procedure proc(QStringLiteral("fMain.gridPdc_BeforeColUpdate"));
    // The grid may be storing its editor's text: the message waits until the
    // store has returned, so no dialog runs inside it.
    auto refuse = [this, Cancel](const QString& instruction, const QString& content) {
        *Cancel = true;
        gridPdc->afterCommit([this, instruction, content] {
            bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"), instruction,
                                          content, 3, 1);
        });
    };
    proc.run([&] {
        if (ColIndex == 5 || ColIndex == 6) {
            const QString text = Value->toString().trimmed();
            // Blank text, or a value that is already a date, passes through unchanged.
            if (text.isEmpty() || Value->typeId() == QMetaType::QDate)
                return;
            const std::optional<QDate> date = GridFilter::dayFirstDate(text);
            // A readable day-first date replaces the typed text, so the field stores a date and
            // not a string.
            if (date) {
                *Value = *date;
                return;
            }
            refuse(QStringLiteral("Data non valida."),
                   QStringLiteral("Scrivere la data come gg/mm/aaaa."));
        } else if (ColIndex == 1) {
            // The typed number is checked here before it is stored. The year and the id are taken
            // from the row being edited.
            const std::optional<double> number = TypedNumber::read(Value->toString());
            const QString year = plain(*rstPdc, "PC01_ANNO");
            const QString id = plain(*rstPdc, "PC01_ID");
            if (!number) {
                refuse(QStringLiteral("Numero non valido."),
                       QStringLiteral("Il numero del Piano di Carico deve essere un numero."));
                return;
            }
            // Counts the other plans that have this number in this year. PC01_ID <> id leaves out
            // the edited row, so re-entering a plan's own number is not a duplicate. With 'g' and
            // 15 digits, 12.0 is written as "12". A year that is not a number becomes 0.
            auto same =
                ConnectionOf(rstPdc.get())
                    ->Execute(QStringLiteral("select count(*) from PC01_HEAD where PC01_ANNO = ") +
                              QString::number(year.toInt()) + QStringLiteral(" and PC01_NUM = ") +
                              QString::number(*number, 'g', 15) +
                              QStringLiteral(" and PC01_ID <> ") +
                              QString::number(id.toLongLong()));
            if (same->Fields(0).Value().toLongLong() > 0) {
                refuse(QStringLiteral("Numero Piano di Carico duplicato"),
                       QStringLiteral("Impossibile inserire due Piani di Carico con lo stesso "
                                      "numero nello stesso anno."));
            }
        }
    });
}

// --- Filter bars ---------------------------------------------------------------

void fMain::applyPlanFilter(DataGrid* grid, jet::Recordset* recordset, const QString& master,
                            std::initializer_list<DataGrid*> dependents, bool masterFirstWithAnd) {
    // The procedure is named after the grid, for example "fMain.gridPdcC_FilterChange", so a
    // failure says which list it came from.
    Procedure proc(QStringLiteral("fMain.") + grid->objectName() + QStringLiteral("_FilterChange"));
    proc.run([&] {
        // The current column is restored after the refilter, so the cursor stays in the column
        // being typed in.
        const int column = grid->col();
        colsFiltro = grid;
        const QString typed = GridFilter::build(GridFilter::columnsOf(*grid)).trimmed();
        // The master condition comes first and the typed filter is joined to it with AND. For
        // example, " PC02_ID_PC01 = 7" plus a typed condition T gives "PC02_ID_PC01 = 7 and T".
        // The flag only changes the case of the keyword.
        QString filter = master.trimmed();
        if (!typed.isEmpty())
            filter = filter.isEmpty() ? typed
                                      : filter +
                                            (masterFirstWithAnd ? QStringLiteral(" AND ")
                                                                : QStringLiteral(" and ")) +
                                            typed;
        recordset->setFilter(filter);
        grid->setCol(column);
        grid->setEditActive(true);
        // A new master filter changes the detail rows, so the detail lists' typed filters are
        // cleared.
        for (DataGrid* dependent : dependents) {
            colsFiltro = dependent;
            GridFilter::clear(*dependent);
        }
    });
}

void fMain::gridPdc_FilterChange() {
    // The plan list's own base condition comes from PdcFiltra. Both detail lists lose their typed
    // filters.
    applyPlanFilter(gridPdc, rstPdc.get(), PdcFiltra(), {gridPdcC, gridPdcB}, true);
}

void fMain::gridPdcC_FilterChange() {
    // The loading sides are shown as words and cannot be filtered.
    if (gridPdcC->col() == 9 || gridPdcC->col() == 10) {
        gridPdcC->column(gridPdcC->col())->setFilterText(QString());
        return;
    }
    // Without a current plan there is no id to narrow the containers to.
    if (isEmpty(rstPdc.get()))
        return;
    // The container filter always keeps to the current plan, and the box list's typed filter is
    // cleared.
    applyPlanFilter(gridPdcC, rstPdcC.get(),
                    QStringLiteral(" PC02_ID_PC01 = ") + plain(*rstPdc, "PC01_ID"), {gridPdcB},
                    false);
}

void fMain::gridPdcB_FilterChange() {
    // The colour column shows colours, not numbers to filter on.
    if (gridPdcB->col() == 6) {
        gridPdcB->column(6)->setFilterText(QString());
        return;
    }
    // Boxes need both a current plan and a current container for their two ids.
    if (isEmpty(rstPdc.get()) || isEmpty(rstPdcC.get()))
        return;
    applyPlanFilter(gridPdcB, rstPdcB.get(),
                    QStringLiteral(" PC03_ID_PC01 = ") + plain(*rstPdc, "PC01_ID") +
                        QStringLiteral(" and PC03_ID_PC02 = ") + plain(*rstPdcC, "PC02_ID"),
                    {}, false);
}

// --- Colours ---------------------------------------------------------------------

void fMain::gridPdcC_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    // Painting goes on through a failed step, where the other handlers use Procedure.
    ResumeNext skip;
    skip.step([&] {
        // Only column 8, the usage percentage, is coloured, from the band its shown text falls in.
        // A negative colour means no band, and the cell keeps its default colour.
        if (Col != 8)
            return;
        const int colour =
            UsageBands::colourOf(UsageBands::fromCellText(shownText(gridPdcC, Col, Bookmark)));
        if (colour >= 0)
            style->backColor = ColorPicker::toQColor(colour);
    });
}

void fMain::gridPdcB_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    Procedure proc(QStringLiteral("fMain.gridPdcB_FetchCellStyle"));
    proc.run([&] {
        if (Col != 6)
            return;
        // The colour column holds a colour number, which is turned into a QColor. An unknown row
        // gives an empty value, which reads as 0.
        const int row = gridPdcB->rowOfBookmark(Bookmark);
        const QVariant value = row < 0 ? QVariant() : gridPdcB->cellValue(row, Col);
        style->backColor = ColorPicker::toQColor(static_cast<int>(value.toLongLong()));
    });
}

// --- Master and details ------------------------------------------------------------

void fMain::rstPdc_MoveComplete() {
    // A move on the plan list narrows the container list to that plan and sorts it by
    // PC02_CONTCOUNT.
    followMaster(
        rstPdc.get(), rstPdcC.get(), bCreazionePdc,
        [](jet::Recordset& plan) -> QString {
            return QStringLiteral(" PC02_ID_PC01 = ") + plain(plan, "PC01_ID");
        },
        QStringLiteral(" PC02_CONTCOUNT ASC"));
}

void fMain::rstPdcC_MoveComplete() {
    // The plan id is taken from the container's own PC02_ID_PC01, not from the plan list. Boxes
    // are sorted by PC03_ORDER.
    followMaster(
        rstPdcC.get(), rstPdcB.get(), bCreazionePdc,
        [](jet::Recordset& container) -> QString {
            return QStringLiteral(" PC03_ID_PC01 = ") + plain(container, "PC02_ID_PC01") +
                   QStringLiteral(" and PC03_ID_PC02 = ") + plain(container, "PC02_ID");
        },
        QStringLiteral(" PC03_ORDER ASC"));
}

// --- The plan list's bar --------------------------------------------------------------

void fMain::movePlans(void (jet::Recordset::*move)()) {
    Procedure proc(QStringLiteral("fMain.navPdc_Move"));
    proc.run([&] {
        // The move is made only when the plan list has rows.
        if (!isEmpty(rstPdc.get()))
            (rstPdc.get()->*move)();
    });
}

void fMain::navPdc_Elimina() {
    Procedure proc(QStringLiteral("fMain.navPdc_Elimina"));
    proc.run([&] {
        // At EOF no plan is selected, so there is nothing to ask about.
        if (rstPdc->EOF_())
            return;
        AskConfirmation(QStringLiteral("ELIMINA_PDC"),
                        QStringLiteral("Eliminazione Piano di Carico."),
                        QStringLiteral("Stai per eliminare il Piano di Carico selezionato."));
    });
}

void fMain::navPdc_EliminaTutti() {
    Procedure proc(QStringLiteral("fMain.navPdc_EliminaTutti"));
    proc.run([&] {
        // This is asked even when the plan list is empty.
        AskConfirmation(QStringLiteral("SVUOTA_PDC"),
                        QStringLiteral("Eliminazione Piani di Carico."),
                        QStringLiteral("Stai per eliminare tutti i Piani di Carico presenti."));
    });
}

void fMain::navPdc_NoFilter() {
    Procedure proc(QStringLiteral("fMain.navPdc_NoFilter"));
    proc.run([&] {
        // Clears the typed filter and the whole recordset filter, including the PdcFiltra part
        // that gridPdc_FilterChange keeps. The detail lists' filter bars are not cleared.
        GridFilter::clear(*gridPdc);
        rstPdc->setFilter(QString());
    });
}
