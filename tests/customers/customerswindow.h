// The real main window on a fresh data folder, with the geocoding service
// answered by a server on 127.0.0.1 (replies by search text) and helpers
// that work the four master-data grids as a planner would.
#pragma once

#include "localwebserver.h"
#include "mainwindowfixture.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/web/webaddresses.h"
#include "support/patience.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QUrl>

class CustomersWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        web::setGeocodingBase(server.base());
        web::setRequestTimeoutMs(kPatienceMs);
        web::setEmptyAnswerPauseSeconds(0);
        dialogs.shown.clear();
    }

    // Runs a statement on the database of the recordset's table and reopens
    // the window's recordsets, as after a change made elsewhere.
    void sql(const char* statement, bool local = false) {
        (local ? bMain::cnLocale : bMain::cnDati)->Execute(QString::fromUtf8(statement));
    }
    void reopen() { window->InizialieRecordset(); }

    QVariant stored(const QString& query, bool local = false) {
        auto rs = (local ? bMain::cnLocale : bMain::cnDati)->Execute(query);
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }
    long count(const QString& table, bool local = false) {
        return stored(QStringLiteral("select count(*) from ") + table, local).toInt();
    }

    void clickCell(DataGrid* grid, int row, int column) {
        // The grid's panel is not brought to view: its rows are read as
        // showing it would read them.
        if (jet::Recordset* rows = grid->dataSource())
            rows->readRows();
        QTableView* view = grid->view();
        const QModelIndex index = grid->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    void typeIntoCell(DataGrid* grid, int row, int column, const QString& text) {
        clickCell(grid, row, column);
        grid->view()->edit(grid->model()->index(row, column));
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor for column " << column;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The Enter posts the editor's commit, which closes the editor.
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, kPatienceMs))
            << "the cell's editor stays open";
        // A refusal shows once the grid has stored the cell.
        QCoreApplication::processEvents();
    }

    void typeIntoFilter(DataGrid* grid, int column, const QString& text) {
        QLineEdit* editor = grid->filterHeader()->editor(column);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->clear();
        QTest::keyClicks(editor, text);
    }

    QString pane0() const { return window->stBar->pane(0)->text(); }

    QStringList mainTexts() const {
        QStringList texts;
        for (const auto& m : dialogs.shown)
            texts << m.mainInstruction;
        return texts;
    }

    // The search texts the service received, decoded.
    QStringList searches() const {
        QStringList texts;
        for (const QString& target : server.targets)
            texts << QUrl::fromPercentEncoding(
                target.mid(target.indexOf(QLatin1String("q=")) + 2).toUtf8());
        return texts;
    }

    static LocalWebServer::Reply json(const char* body, int status = 200) {
        LocalWebServer::Reply r;
        r.status = status;
        r.body = body;
        return r;
    }

    // Replies by decoded search text; anything else: an empty result list.
    QHash<QString, LocalWebServer::Reply> replies;
    LocalWebServer server{[this](const QString& target) {
        const QString q =
            QUrl::fromPercentEncoding(target.mid(target.indexOf(QLatin1String("q=")) + 2).toUtf8());
        return replies.value(q, json("[]"));
    }};
};
