// The planner's edits around a command, in the real window: a value still in
// its cell is stored before the command (of the ribbon or of a grid's bar),
// which then runs on the row the planner was on; a value that its table
// refuses is said in Italian, the command does not run over it, Esc takes it
// back, and the edits of other rows and grids are kept.
#include "mainwindowfixture.h"

#include "calculator/fcalcolapezzi.h"
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/recordsetmodel.h"
#include "services/errorreport.h"
#include "services/keyeddictionary.h"
#include "startup/apptitle.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"
#include "support/patience.h"
#include "warehouse/warehousecolumns.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace {

namespace Camion = WarehouseColumns::Camion;
namespace Pallet = WarehouseColumns::Pallet;
namespace Articolo = WarehouseColumns::Articolo;

// One grid of the window and the table behind it.
struct GridCase {
    const char* name;
    QWidget* fMain::*panel;
    DataGrid* fMain::*grid;
    const char* table;
    const char* key;
};

class PendingEdits : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Three rows in every grid: the row edited is never the first one.
        for (const char* statement :
             {"INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME) VALUES ('P-1', 'Primo'), "
              "('P-2', 'Secondo'), ('P-3', 'Terzo')",
              "INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR) VALUES ('A-1', 'Primo'), "
              "('A-2', 'Secondo'), ('A-3', 'Terzo')",
              "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) VALUES ('C-1', 'Primo'), "
              "('C-2', 'Secondo'), ('C-3', 'Terzo')",
              "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY) VALUES ('D-1', 'Primo'), "
              "('D-2', 'Secondo'), ('D-3', 'Terzo')",
              "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO, PC01_COSTOSPED) VALUES (1, 2025, 0), "
              "(2, 2025, 0), (3, 2025, 0)"})
            bMain::cnDati->Execute(QString::fromLatin1(statement));
        window->InizialieRecordset();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
        dialogs.shown.clear();
    }

    DataGrid* show(const GridCase& c) {
        window->BringToFront(window->*c.panel);
        return window->*c.grid;
    }

    static void clickCell(DataGrid* grid, int row, int column) {
        QTableView* view = grid->view();
        const QModelIndex index = grid->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Keys as the planner types them, to whatever holds the focus: the
    // first one opens the cell's editor, which takes the rest.
    static void type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    }
    static void press(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        // What the key posted (an Enter stores the cell a moment later).
        QCoreApplication::processEvents();
    }

    // A click on the ribbon's button of the command, which takes no focus
    // from the cell being edited.
    void clickRibbon(const char* key) {
        QWidget* button = window->CmdBars->ribbonBar()->widgetOf(control(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The commands run through a recorder: the bookmark of `grid`'s
    // current row when each command ran.
    void recordRowsOf(DataGrid* grid) {
        fMain::setCommandRunner([this, grid](fMain&, const fMain::RibbonCommand&) {
            jet::Recordset* rs = grid->dataSource();
            m_ranOn << (rs->BOF() || rs->EOF_() ? QVariant() : rs->Bookmark());
        });
    }

    // The value of `field` that the table holds for the row with the key.
    static QVariant stored(const GridCase& c, const QString& field, const QVariant& key) {
        const QString literal =
            key.typeId() == QMetaType::QString
                ? u'\'' + key.toString().replace(u'\'', QStringLiteral("''")) + u'\''
                : key.toString();
        auto rs = bMain::cnDati->Execute(
            QStringLiteral("select %1 from %2 where %3 = %4")
                .arg(field, QLatin1String(c.table), QLatin1String(c.key), literal));
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }

    QString contentOfTheBox() const {
        return dialogs.shown.isEmpty() ? QString() : dialogs.shown.last().content;
    }

    QVariantList m_ranOn;
};

// The grids of the main window with a column the planner edits in place.
struct EditCase {
    GridCase grid;
    int column;
    const char* field;
    bool number;
};

// The master-data grids and a column of each that the planner types into.
const EditCase kMasterEdits[] = {
    {{"customers", &fMain::picClienti, &fMain::gridClienti, "AN04_CLIENTI", "AN04_CODICE"},
     1,
     "AN04_RAGSOC",
     false},
    {{"destinations", &fMain::picProvince, &fMain::gridProvince, "AN01_DESTINATIONS", "AN01_CODE"},
     2,
     "AN01_CITY",
     false},
    {{"countries", &fMain::picCountry, &fMain::gridCountry, "AN00_COUNTRIES", "AN00_CODE"},
     1,
     "AN00_NAME",
     false},
    {{"colours", &fMain::picColor, &fMain::gridColor, "AN03_COLORDEFAULT", "AN03_POS"},
     1,
     "AN03_COLOR",
     true},
};

TEST_F(PendingEdits, AValueLeftInItsCellIsStoredAndTheCommandRunsOnItsRow) {
    std::vector<EditCase> cases = {
        {{"containers", &fMain::picCamion, &fMain::gridCamion, "MG01_CONTAINERS", "MG01_ID"},
         Camion::Costo,
         "MG01_COSTO",
         true},
        {{"pallets", &fMain::picPallet, &fMain::gridPallet, "MG02_BOXES", "MG02_ID"},
         Pallet::Descrizione,
         "MG02_NAME",
         false},
        {{"articles", &fMain::picArticoli, &fMain::gridArticoli, "MG03_GOODS", "MG03_CODE"},
         Articolo::Descrizione,
         "MG03_DESCR",
         false},
        {{"load plans", &fMain::picPDC, &fMain::gridPdc, "PC01_HEAD", "PC01_ID"},
         9,
         "PC01_COSTOSPED",
         true},
    };
    cases.insert(cases.begin() + 3, std::begin(kMasterEdits), std::end(kMasterEdits));
    // How the planner left the cell before pressing the command.
    const struct {
        const char* name;
        std::optional<Qt::Key> key;
    } leavings[] = {{"editor still open", std::nullopt},
                    {"Tab, which opens the next cell", Qt::Key_Tab},
                    {"Enter", Qt::Key_Return}};
    for (const EditCase& c : cases) {
        DataGrid* grid = show(c.grid);
        recordRowsOf(grid);
        int serial = 0;
        for (const auto& leaving : leavings) {
            SCOPED_TRACE(std::string(c.grid.name) + ", " + leaving.name);
            const int row = 1 + serial % 2;
            const QString typed =
                c.number ? QString::number(41 + serial) : QStringLiteral("Nuovo %1").arg(serial);
            ++serial;
            clickCell(grid, row, c.column);
            const QVariant key = grid->model()->bookmark(row);
            type(typed);
            if (leaving.key)
                press(*leaving.key);
            // The row the planner is on (a Tab from the last column goes on
            // to the next row).
            const int on = grid->view()->currentIndex().row();
            const QVariant onKey = grid->model()->bookmark(on);
            m_ranOn.clear();
            clickRibbon("ID_STAMPALISTADICARICO");
            EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), typed);
            ASSERT_EQ(m_ranOn.size(), 1);
            EXPECT_EQ(m_ranOn[0].toString(), onKey.toString()) << "the command ran on another row";
            EXPECT_EQ(grid->row(), on);
            EXPECT_EQ(grid->view()->currentIndex().row(), on);
            EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
        }
    }
}

TEST_F(PendingEdits, TheCloseBoxStoresAValueStillInItsCell) {
    const GridCase containers{"containers", &fMain::picCamion, &fMain::gridCamion,
                              "MG01_CONTAINERS", "MG01_ID"};
    DataGrid* grid = show(containers);
    clickCell(grid, 2, Camion::Costo);
    const QVariant key = grid->model()->bookmark(2);
    type(QStringLiteral("1234"));
    window->close();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(containers, QStringLiteral("MG01_COSTO"), key).toInt(), 1234);
}

// The master-data grids, a value their table refuses, and the bar under
// each grid.
struct RefusalCase {
    GridCase grid;
    Trackpane::NavBar* fMain::*bar;
    int column;
    const char* field;
    // True: the cell emptied, in a column that must hold a value; false:
    // the value of the grid's first row, in a column whose values differ
    // from row to row.
    bool emptied;
    // Another column of the grid, typed into after Esc.
    int otherColumn;
    const char* otherField;
};

TEST_F(PendingEdits, ARefusedValueIsSaidInItalianAndEscTakesItBack) {
    const RefusalCase cases[] = {
        {{"containers", &fMain::picCamion, &fMain::gridCamion, "MG01_CONTAINERS", "MG01_ID"},
         &fMain::navContainer,
         Camion::Nome,
         "MG01_NAME",
         false,
         Camion::Larghezza,
         "MG01_WIDTH"},
        {{"pallets", &fMain::picPallet, &fMain::gridPallet, "MG02_BOXES", "MG02_ID"},
         &fMain::navMagazzino,
         Pallet::Codice,
         "MG02_CODE",
         false,
         Pallet::Descrizione,
         "MG02_NAME"},
        {{"articles", &fMain::picArticoli, &fMain::gridArticoli, "MG03_GOODS", "MG03_CODE"},
         &fMain::navArticoli,
         Articolo::Codice,
         "MG03_CODE",
         false,
         Articolo::Descrizione,
         "MG03_DESCR"},
        {{"customers", &fMain::picClienti, &fMain::gridClienti, "AN04_CLIENTI", "AN04_CODICE"},
         &fMain::navClienti,
         0,
         "AN04_CODICE",
         false,
         1,
         "AN04_RAGSOC"},
        {{"destinations", &fMain::picProvince, &fMain::gridProvince, "AN01_DESTINATIONS",
          "AN01_CODE"},
         &fMain::navDestinazioni,
         0,
         "AN01_CODE",
         false,
         2,
         "AN01_CITY"},
        {{"countries", &fMain::picCountry, &fMain::gridCountry, "AN00_COUNTRIES", "AN00_CODE"},
         &fMain::navNazioni,
         0,
         "AN00_CODE",
         false,
         1,
         "AN00_NAME"},
        {{"colours", &fMain::picColor, &fMain::gridColor, "AN03_COLORDEFAULT", "AN03_POS"},
         &fMain::navColori,
         0,
         "AN03_POS",
         false,
         1,
         "AN03_COLOR"},
        {{"colours, position emptied", &fMain::picColor, &fMain::gridColor, "AN03_COLORDEFAULT",
          "AN03_POS"},
         &fMain::navColori,
         0,
         "AN03_POS",
         true,
         1,
         "AN03_COLOR"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.grid.name);
        DataGrid* grid = show(c.grid);
        recordRowsOf(grid);
        const int row = 2;
        const QVariant key = grid->model()->bookmark(row);
        const QString before = grid->cellText(row, c.column);
        const QString typed = c.emptied ? QString() : grid->cellText(0, c.column);
        const QString caption = grid->column(c.column)->caption();

        // F2 on the cell, the refused value, Enter, a click on row 1.
        clickCell(grid, row, c.column);
        press(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        press(Qt::Key_Delete);
        type(typed);
        press(Qt::Key_Return);
        clickCell(grid, 0, c.otherColumn);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(grid->row(), row) << "the refused row stays for correction";

        // A command, and the bar's next button: each says in Italian which
        // value is refused and why, without SQL, and neither crashes.
        m_ranOn.clear();
        clickRibbon("ID_STATISTICHECONTAINER");
        EXPECT_TRUE(m_ranOn.isEmpty()) << "a command that reads the tables ran";
        auto* next = (window->*c.bar)->findChild<Trackpane::NavButton*>("cmdAvanti");
        ASSERT_NE(next, nullptr);
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown.size(), 3);
        const QString said =
            c.emptied ? QStringLiteral("La colonna \"%1\"").arg(caption)
                      : QStringLiteral("Il valore \"%1\" della colonna \"%2\"").arg(typed, caption);
        const QString why = c.emptied ? QStringLiteral("non può restare vuota")
                                      : QStringLiteral("già usato da un'altra riga");
        for (int shown : {1, 2}) {
            const QString content = dialogs.shown[shown].content;
            for (const QString& words : {said, why, QStringLiteral("Esc")})
                EXPECT_TRUE(content.contains(words)) << content.toStdString();
            for (const char* raw : {"UNIQUE", "UPDATE", "Null", "The changes"})
                EXPECT_FALSE(content.contains(QLatin1String(raw))) << content.toStdString();
        }
        EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), before);
        EXPECT_EQ(grid->row(), row);

        // Esc: the row shows what the table holds, and the grid moves on.
        press(Qt::Key_Escape);
        EXPECT_EQ(grid->cellText(row, c.column), before);
        EXPECT_EQ(grid->dataSource()->editMode(), jet::adEditNone);
        dialogs.shown.clear();
        clickCell(grid, 1, c.otherColumn);
        EXPECT_EQ(grid->row(), 1);
        const QVariant otherKey = grid->model()->bookmark(1);
        type(QStringLiteral("77"));
        press(Qt::Key_Return);
        m_ranOn.clear();
        clickRibbon("ID_STATISTICHECONTAINER");
        EXPECT_EQ(stored(c.grid, QLatin1String(c.otherField), otherKey).toString(),
                  QStringLiteral("77"));
        ASSERT_EQ(m_ranOn.size(), 1);
        EXPECT_EQ(m_ranOn[0].toString(), otherKey.toString());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
        dialogs.shown.clear();
    }
}

// A customer's name typed over one that another workstation has changed
// since the grid read it: the grid keeps the other workstation's name and
// says so in its own message, under the program's title as every other
// message of the program.
TEST_F(PendingEdits, TheGridsOwnRefusalCarriesTheProgramsTitle) {
    const GridCase customers{"customers", &fMain::picClienti, &fMain::gridClienti, "AN04_CLIENTI",
                             "AN04_CODICE"};
    DataGrid* grid = show(customers);
    const int row = 1;
    const QVariant key = grid->model()->bookmark(row);
    jet::Connection otherWorkstation(bMain::cnDati->ConnectionString());
    otherWorkstation.Execute(
        QStringLiteral("UPDATE AN04_CLIENTI SET AN04_RAGSOC = 'Loro' WHERE AN04_CODICE = '") +
        key.toString() + u'\'');

    clickCell(grid, row, 1);
    type(QStringLiteral("Mia"));
    press(Qt::Key_Return);
    clickCell(grid, row + 1, 1);

    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& told = dialogs.shown[0];
    EXPECT_EQ(told.mainInstruction, QStringLiteral("I dati non sono stati salvati."));
    EXPECT_EQ(told.footer, AppTitle::title());
    EXPECT_EQ(stored(customers, QStringLiteral("AN04_RAGSOC"), key).toString(),
              QStringLiteral("Loro"));
    press(Qt::Key_Escape);
}

// A row refused in the grid of one panel stops the commands of every other
// panel, whose report says to press Esc in that grid: the command brings
// the grid to view first, its panel in front (as its ribbon button shows it)
// and the focus on the refused cell, so the planner can do so at once. The
// grid then takes the row back, and the command runs once pressed again.
TEST_F(PendingEdits, ACommandOfAnotherPanelBringsTheRefusedRowToView) {
    const GridCase pallets{"pallets", &fMain::picPallet, &fMain::gridPallet, "MG02_BOXES",
                           "MG02_ID"};
    DataGrid* grid = show(pallets);
    const int row = 2;
    const QString before = grid->cellText(row, Pallet::Codice);
    clickCell(grid, row, Pallet::Codice);
    press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    press(Qt::Key_Delete);
    type(grid->cellText(0, Pallet::Codice));
    press(Qt::Key_Return);

    // Each command as the planner reaches it: its panel's ribbon button
    // (which goes there whatever the save says), then the command.
    const struct {
        const char* name;
        const char* panelKey;
        QWidget* fMain::*panel;
        std::function<void()> command;
        // Whether the command ran: the other grid left its first row.
        DataGrid* fMain::*moved;
    } commands[] = {
        {"customers' bar", "ID_CLIENTI", &fMain::picClienti,
         [&] {
             QTest::mouseClick(window->navClienti->findChild<Trackpane::NavButton*>("cmdFine"),
                               Qt::LeftButton);
         },
         &fMain::gridClienti},
        {"articles' bar", "ID_ARTICOLI", &fMain::picArticoli,
         [&] {
             QTest::mouseClick(window->navArticoli->findChild<Trackpane::NavButton*>("cmdAvanti"),
                               Qt::LeftButton);
         },
         &fMain::gridArticoli},
        {"a ribbon command on the load plans", "ID_PIANI_DI_CARICO", &fMain::picPDC,
         [&] { clickRibbon("ID_STAMPALISTADICARICO"); }, nullptr},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        fMain::setCommandRunner({});
        execute(QString::fromLatin1(c.panelKey));
        ASSERT_EQ(window->PanelInFront(), window->*c.panel);
        if (c.moved)
            (window->*c.moved)->dataSource()->MoveFirst();
        recordRowsOf(grid);
        m_ranOn.clear();
        dialogs.shown.clear();

        c.command();

        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(contentOfTheBox().contains(QStringLiteral("premere Esc nella griglia")))
            << contentOfTheBox().toStdString();
        EXPECT_EQ(window->PanelInFront(), window->picPallet);
        EXPECT_EQ(checkedPanelButtons(), QList<int>{1022});
        EXPECT_EQ(grid->row(), row);
        EXPECT_EQ(grid->view()->currentIndex().row(), row);
        EXPECT_EQ(QApplication::focusWidget(), grid->view());
        EXPECT_TRUE(m_ranOn.isEmpty()) << "the command ran";
        if (c.moved) {
            EXPECT_EQ((window->*c.moved)->row(), 0) << "the command ran";
        }
    }

    // Esc where the focus now is takes the row back; the command then runs.
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->cellText(row, Pallet::Codice), before);
    EXPECT_EQ(grid->dataSource()->editMode(), jet::adEditNone);
    fMain::setCommandRunner({});
    execute(QStringLiteral("ID_CLIENTI"));
    dialogs.shown.clear();
    window->gridClienti->dataSource()->MoveFirst();
    commands[0].command();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
    EXPECT_EQ(window->PanelInFront(), window->picClienti);
    EXPECT_EQ(window->gridClienti->row(), 2);
}

// A grid with its bar, as the bar's buttons are tried on it: the table's
// rows for each try, a value to store and a value its table (or its own
// check) refuses, and the buttons the bar shows.
struct BarCase {
    GridCase grid;
    Trackpane::ButtonBar* (*bar)(fMain&);
    // Four rows; the filter set for each try hides the fourth, so that "No
    // Filtro" shows it again.
    const char* rows;
    const char* filter;
    // A check box clicked on the first row beforehand, so that selecting
    // and deselecting all both change something; -1 when there is none.
    int checkColumn;
    // The value typed into the second row and stored.
    int column;
    const char* field;
    const char* typed;
    // The column into which the first row's value is typed and refused;
    // the refusal's words: null for the standard refusal, which names the
    // value and the column.
    int refusedColumn;
    const char* refusal;
    // The buttons the bar shows enabled, each tried with either value.
    const char* buttons;
};

// Every row of the table, for a comparison before and after a command.
QStringList tableRows(const GridCase& c) {
    QStringList rows;
    auto rs = bMain::cnDati->Execute(QStringLiteral("select * from %1 order by %2")
                                         .arg(QLatin1String(c.table), QLatin1String(c.key)));
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int f = 0; f < rs->Fields().Count(); ++f)
            values << rs->Fields(f).Value().toString();
        rows << values.join(u'|');
    }
    return rows;
}

// What the grid shows, but for one column.
QStringList gridTexts(const DataGrid* grid, int skippedColumn) {
    QStringList rows;
    for (int r = 0; r < grid->rowCountShown(); ++r) {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (c != skippedColumn)
                texts << grid->cellText(r, c);
        rows << texts.join(u'|');
    }
    return rows;
}

QStringList visibleButtons(const QWidget* bar) {
    QStringList names;
    for (const auto* button : bar->findChildren<Trackpane::NavButton*>())
        if (button->isVisible() && button->isEnabled())
            names << button->objectName();
    return names;
}

// What a command of a bar leaves that the planner sees: the grid's rows (but
// for the column typed into), its current row and filter, the boxes shown,
// the exports asked for and whether the pieces calculator opened.
struct Trace {
    QStringList rows;
    int row = -1;
    QString filter;
    qsizetype boxes = 0;
    int exports = 0;
    bool calculator = false;
    bool operator==(const Trace&) const = default;
};

void PrintTo(const Trace& t, std::ostream* os) {
    *os << "row " << t.row << ", filter \"" << t.filter.toStdString() << "\", " << t.boxes
        << " boxes, " << t.exports << " exports, calculator " << t.calculator << ", rows\n"
        << t.rows.join(u'\n').toStdString();
}

TEST_F(PendingEdits, EveryBarButtonStoresTheValueLeftInItsCellOrRunsNotOverARefusedOne) {
    const char* kNavigation = "cmdInizio cmdIndietro cmdAvanti cmdFine ";
    const BarCase cases[] = {
        {{"containers", &fMain::picCamion, &fMain::gridCamion, "MG01_CONTAINERS", "MG01_ID"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navContainer; },
         "INSERT INTO MG01_CONTAINERS (MG01_ID, MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, "
         "MG01_QTA, MG01_DISPONIBILE) VALUES (1, 'C-1', 5900, 2350, 2390, 1, 0), "
         "(2, 'C-2', 12030, 2350, 2390, 1, 0), (3, 'C-3', 12030, 2350, 2690, 1, 0), "
         "(4, 'C-4', 13600, 2450, 2700, 1, 0)",
         "MG01_ID <> 4",
         Camion::Disp,
         Camion::Larghezza,
         "MG01_WIDTH",
         "5000",
         Camion::Nome,
         nullptr,
         "cmdSelAll cmdDeselAll cmdZero cmdAdd cmdDel cmdDelAll cmdDelFilter cmdExportExcel"},
        {{"pallets", &fMain::picPallet, &fMain::gridPallet, "MG02_BOXES", "MG02_ID"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navMagazzino; },
         "INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE, MG02_NAME, MG02_QTA, MG02_ORDER) VALUES "
         "(1, 'P-1', 'Primo', 1, 0), (2, 'P-2', 'Secondo', 1, 1), (3, 'P-3', 'Terzo', 1, 1), "
         "(4, 'P-4', 'Quarto', 1, 1)",
         "MG02_ID <> 4",
         Pallet::Disp,
         Pallet::Larghezza,
         "MG02_WIDTH",
         "900",
         Pallet::Codice,
         nullptr,
         "cmdSelAll cmdDeselAll cmdZero cmdAzzeraOrdinamento cmdOrdinaDestinazioni "
         "cmdPercorsoSuMappa cmdAdd cmdDel cmdDelAll cmdDelFilter cmdExportExcel"},
        {{"articles", &fMain::picArticoli, &fMain::gridArticoli, "MG03_GOODS", "MG03_CODE"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navArticoli; },
         "INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR) VALUES ('A-1', 'Primo'), "
         "('A-2', 'Secondo'), ('A-3', 'Terzo'), ('A-4', 'Quarto')",
         "MG03_CODE <> 'A-4'",
         -1,
         Articolo::Descrizione,
         "MG03_DESCR",
         "Nuovo articolo",
         Articolo::Codice,
         nullptr,
         "cmdAdd cmdDel cmdDelAll cmdDelFilter cmdExportExcel cmdCaricaMagazzino "
         "cmdCalcolaPezzi"},
        {{"customers", &fMain::picClienti, &fMain::gridClienti, "AN04_CLIENTI", "AN04_CODICE"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navClienti; },
         "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) VALUES ('C-1', 'Primo'), "
         "('C-2', 'Secondo'), ('C-3', 'Terzo'), ('C-4', 'Quarto')",
         "AN04_CODICE <> 'C-4'",
         -1,
         1,
         "AN04_RAGSOC",
         "Nuova ragione",
         0,
         nullptr,
         "cmdAdd cmdDel cmdDelFilter cmdExportExcel"},
        {{"destinations", &fMain::picProvince, &fMain::gridProvince, "AN01_DESTINATIONS",
          "AN01_CODE"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navDestinazioni; },
         "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY) VALUES ('D-1', 'Primo'), "
         "('D-2', 'Secondo'), ('D-3', 'Terzo'), ('D-4', 'Quarto')",
         "AN01_CODE <> 'D-4'",
         -1,
         2,
         "AN01_CITY",
         "Nuova citta",
         0,
         nullptr,
         "cmdAdd cmdDel cmdDelFilter cmdExportExcel"},
        {{"countries", &fMain::picCountry, &fMain::gridCountry, "AN00_COUNTRIES", "AN00_CODE"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navNazioni; },
         "INSERT INTO AN00_COUNTRIES (AN00_CODE, AN00_NAME) VALUES ('AA', 'N-1'), "
         "('BB', 'N-2'), ('CC', 'N-3'), ('DD', 'N-4')",
         "AN00_CODE <> 'DD'",
         -1,
         1,
         "AN00_NAME",
         "Nuovo paese",
         0,
         nullptr,
         "cmdAdd cmdDel cmdDelFilter cmdExportExcel"},
        {{"colours", &fMain::picColor, &fMain::gridColor, "AN03_COLORDEFAULT", "AN03_POS"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navColori; },
         "INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (10, 255), (20, 65280), "
         "(30, 16711680), (40, 0)",
         "AN03_POS <> 40",
         -1,
         1,
         "AN03_COLOR",
         "123",
         0,
         nullptr,
         "cmdAdd cmdDel cmdExportExcel"},
        {{"load plans", &fMain::picPDC, &fMain::gridPdc, "PC01_HEAD", "PC01_ID"},
         [](fMain& w) -> Trackpane::ButtonBar* { return w.navPdc; },
         "INSERT INTO PC01_HEAD (PC01_ID, PC01_NUM, PC01_ANNO, PC01_COSTOSPED) VALUES "
         "(1, 1, 2025, 0), (2, 2, 2025, 0), (3, 3, 2025, 0), (4, 4, 2025, 0)",
         "PC01_ID <> 4",
         -1,
         9,
         "PC01_COSTOSPED",
         "41",
         1,
         "Numero Piano di Carico duplicato",
         "cmdDel cmdDelAll cmdDelFilter cmdExportExcel"},
    };
    QTemporaryDir exports;
    const QString exportPath = exports.filePath(QStringLiteral("griglia.htm"));
    int exportsAsked = 0;
    FileDialog::setAnswerer([&](const FileDialog::Request&) {
        ++exportsAsked;
        return exportPath;
    });
    const auto noExportAnswerer = qScopeGuard([] { FileDialog::setAnswerer(nullptr); });
    // The pieces calculator, opened modally by its button, is closed at once.
    bool calculatorShown = false;
    auto closeCalculator = [&] {
        QTimer::singleShot(0, [&] {
            if (fCalcolaPezzi* calculator = fCalcolaPezzi::Existing();
                calculator && calculator->isVisible()) {
                calculatorShown = true;
                calculator->close();
            }
        });
    };

    for (const BarCase& c : cases) {
        const QStringList buttons =
            QString(QLatin1String(kNavigation) + QLatin1String(c.buttons)).split(u' ');
        show(c.grid);
        EXPECT_EQ(visibleButtons(c.bar(*window)), buttons)
            << c.grid.name << ": a button is left untried";
        for (const QString& name : buttons) {
            for (const bool refused : {false, true}) {
                SCOPED_TRACE(std::string(c.grid.name) + ", " + name.toStdString() +
                             (refused ? ", refused" : ", stored"));
                bMain::cnDati->Execute(QStringLiteral("DELETE FROM ") +
                                       QLatin1String(c.grid.table));
                bMain::cnDati->Execute(QString::fromUtf8(c.rows));
                DataGrid* grid = show(c.grid);
                grid->dataSource()->Requery();
                grid->dataSource()->setFilter(QString::fromLatin1(c.filter));
                window->dicMagId = std::make_unique<KeyedDictionary>();
                window->dicMagSel = std::make_unique<KeyedDictionary>();
                ASSERT_EQ(grid->rowCountShown(), 3);
                if (c.checkColumn >= 0)
                    clickCell(grid, 0, c.checkColumn);
                dialogs.shown.clear();
                exportsAsked = 0;
                QFile::remove(exportPath);
                calculatorShown = false;

                const int row = 1;
                const int column = refused ? c.refusedColumn : c.column;
                const QString typed =
                    refused ? grid->cellText(0, column) : QString::fromUtf8(c.typed);
                auto trace = [&] {
                    return Trace{
                        gridTexts(grid, column), grid->row(),  grid->dataSource()->Filter(),
                        dialogs.shown.size(),    exportsAsked, calculatorShown};
                };
                clickCell(grid, row, column);
                const QVariant key = grid->model()->bookmark(row);
                const QStringList tableBefore = tableRows(c.grid);
                Trace expected = trace();
                type(typed);
                ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
                    << "no editor open";
                auto* button = c.bar(*window)->findChild<Trackpane::NavButton*>(name);
                ASSERT_NE(button, nullptr);
                if (name == QLatin1String("cmdCalcolaPezzi"))
                    closeCalculator();
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();

                if (refused) {
                    // Said once, and nothing of the command happened.
                    expected.boxes = 1;
                    EXPECT_EQ(trace(), expected);
                    EXPECT_EQ(tableRows(c.grid), tableBefore);
                    const QString said =
                        dialogs.shown.isEmpty()
                            ? QString()
                            : dialogs.shown[0].mainInstruction + u' ' + dialogs.shown[0].content;
                    const QString words =
                        c.refusal ? QString::fromUtf8(c.refusal)
                                  : QStringLiteral("Il valore \"%1\" della colonna \"%2\"")
                                        .arg(typed, grid->column(column)->caption());
                    EXPECT_TRUE(said.contains(words)) << said.toStdString();
                } else {
                    EXPECT_NE(trace(), expected) << "the command did not run";
                    // Stored in the row typed into (unless the command
                    // deleted that row), and in no other.
                    const QVariant now = stored(c.grid, QLatin1String(c.field), key);
                    if (!now.isNull() || name != QLatin1String("cmdDel")) {
                        EXPECT_EQ(now.toString(), typed);
                    }
                    int holding = 0;
                    auto rs = bMain::cnDati->Execute(
                        QStringLiteral("select %1 from %2")
                            .arg(QLatin1String(c.field), QLatin1String(c.grid.table)));
                    for (; !rs->EOF_(); rs->MoveNext())
                        holding += rs->Fields(0).Value().toString() == typed ? 1 : 0;
                    EXPECT_LE(holding, 1) << "the value went into another row as well";
                    for (const TaskDialog::Message& box : dialogs.shown) {
                        EXPECT_NE(box.windowTitle, QLatin1String(ErrorReport::kTitle))
                            << box.content.toStdString();
                        EXPECT_NE(box.mainInstruction,
                                  QStringLiteral("I dati non sono stati salvati."))
                            << box.content.toStdString();
                    }
                    if (name == QLatin1String("cmdExportExcel")) {
                        QFile file(exportPath);
                        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                        // A cell that starts with the value (a number may
                        // show decimals).
                        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(u'>' + typed))
                            << "the export shows the value before the one typed";
                    }
                }
                // Out of the cell, and a refused row taken back.
                if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                    press(Qt::Key_Escape);
                press(Qt::Key_Escape);
            }
        }
    }
}

// How the planner goes on from a value left in a master grid's cell: a
// command of the ribbon, or the next button of the grid's bar.
struct GoingOn {
    const char* name;
    bool ribbon;
};
const GoingOn kGoingsOn[] = {{"a ribbon command", true}, {"the bar's next button", false}};

Trackpane::NavBar* barOf(fMain& w, const DataGrid* grid) {
    if (grid == w.gridClienti)
        return w.navClienti;
    if (grid == w.gridProvince)
        return w.navDestinazioni;
    if (grid == w.gridCountry)
        return w.navNazioni;
    return w.navColori;
}

// The file of the table a grid shows.
QString fileOf(fMain& w, DataGrid* grid) {
    return w.ConnectionOf(grid->dataSource())->DataSource();
}

// Another workstation writes the file when the planner goes on from an
// edit left in a master grid: the save before the command waits for it
// beside the window, never on its thread, then stores the edit, and the
// command runs as ever, with nothing said.
TEST_F(PendingEdits, AMasterEditWaitsForAHeldFileBesideTheWindowThenTheCommandRuns) {
    int serial = 0;
    for (const EditCase& c : kMasterEdits) {
        DataGrid* grid = show(c.grid);
        recordRowsOf(grid);
        for (const GoingOn& way : kGoingsOn) {
            SCOPED_TRACE(std::string(c.grid.name) + ", " + way.name);
            const int row = 1;
            clickCell(grid, row, c.column);
            const QVariant key = grid->model()->bookmark(row);
            const QString typed =
                c.number ? QString::number(61 + serial) : QStringLiteral("Altro %1").arg(serial);
            ++serial;
            type(typed);
            m_ranOn.clear();
            dialogs.shown.clear();
            {
                ExclusiveHold otherWorkstation(fileOf(*window, grid));
                ASSERT_TRUE(otherWorkstation.holds());
                otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
                if (way.ribbon)
                    clickRibbon("ID_STATISTICHECONTAINER");
                else
                    QTest::mouseClick(
                        barOf(*window, grid)->findChild<Trackpane::NavButton*>("cmdAvanti"),
                        Qt::LeftButton);
                EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
                EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
            }
            EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
            EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), typed);
            EXPECT_EQ(grid->dataSource()->editMode(), jet::adEditNone);
            if (way.ribbon) {
                EXPECT_EQ(m_ranOn.size(), 1) << "the command did not run";
            } else {
                EXPECT_EQ(grid->row(), row + 1) << "the bar did not move";
            }
            // Back on the first row for the next way.
            clickCell(grid, 0, c.column);
        }
    }
}

// The close with an edit left in a cell while another workstation writes
// the file: waited for beside the window, then the edit stored and the
// window closed, nothing asked.
TEST_F(PendingEdits, TheCloseWaitsForAHeldFileBesideTheWindowThenStoresTheEdit) {
    const EditCase& c = kMasterEdits[0];
    DataGrid* grid = show(c.grid);
    clickCell(grid, 2, c.column);
    const QVariant key = grid->model()->bookmark(2);
    type(QStringLiteral("Ultima"));
    {
        ExclusiveHold otherWorkstation(fileOf(*window, grid));
        ASSERT_TRUE(otherWorkstation.holds());
        otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
        window->close();
        EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
        EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), QStringLiteral("Ultima"));
}

class RefusedMasterSave : public PendingEdits {
protected:
    FaultyDisk disk; // the disk of the files start-up opens
};

// An edit left in a master grid that the file cannot take: another
// workstation holds it past the wait (waited for beside the window, never
// on its thread) or its disk is full. One box in the words of the edits
// refused before a command names the grid and the file and says why; the
// bar's button and the command do not run over it, the close asks first
// (a close pressed again during the wait is the same close), and the edit
// stays in its row for the next save, which stores it once the file takes
// writes. Each held case waits out the database layer's busy time-out once,
// beside the window.
TEST_F(RefusedMasterSave, IsSaidOnceAndTheEditKept) {
    const EditCase& c = kMasterEdits[0];
    DataGrid* grid = show(c.grid);
    recordRowsOf(grid);
    const QString file = fileOf(*window, grid);
    const struct {
        const char* name;
        std::function<void()> press;
        bool closes;
    } ways[] = {
        {"a ribbon command", [&] { clickRibbon("ID_STATISTICHECONTAINER"); }, false},
        {"the bar's next button",
         [&] {
             QTest::mouseClick(window->navClienti->findChild<Trackpane::NavButton*>("cmdAvanti"),
                               Qt::LeftButton);
         },
         false},
        {"the close, answered No", [&] { window->close(); }, true},
    };
    const int row = 1;
    const QVariant key = grid->model()->bookmark(row);
    for (const bool held : {true, false}) {
        const QString before = stored(c.grid, QLatin1String(c.field), key).toString();
        const QString typed = held ? QStringLiteral("Tenuta") : QStringLiteral("Piena");
        const QString why =
            held ? QStringLiteral("è aperto in un altro programma") : QStringLiteral("è pieno");
        clickCell(grid, row, c.column);
        type(typed);
        DialogRecorder asked(TaskDialog::NoButton);
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(held ? "held file, " : "full disk, ") + way.name);
            m_ranOn.clear();
            asked.shown.clear();
            std::unique_ptr<ExclusiveHold> otherWorkstation;
            QTimer closeAgain;
            if (held) {
                otherWorkstation = std::make_unique<ExclusiveHold>(file);
                ASSERT_TRUE(otherWorkstation->holds());
                // The planner closes again while the close waits for the file.
                if (way.closes) {
                    closeAgain.setInterval(10);
                    QObject::connect(&closeAgain, &QTimer::timeout, window, [&] {
                        if (!otherWorkstation->waitedOffTheWindowsThread())
                            return;
                        closeAgain.stop();
                        window->close();
                    });
                    closeAgain.start();
                }
            } else {
                disk.add(file, FaultyDisk::Full);
            }

            way.press();
            // A close put off until the first one ended would come now.
            QCoreApplication::processEvents();
            closeAgain.stop();
            if (otherWorkstation) {
                EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
                if (way.closes) {
                    EXPECT_TRUE(otherWorkstation->waitedOffTheWindowsThread());
                }
            }
            otherWorkstation.reset();
            disk.makeRoom(file);

            ASSERT_EQ(asked.shown.size(), 1) << asked.shown.value(1).content.toStdString();
            const TaskDialog::Message& told = asked.shown[0];
            EXPECT_EQ(told.mainInstruction, QStringLiteral("Modifiche non salvate."));
            for (const QString& words : QStringList{grid->name(), u'"' + file + u'"', why})
                EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
            EXPECT_EQ(told.content.contains(QStringLiteral("Chiudere comunque il programma?")),
                      way.closes);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(m_ranOn.isEmpty()) << "the command ran";
            EXPECT_EQ(grid->row(), row);
            EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), before);
            EXPECT_EQ(grid->dataSource()->Fields(QLatin1String(c.field)).Value().toString(), typed);
        }
        // Once the file takes writes, the next command stores the edit.
        asked.shown.clear();
        clickRibbon("ID_STATISTICHECONTAINER");
        EXPECT_TRUE(asked.shown.isEmpty()) << asked.shown.value(0).content.toStdString();
        EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), typed);
    }
}

// The same refused edit before a panel button: the refusal stops it as it
// stops every other command. One box, the panel on view and its button
// checked stay, and no other panel reads its rows from the refusing file.
// Once the file takes writes, the button stores the edit and shows its
// panel.
TEST_F(RefusedMasterSave, StopsAPanelButtonToo) {
    const EditCase& c = kMasterEdits[0];
    execute(QStringLiteral("ID_CLIENTI"));
    DataGrid* grid = window->*c.grid.grid;
    const QString file = fileOf(*window, grid);
    const int row = 1;
    const QVariant key = grid->model()->bookmark(row);
    const QString before = stored(c.grid, QLatin1String(c.field), key).toString();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held file" : "full disk");
        clickCell(grid, row, c.column);
        type(held ? QStringLiteral("Tenuta") : QStringLiteral("Piena"));
        dialogs.shown.clear();
        {
            std::unique_ptr<ExclusiveHold> otherWorkstation;
            if (held) {
                otherWorkstation = std::make_unique<ExclusiveHold>(file);
                ASSERT_TRUE(otherWorkstation->holds());
            } else {
                disk.add(file, FaultyDisk::Full);
            }
            clickRibbon("ID_PALLET");
            // A box a panel's read posts would come now.
            QCoreApplication::processEvents();
            disk.makeRoom(file);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.value(1).mainInstruction.toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Modifiche non salvate."));
        EXPECT_TRUE(dialogs.shown[0].content.contains(u'"' + file + u'"'))
            << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(window->PanelInFront(), window->picClienti);
        EXPECT_EQ(checkedPanelButtons(), QList<int>{1032});
        EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), before);
    }

    dialogs.shown.clear();
    clickRibbon("ID_PALLET");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contentOfTheBox().toStdString();
    EXPECT_EQ(window->PanelInFront(), window->picPallet);
    EXPECT_EQ(checkedPanelButtons(), QList<int>{1022});
    EXPECT_EQ(stored(c.grid, QLatin1String(c.field), key).toString(), QStringLiteral("Piena"));
}

} // namespace
