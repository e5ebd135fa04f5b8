// The main window's import command: the import window opens over the main
// window on the containers, writes through the window's own recordsets (the
// grid shows the imported row at once), saves its batches beside the window
// and its help picture opens the import's help page.
#include "import/fimport.h"
#include "mainwindow/fhelp.h"
#include "mainwindowfixture.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/hookobserver.h"
#include "sourcefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// In the import window the planner chose the file, with its names on the
// first row, ties the four containers' columns to them and imports.
void importContainers(fImport& import) {
    import.cmdSelFileDati_Click();
    import.chkPrimaRigaHead->click();
    const QStringList columns{QStringLiteral("MG01_NAME"), QStringLiteral("MG01_LENGTH"),
                              QStringLiteral("MG01_WIDTH"), QStringLiteral("MG01_HIEGHT")};
    const QStringList sources{QStringLiteral("Nome"), QStringLiteral("Lunghezza"),
                              QStringLiteral("Larghezza"), QStringLiteral("Altezza")};
    for (int row = 1; row < import.GRID->rows(); ++row) {
        const qsizetype at = columns.indexOf(import.GRID->textMatrix(row, 2));
        if (at < 0)
            continue;
        import.GRID->setTextMatrix(row, 4, sources[at]);
        import.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
    }
    import.cmdImporta_Click();
    import.close();
}

class ImportCommand : public MainWindowFixture {
protected:
    void TearDown() override {
        FileDialog::setAnswerer({});
        MainWindowFixture::TearDown();
    }
};

TEST_F(ImportCommand, OpensOverTheWindowAndImportsIntoItsContainers) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString csv = files.filePath(QStringLiteral("container.csv"));
    {
        QFile out(csv);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Nome;Lunghezza;Larghezza;Altezza\r\nCassa mobile 7,82;7820;2480;2670\r\n");
    }
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return csv; });
    const qint32 before = window->rstContainers->RecordCount();

    struct Seen {
        fImport* window = nullptr;
        QWidget* owner = nullptr;
        int tipo = -1;
        QString helpPage;
        QWidget* helpOwner = nullptr;
    } seen;
    QTimer::singleShot(0, [&seen] {
        auto* import = qobject_cast<fImport*>(QApplication::activeModalWidget());
        if (!import)
            return;
        seen.window = import;
        seen.owner = import->parentWidget();
        seen.tipo = import->TipoImport;

        QTimer::singleShot(0, [&seen] {
            if (auto* help = qobject_cast<fHelp*>(QApplication::activeModalWidget())) {
                seen.helpPage = help->currentPage();
                seen.helpOwner = help->parentWidget();
                help->close();
            }
        });
        import->cmdHelp_Click();

        importContainers(*import);
    });
    execute(QStringLiteral("ID_IMPORTDATA"));

    ASSERT_NE(seen.window, nullptr) << "the import window was not shown modally";
    EXPECT_EQ(seen.owner, window);
    EXPECT_EQ(seen.tipo, 0);
    EXPECT_EQ(seen.helpPage, bMain::sPathHelp + QStringLiteral("Import.htm"));
    EXPECT_EQ(seen.helpOwner, seen.window);

    // Written through the window's recordset, which already holds the row.
    EXPECT_EQ(window->rstContainers->RecordCount(), before + 1);
    auto stored = bMain::cnLocale->Execute(QStringLiteral(
        "select MG01_LENGTH, MG01_HIEGHT from MG01_CONTAINERS where MG01_NAME = 'Cassa mobile "
        "7,82'"));
    ASSERT_FALSE(stored->EOF_());
    EXPECT_EQ(stored->Fields(QStringLiteral("MG01_LENGTH")).Value().toInt(), 7820);
    EXPECT_EQ(stored->Fields(QStringLiteral("MG01_HIEGHT")).Value().toInt(), 2670);
}

// What the commits seen off the window's thread found.
std::atomic<bool> g_savedAside = false;
std::atomic<bool> g_countdownRanMeanwhile = false;
QTimer* g_countdown = nullptr;

int seeCommit(void*) {
    if (QThread::currentThread() != qApp->thread()) {
        g_savedAside = true;
        // Stopped before the thread began, started again after it ended.
        if (g_countdown->isActive())
            g_countdownRanMeanwhile = true;
    }
    return 0;
}

// The import's batch is saved on a thread of its own while the window
// answers; the countdown to the road distances waits meanwhile and goes on
// after.
TEST_F(ImportCommand, BatchesAreSavedBesideTheWindowWithTheCountdownHeld) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString csv = files.filePath(QStringLiteral("containers.csv"));
    {
        QFile out(csv);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Nome;Lunghezza;Larghezza;Altezza\r\nCassa A;7820;2480;2670\r\n"
                  "Cassa B;6000;2400;2600\r\n");
    }
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return csv; });
    window->TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
    window->totCountTimer = 1000;
    window->nCountTimer = 0;
    window->TimerFunction->start();
    g_countdown = window->TimerFunction;
    g_savedAside = false;
    g_countdownRanMeanwhile = false;
    static const jet::HookObserver observer{&seeCommit, nullptr, nullptr};
    jet::observeHooks(&observer);
    QTimer::singleShot(0, [] {
        auto* import = qobject_cast<fImport*>(QApplication::activeModalWidget());
        if (!import)
            return;
        importContainers(*import);
    });
    execute(QStringLiteral("ID_IMPORTDATA"));
    jet::observeHooks(nullptr);

    EXPECT_TRUE(g_savedAside) << "the batch was saved off the window's thread";
    EXPECT_FALSE(g_countdownRanMeanwhile);
    EXPECT_TRUE(window->TimerFunction->isActive()) << "the countdown goes on";
    window->TimerFunction->stop();
    auto stored = bMain::cnLocale->Execute(QStringLiteral(
        "select count(*) from MG01_CONTAINERS where MG01_NAME in ('Cassa A', 'Cassa B')"));
    EXPECT_EQ(stored->Fields(0).Value().toInt(), 2);
}

// The databases the main window keeps open cannot be an import's source:
// reading one would hold the file that the import writes.
TEST_F(ImportCommand, TheProgramsOpenDatabasesAreRefusedAsSources) {
    for (const auto& cn : {bMain::cnLocale, bMain::cnTemp}) {
        ASSERT_TRUE(cn);
        SourceConnection source;
        source.driver = QStringLiteral("QSQLITE");
        source.database = cn->DataSource();
        SCOPED_TRACE(source.database.toStdString());
        const AnsweredConnection answer(source);
        dialogs.shown.clear();
        bool opened = true;
        QTimer::singleShot(0, [&opened] {
            auto* import = qobject_cast<fImport*>(QApplication::activeModalWidget());
            if (!import)
                return;
            import->cmdSelDatabase_Click();
            opened = import->isDatabaseOpen();
            import->close();
        });
        execute(QStringLiteral("ID_IMPORTDATA"));
        EXPECT_FALSE(opened);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction,
                  QStringLiteral("Impossibile aprire il database."));
        EXPECT_TRUE(dialogs.shown[0].content.startsWith(
            QStringLiteral("Il file %1 è un database che il programma tiene aperto")
                .arg(source.database)))
            << dialogs.shown[0].content.toStdString();
    }
}

} // namespace
