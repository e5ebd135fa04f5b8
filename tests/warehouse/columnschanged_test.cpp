// The seven panels of the real window after another workstation changed a
// table's columns (dropped, renamed, retyped or left out of the table made
// anew, as a newer copy of the program rebuilding a shared table does), before a
// command or while it waits for the file. A command that needs none of the
// changed columns does its work, the file and the grid hold the same rows,
// and the next command works; one whose own column is gone writes nothing
// and says which column of which table is gone in one box of the planner's
// words, never the statement, never the application-error report. A delete
// of a row changed elsewhere is refused in the same words on every panel.
#include "warehousewindow.h"

#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "services/errorreport.h"
#include "support/exclusivehold.h"
#include "support/outsidewrite.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <string>

namespace {

// One panel: its delete and add, its table, a column its commands do not
// need with the type it may be given instead, and its words for a row not
// deleted.
struct Panel {
    const char* name;
    void (fMain::*remove)();
    void (fMain::*add)(); // null: every column of its table is one it sets
    const char* table;
    const char* key;
    const char* unneeded;
    const char* otherType;
    const char* otherValue; // a value the unneeded column holds in no row
    std::shared_ptr<jet::Recordset> fMain::*rows;
    DataGrid* fMain::*grid;
    const char* notDeleted;
    bool asks; // the delete asks first
};

const Panel kPanels[] = {
    {"pallets", &fMain::navMagazzino_Elimina, &fMain::navMagazzino_Aggiungi, "MG02_BOXES",
     "MG02_ID", "MG02_VALORE", "TEXT(30)", "987654", &fMain::rstBoxes, &fMain::gridPallet,
     "Il pallet non è stato eliminato.", true},
    {"containers", &fMain::navContainer_Elimina, &fMain::navContainer_Aggiungi, "MG01_CONTAINERS",
     "MG01_ID", "MG01_COSTO", "TEXT(30)", "987654", &fMain::rstContainers, &fMain::gridCamion,
     "Il container non è stato eliminato.", true},
    {"articles", &fMain::navArticoli_Elimina, &fMain::navArticoli_Aggiungi, "MG03_GOODS",
     "MG03_CODE", "MG03_DESCR", "LONG", "'altrove'", &fMain::rstArticoli, &fMain::gridArticoli,
     "L'articolo non è stato eliminato.", true},
    {"customers", &fMain::navClienti_Elimina, &fMain::navClienti_Aggiungi, "AN04_CLIENTI",
     "AN04_CODICE", "AN04_LOCALITA", "LONG", "'altrove'", &fMain::rstClienti, &fMain::gridClienti,
     "Il cliente non è stato eliminato.", false},
    {"destinations", &fMain::navDestinazioni_Elimina, &fMain::navDestinazioni_Aggiungi,
     "AN01_DESTINATIONS", "AN01_CODE", "AN01_CITY", "LONG", "'altrove'", &fMain::rstProvince,
     &fMain::gridProvince, "La destinazione non è stata eliminata.", false},
    {"countries", &fMain::navNazioni_Elimina, &fMain::navNazioni_Aggiungi, "AN00_COUNTRIES",
     "AN00_CODE", "AN00_NAME", "LONG", "'altrove'", &fMain::rstCountry, &fMain::gridCountry,
     "La nazione non è stata eliminata.", false},
    {"colours", &fMain::navColori_Elimina, nullptr, "AN03_COLORDEFAULT", "AN03_POS", "AN03_COLOR",
     "TEXT(30)", "987654", &fMain::rstColor, &fMain::gridColor, "Il colore non è stato eliminato.",
     false},
};

// A row's key as SQL text writes it.
QString literal(const QVariant& key) {
    return key.typeId() == QMetaType::QString ? u'\'' + key.toString() + u'\''
                                              : QString::number(key.toLongLong());
}

// Another program makes `table` anew, as a newer copy of the program
// rebuilding a shared table does: the same definition but for `column`,
// declared `type`, or left out when no type is given; its rows and indexes
// copied.
void makeAnew(const QString& database, const char* table, const char* column,
              const char* type = nullptr) {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &file), SQLITE_OK);
    jet::SqlFunctions::registerTextCollation(file);
    const auto texts = [file](const QString& query, int at) {
        QStringList found;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(file, query.toUtf8().constData(), -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW)
            found << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(read, at)));
        sqlite3_finalize(read);
        return found;
    };
    const QString name = QLatin1String(table);
    const QString changed = QLatin1String(column);
    QStringList statements =
        texts(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = '") + name +
                  QStringLiteral("' AND sql IS NOT NULL ORDER BY type = 'index'"),
              0);
    QStringList kept = texts(QStringLiteral("PRAGMA table_info(") + name + u')', 1);
    ASSERT_FALSE(statements.isEmpty());
    const QString anew = name + QStringLiteral("_ANEW");
    QString create = statements.takeFirst();
    create.replace(
        QRegularExpression(QStringLiteral("^CREATE TABLE ") + name + QStringLiteral("\\b")),
        QStringLiteral("CREATE TABLE ") + anew);
    const QString definition = QStringLiteral("\\b") + changed + QStringLiteral(R"(\s+[^,\n]*)");
    if (type) {
        create.replace(QRegularExpression(QStringLiteral("\\b") + changed +
                                          QStringLiteral(R"(\s+\w+(\(\d+\))?)")),
                       changed + u' ' + QLatin1String(type));
    } else {
        // Its definition and the comma that parts it from the next, or from
        // the one before when it is the last.
        const qsizetype before = create.size();
        create.remove(QRegularExpression(definition + QStringLiteral(R"(,\s*)")));
        if (create.size() == before)
            create.remove(QRegularExpression(QStringLiteral(R"(,\s*)") + definition));
        kept.removeAll(changed);
    }
    const QString columns = kept.join(QStringLiteral(", "));
    statements.prepend(QStringLiteral("ALTER TABLE ") + anew + QStringLiteral(" RENAME TO ") +
                       name);
    statements.prepend(QStringLiteral("DROP TABLE ") + name);
    statements.prepend(QStringLiteral("INSERT INTO ") + anew + QStringLiteral(" (") + columns +
                       QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ") + name);
    statements.prepend(create);
    statements.prepend(QStringLiteral("BEGIN"));
    statements << QStringLiteral("COMMIT");
    for (const QString& sql : statements) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(file, sql.toUtf8().constData(), nullptr, nullptr, &message),
                  SQLITE_OK)
            << sql.toStdString() << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    sqlite3_close(file);
}

class ColumnsFixture : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // With no shared database attached, every table is in the local file.
        // Values a column made text holds as other numbers than they were.
        sql(QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_QTA, MG02_VALORE) values "
                           "('P1', 2, 0.1 + 0.2), ('P2', 3, 0.1 + 0.2), ('P3', 4, 0.1 + 0.2)"));
        sql(QStringLiteral("insert into MG01_CONTAINERS (MG01_NAME, MG01_COSTO) values ('K1', 0.1 "
                           "+ 0.2), ('K2', 0.1 + 0.2), ('K3', 0.1 + 0.2)"));
        sql(QStringLiteral("insert into MG03_GOODS (MG03_CODE) values ('A1'), ('A2'), ('A3')"));
        sql(QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA) values ('C1', "
                           "'Bologna'), ('C2', 'Modena'), ('C3', 'Parma')"));
        sql(QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY) values ('D1', "
                           "'Bologna'), ('D2', 'Modena'), ('D3', 'Parma')"));
        sql(QStringLiteral("insert into AN00_COUNTRIES (AN00_CODE, AN00_NAME) values ('Z1', "
                           "'Uno'), ('Z2', 'Due'), ('Z3', 'Tre')"));
        reopen();
        for (const Panel& p : kPanels)
            (w->*p.rows)->readRows();
        answer = TaskDialog::YesButton;
    }

    QString file() const { return bMain::cnLocale->DataSource(); }

    // What another workstation reads in the file.
    QVariant inTheFile(const QString& query) const {
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        auto rows = otherWorkstation.Execute(query);
        return rows->EOF_() ? QVariant() : rows->Fields(0).Value();
    }
    long rowsInTheFile(const Panel& p) const {
        return inTheFile(QStringLiteral("select count(*) from ") + QLatin1String(p.table))
            .toLongLong();
    }
    bool inTheFile(const Panel& p, const QVariant& key) const {
        return inTheFile(QStringLiteral("select count(*) from ") + QLatin1String(p.table) +
                         QStringLiteral(" where ") + QLatin1String(p.key) + QStringLiteral(" = ") +
                         literal(key))
                   .toLongLong() == 1;
    }

    // Whether anything but the delete's own question was shown.
    QStringList otherThanQuestions() const {
        QStringList texts;
        for (const auto& m : shown)
            if (m.commonButtons != TaskDialog::YesButton + TaskDialog::NoButton)
                texts << m.mainInstruction + QStringLiteral(": ") + m.content;
        return texts;
    }
};

// What another workstation does to a column the commands do not need.
struct Change {
    const char* name;
    void (*make)(const QString& file, const Panel& p);
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

const Change kChanges[] = {
    {"dropped",
     [](const QString& file, const Panel& p) {
         writeFromOutside(file, (QStringLiteral("ALTER TABLE ") + QLatin1String(p.table) +
                                 QStringLiteral(" DROP COLUMN ") + QLatin1String(p.unneeded))
                                    .toUtf8()
                                    .constData());
     }},
    {"renamed",
     [](const QString& file, const Panel& p) {
         writeFromOutside(file, (QStringLiteral("ALTER TABLE ") + QLatin1String(p.table) +
                                 QStringLiteral(" RENAME COLUMN ") + QLatin1String(p.unneeded) +
                                 QStringLiteral(" TO ") + QLatin1String(p.unneeded) +
                                 QStringLiteral("_OLD"))
                                    .toUtf8()
                                    .constData());
     }},
    {"retyped",
     [](const QString& file, const Panel& p) {
         makeAnew(file, p.table, p.unneeded, p.otherType);
     }},
    {"made_anew_without_it",
     [](const QString& file, const Panel& p) {
         makeAnew(file, p.table, p.unneeded);
     }},
};

class ColumnChangedElsewhere : public ColumnsFixture,
                               public ::testing::WithParamInterface<Change> {};

// On each of the seven panels in turn, a column of its table that its
// commands do not need is changed; then "Elimina", twice, and "Aggiungi",
// twice, where the panel adds without that column: each row goes from (or
// comes into) the file and the grid alike, the added one standing as the
// grid's current row, and nothing is said.
TEST_P(ColumnChangedElsewhere, EveryPanelsDeleteAndAddWorkAndSoDoTheNext) {
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.name);
        GetParam().make(file(), p);
        const std::shared_ptr<jet::Recordset>& rows = w->*p.rows;
        DataGrid* grid = w->*p.grid;
        const long before = rowsInTheFile(p);
        ASSERT_GE(before, 3);
        for (int round = 1; round <= 2; ++round) {
            rows->MoveFirst();
            const QVariant gone = rows->Bookmark();
            shown.clear();
            (w->*p.remove)();
            EXPECT_EQ(otherThanQuestions(), QStringList()) << "delete " << round;
            EXPECT_FALSE(inTheFile(p, gone)) << "delete " << round;
            EXPECT_EQ(rowsInTheFile(p), before - round);
            EXPECT_EQ(grid->rowCountShown(), before - round);
            EXPECT_EQ(grid->rowOfBookmark(gone), -1);
        }
        if (!p.add)
            continue;
        for (int round = 1; round <= 2; ++round) {
            shown.clear();
            (w->*p.add)();
            EXPECT_EQ(otherThanQuestions(), QStringList()) << "add " << round;
            EXPECT_EQ(rowsInTheFile(p), before - 2 + round);
            EXPECT_EQ(grid->rowCountShown(), before - 2 + round);
            ASSERT_TRUE(WarehouseCommon::hasCurrentRow(rows));
            EXPECT_TRUE(inTheFile(p, rows->Bookmark()))
                << "the current row is the one added: "
                << rows->Bookmark().toString().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnChangedElsewhere, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// What another workstation does to the row on screen before its "Elimina".
struct RowChange {
    const char* name;
    QString (*sql)(const Panel& p, const QVariant& key);
};

void PrintTo(const RowChange& c, std::ostream* os) {
    *os << c.name;
}

class RowChangedElsewhere : public ColumnsFixture,
                            public ::testing::WithParamInterface<RowChange> {};

// The row is changed elsewhere, or deleted and its key given to another
// row: on every panel the
// row stays in the file and the grid, and one box says in the planner's
// words that it was not deleted and why.
TEST_P(RowChangedElsewhere, EveryPanelRefusesItsDeleteInThePlannersWords) {
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.name);
        const std::shared_ptr<jet::Recordset>& rows = w->*p.rows;
        rows->MoveFirst();
        const QVariant key = rows->Bookmark();
        const long before = rowsInTheFile(p);
        writeFromOutside(file(), GetParam().sql(p, key).toUtf8().constData());
        shown.clear();
        (w->*p.remove)();
        const QStringList told = otherThanQuestions();
        ASSERT_EQ(told.size(), 1) << told.join(" / ").toStdString();
        EXPECT_EQ(told[0], QStringLiteral("Eliminazione non eseguita.: ") +
                               QString::fromUtf8(p.notDeleted) + QStringLiteral("\r\n\r\n") +
                               WarehouseCommon::changedElsewhere());
        for (const auto& m : shown)
            EXPECT_NE(m.windowTitle, QLatin1String(ErrorReport::kTitle));
        EXPECT_TRUE(inTheFile(p, key));
        EXPECT_EQ(rowsInTheFile(p), before);
        EXPECT_GE((w->*p.grid)->rowOfBookmark(key), 0) << "the row stays on screen";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowChangedElsewhere,
    ::testing::Values(
        RowChange{"changed",
                  [](const Panel& p, const QVariant& key) {
                      return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                          .arg(QLatin1String(p.table), QLatin1String(p.unneeded),
                               QLatin1String(p.otherValue), QLatin1String(p.key), literal(key));
                  }},
        RowChange{"key_taken",
                  [](const Panel& p, const QVariant& key) {
                      return QStringLiteral("DELETE FROM %1 WHERE %2 = %3; INSERT INTO %1 (%2, %4) "
                                            "VALUES (%3, %5)")
                          .arg(QLatin1String(p.table), QLatin1String(p.key), literal(key),
                               QLatin1String(p.unneeded), QLatin1String(p.otherValue));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// When another workstation changes the table: before the command, or while
// the command waits for the file it holds.
struct When {
    const char* name;
    bool whileWaiting;
};

void PrintTo(const When& c, std::ostream* os) {
    *os << c.name;
}

class NeededColumnGone : public ColumnsFixture, public ::testing::WithParamInterface<When> {
protected:
    // Runs `command` after `change` was made, before it or while it waits.
    void runAfter(const char* change, void (fMain::*command)()) {
        if (!GetParam().whileWaiting) {
            writeFromOutside(file(), change);
            (w->*command)();
            return;
        }
        ExclusiveHold otherWorkstation(file());
        ASSERT_TRUE(otherWorkstation.holds());
        ASSERT_TRUE(otherWorkstation.commitOnceWaitedOffTheWindowsThread(change));
        (w->*command)();
        EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    }

    // The one box shown: titled `mainText`, naming the table, the column and
    // the file, without any statement.
    void expectOneBoxNaming(const char* mainText, const char* column) {
        ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
        const TaskDialog::Message& told = shown[0];
        EXPECT_NE(told.windowTitle, QLatin1String(ErrorReport::kTitle));
        EXPECT_EQ(told.mainInstruction, QString::fromUtf8(mainText));
        for (const QString& named :
             QStringList{QStringLiteral("MG02_BOXES"), QLatin1String(column), file()})
            EXPECT_TRUE(told.content.contains(named)) << told.content.toStdString();
        for (const char* statement : {"Istruzione", "select", "update"})
            EXPECT_FALSE(told.content.contains(QLatin1String(statement), Qt::CaseInsensitive))
                << told.content.toStdString();
    }

    double selected() const { return cFunction().GetTotPalletSelezionati(w->dicMagSel.get()); }

    QString palletCodes() const {
        return inTheFile(QStringLiteral("select group_concat(MG02_CODE, ',') from (select "
                                        "MG02_CODE from MG02_BOXES order by MG02_CODE)"))
            .toString();
    }
};

// "Zero" without the quantities' column: nothing written, one box; then
// "Sel. tutti" selects every pallet.
TEST_P(NeededColumnGone, ZeroWithoutTheQuantitiesWritesNothingAndTheNextCommandWorks) {
    runAfter("ALTER TABLE MG02_BOXES DROP COLUMN MG02_QTA", &fMain::navMagazzino_AzzeraQuantita);
    expectOneBoxNaming("Quantità non azzerate.", "MG02_QTA");
    EXPECT_EQ(palletCodes(), QStringLiteral("P1,P2,P3"));

    shown.clear();
    w->navMagazzino_SelezionaTutti();
    EXPECT_EQ(mainTexts(), QStringList());
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(w->gridPallet->rowCountShown(), 3);
}

// "Sel. tutti" after the pallets' key was renamed: the planner's selection
// stays as it was, one box says why.
TEST_P(NeededColumnGone, SelectAllWithoutThePalletsKeyKeepsTheSelection) {
    clickCell(w->gridPallet, 1, WarehouseColumns::Pallet::Disp);
    const QVariant ticked = w->rstBoxes->Bookmark();
    ASSERT_EQ(selected(), 1);

    runAfter("ALTER TABLE MG02_BOXES RENAME COLUMN MG02_ID TO MG02_NUM",
             &fMain::navMagazzino_SelezionaTutti);

    expectOneBoxNaming("Selezione non cambiata.", "MG02_ID");
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(PalletSelection::isSelected(w->dicMagSel.get(), PalletSelection::keyOf(ticked)));
    EXPECT_EQ(palletCodes(), QStringLiteral("P1,P2,P3"));
}

INSTANTIATE_TEST_SUITE_P(When, NeededColumnGone,
                         ::testing::Values(When{"before", false}, When{"while_waiting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
