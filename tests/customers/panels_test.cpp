// The four master-data panels of the real window: write failures, filter
// bars, hints, the bars' moves and deletes, new rows with free codes and
// positions, the colour picker and the painted colour cells.
#include "customerswindow.h"

#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/datagridcolumn.h"

#include <QToolButton>

#include <algorithm>

namespace {

// Fixture for the four panels: three customers in three towns and two destinations are inserted
// before reopen(), so the customers' and destinations' panels each hold more than one row; the
// countries and colours are those the base fixture leaves, which the move test asserts also hold
// more than one row.
class Panels : public CustomersWindow {
protected:
    void SetUp() override {
        CustomersWindow::SetUp();
        sql("insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_LOCALITA) values "
            "('C1', 'Rossi', 'Bologna'), ('C2', 'Bianchi', 'Modena'), ('C3', 'Verdi', 'Parma')");
        sql("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY) values "
            "('BOLOGNA', 'Bologna'), ('MODENA', 'Modena')");
        reopen();
    }

    // One panel's grid, recordset and bar, with its bar commands as pointers to fMain members, so
    // a single loop can call (window->*p.next)() and run the same checks on every panel.
    struct Panel {
        const char* name;
        DataGrid* grid;
        jet::Recordset* rs;
        Trackpane::NavBar* bar;
        void (fMain::*first)();
        void (fMain::*previous)();
        void (fMain::*next)();
        void (fMain::*last)();
        void (fMain::*remove)();
    };
    // The pointers are taken from the window as it stands at the call; the names are what the
    // deleted-elsewhere test looks the panels up by, in the order clienti, colori, destinazioni,
    // nazioni.
    std::vector<Panel> panels() const {
        fMain* w = window;
        return {
            {"clienti", w->gridClienti, w->rstClienti.get(), w->navClienti,
             &fMain::navClienti_Inizio, &fMain::navClienti_Indietro, &fMain::navClienti_Avanti,
             &fMain::navClienti_Ultimo, &fMain::navClienti_Elimina},
            {"colori", w->gridColor, w->rstColor.get(), w->navColori, &fMain::navColori_Inizio,
             &fMain::navColori_Indietro, &fMain::navColori_Avanti, &fMain::navColori_Ultimo,
             &fMain::navColori_Elimina},
            {"destinazioni", w->gridProvince, w->rstProvince.get(), w->navDestinazioni,
             &fMain::navDestinazioni_Inizio, &fMain::navDestinazioni_Indietro,
             &fMain::navDestinazioni_Avanti, &fMain::navDestinazioni_Ultimo,
             &fMain::navDestinazioni_Elimina},
            {"nazioni", w->gridCountry, w->rstCountry.get(), w->navNazioni,
             &fMain::navNazioni_Inizio, &fMain::navNazioni_Indietro, &fMain::navNazioni_Avanti,
             &fMain::navNazioni_Ultimo, &fMain::navNazioni_Elimina},
        };
    }
};

// Each case raises the grid's error signal with a code and a response of 1; where a main
// instruction is given, exactly one box with that instruction and icon must show and the response
// must come back 0, otherwise no box shows and the response stays 1. For example gridClienti with
// 0 gives "Modificare il codice." with icon 3, while gridProvince with 0 is left to the grid.
TEST_F(Panels, WriteFailuresShowThePanelsOwnDialogs) {
    const struct {
        DataGrid* grid;
        long error;
        const char* shown; // main instruction, or null when left to the grid
        int icon;
    } cases[] = {
        {window->gridClienti, -1605, "Modificare il codice.", 3},
        {window->gridClienti, 0, "Modificare il codice.", 3},
        {window->gridCountry, 0, "Modificare il codice.", 3},
        {window->gridProvince, 0, nullptr, 0},
        {window->gridColor, 0, nullptr, 0},
        {window->gridColor, -1605, "Modificare la posizione.", 3},
        {window->gridProvince, 6156, "Dati mancanti o non corretti", 1},
        {window->gridColor, 6156, "Dati mancanti o non corretti", 1},
        {window->gridClienti, 3022, nullptr, 0},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        // Starting at 1 lets the checks tell a handler that left the response alone from one that
        // set it to 0.
        int response = 1;
        emit c.grid->error(c.error, &response);
        // Grid name and code, appended to each failed expectation to tell the nine cases apart.
        const std::string what = c.grid->objectName().toStdString() + " " + std::to_string(c.error);
        if (!c.shown) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << what;
            EXPECT_EQ(response, 1) << what;
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1) << what;
        EXPECT_EQ(dialogs.shown[0].mainInstruction.toStdString(), c.shown) << what;
        EXPECT_EQ(dialogs.shown[0].mainIcon, c.icon) << what;
        EXPECT_EQ(response, 0) << what;
    }
}

// Typing "it" over Austria's code and leaving the row must be refused as a duplicate of the
// country already coded IT, though the letter case differs.
TEST_F(Panels, ACodeTypedAgainInAnotherCaseIsRefusedWithTheDuplicateDialog) {
    DataGrid* grid = window->gridCountry;
    // Countries are shown by name: Austria is the first row.
    typeIntoCell(grid, 0, 0, QStringLiteral("it"));
    // Clicking a cell of the next row makes the grid save the edited row, which is when the
    // duplicate is found.
    clickCell(grid, 1, 1);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Modificare il codice."));
    EXPECT_EQ(dialogs.shown[0].content,
              QStringLiteral("Impossibile inserire due Nazioni con lo stesso codice."));
    // AT is still there exactly once, so the refused edit did not reach the table.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from AN00_COUNTRIES where AN00_CODE = 'AT'"))
                  .toInt(),
              1);
}

// "mod" in the customers' column 8 keeps one of the three customers, and the grid's current column
// stays on the filtered column.
TEST_F(Panels, FilterBarsFilterTheirOwnRecordsetAndSkipTheButtonColumns) {
    typeIntoFilter(window->gridClienti, 8, QStringLiteral("mod"));
    EXPECT_EQ(window->rstClienti->RecordCount(), 1);
    EXPECT_EQ(window->gridClienti->col(), 8);

    // The button column's filter cell empties at once, the filter stays.
    typeIntoFilter(window->gridClienti, 18, QStringLiteral("x"));
    EXPECT_EQ(window->gridClienti->column(18)->filterText(), QString());
    EXPECT_EQ(window->rstClienti->RecordCount(), 1);
    typeIntoFilter(window->gridClienti, 20, QStringLiteral("x"));
    EXPECT_EQ(window->rstClienti->RecordCount(), 1);

    // "ia" matches more than three countries; that count is kept to show that typing into the
    // button column's filter cell leaves it unchanged.
    typeIntoFilter(window->gridCountry, 1, QStringLiteral("ia"));
    const long countries = window->rstCountry->RecordCount();
    EXPECT_GT(countries, 3);
    typeIntoFilter(window->gridCountry, 2, QStringLiteral("1"));
    EXPECT_EQ(window->gridCountry->column(2)->filterText(), QString());
    EXPECT_EQ(window->rstCountry->RecordCount(), countries);
    // Column 7 of the destinations is a button column too, so its filter cell empties.
    typeIntoFilter(window->gridProvince, 7, QStringLiteral("1"));
    EXPECT_EQ(window->gridProvince->column(7)->filterText(), QString());

    // Clearing the customers' filter leaves the countries filtered.
    window->navClienti_NoFilter();
    EXPECT_EQ(window->rstClienti->RecordCount(), 3);
    EXPECT_EQ(window->gridClienti->column(8)->filterText(), QString());
    EXPECT_EQ(window->rstCountry->RecordCount(), countries);
    // The countries' own bar restores all 32 of their rows.
    window->navNazioni_NoFilter();
    EXPECT_EQ(window->rstCountry->RecordCount(), 32);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// A mouse move over each grid's viewport puts that grid's hint into pane0; then every button of
// every bar, when the bar reports the mouse on it, puts its Tag there.
TEST_F(Panels, GridsAndButtonsShowTheirHints) {
    const struct {
        DataGrid* grid;
        const char* hint;
    } cases[] = {
        {window->gridClienti, "Anagrafica Clienti"},
        {window->gridColor, "Colori di default"},
        {window->gridCountry, "Anagrafica Nazioni"},
        {window->gridProvince, "Anagrafica Destinazioni"},
    };
    for (const auto& c : cases) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.grid->view()->viewport(), &move);
        EXPECT_EQ(pane0().toStdString(), c.hint);
    }
    for (const Panel& p : panels()) {
        const QList<Trackpane::NavButton*> buttons = p.bar->findChildren<Trackpane::NavButton*>();
        ASSERT_FALSE(buttons.isEmpty()) << p.name;
        for (Trackpane::NavButton* b : buttons) {
            emit p.bar->MouseIn(b);
            EXPECT_EQ(pane0(), b->Tag()) << p.name;
        }
        // The mouse leaving the buttons is reported as null, and pane0 keeps the last button's tag
        // rather than being cleared.
        emit p.bar->MouseIn(nullptr);
        EXPECT_EQ(pane0(), buttons.last()->Tag()) << p.name;
    }
}

// Every column of every grid is checked: a column is right-aligned exactly when it is listed, and
// the countries' grid has no right-aligned column.
TEST_F(Panels, OnlyTheNumberColumnsStandToTheRight) {
    const struct {
        const char* name;
        DataGrid* grid;
        QList<int> numbers;
    } cases[] = {
        {"customers", window->gridClienti, {16, 17}},
        {"destinations", window->gridProvince, {5, 6}},
        {"countries", window->gridCountry, {}},
        {"colours", window->gridColor, {0, 1}},
    };
    for (const auto& c : cases)
        for (int column = 0; column < c.grid->columnCount(); ++column)
            EXPECT_EQ(bool(c.grid->column(column)->alignment() & Qt::AlignRight),
                      c.numbers.contains(column))
                << c.name << " column " << column;
}

// The same moves on each panel: past the last row the recordset stays on the last row without EOF,
// before the first it stays on row 1, and next from the first reaches AbsolutePosition 2, which is
// the grid's zero-based row 1.
TEST_F(Panels, MovesStayOnTheRowsAndDoNothingWithoutRows) {
    for (const Panel& p : panels()) {
        const long rows = p.rs->RecordCount();
        ASSERT_GT(rows, 1) << p.name;
        (window->*p.last)();
        (window->*p.next)();
        EXPECT_EQ(p.rs->AbsolutePosition(), rows) << p.name;
        EXPECT_FALSE(p.rs->EOF_()) << p.name;
        (window->*p.first)();
        (window->*p.previous)();
        EXPECT_EQ(p.rs->AbsolutePosition(), 1) << p.name;
        (window->*p.next)();
        EXPECT_EQ(p.rs->AbsolutePosition(), 2) << p.name;
        EXPECT_EQ(p.grid->row(), 1) << p.name;

        // Filters on the first column's field so that no row matches: the colours' AN03_POS is
        // compared with -1, every other key with the string 'nessuno'.
        const QString key = p.grid->column(0)->dataField();
        p.rs->setFilter(key + (key == QLatin1String("AN03_POS") ? QStringLiteral(" = -1")
                                                                : QStringLiteral(" = 'nessuno'")));
        // With no rows, all five commands, delete included, must run without a box and leave BOF
        // and EOF both true; clearing the filter must bring back the same row count, so nothing
        // was deleted.
        for (auto command : {p.first, p.previous, p.next, p.last, p.remove})
            (window->*command)();
        EXPECT_TRUE(p.rs->BOF() && p.rs->EOF_()) << p.name;
        p.rs->setFilter(jet::adFilterNone);
        EXPECT_EQ(p.rs->RecordCount(), rows) << p.name;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// Deletes go without any box and touch only their own table: the three customers pointing to
// BOLOGNA still do after BOLOGNA is deleted, and IT is deleted though every customer names it.
TEST_F(Panels, DeleteGoesAtOnceWithoutAQuestionAndLeavesOtherTablesAlone) {
    sql("update AN04_CLIENTI set AN04_DESTIN_AN01 = 'BOLOGNA', AN04_COUNTRY_AN00 = 'IT'");
    reopen();
    // The first destination row is BOLOGNA, so the bar's delete acts on it.
    window->rstProvince->MoveFirst();
    ASSERT_EQ(window->rstProvince->Fields(QStringLiteral("AN01_CODE")).Value().toString(),
              QStringLiteral("BOLOGNA"));
    window->navDestinazioni_Elimina();
    EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), 1);
    EXPECT_EQ(window->rstProvince->RecordCount(), 1);
    EXPECT_EQ(stored(QStringLiteral(
                         "select count(*) from AN04_CLIENTI where AN04_DESTIN_AN01 = 'BOLOGNA'"))
                  .toInt(),
              3);

    // The filter leaves IT as the only row, so it is the current one when Elimina runs.
    window->rstCountry->setFilter(QStringLiteral("AN00_CODE = 'IT'"));
    window->navNazioni_Elimina();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from AN00_COUNTRIES where AN00_CODE = 'IT'"))
                  .toInt(),
              0);
    window->rstCountry->setFilter(jet::adFilterNone);

    // Leaves C1 as the only customer, read again by reopen(), so the one delete empties the table.
    sql("delete from AN04_CLIENTI where AN04_CODICE <> 'C1'");
    reopen();
    // The customer shown: "Elimina" deletes only a row the grid shows.
    execute(QStringLiteral("ID_CLIENTI"));
    window->navClienti_Elimina();
    EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// The row is read, another workstation deletes it, then "Elimina": the row
// leaves the grid, nothing else is deleted, and one notice says so.
TEST_F(Panels, DeleteOfARowDeletedElsewhereTakesItFromTheGridAndSaysSo) {
    // Per panel: the table, its key column and the words the notice must contain.
    const struct {
        const char* panel;
        const char* table;
        const char* key;
        const char* says;
    } cases[] = {
        {"clienti", "AN04_CLIENTI", "AN04_CODICE",
         "Il cliente selezionato era già stato eliminato"},
        {"colori", "AN03_COLORDEFAULT", "AN03_POS",
         "Il colore selezionato era già stato eliminato"},
        {"destinazioni", "AN01_DESTINATIONS", "AN01_CODE",
         "La destinazione selezionata era già stata eliminata"},
        {"nazioni", "AN00_COUNTRIES", "AN00_CODE",
         "La nazione selezionata era già stata eliminata"},
    };
    const std::vector<Panel> all = panels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // Cases are matched to panels by name, so a name missing from panels() stops the case at
        // the ASSERT_NE below.
        const auto p = std::find_if(all.begin(), all.end(), [&](const Panel& panel) {
            return qstrcmp(panel.name, c.panel) == 0;
        });
        ASSERT_NE(p, all.end());
        const QString table = QString::fromLatin1(c.table);
        p->rs->MoveFirst();
        const long before = count(table);
        ASSERT_GE(before, 2);
        ASSERT_EQ(p->rs->RecordCount(), before);
        // The current row's bookmark is used as its key value: a string is quoted for the SQL,
        // anything else is written as a number, as for the colours' AN03_POS.
        const QVariant gone = p->rs->Bookmark();
        // A second connection on the same file stands for the other workstation, so the window's
        // recordset still holds the row when Elimina runs.
        jet::Connection otherWorkstation(bMain::cnDati->ConnectionString());
        const QString key = gone.typeId() == QMetaType::QString
                                ? u'\'' + gone.toString() + u'\''
                                : QString::number(gone.toLongLong());
        otherWorkstation.Execute(QStringLiteral("delete from ") + table +
                                 QStringLiteral(" where ") + QLatin1String(c.key) +
                                 QStringLiteral(" = ") + key);
        ASSERT_EQ(count(table), before - 1);
        dialogs.shown.clear();

        (window->*(p->remove))();

        ASSERT_EQ(dialogs.shown.size(), 1) << mainTexts().join(", ").toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Nulla da eliminare."));
        EXPECT_TRUE(dialogs.shown[0].content.contains(QString::fromUtf8(c.says)))
            << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(count(table), before - 1) << "nothing else is deleted";
        // The table is one row down, not two, and the recordset, the rows the grid shows and the
        // bookmark no longer found show the row also left the grid.
        EXPECT_EQ(p->rs->RecordCount(), before - 1);
        EXPECT_EQ(p->grid->rowCountShown(), before - 1);
        EXPECT_EQ(p->grid->rowOfBookmark(gone), -1);
    }
}

// Fills each code range but one, so the first add must take that code and the second finds none
// left.
TEST_F(Panels, NewRowsTakeAFreeCodeInTheirRangeOrSayThatNoneIsLeft) {
    const struct {
        const char* table;
        const char* column;
        const char* prefix;
        int codes;
        void (fMain::*add)();
        std::shared_ptr<jet::Recordset> fMain::*rs;
    } cases[] = {
        {"AN04_CLIENTI", "AN04_CODICE", "_CLI", 100, &fMain::navClienti_Aggiungi,
         &fMain::rstClienti},
        {"AN01_DESTINATIONS", "AN01_CODE", "_DEST", 100, &fMain::navDestinazioni_Aggiungi,
         &fMain::rstProvince},
        {"AN00_COUNTRIES", "AN00_CODE", "_", 10, &fMain::navNazioni_Aggiungi, &fMain::rstCountry},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        const QString prefix = QString::fromLatin1(c.prefix);
        // Every code but one is taken, in another letter case where it has letters.
        const int left = c.codes - 3;
        for (int n = 0; n < c.codes; ++n)
            if (n != left)
                bMain::cnDati->Execute(QStringLiteral("insert into %1 (%2) values ('%3%4')")
                                           .arg(table, column, prefix.toLower())
                                           .arg(n));
        reopen();
        jet::Recordset* rs = (window->*c.rs).get();
        const long rows = rs->RecordCount();
        (window->*c.add)();
        // The new row takes the prefix as written plus the free number, e.g. "_CLI97", lands after
        // the existing rows and is already stored once.
        const QString expected = prefix + QString::number(left);
        EXPECT_EQ(rs->Fields(column).Value().toString(), expected) << c.table;
        EXPECT_EQ(rs->AbsolutePosition(), rows + 1) << c.table;
        EXPECT_EQ(stored(QStringLiteral("select count(*) from %1 where %2 = '%3'")
                             .arg(table, column, expected))
                      .toInt(),
                  1)
            << c.table;

        dialogs.shown.clear();
        (window->*c.add)();
        // A second add, with the range full, adds no row and shows one box naming the range's top
        // code, e.g. "_CLI99".
        EXPECT_EQ(rs->RecordCount(), rows + 1) << c.table;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.table;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Nessun codice libero"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(prefix + QString::number(c.codes - 1)))
            << dialogs.shown[0].content.toStdString();
        dialogs.shown.clear();
    }
}

// A new colour's position is the highest existing position plus 10, or 0 on an empty table: no
// rows give 0, (0, 255) gives 10, and positions 10, 20 and 55 give 65 rather than a value from the
// row count. The colour starts at 0, and the row is stored at once and is current as the last row.
TEST_F(Panels, NewColoursFollowTheHighestPositionAndStartBlack) {
    const struct {
        const char* rows;
        long expected;
    } cases[] = {
        {"", 0},
        {"(0, 255)", 10},
        {"(10, 1), (20, 2), (55, 3)", 65},
    };
    for (const auto& c : cases) {
        sql("delete from AN03_COLORDEFAULT", true);
        // The first case inserts nothing and leaves the table empty.
        if (*c.rows)
            bMain::cnLocale->Execute(
                QStringLiteral("insert into AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) values ") +
                QString::fromLatin1(c.rows));
        reopen();
        window->navColori_Aggiungi();
        jet::Recordset& rs = *window->rstColor;
        EXPECT_EQ(rs.Fields(QStringLiteral("AN03_POS")).Value().toLongLong(), c.expected);
        EXPECT_EQ(rs.Fields(QStringLiteral("AN03_COLOR")).Value().toInt(), 0);
        EXPECT_EQ(rs.AbsolutePosition(), rs.RecordCount());
        EXPECT_EQ(stored(QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where "
                                        "AN03_POS = %1")
                             .arg(c.expected),
                         true)
                      .toInt(),
                  0);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// Two colour rows: position 10 coloured 255, and position 20 with no colour.
TEST_F(Panels, ThePickerOpensOnTheCellAndItsColourIsSavedWithTheRow) {
    sql("delete from AN03_COLORDEFAULT", true);
    sql("insert into AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) values (10, 255), (20, null)", true);
    reopen();
    execute(QStringLiteral("ID_DEFAULTCOLOR"));
    DataGrid* grid = window->gridColor;

    // Selects the second row (position 20) and opens the picker on its colour column; nTipoColore
    // becomes 1, and with no colour stored both the picker's colour and its default are 0.
    clickCell(grid, 1, 0);
    emit grid->buttonClick(1);
    EXPECT_EQ(window->nTipoColore, 1);
    ASSERT_TRUE(window->cboColor->isVisible());
    EXPECT_EQ(window->cboColor->color(), 0);
    EXPECT_EQ(window->cboColor->defaultColor(), 0);
    // The picker must cover exactly the cell at column 1, row 1, mapped into the picker's parent's
    // coordinates.
    const QRect cell(
        grid->mapTo(window->cboColor->parentWidget(), QPoint(grid->columnLeft(1), grid->rowTop(1))),
        QSize(grid->column(1)->width(), grid->rowHeight()));
    EXPECT_EQ(window->cboColor->geometry(), cell);

    // A swatch picked: the row takes the colour, the table only once left.
    window->cboColor->swatches().at(3)->click();
    EXPECT_FALSE(window->cboColor->isVisible());
    const int chosen = window->cboColor->color();
    ASSERT_NE(chosen, 0) << "a swatch other than black";
    EXPECT_EQ(window->rstColor->Fields(QStringLiteral("AN03_COLOR")).Value().toInt(), chosen);
    // The table still holds null for position 20 until the row is left, though the cell is already
    // painted with the chosen colour.
    EXPECT_TRUE(stored(QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where "
                                      "AN03_POS = 20"),
                       true)
                    .isNull());
    CellStyle style;
    emit grid->fetchCellStyle(1, QVariant(20), &style);
    EXPECT_EQ(style.backColor, ColorPicker::toQColor(chosen));
    // Clicking the first row leaves position 20, which saves its colour.
    clickCell(grid, 0, 0);
    EXPECT_EQ(stored(QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where "
                                    "AN03_POS = 20"),
                     true)
                  .toInt(),
              chosen);

    // Opened on the first row: preset to its colour; another cell closes it.
    emit grid->buttonClick(1);
    EXPECT_EQ(window->cboColor->color(), 255);
    ASSERT_TRUE(window->cboColor->isVisible());
    // Closing the picker by clicking another cell picks nothing: the position 20 row, now current,
    // keeps the chosen colour rather than taking 255.
    clickCell(grid, 1, 0);
    EXPECT_FALSE(window->cboColor->isVisible());
    EXPECT_EQ(window->rstColor->Fields(QStringLiteral("AN03_COLOR")).Value().toInt(), chosen);

    const struct {
        QVariant bookmark;
        int column;
        QColor back;
    } paints[] = {
        {QVariant(10), 1, QColor(255, 0, 0)},
        {QVariant(20), 1, ColorPicker::toQColor(chosen)},
        {QVariant(10), 0, QColor()},
    };
    // Stored 255 paints as QColor(255, 0, 0), the picked colour paints through
    // ColorPicker::toQColor, and column 0 gets no back colour.
    for (const auto& p : paints) {
        CellStyle s;
        emit grid->fetchCellStyle(p.column, p.bookmark, &s);
        EXPECT_EQ(s.backColor, p.back) << p.bookmark.toInt() << "/" << p.column;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// A null colour paints as QColor(0, 0, 0), just as the picker opens at 0 on a null cell.
TEST_F(Panels, AnEmptyColourCellIsPaintedBlack) {
    sql("insert into AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) values (999, null)", true);
    reopen();
    CellStyle s;
    emit window->gridColor->fetchCellStyle(1, QVariant(999), &s);
    EXPECT_EQ(s.backColor, QColor(0, 0, 0));
}

} // namespace
