// The planner's edits around a command, in the real window: a value still in
// its cell is stored before the command, which then runs on the row the
// planner was on.
#include "mainwindowfixture.h"

#include "platform/commandbars/ribbonbar.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/recordsetmodel.h"
#include "warehouse/warehousecolumns.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <optional>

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
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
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

TEST_F(PendingEdits, AValueLeftInItsCellIsStoredAndTheCommandRunsOnItsRow) {
    const EditCase cases[] = {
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
        {{"customers", &fMain::picClienti, &fMain::gridClienti, "AN04_CLIENTI", "AN04_CODICE"},
         1,
         "AN04_RAGSOC",
         false},
        {{"destinations", &fMain::picProvince, &fMain::gridProvince, "AN01_DESTINATIONS",
          "AN01_CODE"},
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
        {{"load plans", &fMain::picPDC, &fMain::gridPdc, "PC01_HEAD", "PC01_ID"},
         9,
         "PC01_COSTOSPED",
         true},
    };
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

} // namespace
