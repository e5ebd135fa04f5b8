// The file dialogs of the window's commands on every use of a run, driven
// as a planner drives them through the X server, without a window manager:
// a typed full path and Enter choose the file, a typed folder and Enter show
// the folder and a double click on a file in it chooses the file, a path
// that does not exist is named in the program's words and one Escape closes
// the dialog, a name with double quotes is one name, and one click on the
// accept button accepts a typed path with its list of completions open.
#include "filedialogsfixture.h"

#include "import/fimport.h"
#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportpreviewdialog.h"
#include "startup/apptitle.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QToolBar>

namespace {

// A backup, then the backup attached as the shared database ten times by
// its full path: every use takes the path, none leaves its dialog open.
TEST_F(FileDialogs, ATypedFullPathIsChosenOnEveryUse) {
    backUp();
    for (int use = 1; use <= 10; ++use) {
        open(kAttach);
        typeAndEnter(backupFile());
        expectChosen(kAttach, use);
    }
    ASSERT_TRUE(run());
    EXPECT_TRUE(QFileInfo::exists(backupFile()));
    EXPECT_EQ(messagesSaying(QString::fromUtf8(kAttach.done)), 10);
}

// The backup's folder typed and Enter: the dialog shows the folder with no
// list of completions under the name, and a double click on the backup in
// the list attaches it, on every use.
TEST_F(FileDialogs, ADoubleClickAfterATypedFolderChoosesTheFile) {
    backUp();
    const QString name = QFileInfo(backupFile()).fileName();
    for (int use = 1; use <= 3; ++use) {
        open(kAttach);
        typeAndEnter(folder.path());
        auto row = std::make_shared<std::pair<QAbstractItemView*, QPoint>>();
        then([this, name, row] {
            QFileDialog* dialog = fileDialog();
            if (dialog == nullptr)
                return false;
            for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
                auto* files = qobject_cast<QFileSystemModel*>(view->model());
                if (files == nullptr || !view->isVisible() ||
                    files->filePath(view->rootIndex()) != folder.path())
                    continue;
                const QModelIndex file = files->index(folder.filePath(name));
                const QRect rect = view->visualRect(file);
                if (file.isValid() && !rect.isEmpty() && view->viewport()->rect().contains(rect)) {
                    *row = {view, rect.center()};
                    return true;
                }
            }
            return false;
        });
        then([use] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr)
                << "use " << use << ": a list of completions stands under the name";
            return true;
        });
        send([this, row] { input->doubleClick(row->first->viewport(), row->second); });
        expectChosen(kAttach, use);
    }
    ASSERT_TRUE(run());
}

// A dialog opened from the keys and closed with Escape leaves the keys on
// the control that opened it, in an active window: without a window manager
// nothing else gives them back, and the planner could go on only with the
// mouse.
TEST_F(FileDialogs, EscapeGivesTheKeysBackToTheControlThatOpenedTheDialog) {
    QWidget* const exportButton = commandWidget(kExport);
    then([exportButton] {
        exportButton->setFocus(Qt::TabFocusReason);
        return exportButton->hasFocus();
    });
    send([this] { input->type(QStringLiteral(" ")); });
    then([] {
        QFileDialog* dialog = fileDialog();
        return dialog != nullptr && dialog->windowTitle() == QLatin1String(kExport.dialogTitle) &&
               dialog->isActiveWindow();
    });
    send([this] { input->press(Qt::Key_Escape); });
    then([] { return QApplication::activeModalWidget() == nullptr; });
    ASSERT_TRUE(run());

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->isActiveWindow() && exportButton->hasFocus(); }, kPatienceMs))
        << "the keys are on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
}

// The import window opened from the ribbon, "Seleziona file di dati" pressed
// from the keys and a data file chosen by its typed path: once the file's
// columns are read the keys are back on the button, in the active import
// window, as after the other file dialogs.
TEST_F(FileDialogs, AChosenDataFileGivesTheKeysBackToTheImportWindowsButton) {
    const QString data = folder.filePath(QStringLiteral("container.csv"));
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Nome;Lunghezza\nCassa;1200\n");
    }
    auto import = std::make_shared<QPointer<fImport>>();
    auto keysOn = std::make_shared<QString>();
    send([this] {
        QWidget* widget = commandWidget(kImport);
        ASSERT_NE(widget, nullptr);
        input->click(widget);
    });
    then([import] {
        *import = qobject_cast<fImport*>(QApplication::activeModalWidget());
        return *import && (*import)->isActiveWindow();
    });
    then([import] {
        (*import)->cmdSelFileDati->setFocus(Qt::TabFocusReason);
        return (*import)->cmdSelFileDati->hasFocus();
    });
    send([this] { input->type(QStringLiteral(" ")); });
    then([] {
        QFileDialog* dialog = fileDialog();
        return dialog != nullptr && dialog->windowTitle() == QLatin1String(kImport.dialogTitle) &&
               dialog->isActiveWindow() && nameField(dialog)->hasFocus();
    });
    typeAndEnter(data);
    then([import, data] {
        return *import && QApplication::activeModalWidget() == *import &&
               (*import)->txtConnString->text() == data;
    });
    // The keys, waited for inside the import window's loop, which only the
    // window's closing ends: in vain, the wait gives up and says where they
    // are.
    auto back = std::make_shared<bool>(false);
    auto patience = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    then([import, back, patience] {
        *back = (*import)->isActiveWindow() && (*import)->cmdSelFileDati->hasFocus();
        if (!*back && patience->isForever())
            *patience = QDeadlineTimer(kPatienceMs);
        return *back || patience->hasExpired();
    });
    then([import, keysOn] {
        QWidget* focus = QApplication::focusWidget();
        *keysOn = focus ? QString::fromLatin1(focus->metaObject()->className()) + u' ' +
                              focus->objectName()
                        : QStringLiteral("nothing");
        (*import)->close();
        return true;
    });
    ASSERT_TRUE(run());
    EXPECT_TRUE(*back) << "the keys are on " << keysOn->toStdString();
}

struct MissingCase {
    const char* name;
    Command command;
    const char* typed; // below the test's folder
    const char* mainInstruction;
    const char* content; // %1: the test's folder
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingPaths : public FileDialogs, public ::testing::WithParamInterface<MissingCase> {};

// A path that does not exist, typed and Enter: the dialog stays open and a
// message names what is missing, in the words of a backup into a missing
// folder; one Escape then closes the dialog and the command does nothing.
// Each case twice, the second time on a later use of the run.
TEST_P(MissingPaths, AreNamedAndOneEscapeCloses) {
    const MissingCase& c = GetParam();
    const QString typed = folder.filePath(QString::fromLatin1(c.typed));
    for (int use = 1; use <= 2; ++use) {
        open(c.command);
        typeAndEnter(typed);
        then([use, typed] {
            QWidget* front = QApplication::activeModalWidget();
            QFileDialog* dialog = fileDialog();
            EXPECT_NE(dialog, nullptr) << "use " << use << ": in front of the window after Enter: "
                                       << (front ? front->windowTitle().toStdString() : "nothing");
            if (dialog != nullptr) {
                EXPECT_EQ(nameField(dialog)->text(), typed) << "use " << use;
            }
            return true;
        });
        send([this] { input->press(Qt::Key_Escape); });
        expectNoneOpen("one Escape, use " + std::to_string(use), std::make_shared<bool>(false));
    }
    ASSERT_TRUE(run());
    ASSERT_EQ(dialogs.shown.size(), 2);
    for (const TaskDialog::Message& message : dialogs.shown) {
        EXPECT_EQ(message.windowTitle, QLatin1String(c.command.dialogTitle));
        EXPECT_EQ(message.mainInstruction, QLatin1String(c.mainInstruction));
        EXPECT_EQ(message.content, QString::fromUtf8(c.content).arg(folder.path()));
    }
    EXPECT_FALSE(QFileInfo::exists(typed));
}

const MissingCase kMissingCases[] = {
    {"attach_missing_folder", kAttach, "manca/condiviso.bkopt", "Cartella non trovata",
     "La cartella \"%1/manca\" non esiste. Scegliere una cartella esistente."},
    {"restore_missing_file", kRestore, "manca.bkopt", "File non trovato",
     "Il file \"%1/manca.bkopt\" non esiste o non è raggiungibile."},
    {"backup_missing_folder", kBackup, "manca/copia.bkopt", "Cartella non trovata",
     "La cartella \"%1/manca\" non esiste. Scegliere una cartella esistente."},
    {"export_missing_folder", kExport, "manca/container.htm", "Cartella non trovata",
     "La cartella \"%1/manca\" non esiste. Scegliere una cartella esistente."},
};

INSTANTIATE_TEST_SUITE_P(FileDialogs, MissingPaths, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuotedCase {
    const char* name;
    const char* folderMade; // below the test's folder, or null
    // Each typed and Enter: the first below the test's folder, the next
    // ones in the folder the dialog then shows.
    QStringList typed;
    const char* written; // below the test's folder
};

void PrintTo(const QuotedCase& c, std::ostream* os) {
    *os << c.name;
}

class QuotedNames : public FileDialogs, public ::testing::WithParamInterface<QuotedCase> {};

// A backup under a name with double quotes, the same backup again, then a
// restore of it, each through its dialog: the backup is written under the
// name as typed, in the folder typed; the second one asks before replacing
// that file, and the restore reads it.
TEST_P(QuotedNames, AreOneNameToWriteAndToRead) {
    const QuotedCase& c = GetParam();
    if (c.folderMade != nullptr) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromUtf8(c.folderMade)));
    }
    const QString written = folder.filePath(QString::fromUtf8(c.written));
    const auto typeAll = [this, &c] {
        typeAndEnter(folder.filePath(c.typed.first()));
        for (qsizetype i = 1; i < c.typed.size(); ++i)
            typeAndEnter(c.typed[i]);
    };
    open(kBackup);
    typeAll();
    expectChosen(kBackup, 1);

    answerReplaceWith(TaskDialog::YesButton);
    open(kBackup);
    typeAll();
    expectChosen(kBackup, 2);

    open(kRestore);
    typeAndEnter(written);
    expectChosen(kRestore, 1);
    ASSERT_TRUE(run());

    EXPECT_EQ(filesInFolder(), QStringList{QString::fromUtf8(c.written)});
    const QList<TaskDialog::Message> asked = replaceQuestions();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].content,
              QStringLiteral("Il file \"%1\" esiste già. Vuoi sostituirlo?").arg(written));
}

const QuotedCase kQuotedCases[] = {
    {"quotes_in_the_name",
     nullptr,
     {QStringLiteral("Backup \"serale\".bkopt")},
     "Backup \"serale\".bkopt"},
    {"the_whole_name_in_quotes", nullptr, {QStringLiteral("\"serale.bkopt\"")}, "\"serale.bkopt\""},
    {"two_names_in_quotes",
     nullptr,
     {QStringLiteral("\"lunedi.bkopt\" \"martedi.bkopt\"")},
     "\"lunedi.bkopt\" \"martedi.bkopt\""},
    {"a_folder_with_quotes_then_a_name",
     "Backup \"serali\"",
     {QStringLiteral("Backup \"serali\""), QStringLiteral("giorno.bkopt")},
     "Backup \"serali\"/giorno.bkopt"},
};

INSTANTIATE_TEST_SUITE_P(FileDialogs, QuotedNames, ::testing::ValuesIn(kQuotedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup onto a file that is there: the program asks in its own message,
// titled as the dialog and carrying the program's title, with "No" for
// Enter. "Sì" replaces the file; "No" leaves it as it was and the dialog
// open with the name as typed, which one Escape then closes.
TEST_F(FileDialogs, SavingOverAFileAsksInTheProgramsOwnMessage) {
    const QString there = folder.filePath(QStringLiteral("serale.bkopt"));
    const auto writeThere = [&] {
        QFile file(there);
        return file.open(QIODevice::WriteOnly) && file.write("prima") == 5;
    };
    const auto contentThere = [&] {
        QFile file(there);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(writeThere());
    answerReplaceWith(TaskDialog::NoButton);
    open(kBackup);
    typeAndEnter(there);
    then([there] {
        QFileDialog* dialog = fileDialog();
        EXPECT_NE(dialog, nullptr) << "\"No\" closed the dialog";
        if (dialog != nullptr) {
            EXPECT_EQ(nameField(dialog)->text(), there);
        }
        return true;
    });
    send([this] { input->press(Qt::Key_Escape); });
    expectNoneOpen("one Escape after \"No\"", std::make_shared<bool>(false));
    ASSERT_TRUE(run());
    EXPECT_EQ(contentThere(), QByteArray("prima"));

    answerReplaceWith(TaskDialog::YesButton);
    open(kBackup);
    typeAndEnter(there);
    expectChosen(kBackup, 1);
    ASSERT_TRUE(run());
    EXPECT_TRUE(contentThere().startsWith("SQLite format 3")) << "the backup did not replace it";

    const QList<TaskDialog::Message> asked = replaceQuestions();
    ASSERT_EQ(asked.size(), 2);
    for (const TaskDialog::Message& question : asked) {
        EXPECT_EQ(question.windowTitle, QLatin1String(kBackup.dialogTitle));
        EXPECT_EQ(question.content,
                  QStringLiteral("Il file \"%1\" esiste già. Vuoi sostituirlo?").arg(there));
        EXPECT_EQ(question.footer, AppTitle::title());
        EXPECT_EQ(question.mainIcon, TaskDialog::WarningIcon);
        EXPECT_EQ(question.commonButtons, TaskDialog::YesButton | TaskDialog::NoButton);
        EXPECT_EQ(question.defaultButton, TaskDialog::NoButton);
    }
}

struct OneClickCase {
    const char* name;
    const char* backedUp; // the backup made first, by Enter
    Command command;
    const char* typed; // the path then typed, below the test's folder
};

void PrintTo(const OneClickCase& c, std::ostream* os) {
    *os << c.name;
}

class OneClick : public FileDialogs, public ::testing::WithParamInterface<OneClickCase> {};

// A backup, then a full path typed into a dialog whose list of completions
// opens under it: one click on the accept button chooses the path, and the
// command goes on to its closing message.
TEST_P(OneClick, OnTheAcceptButtonChoosesTheTypedPath) {
    const OneClickCase& c = GetParam();
    const QString typed = folder.filePath(QString::fromUtf8(c.typed));
    open(kBackup);
    typeAndEnter(folder.filePath(QString::fromUtf8(c.backedUp)));
    expectChosen(kBackup, 1);
    open(c.command);
    typeAndClickAccept(typed);
    expectChosen(c.command, 1);
    ASSERT_TRUE(run());
    EXPECT_TRUE(QFileInfo::exists(typed));
}

const OneClickCase kOneClickCases[] = {
    {"restore", "condiviso.bkopt", kRestore, "condiviso.bkopt"},
    {"restore_a_name_with_quotes", "Backup \"serale\".bkopt", kRestore, "Backup \"serale\".bkopt"},
    {"attach", "condiviso.bkopt", kAttach, "condiviso.bkopt"},
    {"backup_under_the_start_of_an_earlier_name", "condiviso.bkopt", kBackup, "condiviso"},
};

INSTANTIATE_TEST_SUITE_P(FileDialogs, OneClick, ::testing::ValuesIn(kOneClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Stampa lista carico" after an optimisation, "Stampa..." in its preview,
// and a print to a file in a folder that does not exist: the print dialog
// stays open with the path as typed, and a message under the program's
// title names the missing folder as the file dialogs name one.
TEST_F(FileDialogs, APrintToFileInAMissingFolderIsNamedAndThePrintDialogStaysOpen) {
    EngineLibrary engine{QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad")};
    OptimisationRunEngine::services().engine = &engine;
    const auto noEngine = qScopeGuard([] { OptimisationRunEngine::services() = {}; });
    offerARun();
    execute(QStringLiteral("ID_OPTIM_CONT"));
    ASSERT_EQ(window->PanelInFront(), window->picOptim);
    dialogs.shown.clear(); // the end of the optimisation
    const QString typed = folder.filePath(QStringLiteral("manca/lista.pdf"));
    const auto preview = [] {
        return qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
    };
    const auto printDialog = [] {
        return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    };

    send([this] { input->click(window->btnOptimStampa); });
    then([preview] { return preview() != nullptr && preview()->isActiveWindow(); });
    send([this, preview] {
        QToolBar* bar = preview()->preview()->toolBar();
        for (QAction* action : bar->actions())
            if (action->text() == QLatin1String("Stampa..."))
                input->click(bar->widgetForAction(action));
    });
    // "Stampa su file", and the keys in its name field, whose path they
    // replace.
    then([printDialog] {
        QPrintDialog* dialog = printDialog();
        if (dialog == nullptr || !dialog->isActiveWindow())
            return false;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printers->setCurrentIndex(
            printers->findText(QStringLiteral("Stampa su file"), Qt::MatchStartsWith));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        name->setFocus(Qt::TabFocusReason);
        return name->isEnabled() && name->hasFocus();
    });
    typeAndEnter(typed);
    auto front = std::make_shared<QString>();
    then([this, front, printDialog] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *front = QStringLiteral("Qt's box: ") + box->text();
            box->close();
            return true;
        }
        if (dialogs.shown.isEmpty())
            return false;
        if (QPrintDialog* dialog = printDialog())
            *front = dialog->windowTitle() + u'|' +
                     dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        return true;
    });
    // The dialogs closed, whatever stood in front.
    then([printDialog] {
        if (QPrintDialog* dialog = printDialog())
            dialog->reject();
        return true;
    });
    then([preview] {
        if (preview() == nullptr)
            return false;
        preview()->reject();
        return true;
    });
    ASSERT_TRUE(run());

    EXPECT_EQ(*front, QStringLiteral("Stampa|") + typed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& told = dialogs.shown[0];
    EXPECT_EQ(told.windowTitle, QStringLiteral("Stampa"));
    EXPECT_EQ(told.mainInstruction, QStringLiteral("Cartella non trovata"));
    EXPECT_EQ(told.content, QStringLiteral("La cartella \"%1\" non esiste. Scegliere una cartella "
                                           "esistente.")
                                .arg(folder.filePath(QStringLiteral("manca"))));
    EXPECT_EQ(told.footer, AppTitle::title());
    EXPECT_FALSE(QFileInfo::exists(typed));
}

} // namespace
