// The data grid driven through its widgets over a real recordset: binding
// and display, following the current row both ways, edits reaching fields,
// data errors, the filter bar, cell events and the HTML export.
#include "gridfixture.h"

#include "platform/dialogs/taskdialog.h"
#include "platform/grid/dropdowngrid.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/error.h"
#include "platform/jet/rowsapart.h"
#include "services/dialogrecorder.h"
#include "support/paintcount.h"
#include "support/patience.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Column indices of the fixture's grid; column 0 is hidden and column 1 is the check box bound to
// MG01_DISPONIBILE, as the tests below show.
constexpr int kName = 2;
constexpr int kLength = 3;
constexpr int kSide = 4;
constexpr int kCost = 5;
// kInfo is an unbound column, its values fetched through unboundColumnFetch, whose cells carry a
// button.
constexpr int kInfo = 6;

} // namespace

TEST_F(GridFixture, ShowsTheRowsWithTheirColumnFormats) {
    // The cost is stored first so that row 0 has a value with decimals to format.
    rs->MoveFirst();
    rs->Fields(QStringLiteral("MG01_COSTO")).setValue(1234.5);
    rs->Update();
    // formatText lets the owner rewrite a value before it is shown; here side 1 becomes a text and
    // any other value is left as it is.
    QObject::connect(grid.get(), &DataGrid::formatText, [](int column, QVariant* value) {
        if (column == kSide && value->toInt() == 1)
            *value = QStringLiteral("Lunghezza");
    });
    // The grid shows one row per record, four in the fixture's table.
    ASSERT_EQ(grid->rowCountShown(), int(rs->RecordCount()));
    EXPECT_EQ(grid->rowCountShown(), 4);
    struct Case {
        int column;
        const char* text;
    };
    const Case cases[] = {
        {kName, "Container 20'"}, {kLength, "5900"}, {kSide, "Lunghezza"},
        {kCost, "1234,50"},       {1, "0"},
    };
    // Cost 1234.5 shows as "1234,50": a decimal comma, two decimals and no grouping; column 1
    // shows false as "0".
    for (const Case& c : cases)
        EXPECT_EQ(grid->cellText(0, c.column), QString::fromUtf8(c.text)) << c.column;
    EXPECT_TRUE(grid->view()->isColumnHidden(0));

    // Coded values shown as texts; an uncoded value shows as it is.
    grid->column(kLength)->setValueItems(
        {{5900, QStringLiteral("Venti piedi")}, {12030, QStringLiteral("Quaranta piedi")}});
    // Row 3's 13600 has no entry among the value items, so its number shows unchanged.
    EXPECT_EQ(grid->cellText(0, kLength), QStringLiteral("Venti piedi"));
    EXPECT_EQ(grid->cellText(1, kLength), QStringLiteral("Quaranta piedi"));
    EXPECT_EQ(grid->cellText(3, kLength), QStringLiteral("13600"));
    // Column captions come from the model's horizontal header.
    EXPECT_EQ(grid->view()->model()->headerData(kName, Qt::Horizontal).toString(),
              QStringLiteral("Nome"));
}

TEST_F(GridFixture, FollowsTheRecordsetBothWays) {
    // A move of the recordset moves the grid: the last record is row 3, and the view's current
    // index and the grid's bookmark follow it.
    rs->MoveLast();
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->view()->currentIndex().row(), 3);
    EXPECT_EQ(grid->bookmark(), rs->Bookmark());

    QSignalSpy moves(rs.get(), &jet::Recordset::MoveComplete);
    QSignalSpy rowCol(grid.get(), &DataGrid::rowColChange);
    clickCell(1, kName);
    // AbsolutePosition counts from 1 while grid rows count from 0, so a click on row 1 puts the
    // recordset on position 2.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    // The click moves the recordset once, not once per step.
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), kName);
    ASSERT_FALSE(rowCol.isEmpty());
    // The first argument of rowColChange is the row left, 3 here, not the row reached.
    EXPECT_EQ(rowCol.first().at(0).toInt(), 3) << "the row left";
    // The record selector marks the current row.
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("▶"));
    // Only the current row carries the selector mark; any other row has an empty header.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Vertical).toString(), QString());

    QSignalSpy hover(grid.get(), &DataGrid::mouseMove);
    // The pointer moves through the X server, which reports the move later.
    QTest::mouseMove(grid->view()->viewport(), cellRect(2, kName).center());
    // Polled for up to kPatienceMs; no mouseMove within that time fails the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hover.isEmpty(); }, kPatienceMs));

    // A filter keeps the grid on the recordset's row.
    rs->setFilter(QStringLiteral("MG01_NAME LIKE '*40*'"));
    // Two of the four names contain 40, and the grid row stays on the recordset's record, so the
    // name cell shown there equals the field.
    EXPECT_EQ(grid->rowCountShown(), 2);
    EXPECT_EQ(grid->cellText(grid->row(), kName), rs->Fields(QStringLiteral("MG01_NAME")).Value());
}

TEST_F(GridFixture, CellEditReachesTheFieldAndIsStoredOnLeavingTheRow) {
    QSignalSpy after(grid.get(), &DataGrid::afterColEdit);
    // F2 opens a line editor holding the cell's current text; the typed 6100 replaces it, since
    // the field ends at 6100.
    clickCell(0, kLength);
    QTest::keyClick(grid->view(), Qt::Key_F2);
    auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("5900"));
    QTest::keyClicks(editor, QStringLiteral("6100"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits an editor's data from its event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !after.isEmpty(); }, kPatienceMs));
    ASSERT_EQ(after.count(), 1);
    // afterColEdit fires once, with the edited column as its argument.
    EXPECT_EQ(after.at(0).at(0).toInt(), kLength);
    // The edit reaches the field and the column's text at once, but the table keeps 5900 until the
    // row is left.
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LENGTH")).Value().toInt(), 6100);
    EXPECT_EQ(grid->column(kLength)->text(), QStringLiteral("6100"));
    EXPECT_EQ(
        stored(QStringLiteral("select MG01_LENGTH from MG01_CONTAINERS where MG01_ID = 1")).toInt(),
        5900)
        << "a pending edit is not stored yet";
    // refresh reads the rows again without storing the pending edit, and the cell still shows that
    // edit.
    grid->refresh();
    EXPECT_EQ(
        stored(QStringLiteral("select MG01_LENGTH from MG01_CONTAINERS where MG01_ID = 1")).toInt(),
        5900)
        << "refreshing the grid leaves the pending edit to the recordset";
    EXPECT_EQ(grid->cellText(0, kLength), QStringLiteral("6100"));

    // Leaving the row stores the pending edit in the table.
    clickCell(2, kName);
    EXPECT_EQ(
        stored(QStringLiteral("select MG01_LENGTH from MG01_CONTAINERS where MG01_ID = 1")).toInt(),
        6100);
}

TEST_F(GridFixture, LockedColumnsAndReadOnlyGridsOpenNoEditor) {
    struct Case {
        const char* name;
        bool locked;
        bool allowUpdate;
        bool opens;
    };
    const Case cases[] = {
        {"editable", false, true, true},
        {"locked column", true, true, false},
        {"read-only grid", false, false, false},
    };
    // Grid settings persist from one iteration to the next, so each case sets both the column lock
    // and allowUpdate.
    for (const Case& c : cases) {
        grid->column(kName)->setLocked(c.locked);
        grid->setAllowUpdate(c.allowUpdate);
        clickCell(1, kName);
        // edit() asks the view for an editor directly, so a refusal here comes from the grid and
        // not from a missing key press.
        grid->view()->edit(grid->model()->index(1, kName));
        QPointer<QLineEdit> editor = grid->view()->viewport()->findChild<QLineEdit*>();
        EXPECT_EQ(editor != nullptr, c.opens) << c.name;
        if (editor) {
            // Escape closes the editor, but the editor is deleted later from the event loop; the
            // QPointer and the wait keep the next case from finding it.
            QTest::keyClick(editor, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, kPatienceMs)) << c.name;
        }
    }
}

TEST_F(GridFixture, DuplicateKeyRaisesTheDataErrorEventAndKeepsTheRow) {
    struct Case {
        const char* name;
        bool handled;
        int dialogs;
    };
    const Case cases[] = {{"owner answers", true, 0}, {"grid's own message", false, 1}};
    for (const Case& c : cases) {
        int dialogs = 0;
        // Each task dialog is counted and answered OK without appearing.
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message&) {
            ++dialogs;
            return int(TaskDialog::OkButton);
        });
        QList<long> errors;
        auto connection =
            QObject::connect(grid.get(), &DataGrid::error, [&](long number, int* response) {
                errors << number;
                if (c.handled)
                    *response = 0;
            });
        clickCell(1, kName);
        // Another row already has this name, so storing this row when it is left fails on the
        // unique key.
        ASSERT_TRUE(grid->column(kName)->setValue(QStringLiteral("Bilico")));
        clickCell(2, kName);
        // Exactly one error, DuplicateKey, whichever way it is answered.
        EXPECT_EQ(errors, QList<long>{jet::Error::DuplicateKey}) << c.name;
        EXPECT_EQ(dialogs, c.dialogs) << c.name;
        // The grid and its view stay on the refused row instead of moving to row 2.
        EXPECT_EQ(grid->row(), 1) << c.name;
        EXPECT_EQ(grid->view()->currentIndex().row(), 1) << c.name;
        // CancelUpdate drops the refused edit and the disconnect removes this case's handler, so
        // the next case starts from the stored row with one handler.
        rs->CancelUpdate();
        QObject::disconnect(connection);
    }
}

// A page of text pasted into a cell whose column refuses it is quoted as a
// part that a box can show, whichever check refused it: a box quoting the
// whole page is taller than the screen and its OK button out of reach.
TEST_F(GridFixture, ARefusedPasteIsQuotedAsAReadablePart) {
    // The recorder collects in shown each message the grid brings up, so the tests read the
    // messages without a window appearing.
    DialogRecorder dialogs;
    const QString page(10000, u'x');
    // The expected quote: an opening quote, the first 100 characters, an ellipsis and a closing
    // quote.
    const QString part = u'"' + QString(100, u'x') + QStringLiteral("…\"");
    const struct {
        const char* name;
        int column;
        const char* why;
    } cases[] = {
        {"text in a number column", kLength, "non è un numero"},
        {"text past the column's size", kName, "il testo supera i 50 caratteri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        clickCell(1, c.column);
        QTest::keyClick(grid->view(), Qt::Key_F2);
        auto* editor =
            qobject_cast<QLineEdit*>(grid->view()->indexWidget(grid->view()->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // insert puts all 10,000 characters in at once, as a paste would, replacing the selected
        // text.
        editor->insert(page);
        // commitOpenEditor returns false when the text is refused, and exactly one message is
        // shown.
        EXPECT_FALSE(grid->commitOpenEditor());
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& content = dialogs.shown[0].content;
        EXPECT_TRUE(content.contains(part) && content.contains(QString::fromUtf8(c.why)))
            << content.left(300).toStdString();
        // 101 characters in a row would mean the quote was not cut at 100.
        EXPECT_FALSE(content.contains(QString(101, u'x'))) << "quoted whole";
        // The refused text may still be pending on the row; CancelUpdate clears it before the next
        // case.
        rs->CancelUpdate();
    }
}

// A cell counts its text as every other write to the table counts it, in
// characters: one beyond the first 65,536 is one, though it takes two UTF-16
// units, so a name the table takes is never refused by the grid.
TEST_F(GridFixture, ACellCountsItsTextInCharacters) {
    DialogRecorder dialogs;
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString text;
        bool taken;
    } cases[] = {
        {"thirty such characters, sixty units", face.repeated(30), true},
        {"fifty such characters", face.repeated(50), true},
        {"forty-nine letters and one such character", QString(49, u'x') + face, true},
        {"fifty-one such characters", face.repeated(51), false},
        {"fifty letters and one such character", QString(50, u'x') + face, false},
    };
    // Against the name column's limit of 50 characters: fifty such characters are 100 UTF-16 units
    // and are taken; 49 letters plus one are 50 characters and are taken; 50 letters plus one are
    // 51 and are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        clickCell(1, kName);
        QTest::keyClick(grid->view(), Qt::Key_F2);
        auto* editor =
            qobject_cast<QLineEdit*>(grid->view()->indexWidget(grid->view()->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(c.text);
        // The editor must hold the whole text, so any refusal comes from the commit and not from
        // the editor cutting the text.
        ASSERT_EQ(editor->text(), c.text);
        EXPECT_EQ(grid->commitOpenEditor(), c.taken);
        if (!c.taken) {
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_TRUE(dialogs.shown[0].content.contains(u"il testo supera i 50 caratteri"))
                << dialogs.shown[0].content.toStdString();
            // The refused text is dropped, and this case skips the store check.
            rs->CancelUpdate();
            continue;
        }
        EXPECT_TRUE(dialogs.shown.isEmpty());
        // A taken text is stored and read back unchanged from the table by the record's MG01_ID.
        rs->Update();
        EXPECT_EQ(stored(QStringLiteral("select MG01_NAME from MG01_CONTAINERS where MG01_ID = ") +
                         rs->Fields(QStringLiteral("MG01_ID")).Value().toString()),
                  QVariant(c.text));
    }
}

// A click on a cell of another row makes that cell the current one: the
// keys typed next go into it, not into the column the former row was on.
TEST_F(GridFixture, KeysTypedAfterAClickGoIntoTheCellClicked) {
    clickCell(0, kName);
    // The second click is on another row and another column; the current index must follow both.
    clickCell(2, kLength);
    EXPECT_EQ(grid->view()->currentIndex(), grid->model()->index(2, kLength));
    const QVariant name = rs->Fields(QStringLiteral("MG01_NAME")).Value();
    // Typing on the view with no editor open starts an editor in the current cell.
    QTest::keyClicks(grid->view(), QStringLiteral("7"));
    ASSERT_NE(grid->view()->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_TRUE(grid->commitOpenEditor());
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LENGTH")).Value().toInt(), 7);
    // The name, the column the earlier row was on, is unchanged.
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_NAME")).Value(), name);
    // The pending length is dropped so that it is never stored.
    rs->CancelUpdate();
}

// Reading the rows again keeps the grid and its recordset on their row, also
// when it closes a cell editor; commitOpenEditor first stores an editor's
// text as leaving the cell would, and refuses what leaving would refuse.
TEST_F(GridFixture, AnOpenEditorIsStoredOnRequestAndARefreshKeepsTheRow) {
    DialogRecorder dialogs;
    QList<TaskDialog::Message>& shown = dialogs.shown;
    auto editor = [&] {
        return grid->view()->viewport()->findChild<QLineEdit*>();
    };
    // Typing on the view opens an editor on row 2's length cell.
    clickCell(2, kLength);
    QTest::keyClicks(grid->view(), QStringLiteral("5"));
    ASSERT_NE(editor(), nullptr);
    // A refresh with the editor open keeps the recordset at position 3, which is grid row 2
    // counted from 0, and keeps the current cell.
    grid->refresh();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->view()->currentIndex(), grid->model()->index(2, kLength));

    // The refresh closed the editor, so typing again opens a new one.
    QTest::keyClicks(grid->view(), QStringLiteral("6"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(grid->commitOpenEditor());
    // The editor goes away from the event loop after the commit, so its absence is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; }, kPatienceMs));
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LENGTH")).Value().toInt(), 6);
    EXPECT_TRUE(shown.isEmpty());

    // A letter in the number column: the commit refuses it, shows one message quoting the typed
    // text, and leaves the field at 6.
    QTest::keyClicks(grid->view(), QStringLiteral("x"));
    EXPECT_FALSE(grid->commitOpenEditor());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].content.startsWith(QStringLiteral("\"x\" non è un numero")))
        << shown[0].content.toStdString();
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LENGTH")).Value().toInt(), 6);

    rs->Update();
    grid->refresh();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    EXPECT_EQ(grid->row(), 2);
    // Here the bookmark's text is the row's MG01_ID, so the query reads back the stored length, 6.
    EXPECT_EQ(stored(QStringLiteral("select MG01_LENGTH from MG01_CONTAINERS where MG01_ID = ") +
                     rs->Bookmark().toString())
                  .toInt(),
              6);
}

// A row its table refused stays for correction, its refusal said in the
// planner's words, and meanwhile no cell of another row opens an editor (its
// text would go into the refused row). Esc takes the refused row back to
// what the table holds, whoever tried to store it (the grid moving off the
// row, or an owner's handler); a pending edit that was never refused is the
// planner's to keep, and so is one made after the row was stored.
TEST_F(GridFixture, EscTakesBackARowItsTableRefused) {
    DialogRecorder dialogs;
    QList<TaskDialog::Message>& shown = dialogs.shown;
    // Who tries to store the row: nobody, the grid when another row is clicked, or a filter set on
    // the recordset, which throws when the table refuses the pending row.
    enum class Refusal { None, MovingOff, OwnersFilter };
    const struct {
        const char* name;
        Refusal refused;
        bool storedSince;
        bool takenBack;
    } cases[] = {
        {"refused on moving off the row", Refusal::MovingOff, false, true},
        {"refused by the owner's filter", Refusal::OwnersFilter, false, true},
        {"never refused", Refusal::None, false, false},
        {"refused, then corrected and stored", Refusal::MovingOff, true, false},
    };
    for (const auto& c : cases) {
        shown.clear();
        // Every case works on row 1 and first records the texts it shows, for comparison after
        // Escape.
        clickCell(1, kName);
        const QString name = grid->cellText(1, kName);
        const QString length = grid->cellText(1, kLength);
        if (c.refused != Refusal::None) {
            // Another row already has this name, so any store of row 1 fails.
            ASSERT_TRUE(grid->column(kName)->setValue(QStringLiteral("Bilico"))) << c.name;
        }
        if (c.refused == Refusal::OwnersFilter) {
            // The recordset refuses the filter with a jet::Error, and the grid stays on row 1.
            EXPECT_THROW(rs->setFilter(QStringLiteral("MG01_LENGTH > 0")), jet::Error) << c.name;
            ASSERT_EQ(grid->row(), 1) << c.name;
        } else if (c.refused == Refusal::MovingOff) {
            clickCell(2, kName);
            ASSERT_EQ(grid->row(), 1) << c.name;
            ASSERT_EQ(shown.size(), 1) << c.name;
            // The message must name the value, the column's caption, the table's caption, the
            // cause and the Esc key, and must not quote the database's UNIQUE wording.
            const QString said = shown[0].content;
            for (const char* words : {"\"Bilico\"", "\"Nome\"", "\"Container disponibili\"",
                                      "già usato da un'altra riga", "Esc"})
                EXPECT_TRUE(said.contains(QString::fromUtf8(words))) << said.toStdString();
            EXPECT_FALSE(said.contains(QLatin1String("UNIQUE"))) << said.toStdString();
            // While the row is refused, an editor on another row's cell would write into the
            // refused row, so none opens.
            grid->view()->edit(grid->model()->index(2, kLength));
            EXPECT_EQ(grid->view()->viewport()->findChild<QLineEdit*>(), nullptr) << c.name;
            if (c.storedSince) {
                // Here the name is corrected and the row stored, so the Escape below meets only an
                // edit made after that store.
                ASSERT_TRUE(grid->column(kName)->setValue(QString(name + QStringLiteral(" bis"))));
                rs->Update();
            }
        }
        // In every case a new length is then left pending, and the Escape decides whether it
        // survives.
        ASSERT_TRUE(grid->column(kLength)->setValue(1234)) << c.name;
        QTest::keyClick(grid->view(), Qt::Key_Escape);
        // After a takeback the recordset is no longer editing and both cells show what the table
        // holds; otherwise the 1234 stays pending.
        EXPECT_EQ(rs->editMode() == jet::adEditNone, c.takenBack) << c.name;
        EXPECT_EQ(grid->cellText(1, kLength), c.takenBack ? length : QStringLiteral("1234"))
            << c.name;
        if (c.takenBack) {
            EXPECT_EQ(grid->cellText(1, kName), name) << c.name;
        }
        // Clears whatever is still pending before the next case.
        rs->CancelUpdate();
    }
}

// A value that another workstation saved after the row was read is not
// overwritten: moving off the row shows the grid's own message with the
// reason, and the edit stays on the row.
TEST_F(GridFixture, AValueChangedByAnotherWorkstationIsNotOverwritten) {
    QList<TaskDialog::Message> shown;
    // Messages are collected and answered OK without appearing.
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& message) {
        shown << message;
        return int(TaskDialog::OkButton);
    });
    QList<long> errors;
    QObject::connect(grid.get(), &DataGrid::error, [&](long number, int*) { errors << number; });
    // The bookmark of row 1 is its MG01_ID, used to change that row from another connection.
    const QString id = rs->bookmarkAt(1).toString();
    // A second connection to the same database changes the row after the grid's recordset has read
    // it.
    jet::Connection otherWorkstation(connection.ConnectionString());
    otherWorkstation.Execute(
        QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_NAME = 'Theirs' WHERE MG01_ID = ") + id);

    clickCell(1, kName);
    ASSERT_TRUE(grid->column(kName)->setValue(QStringLiteral("Mine")));
    // Leaving the row tries to store Mine over a value the recordset never read.
    clickCell(2, kName);

    // The grid raises RowChanged once, shows its own message, stays on the row and leaves the
    // other connection's value in the table.
    EXPECT_EQ(errors, QList<long>{jet::Error::RowChanged});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("I dati non sono stati salvati."));
    EXPECT_TRUE(shown[0].content.contains(QStringLiteral("da un altro utente")))
        << shown[0].content.toStdString();
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(stored(QStringLiteral("select MG01_NAME from MG01_CONTAINERS where MG01_ID = ") + id),
              QStringLiteral("Theirs"));
    rs->CancelUpdate();
}

// Numbers typed into cells are read as the planner writes them, whatever
// the kind of the column; a text that is no number is refused with the
// grid's data message, never stored as another number.
TEST_F(GridFixture, TypedNumbersAreReadAsThePlannerWritesThem) {
    QList<TaskDialog::Message> shown;
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& message) {
        shown << message;
        return int(TaskDialog::OkButton);
    });
    QList<long> errors;
    QObject::connect(grid.get(), &DataGrid::error, [&](long number, int*) { errors << number; });
    QSignalSpy after(grid.get(), &DataGrid::afterColEdit);
    const struct {
        const char* name;
        int column;
        const char* field;
        QString typed;
        // The value expected in the field, or none when the typed text must be refused.
        std::optional<double> stored;
    } cases[] = {
        {"thousands in a whole-number column", kLength, "MG01_LENGTH", "1.200", 1200},
        {"thousands in a decimal column", kCost, "MG01_COSTO", "1.500", 1500},
        {"grouping and decimal comma", kCost, "MG01_COSTO", "1.234,56", 1234.56},
        {"a point that groups nothing", kCost, "MG01_COSTO", "12.5", 12.5},
        {"two lone points", kLength, "MG01_LENGTH", "1.2.3", std::nullopt},
        {"a point after the decimal comma", kCost, "MG01_COSTO", "1,234.5", std::nullopt},
    };
    // The cases read 1.200 and 1.500 as thousands in both kinds of column, 1.234,56 as 1234.56 and
    // 12.5 as 12.5, and refuse 1.2.3 and 1,234.5.
    for (const auto& c : cases) {
        shown.clear();
        errors.clear();
        after.clear();
        // The field's value before the edit, used to show that a refused text leaves it unchanged.
        const QVariant before = rs->Fields(QLatin1String(c.field)).Value();
        clickCell(0, c.column);
        grid->view()->edit(grid->model()->index(0, c.column));
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.name;
        // The editor is emptied so that only the typed text is read.
        editor->clear();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view stores the editor from its event loop; a refusal is said
        // once the store has returned.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !after.isEmpty() || !shown.isEmpty(); }, kPatienceMs))
            << c.name;
        const QVariant now = rs->Fields(QLatin1String(c.field)).Value();
        if (c.stored) {
            // An accepted text raises no error and shows no message; the edits pile up on row 0
            // until the final CancelUpdate.
            EXPECT_DOUBLE_EQ(now.toDouble(), *c.stored) << c.name;
            EXPECT_TRUE(errors.isEmpty()) << c.name;
            EXPECT_TRUE(shown.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(now, before) << c.name;
        // A refused text raises InvalidValue once and shows the grid's data message, starting with
        // the typed text in quotes.
        EXPECT_EQ(errors, QList<long>{jet::Error::InvalidValue}) << c.name;
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("I dati non sono stati salvati."));
        EXPECT_TRUE(shown[0].content.startsWith(u'"' + c.typed +
                                                QStringLiteral("\" non è un "
                                                               "numero")))
            << shown[0].content.toStdString();
    }
    // Every case edits row 0; cancelling drops whatever is still pending there.
    rs->CancelUpdate();
}

TEST_F(GridFixture, FilterBarKeystrokesReachTheRecordsetFilterAndKeepFocus) {
    int refused = 0;
    // The owner's handler turns the current column's filter text into a LIKE filter, so 40 in the
    // name column gives MG01_NAME LIKE '*40*'; an empty text clears the filter.
    QObject::connect(grid.get(), &DataGrid::filterChange, [&] {
        const QString text = grid->column(grid->col())->filterText();
        try {
            rs->setFilter(text.isEmpty()
                              ? QString()
                              : grid->column(grid->col())->dataField() +
                                    QStringLiteral(" LIKE '*") + text + QStringLiteral("*'"));
        } catch (const jet::Error&) {
            ++refused; // the window reports it; the former filter stays
            return;
        }
        // Once a filter is applied, the handler sets the column again and turns editing on; the
        // checks below expect the column and the filter editor's focus to be unchanged.
        grid->setCol(grid->col());
        grid->setEditActive(true);
    });
    QLineEdit* editor = grid->filterHeader()->editor(kName);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("40"));
    // After the two keys the filter reads '*40*' and two of the four rows remain.
    EXPECT_EQ(rs->Filter(), QStringLiteral("MG01_NAME LIKE '*40*'"));
    EXPECT_EQ(grid->rowCountShown(), 2);
    EXPECT_EQ(grid->col(), kName);
    EXPECT_TRUE(editor->hasFocus());
    // The apostrophe makes setFilter throw; the handler counts one refusal and the former filter
    // stays in place.
    QTest::keyClicks(editor, QStringLiteral("'"));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(rs->Filter(), QStringLiteral("MG01_NAME LIKE '*40*'"));
    // Ctrl+A selects the editor's text so that HC replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("HC"));
    EXPECT_EQ(editor->text(), QStringLiteral("HC"));
    EXPECT_EQ(grid->rowCountShown(), 1);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Deleting the whole text clears the filter, and all four rows return.
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(rs->Filter(), QString());
    EXPECT_EQ(grid->rowCountShown(), 4);
}

TEST_F(GridFixture, CellStyleCallbackPaintsTheCell) {
    // Only the cost column asks for styles, so every request must be for it.
    grid->column(kCost)->setFetchStyle(true);
    QList<QVariant> asked;
    QObject::connect(grid.get(), &DataGrid::fetchCellStyle,
                     [&](int column, const QVariant& bookmark, CellStyle* style) {
                         EXPECT_EQ(column, kCost);
                         asked << bookmark;
                         style->backColor = QColor(255, 0, 0);
                     });
    // Grabbing the viewport paints it, which calls fetchCellStyle for the visible cost cells.
    const QImage shot = grid->view()->viewport()->grab().toImage();
    EXPECT_FALSE(asked.isEmpty());
    // Each request carries its row's bookmark, and the current record's is among them.
    EXPECT_TRUE(asked.contains(rs->Bookmark()));
    const QRect styled = cellRect(1, kCost);
    const QRect plain = cellRect(1, kName);
    // A pixel just inside the styled cell is red; the same spot in the name cell of the same row
    // is not.
    EXPECT_EQ(shot.pixelColor(styled.left() + 2, styled.top() + 3), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(plain.left() + 2, plain.top() + 3), QColor(255, 0, 0));
}

TEST_F(GridFixture, UnboundCheckColumnAndCellButton) {
    // A column added with a caption only is unbound: its values come from unboundColumnFetch.
    DataGridColumn* selection = grid->addColumn(QStringLiteral("Sel."));
    selection->setPresentation(DataGridColumn::CheckBox);
    const int sel = selection->index();
    QSet<QString> ticked;
    QObject::connect(grid.get(), &DataGrid::unboundColumnFetch,
                     [&](const QVariant& bookmark, int column, QVariant* value) {
                         if (column == sel)
                             *value = ticked.contains(bookmark.toString());
                     });
    QStringList texts;
    // Each afterColEdit records the column's text, and on the check column the owner stores a tick
    // for the current row.
    QObject::connect(grid.get(), &DataGrid::afterColEdit, [&](int column) {
        texts << grid->column(column)->text();
        if (column == sel)
            ticked.insert(grid->bookmark().toString());
    });
    clickCell(2, kName);
    // Only the second click, on the check cell, edits; the first makes row 2 current. So one text
    // is recorded: "-1", the check box's true.
    clickCell(2, sel);
    EXPECT_EQ(texts, QStringList{QStringLiteral("-1")});
    EXPECT_TRUE(ticked.contains(rs->Bookmark().toString()));
    EXPECT_TRUE(grid->cellValue(2, sel).toBool());
    EXPECT_FALSE(grid->cellValue(1, sel).toBool());

    QSignalSpy buttons(grid.get(), &DataGrid::buttonClick);
    const QRect info = cellRect(2, kInfo);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                      QPoint(info.right() - 5, info.center().y()));
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), kInfo);
}

TEST_F(GridFixture, UnboundValueIsKeptOnItsRowOnly) {
    // Every unbound cell fetches "-".
    QObject::connect(grid.get(), &DataGrid::unboundColumnFetch,
                     [](const QVariant&, int, QVariant* value) { *value = QStringLiteral("-"); });
    clickCell(1, kName);
    // A value set on the current row is kept for that row while it stays current; other rows still
    // fetch theirs.
    ASSERT_TRUE(grid->column(kInfo)->setValue(QStringLiteral("nota")));
    EXPECT_EQ(grid->column(kInfo)->value(), QVariant(QStringLiteral("nota")));
    EXPECT_EQ(grid->cellValue(1, kInfo), QVariant(QStringLiteral("nota")));
    EXPECT_EQ(grid->cellValue(2, kInfo), QVariant(QStringLiteral("-")));

    // Leaving the row drops the kept value, and row 1 fetches again.
    clickCell(2, kName);
    EXPECT_EQ(grid->column(kInfo)->value(), QVariant(QStringLiteral("-")));
    EXPECT_EQ(grid->cellValue(1, kInfo), QVariant(QStringLiteral("-")))
        << "the kept value goes with the row left";
}

TEST_F(GridFixture, ColumnShownAnewGivesUpItsKeptValueAndIsPainted) {
    DataGridColumn* selection = grid->addColumn(QStringLiteral("Sel."));
    selection->setPresentation(DataGridColumn::CheckBox);
    const int sel = selection->index();
    bool ticked = false; // what the owner holds for every row
    QObject::connect(grid.get(), &DataGrid::unboundColumnFetch,
                     [&](const QVariant&, int column, QVariant* value) {
                         *value = column == sel ? QVariant(ticked) : QVariant(QStringLiteral("-"));
                     });
    clickCell(1, kName);
    // The click ticks row 1's check cell, and the tick is kept on the row although the owner holds
    // false.
    clickCell(1, sel);
    ASSERT_TRUE(grid->column(kInfo)->setValue(QStringLiteral("nota")));
    ASSERT_TRUE(grid->cellValue(1, sel).toBool()) << "the click is kept on its row";

    const struct {
        bool ticked;
        const char* name;
    } cases[] = {{false, "the owner holds no tick"}, {true, "the owner holds every tick"}};
    for (const auto& c : cases) {
        ticked = c.ticked;
        PaintCount paints(grid->view()->viewport());
        // refreshColumn drops that column's kept values and fetches again, so every row shows what
        // the owner holds; its repaint is counted once pending events are processed.
        grid->refreshColumn(sel);
        QCoreApplication::processEvents();
        for (int row = 0; row < grid->rowCountShown(); ++row)
            EXPECT_EQ(grid->cellValue(row, sel).toBool(), c.ticked) << c.name << ", row " << row;
        EXPECT_GT(paints.count, 0) << c.name;
        EXPECT_EQ(grid->cellValue(1, kInfo), QVariant(QStringLiteral("nota")))
            << c.name << ": another column keeps its value";
        EXPECT_EQ(grid->row(), 1) << c.name;
    }
}

TEST_F(GridFixture, CheckBoxClickWritesTheYesNoField) {
    // Row 3 is made current first; the click on column 1 then writes true into MG01_DISPONIBILE,
    // whose text shows it as "-1".
    clickCell(3, kName);
    clickCell(3, 1);
    EXPECT_TRUE(rs->Fields(QStringLiteral("MG01_DISPONIBILE")).Value().toBool());
    EXPECT_EQ(grid->column(1)->text(), QStringLiteral("-1"));
}

TEST_F(GridFixture, AddedAndDeletedRowsFollow) {
    // AddNew adds a grid row at once and makes it current: row 4 of 5.
    rs->AddNew();
    EXPECT_EQ(grid->rowCountShown(), 5);
    EXPECT_EQ(grid->row(), 4);
    rs->Fields(QStringLiteral("MG01_NAME")).setValue(QStringLiteral("Furgone"));
    // After Update the new row shows its name, and the grid's bookmark is the stored record's.
    rs->Update();
    EXPECT_EQ(grid->cellText(4, kName), QStringLiteral("Furgone"));
    EXPECT_EQ(grid->bookmark(), rs->Bookmark());

    clickCell(0, kName);
    // deleteRow removes the current record from the table, and the grid moves to the record the
    // recordset then stands on.
    grid->deleteRow();
    EXPECT_EQ(grid->rowCountShown(), 4);
    EXPECT_FALSE(
        stored(QStringLiteral("select MG01_ID from MG01_CONTAINERS where MG01_ID = 1")).isValid());
    EXPECT_EQ(grid->cellText(grid->row(), kName), rs->Fields(QStringLiteral("MG01_NAME")).Value());
}

TEST_F(GridFixture, CellsShowTheSharedRowsAsTheyAreNow) {
    // Another cursor over the same rows writes and deletes without telling
    // the grid: the cells show the written value at once, and the next move
    // of the bound recordset brings the row count in step.
    std::shared_ptr<jet::Recordset> other = rs->Clone();
    // The clone shares its rows with the grid's recordset but raises no grid events.
    other->MoveNext();
    other->Fields(QStringLiteral("MG01_NAME")).setValue(QStringLiteral("Cassa mobile"));
    other->Update();
    ASSERT_EQ(grid->row(), 0);
    // The grid is still on row 0 when the cell shows the clone's write.
    EXPECT_EQ(grid->cellText(1, kName), QStringLiteral("Cassa mobile"));
    other->MoveLast();
    other->Delete();
    // The deletion is seen at the next move of rs: three rows remain, and bookmarks map to rows
    // again.
    rs->MoveFirst();
    EXPECT_EQ(grid->rowCountShown(), 3);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->rowOfBookmark(rs->Bookmark()), 0);
    rs->MoveLast();
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->rowOfBookmark(rs->Bookmark()), 2);
    EXPECT_EQ(grid->cellText(2, kName), rs->Fields(QStringLiteral("MG01_NAME")).Value());

    // A new row given up where no row is shown leaves no row behind.
    rs->setFilter(QStringLiteral("MG01_ID = -1"));
    ASSERT_EQ(grid->rowCountShown(), 0);
    rs->AddNew();
    EXPECT_EQ(grid->rowCountShown(), 1);
    EXPECT_EQ(grid->row(), 0);
    // Cancelling the only row, never saved, leaves no row and no current row, row -1.
    rs->CancelUpdate();
    EXPECT_EQ(grid->rowCountShown(), 0);
    EXPECT_EQ(grid->row(), -1);
}

TEST_F(GridFixture, ColumnWidthsAreReadAndWritten) {
    // setWidth accepts 170 and refuses -1, which leaves the width at 170.
    ASSERT_TRUE(grid->column(kName)->setWidth(170));
    EXPECT_EQ(grid->column(kName)->width(), 170);
    EXPECT_FALSE(grid->column(kName)->setWidth(-1));
    EXPECT_EQ(grid->column(kName)->width(), 170);
    // An index equal to columnCount or below zero gives no column.
    EXPECT_EQ(grid->column(grid->columnCount()), nullptr);
    EXPECT_EQ(grid->column(-1), nullptr);
    // Name and length are adjacent, so their left edges differ by the name column's width, 170.
    EXPECT_EQ(grid->columnLeft(kLength) - grid->columnLeft(kName), 170);
    grid->setRowHeight(20);
    // The tops of consecutive rows differ by the row height.
    EXPECT_EQ(grid->rowTop(2) - grid->rowTop(1), 20);
    EXPECT_GT(grid->rowTop(0), 0) << "rows start under the captions and the filter bar";
}

TEST_F(GridFixture, DropDownOffersTheRowsOfAnotherRecordset) {
    jet::Recordset sides;
    // The list reads its own recordset, ordered by side, so its first entry has the lowest side, 0
    // here.
    sides.Open(QStringLiteral("select * from [MG05_OPENSIDES] order by MG05_SIDE"), connection);
    DropDownGrid dropDown;
    dropDown.setDataSource(&sides);
    dropDown.setColumns({QStringLiteral("MG05_SIDE"), QStringLiteral("MG05_DESCRIPTION")});
    dropDown.setListField(QStringLiteral("MG05_SIDE"));
    // With a drop-down set, the column's editor is a combo box filled from the list's rows.
    grid->column(kSide)->setDropDown(&dropDown);

    clickCell(1, kSide);
    grid->view()->edit(grid->model()->index(1, kSide));
    auto* combo = grid->view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // One entry per row of the list's recordset.
    EXPECT_EQ(combo->count(), int(sides.RecordCount()));
    QSignalSpy after(grid.get(), &DataGrid::afterColEdit);
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !after.isEmpty(); }, kPatienceMs));
    // The list field's value of the chosen entry is written to the grid's bound field.
    EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LATOCARICO")).Value().toInt(), 0);
    grid->setDataSource(nullptr);
}

// A recordset opened to be read on first use costs its grid nothing while
// the grid is hidden; the grid reads it when it is first shown, and a cell's
// drop-down list reads its own when the list is opened.
TEST_F(GridFixture, RowsReadOnFirstUseAreReadWhenTheGridOrItsListIsShown) {
    jet::Recordset sides;
    // The recordset is opened without its rows, which are read on first use.
    sides.OpenOnFirstUse(QStringLiteral("select * from [MG05_OPENSIDES] order by MG05_SIDE"),
                         connection);
    DataGrid hidden;
    hidden.addColumn(QStringLiteral("Lato"), QStringLiteral("MG05_SIDE"));
    hidden.setDataSource(&sides);
    // Binding it to a grid that is not shown does not read it.
    EXPECT_FALSE(sides.rowsRead());
    EXPECT_EQ(hidden.rowCountShown(), 0);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, kPatienceMs));
    EXPECT_TRUE(sides.rowsRead());
    EXPECT_GT(sides.RecordCount(), 0);
    EXPECT_EQ(hidden.rowCountShown(), int(sides.RecordCount()));
    EXPECT_EQ(hidden.row(), 0) << "the grid stands on the first row, as after an open";
    hidden.setDataSource(nullptr);

    jet::Recordset listed;
    listed.OpenOnFirstUse(QStringLiteral("select * from [MG05_OPENSIDES] order by MG05_SIDE"),
                          connection);
    DropDownGrid dropDown;
    dropDown.setDataSource(&listed);
    dropDown.setColumns({QStringLiteral("MG05_SIDE"), QStringLiteral("MG05_DESCRIPTION")});
    dropDown.setListField(QStringLiteral("MG05_SIDE"));
    // The list's recordset is still unread; opening the cell's editor reads it and fills the
    // combo.
    grid->column(kSide)->setDropDown(&dropDown);
    EXPECT_FALSE(listed.rowsRead());
    clickCell(1, kSide);
    grid->view()->edit(grid->model()->index(1, kSide));
    auto* combo = grid->view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(listed.rowsRead());
    EXPECT_EQ(combo->count(), int(listed.RecordCount()));
    grid->setDataSource(nullptr);
}

// An owner that reads a grid's rows apart from the window's thread is handed
// them when the grid is shown; the grid says that they are being read over
// its empty cells until they are handed over, and says so no more when the
// owner tells that they could not be read. (A cell's drop-down list over
// rows read apart: dropdowneditortest.cpp.)
TEST_F(GridFixture, RowsReadApartByTheOwnerAreSaidToBeReadUntilTheyCome) {
    const QString source = QStringLiteral("select * from [MG05_OPENSIDES] order by MG05_SIDE");
    jet::Recordset sides;
    sides.OpenOnFirstUse(source, connection);
    std::shared_ptr<jet::RowsApart> read;
    int handed = 0;
    DataGrid shown;
    shown.addColumn(QStringLiteral("Lato"), QStringLiteral("MG05_SIDE"));
    // When the grid needs the rows it calls this reader, which starts a read apart and returns
    // whether one was started.
    shown.setRowsReader([&](jet::Recordset& rs) {
        ++handed;
        // The callback is empty because the test runs the read itself on this thread through
        // read().
        read = rs.readRowsApart([] {});
        return read != nullptr;
    });
    shown.setDataSource(&sides);
    EXPECT_FALSE(shown.saysRowsAreBeingRead());
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown, kPatienceMs));
    // Showing the grid calls the reader once.
    EXPECT_EQ(handed, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(sides.rowsBeingRead());
    EXPECT_TRUE(shown.saysRowsAreBeingRead());
    // Until the rows are handed over, the grid shows none and says they are being read.
    EXPECT_EQ(shown.rowCountShown(), 0);
    read->read();
    // takeRowsApart hands the rows to the recordset; the grid then stops saying they are being
    // read and stands on row 0.
    sides.takeRowsApart(*read);
    EXPECT_FALSE(shown.saysRowsAreBeingRead());
    EXPECT_GT(sides.RecordCount(), 0);
    EXPECT_EQ(shown.rowCountShown(), int(sides.RecordCount()));
    EXPECT_EQ(shown.row(), 0);
    shown.setDataSource(nullptr);

    // Rows that do not come: the owner says why.
    jet::Recordset failing;
    failing.OpenOnFirstUse(source, connection);
    DialogRecorder dialogs;
    // The grid is already shown, so binding the new recordset asks for its rows at once.
    shown.setDataSource(&failing);
    ASSERT_TRUE(shown.saysRowsAreBeingRead());
    // read holds whatever the reader returned last; cancelled and then run, its rows cannot be
    // taken, and takeRowsApart throws.
    read->cancel();
    read->read();
    EXPECT_THROW(failing.takeRowsApart(*read), jet::Error);
    // rowsNotRead ends the saying and shows the grid's message with the owner's reason; the
    // message comes later from the event loop, hence the wait.
    shown.rowsNotRead(QStringLiteral("Il file è aperto in un altro programma."));
    EXPECT_FALSE(shown.saysRowsAreBeingRead());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(dialogs.shown.front().mainInstruction,
              QStringLiteral("Le righe non sono state lette."));
    EXPECT_EQ(shown.rowCountShown(), 0);
    shown.setDataSource(nullptr);
}

// A grid shown over rows that cannot be read says so, and shows none.
TEST_F(GridFixture, RowsThatCannotBeReadWhenTheGridIsShownAreReported) {
    // The table exists when the recordset is opened but is dropped before the first read, so the
    // read when the grid is shown fails.
    connection.Execute(QStringLiteral("CREATE TABLE GONE_SOON (G_ID LONG PRIMARY KEY)"));
    jet::Recordset gone;
    gone.OpenOnFirstUse(QStringLiteral("select * from GONE_SOON"), connection);
    connection.Execute(QStringLiteral("DROP TABLE GONE_SOON"));
    DialogRecorder dialogs;
    DataGrid hidden;
    hidden.addColumn(QStringLiteral("ID"), QStringLiteral("G_ID"));
    hidden.setDataSource(&gone);
    hidden.show();
    // The message comes from the event loop; the recordset stays unread and the grid empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(dialogs.shown.front().mainInstruction,
              QStringLiteral("Le righe non sono state lette."));
    EXPECT_FALSE(gone.rowsRead());
    EXPECT_EQ(hidden.rowCountShown(), 0);
    hidden.setDataSource(nullptr);
}

// The customers' list of a cell: five columns of full names and addresses.
// Opened, it shows every column whole, the last (the country) included.
TEST_F(GridFixture, AnOpenDropDownShowsEveryColumnWhole) {
    // One customer with long texts in every listed column, so too-narrow columns would cut them.
    connection.Execute(QStringLiteral(
        "insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_LOCALITA, AN04_INDIRIZZO, "
        "AN04_COUNTRY_AN00) values ('C0001', 'Trasporti e Logistica Settentrionale S.p.A.', "
        "'San Giovanni in Persiceto', 'Via dell''Industria Manifatturiera 128', "
        "'Repubblica Federale di Germania')"));
    jet::Recordset customers;
    customers.Open(QStringLiteral("select * from [AN04_CLIENTI] order by AN04_CODICE"), connection);
    DropDownGrid dropDown;
    dropDown.setDataSource(&customers);
    dropDown.setColumns({QStringLiteral("AN04_CODICE"), QStringLiteral("AN04_RAGSOC"),
                         QStringLiteral("AN04_LOCALITA"), QStringLiteral("AN04_INDIRIZZO"),
                         QStringLiteral("AN04_COUNTRY_AN00")},
                        {QStringLiteral("Codice"), QStringLiteral("Cliente"),
                         QStringLiteral("Città"), QStringLiteral("Indirizzo"),
                         QStringLiteral("Nazione")});
    dropDown.setListField(QStringLiteral("AN04_CODICE"));
    grid->column(kName)->setDropDown(&dropDown);

    clickCell(1, kName);
    grid->view()->edit(grid->model()->index(1, kName));
    auto* combo = grid->view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // The combo's list is a table view with one column per list column.
    auto* list = qobject_cast<QTableView*>(combo->view());
    ASSERT_NE(list, nullptr);
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), kPatienceMs));
    const QHeaderView* header = list->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        SCOPED_TRACE(column);
        // Each column is at least as wide as its contents ask for and lies wholly inside the
        // list's viewport.
        EXPECT_GE(header->sectionSize(column), combo->view()->sizeHintForColumn(column));
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                  list->viewport()->width());
    }
    combo->hidePopup();
    grid->setDataSource(nullptr);
}

TEST_F(GridFixture, ATextTypedIntoADropDownCellIsStoredEvenWhenTheListLacksIt) {
    jet::Recordset sides;
    sides.Open(QStringLiteral("select * from [MG05_OPENSIDES] order by MG05_SIDE"), connection);
    DropDownGrid dropDown;
    dropDown.setDataSource(&sides);
    // The list field is the description, so a text is what the cell stores.
    dropDown.setColumns({QStringLiteral("MG05_DESCRIPTION"), QStringLiteral("MG05_SIDE")});
    dropDown.setListField(QStringLiteral("MG05_DESCRIPTION"));
    grid->column(kName)->setDropDown(&dropDown);

    // Each typed text is stored in the name field after Enter, whether or not the list holds it,
    // and the list's two rows stay as they were.
    for (const QString& typed : {QStringLiteral("Larghezza"), QStringLiteral("Cassa mobile")}) {
        clickCell(1, kName);
        grid->view()->edit(grid->model()->index(1, kName));
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The Enter posts the commit.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return rs->Fields(QStringLiteral("MG01_NAME")).Value().toString() == typed; },
            kPatienceMs))
            << typed.toStdString();
        EXPECT_EQ(sides.RecordCount(), 2) << "the list itself is left as it was";
    }
    grid->setDataSource(nullptr);
}

TEST_F(GridFixture, HtmlExportWritesTheShownRowsAndReplacesTheFile) {
    rs->MoveFirst();
    // A name holding HTML's special characters, to check that they are escaped.
    rs->Fields(QStringLiteral("MG01_NAME")).setValue(QStringLiteral("A <&> B"));
    rs->Update();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.htm"));
    // Two exports with append false: the second must replace the file, not add to it.
    for (int pass = 0; pass < 2; ++pass) {
        QString error;
        ASSERT_TRUE(grid->exportToFile(path, false, &error)) << error.toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << "the second export replaced the first";
    // One header row plus the four records.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 5);
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Nome</th>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<th>ID</th>"))) << "hidden columns stay out";
    EXPECT_TRUE(html.contains(QStringLiteral("A &lt;&amp;&gt; B")));
    EXPECT_TRUE(html.contains(QStringLiteral("Bilico")));
    file.close();

    // With append true a second table follows the first in the same file.
    ASSERT_TRUE(grid->exportToFile(path, true));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("<table")), 2);
    // A path inside a folder that does not exist fails, and the export returns false.
    EXPECT_FALSE(grid->exportToFile(dir.filePath(QStringLiteral("missing/x.htm")), false));
}
