// cFunction.ShowMessage and cFunction.GetStringConnection.
#include "dialogrecorder.h"
#include "services/cfunction.h"
#include "services/errorreport.h"
#include "startup/apptitle.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every argument, owner included, must reach the recorded dialog unchanged. The footer is always
// the application title from AppTitle.
TEST(ShowMessage, SetsEveryPartOfTheDialog) {
    DialogRecorder dialogs;
    QWidget owner;
    TaskDialog tsk;
    cFunction f;
    f.ShowMessage(&owner, &tsk, QStringLiteral("Processo terminato"),
                  QStringLiteral("Backup eseguito con successo"),
                  QStringLiteral("Conservare il file per un eventuale ripristino dei dati."), 3, 1);

    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& m = dialogs.shown.first();
    EXPECT_EQ(m.windowTitle, QStringLiteral("Processo terminato"));
    EXPECT_EQ(m.mainInstruction, QStringLiteral("Backup eseguito con successo"));
    EXPECT_EQ(m.content,
              QStringLiteral("Conservare il file per un eventuale ripristino dei dati."));
    EXPECT_EQ(m.footer, AppTitle::title());
    EXPECT_EQ(m.mainIcon, 3);
    EXPECT_EQ(m.commonButtons, 1);
    EXPECT_EQ(m.owner, &owner);
}

// The same TaskDialog is reused. The second call's empty content must replace the first call's
// text, and its icon and buttons must replace the earlier ones, so each call sets every part
// rather than only the non-empty ones.
TEST(ShowMessage, SecondMessageOnTheSameControlShowsOnlyItsOwnTexts) {
    DialogRecorder dialogs;
    QWidget owner;
    TaskDialog tsk;
    cFunction f;
    f.ShowMessage(&owner, &tsk, QStringLiteral("Attenzione"), QStringLiteral("Primo"),
                  QStringLiteral("Contenuto del primo"), 1, 6);
    f.ShowMessage(&owner, &tsk, QStringLiteral("Processo terminato"), QStringLiteral("Secondo"),
                  QString(), 3, 1);

    ASSERT_EQ(dialogs.shown.size(), 2);
    const TaskDialog::Message& second = dialogs.shown.at(1);
    EXPECT_EQ(second.windowTitle, QStringLiteral("Processo terminato"));
    EXPECT_EQ(second.mainInstruction, QStringLiteral("Secondo"));
    EXPECT_TRUE(second.content.isEmpty());
    EXPECT_EQ(second.mainIcon, 3);
    EXPECT_EQ(second.commonButtons, 1);
}

// With a null owner and control, no message dialog is shown. Instead an error report titled
// ErrorReport::kTitle names the routine and a line tag, separated by CRLF pairs.
TEST(ShowMessage, MissingControlShowsTheErrorReportInstead) {
    DialogRecorder dialogs;
    cFunction f;
    f.ShowMessage(nullptr, nullptr, QStringLiteral("Attenzione"), QStringLiteral("Testo"),
                  QString(), 3, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().windowTitle, QString::fromLatin1(ErrorReport::kTitle));
    EXPECT_TRUE(dialogs.shown.first().content.contains(
        QStringLiteral("Routine: cFunction.ShowMessage()\r\n\r\nLine: 1000\r\n")));
}

// The path is placed between the fixed prefix and a closing ";" with no quoting or escaping. This
// holds even for an empty path or one that contains a semicolon.
TEST(GetStringConnection, PathGoesInUnchanged) {
    const QString prefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
    const struct {
        const char* path;
    } cases[] = {{""}, {"/home/ana/BrimloData.mdb"}, {"/dati/con spazi;e punto e virgola.mdb"}};
    cFunction f;
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(f.GetStringConnection(path), prefix + path + QStringLiteral(";")) << c.path;
    }
}

} // namespace
