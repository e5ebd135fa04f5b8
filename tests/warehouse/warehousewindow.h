// The real main window on a freshly installed data folder, started as the
// program starts, with helpers that work its grids and bars as a planner
// would: click a cell, type into it or empty it, type into a filter cell,
// answer the task dialogs.
#pragma once

#include "mainwindow/fmain.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "startup/startupfixture.h"

#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "support/patience.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

class WarehouseWindow : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        install(dataFolder());
        answers = std::make_unique<ScopedTaskDialogAnswerer>([this](const TaskDialog::Message& m) {
            shown.append(m);
            return answer;
        });
        ASSERT_TRUE(bMain::Main());
        w = fMain::Instance();
        ASSERT_NE(w, nullptr);
        shown.clear();
    }

    void TearDown() override {
        answers.reset();
        StartupFixture::TearDown();
    }

    // Runs a statement on the local database and reopens the window's
    // recordsets, as after a change made elsewhere.
    void sql(const QString& statement) { bMain::cnLocale->Execute(statement); }
    void reopen() { w->InizialieRecordset(); }

    QVariant stored(const QString& query) {
        auto rs = bMain::cnLocale->Execute(query);
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }

    void clickCell(DataGrid* grid, int row, int column) {
        QTableView* view = grid->view();
        const QModelIndex index = grid->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Types `text` into the cell (the empty text empties it) and confirms.
    void typeIntoCell(DataGrid* grid, int row, int column, const QString& text) {
        clickCell(grid, row, column);
        grid->view()->edit(grid->model()->index(row, column));
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor for column " << column;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        if (text.size() > 40)
            editor->setText(text); // typing thousands of keys adds nothing
        else if (!text.isEmpty())
            QTest::keyClicks(editor, text);
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The Enter posts the editor's commit, which closes the editor.
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, kPatienceMs))
            << "the cell's editor stays open";
        // A refusal shows once the grid has stored the cell.
        QCoreApplication::processEvents();
    }

    // Opens the cell's drop-down list and clicks the entry `text` in it; the
    // cell's editor stays open.
    void pickFromList(DataGrid* grid, int row, int column, const QString& text) {
        clickCell(grid, row, column);
        grid->view()->edit(grid->model()->index(row, column));
        auto* combo = grid->view()->viewport()->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr) << "no list for column " << column;
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << qPrintable(text) << " is not in the list";
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), kPatienceMs));
        const QModelIndex index = list->model()->index(entry, combo->modelColumn());
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->window()->isVisible(); }, kPatienceMs))
            << "the list stays open";
    }

    // Confirms the cell's open drop-down editor with Enter.
    void confirmList(DataGrid* grid) {
        const QPointer<QComboBox> open(grid->view()->viewport()->findChild<QComboBox*>());
        ASSERT_FALSE(open.isNull()) << "no list is open";
        QTest::keyClick(open, Qt::Key_Return);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, kPatienceMs))
            << "the cell's editor stays open";
        QCoreApplication::processEvents();
    }

    void typeIntoFilter(DataGrid* grid, int column, const QString& text) {
        QLineEdit* editor = grid->filterHeader()->editor(column);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->clear();
        QTest::keyClicks(editor, text);
    }

    // Keys as the planner types them, to whatever holds the focus.
    static QWidget* focused(DataGrid* grid) {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : grid->view();
    }
    void type(DataGrid* grid, const QString& text) {
        // The first key opens the cell's editor, which then takes the rest.
        for (const QChar ch : text)
            QTest::keyClicks(focused(grid), QString(ch));
    }
    void press(DataGrid* grid, Qt::Key key) {
        QTest::keyClick(focused(grid), key);
        // What the key posted (an Enter commits the cell a moment later).
        QCoreApplication::processEvents();
    }

    // Clicks a button of a navigation bar, found by its object name.
    static void clickBar(QWidget* bar, const char* button) {
        auto* target = bar->findChild<Trackpane::NavButton*>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Leaves the current row, so that the grid stores its pending edit.
    void storeRow(DataGrid* grid, int otherRow) { clickCell(grid, otherRow, 2); }

    QStringList mainTexts() const {
        QStringList texts;
        for (const auto& m : shown)
            texts << m.mainInstruction;
        return texts;
    }

    fMain* w = nullptr;
    int answer = TaskDialog::OkButton;
    QList<TaskDialog::Message> shown;
    std::unique_ptr<ScopedTaskDialogAnswerer> answers;
};
