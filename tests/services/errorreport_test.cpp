// The standard error report's text and the procedure frame that raises it.
#include "dialogrecorder.h"
#include "platform/jet/error.h"
#include "services/apperror.h"
#include "services/errorreport.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(ErrorReport, TextHasTheFourLinesSeparatedByEmptyLines) {
    const QString expected = QStringLiteral("App: ") + AppTitle::title() +
                             QStringLiteral("\r\n\r\nRoutine: cFunction.GetNewContatore()\r\n\r\n"
                                            "Line: 1015\r\n\r\nDescription: tabella mancante\r\n");
    EXPECT_EQ(ErrorReport::text(QStringLiteral("cFunction.GetNewContatore"), 1015,
                                QStringLiteral("tabella mancante")),
              expected);
}

TEST(ErrorReport, ProcedureReportsTheStatementThatFailedAndReturnsTheFallback) {
    DialogRecorder dialogs;
    // The busy cursor is stacked twice so that the check below shows the whole stack is undone
    // after the failure, not just the top one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    Procedure proc(QStringLiteral("bFunction.FormatoDB"));
    int ranAfterFailure = 0;
    // The first argument, -7, is what run returns when the body throws; otherwise it returns the
    // body's own value.
    const int result = proc.run(-7, [&] {
        proc.at(1000);
        // The report names the last line given to at before the throw, so 1005 and not 1000.
        proc.at(1005);
        throw AppError(QStringLiteral("Tipo non corrispondente"));
        // This line sits after the throw, so the counter stays at 0 only if the body is abandoned
        // at the failure and never resumed.
        ++ranAfterFailure;
        return 1;
    });

    EXPECT_EQ(result, -7);
    EXPECT_EQ(ranAfterFailure, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer returns to the default";
    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& box = dialogs.shown.first();
    EXPECT_EQ(box.windowTitle, QStringLiteral("Attention, application error"));
    EXPECT_EQ(box.mainIcon, TaskDialog::InformationIcon);
    EXPECT_EQ(box.content, ErrorReport::text(QStringLiteral("bFunction.FormatoDB"), 1005,
                                             QStringLiteral("Tipo non corrispondente")));
}

TEST(ErrorReport, ProcedureWithoutFailureShowsNothing) {
    DialogRecorder dialogs;
    Procedure proc(QStringLiteral("cFunction.Attendi"));
    EXPECT_EQ(proc.run(0,
                       [&] {
                           proc.at(1000);
                           return 42;
                       }),
              42);
    // Without a fallback, run returns a bool: true when the body ran to its end.
    EXPECT_TRUE(proc.run([] {}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(ErrorReport, ForeignExceptionsAreReportedWithTheirText) {
    DialogRecorder dialogs;
    Procedure proc(QStringLiteral("cFunction.GetNamePC"));
    EXPECT_FALSE(proc.run([&] {
        proc.at(1010);
        // The description comes from what() of a non-application exception, here "indice fuori
        // intervallo".
        throw std::out_of_range("indice fuori intervallo");
    }));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().content.contains(
        QStringLiteral("Line: 1010\r\n\r\nDescription: indice fuori intervallo\r\n")));
}

TEST(ErrorReport, AFailureThatPassesIsToldInThePlannersWordsNeverInTheReport) {
    struct Case {
        long number;
        bool passes;
    };
    // Of these seven error numbers, five are told as a warning in the error's own words and two
    // get the full application-error report.
    const Case cases[] = {
        {jet::Error::FileInUse, true},   {jet::Error::DiskFull, true},
        {jet::Error::ReadOnly, true},    {jet::Error::DiskError, true},
        {jet::Error::ColumnGone, true},  {jet::Error::CommandError, false},
        {jet::Error::RowChanged, false},
    };
    for (const Case& c : cases) {
        DialogRecorder dialogs;
        const QString said =
            QStringLiteral("Il file \"/dati/BrimloData.mdb\" non va: %1").arg(c.number);
        Procedure proc(QStringLiteral("fMain.OrdinaPunti"));
        EXPECT_FALSE(proc.run([&] {
            proc.at(1020);
            throw jet::Error(c.number, said);
        }));
        ASSERT_EQ(dialogs.shown.size(), 1) << c.number;
        const TaskDialog::Message& box = dialogs.shown.first();
        // A passing error shows its own text unchanged, under the title "Attenzione" with a
        // warning icon, and names no routine or line.
        if (c.passes) {
            EXPECT_EQ(box.windowTitle, QStringLiteral("Attenzione")) << c.number;
            EXPECT_EQ(box.mainInstruction, QStringLiteral("Operazione non eseguita.")) << c.number;
            EXPECT_EQ(box.content, said) << c.number;
            EXPECT_EQ(box.mainIcon, TaskDialog::WarningIcon) << c.number;
        } else {
            EXPECT_EQ(box.windowTitle, QStringLiteral("Attention, application error")) << c.number;
            EXPECT_EQ(box.content,
                      ErrorReport::text(QStringLiteral("fMain.OrdinaPunti"), 1020, said))
                << c.number;
        }
    }
}

TEST(ResumeNext, GoesOnPastFailuresAndKeepsTheFirst) {
    DialogRecorder dialogs;
    ResumeNext skip;
    QStringList ran;
    // step returns true when the callable finished and false when it threw; either way the later
    // steps still run.
    EXPECT_TRUE(skip.step([&] { ran << QStringLiteral("a"); }));
    EXPECT_FALSE(skip.step([&] {
        ran << QStringLiteral("b");
        throw AppError(QStringLiteral("prima"));
    }));
    // A std::runtime_error counts as a failure too, but firstError keeps the text of the first
    // failure, "prima".
    EXPECT_FALSE(skip.step([] { throw std::runtime_error("seconda"); }));
    EXPECT_TRUE(skip.step([&] { ran << QStringLiteral("c"); }));

    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(skip.failed());
    EXPECT_EQ(skip.failures(), 2);
    EXPECT_EQ(skip.firstError(), QStringLiteral("prima"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "skipped failures show no box";
    // After clear, failed() is false and firstError() is empty again.
    skip.clear();
    EXPECT_FALSE(skip.failed());
    EXPECT_TRUE(skip.firstError().isEmpty());
}

} // namespace
