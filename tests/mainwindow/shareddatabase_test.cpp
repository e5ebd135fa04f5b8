// The main window as a shared database is attached and left again: the
// chosen file is checked and the window's rows read off its thread while it
// is held, and the rows it shows afterwards are those of the database each
// table is served by; a close pressed meanwhile is carried out once the
// command has ended.
#include "mainwindowfixture.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "services/filesteps.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <mutex>

namespace {

const char* const kAttach = "ID_IMPOSTAPERCORSODATABASE";
const char* const kLeave = "ID_COLLEGATIALDATABASELOCALE";

// The file steps a command passed, those on the window's thread marked.
class StepThreads {
public:
    StepThreads() {
        FileSteps::setProbe([this](const QString& step) {
            const bool windowsThread =
                QThread::currentThread() == QCoreApplication::instance()->thread();
            const std::lock_guard hold(m_lock);
            m_steps << step + (windowsThread ? QStringLiteral(" (window)") : QString());
        });
    }
    ~StepThreads() { FileSteps::setProbe({}); }
    QStringList steps() {
        const std::lock_guard hold(m_lock);
        return m_steps;
    }

private:
    std::mutex m_lock;
    QStringList m_steps;
};

class SharedDatabaseWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The pallets are served by the local database, the articles by the
        // default one (the choice when none is stored): the shared file
        // holds other rows of both.
        ASSERT_EQ(bMain::nDatabasePallet, 1);
        ASSERT_NE(bMain::nDatabaseArticoli, 1);
        bMain::cnLocale->Execute(
            QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P_LOCALE')"));
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO MG03_GOODS (MG03_CODE) VALUES ('A_LOCALE')"));
        shared = path("documents/condiviso.bkopt");
        ASSERT_TRUE(QFile::copy(bMain::sDbLocale, shared));
        jet::Connection other(cFunction().GetStringConnection(shared));
        other.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_CODE = 'P_CONDIVISO'"));
        other.Execute(QStringLiteral("UPDATE MG03_GOODS SET MG03_CODE = 'A_CONDIVISO'"));
        other.Close();
        FileDialog::setAnswerer([this](const FileDialog::Request&) { return shared; });
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        MainWindowFixture::TearDown();
    }

    // The codes of the rows a recordset of the window holds, in its order.
    static QStringList codes(const std::shared_ptr<jet::Recordset>& rows, const char* field) {
        QStringList out;
        const int column = rows->Fields().indexOf(QString::fromLatin1(field));
        for (long row = 0; row < rows->RecordCount(); ++row)
            out << rows->valueAt(row, column).toString();
        return out;
    }

    QString shared;
};

TEST_F(SharedDatabaseWindow, TheRowsShownAfterAttachAndLeaveAreTheFilesReadBesideTheWindow) {
    const struct {
        const char* key;
        QStringList beside; // the file steps off the window's thread
        int condiviso;
        QStringList articles; // of the default database
        QStringList pallets;  // of the local database
    } commands[] = {
        {kAttach,
         {QStringLiteral("check chosen file"), QStringLiteral("read window rows")},
         1,
         {QStringLiteral("A_CONDIVISO")},
         {QStringLiteral("P_LOCALE")}},
        {kLeave,
         {QStringLiteral("read window rows")},
         0,
         {QStringLiteral("A_LOCALE")},
         {QStringLiteral("P_LOCALE")}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.key);
        execute(QStringLiteral("ID_ARTICOLI"));
        dialogs.shown.clear();
        StepThreads steps;
        execute(QString::fromLatin1(c.key));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction,
                  QStringLiteral("Nuovo database collegato con successo."));
        EXPECT_EQ(steps.steps().filter(QStringLiteral("(window)")).size() + c.beside.size(),
                  steps.steps().size());
        for (const QString& step : c.beside)
            EXPECT_TRUE(steps.steps().contains(step)) << steps.steps().join(u',').toStdString();
        EXPECT_EQ(bMain::nDbCondiviso, c.condiviso);
        EXPECT_EQ(codes(window->rstArticoli, "MG03_CODE"), c.articles);
        EXPECT_EQ(codes(window->rstBoxes, "MG02_CODE"), c.pallets);
        EXPECT_EQ(window->gridArticoli->rowCountShown(), 1);
        EXPECT_EQ(window->PanelInFront(), window->picCamion);
        EXPECT_FALSE(window->rstClienti->rowsRead()) << "customers are read on first use, as ever";
    }
}

struct CloseCase {
    const char* name;
    const char* key;
    bool attachedBefore;
    int condiviso; // afterwards
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseDuringTheSwitch : public SharedDatabaseWindow,
                             public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringTheSwitch, IsCarriedOutWhenTheCommandEnds) {
    const CloseCase& c = GetParam();
    if (c.attachedBefore)
        execute(QString::fromLatin1(kAttach));
    dialogs.shown.clear();
    bool closeSent = false;
    QString hint;
    // The close box, pressed as the command first lets the message loop run.
    QMetaObject::invokeMethod(
        window,
        [&] {
            closeSent = true;
            window->close();
            hint = window->stBar->pane(0)->text();
        },
        Qt::QueuedConnection);

    execute(QString::fromLatin1(c.key));

    ASSERT_TRUE(closeSent) << "the command never let the message loop run";
    EXPECT_FALSE(window->Terminated()) << "the close waits for the command";
    EXPECT_EQ(hint,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Nuovo database collegato con successo."));
    EXPECT_EQ(bMain::nDbCondiviso, c.condiviso);

    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Terminated()) << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(Commands, CloseDuringTheSwitch,
                         ::testing::Values(CloseCase{"attach", kAttach, false, 1},
                                           CloseCase{"leave", kLeave, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
