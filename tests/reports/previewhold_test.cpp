// A print laid out over many rows lets the window answer between slices of
// its layout, under the busy pointer, with the grids and commands held: a
// close pressed meanwhile waits for the report and closes the window after
// it, and the preview still shows every row.
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "reportsfixture.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

class PreviewHold : public ReportsFixture {
protected:
    // A result of four groups in two containers.
    void storeResult() {
        for (const char* row :
             {"1, 1, 255, 'P1'", "1, 2, 255, 'P2'", "1, 3, 255, 'P3'", "2, 4, 16711680, 'P4'"})
            run(QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTCOUNT, MG04_ORDER, "
                               "MG04_BOXCOLOR, MG04_BOXCODE, MG04_BOXID_MG02) VALUES (") +
                    QString::fromLatin1(row) + QStringLiteral(", 1)"),
                bMain::cnTemp);
    }
};

struct PrintCase {
    const char* name;
    bool statistics; // the load-plan statistics from the ribbon, else the result's load list
    int rows;
};

void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewHoldOf : public PreviewHold, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PreviewHoldOf, TheWindowAnswersBetweenSlicesOfTheLayoutAndClosesAfterTheReport) {
    const PrintCase& c = GetParam();
    if (c.statistics) {
        storePlans();
        chooseDates(QString(), QString(), QString());
    } else
        storeResult();
    int callbacks = 0;
    bool waitCursor = false;
    bool gridsHeld = false;
    bool closeSent = false;
    bool answeredBeforeTheEnd = false;
    QString hint;
    // The first row's style takes long: the layout lets the message loop
    // run before its next row, and the close box pressed meanwhile is
    // taken then.
    const auto styled = [&] {
        answeredBeforeTheEnd = closeSent;
        if (callbacks++ > 0)
            return;
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
        gridsHeld = !window->gridPallet->isEnabled();
        QMetaObject::invokeMethod(
            window,
            [&] {
                closeSent = true;
                window->close();
                hint = window->stBar->pane(0)->text();
            },
            Qt::QueuedConnection);
        QThread::msleep(100);
    };
    const auto rowStyled = QObject::connect(window->gridStampa, &DataGrid::fetchRowStyle,
                                            [&](const QVariant&, CellStyle*) { styled(); });
    const auto cellStyled = QObject::connect(window->gridStampa, &DataGrid::fetchCellStyle,
                                             [&](int, const QVariant&, CellStyle*) { styled(); });
    const PrintedReport report = printed([&] {
        if (c.statistics)
            execute(QStringLiteral("ID_STATISTICHEPIANIDICARICO"));
        else
            window->cmdStpLstMag_Click();
    });
    QObject::disconnect(rowStyled);
    QObject::disconnect(cellStyled);

    ASSERT_TRUE(report.shown) << (dialogs.shown.isEmpty()
                                      ? std::string()
                                      : dialogs.shown[0].mainInstruction.toStdString());
    EXPECT_EQ(report.rows.size(), c.rows);
    EXPECT_TRUE(waitCursor) << "the busy pointer while the pages are laid out";
    EXPECT_TRUE(gridsHeld) << "the grids take nothing meanwhile";
    EXPECT_TRUE(answeredBeforeTheEnd) << "the window answered before the last row";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(hint,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    EXPECT_FALSE(window->Terminated()) << "the close waits for the report";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Terminated()) << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(Prints, PreviewHoldOf,
                         ::testing::Values(PrintCase{"result_load_list", false, 4},
                                           PrintCase{"plan_statistics", true, 6}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
