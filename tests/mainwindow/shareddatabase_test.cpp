// The main window as a shared database is attached and left again: the
// chosen file is checked and the window's rows read off its thread while it
// is held, and the rows it shows afterwards are those of the database each
// table is served by; a close pressed meanwhile is carried out once the
// command has ended. A switch that another workstation's hold or a full
// disk refuses leaves the window on the database it had, with one notice.
#include "mainwindowfixture.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"
#include "support/outsidewrite.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <mutex>
#include <optional>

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

enum class Refusal { Held, FullDisk };

struct RefusedCase {
    const char* name;
    const char* key;
    bool attachedBefore;
    Refusal refusal;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSwitch : public SharedDatabaseWindow,
                      public ::testing::WithParamInterface<RefusedCase> {
protected:
    static long palletsInTheFile() {
        return bMain::cnLocale->Execute(QStringLiteral("SELECT count(*) FROM MG02_BOXES"))
            ->Fields(0)
            .Value()
            .toLongLong();
    }
};

// The refused switch changes nothing: the old connections stay open under
// the window's recordsets, no report of a closed connection follows the
// notice, and the pallets panel takes a new row on the old database.
TEST_P(RefusedSwitch, LeavesTheWindowOnItsDatabaseWithOneNotice) {
    const RefusedCase& c = GetParam();
    if (c.attachedBefore)
        execute(QString::fromLatin1(kAttach));
    else
        window->InizialieRecordset(); // the rows the fixture added
    execute(QStringLiteral("ID_PALLET"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rstBoxes->rowsRead(); }, kPatienceMs));
    const int condiviso = bMain::nDbCondiviso;
    const QString dati = bMain::cnDati->DataSource();
    const QStringList articles = codes(window->rstArticoli, "MG03_CODE");
    const QStringList pallets = codes(window->rstBoxes, "MG02_CODE");
    ASSERT_EQ(pallets, QStringList{QStringLiteral("P_LOCALE")});
    dialogs.shown.clear();
    QString named; // the file the notice names
    {
        std::optional<ExclusiveHold> otherWorkstation;
        std::optional<FaultyDisk> disk;
        if (c.refusal == Refusal::Held) {
            otherWorkstation.emplace(bMain::sDbLocale);
            ASSERT_TRUE(otherWorkstation->holds());
            named = bMain::sDbLocale;
        } else {
            disk.emplace();
            disk->add(bMain::sPathDati, FaultyDisk::Full);
            disk->addPlainFiles(bMain::sPathDati, FaultyDisk::Full);
            named = bMain::sPathDati + QStringLiteral("Layout3D.dll");
        }
        execute(QString::fromLatin1(c.key));
    }

    QStringList said;
    for (const auto& shown : dialogs.shown)
        said << shown.mainInstruction + QStringLiteral(": ") + shown.content;
    ASSERT_EQ(dialogs.shown.size(), 1) << said.join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
    EXPECT_TRUE(dialogs.shown[0].content.contains(named)) << said[0].toStdString();
    EXPECT_EQ(bMain::nDbCondiviso, condiviso);
    EXPECT_EQ(bMain::cnDati->DataSource(), dati);
    EXPECT_EQ(bMain::cnDati->State(), jet::adStateOpen);
    EXPECT_EQ(bMain::cnLocale->State(), jet::adStateOpen);
    EXPECT_EQ(codes(window->rstArticoli, "MG03_CODE"), articles);
    EXPECT_EQ(codes(window->rstBoxes, "MG02_CODE"), pallets);
    EXPECT_EQ(window->PanelInFront(), window->picPallet);

    const long before = palletsInTheFile();
    window->navMagazzino_Aggiungi();
    EXPECT_EQ(palletsInTheFile(), before + 1);
    EXPECT_EQ(window->rstBoxes->RecordCount(), before + 1);
    window->InizialieRecordset();
    EXPECT_EQ(codes(window->rstArticoli, "MG03_CODE"), articles);
    EXPECT_EQ(dialogs.shown.size(), 1) << "the later commands work without a word";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedSwitch,
    ::testing::Values(RefusedCase{"attach_held", kAttach, false, Refusal::Held},
                      RefusedCase{"attach_again_held", kAttach, true, Refusal::Held},
                      RefusedCase{"leave_held", kLeave, true, Refusal::Held},
                      RefusedCase{"leave_when_local_held", kLeave, false, Refusal::Held},
                      RefusedCase{"attach_full_disk", kAttach, false, Refusal::FullDisk},
                      RefusedCase{"leave_full_disk", kLeave, true, Refusal::FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

// Another workstation writing the local file lets reads through: both
// switches are made, and the rows shown are those of each new database.
TEST_F(SharedDatabaseWindow, ASwitchWhileAnotherWorkstationWritesTheFileIsMade) {
    whileWrittenFromOutside(bMain::sDbLocale, [&] {
        for (const char* key : {kAttach, kLeave}) {
            SCOPED_TRACE(key);
            dialogs.shown.clear();
            execute(QString::fromLatin1(key));
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Nuovo database collegato con successo."));
            EXPECT_EQ(codes(window->rstArticoli, "MG03_CODE"),
                      QStringList{key == kAttach ? QStringLiteral("A_CONDIVISO")
                                                 : QStringLiteral("A_LOCALE")});
        }
    });
    EXPECT_EQ(bMain::nDbCondiviso, 0);
}

} // namespace
