// The renderer's failures reach the program's standard error report.
#include "platform/dialogs/taskdialog.h"
#include "render3d/citems.h"
#include "render3d/render3dprogramreports.h"
#include "render3d/render3dreport.h"

#include <gtest/gtest.h>

namespace {

TEST(Render3DProgramReports, FailuresShowTheStandardReport) {
    QList<TaskDialog::Message> shown;
    // Each task dialog is recorded and answered with Ok at once, so the test never waits on a
    // window.
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& message) {
        shown << message;
        return int(TaskDialog::OkButton);
    });
    Render3DProgramReports::install();
    cItems list;
    // The two keys differ only in letter case; the test expects exactly one error report from
    // cItems.Add across both calls.
    list.Add(QStringLiteral("1K"), 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    list.Add(QStringLiteral("1k"), 2, 2, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    Render3DReport::message(QStringLiteral("ERROR"), QStringLiteral("Initialization Failed."));
    // Clearing both handlers stops later tests from reaching the dialogs.
    Render3DReport::setErrorHandler({});
    Render3DReport::setMessageHandler({});

    ASSERT_EQ(shown.size(), 2);
    const QString report = shown[0].windowTitle + shown[0].mainInstruction + shown[0].content;
    EXPECT_TRUE(report.contains(QStringLiteral("Attention, application error")));
    EXPECT_TRUE(report.contains(QStringLiteral("Routine: cItems.Add()")));
    EXPECT_EQ(shown[1].windowTitle, QStringLiteral("ERROR"));
    EXPECT_EQ(shown[1].content, QStringLiteral("Initialization Failed."));
    // A plain message is shown with the warning icon, separate from the error report.
    EXPECT_EQ(shown[1].mainIcon, int(TaskDialog::WarningIcon));
}

} // namespace
