// The confirmed deletes of the four bars while the file cannot take them:
// another workstation reads it past the database layer's wait, or its disk
// is full. One box in the planner's words names the file and why; nothing
// is deleted, and the grids go on showing what the file holds. A file held
// for a while is waited for beside the window, never on its thread. A row
// another workstation deleted first leaves the grid, with nothing deleted.
#include "warehousewindow.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/taskdialogwindow.h"
#include "support/exclusivehold.h"
#include "support/patience.h"
#include "support/refusedcommit.h"
#include "support/serverinput.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

struct DeleteCase {
    const char* name;
    void (fMain::*command)();
    RefusedCommit::Cause cause;
    const char* table;
    const char* notDeleted;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteFixture : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // With no shared database attached, every table is in the local file.
        sql("delete * from MG02_BOXES");
        sql("insert into MG02_BOXES (MG02_CODE) values ('P1'), ('P2')");
        sql("delete * from MG03_GOODS");
        sql("insert into MG03_GOODS (MG03_CODE) values ('A1'), ('A2')");
        sql("delete * from PC01_HEAD");
        sql("insert into PC01_HEAD (PC01_NUM, PC01_ANNO) values (1, 2030), (2, 2030)");
        reopen();
        w->rstPdc->setFilter(QString());
        answer = TaskDialog::YesButton;
    }

    // The rows of `table` as another workstation reads them.
    long rowsInTheFile(const char* table) {
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        auto rows = otherWorkstation.Execute(QStringLiteral("select count(*) from ") +
                                             QLatin1String(table));
        return rows->Fields(0).Value().toLongLong();
    }

    DataGrid* gridOf(const char* table) {
        const QString name = QLatin1String(table);
        if (name == QLatin1String("MG01_CONTAINERS"))
            return w->gridCamion;
        if (name == QLatin1String("MG02_BOXES"))
            return w->gridPallet;
        if (name == QLatin1String("MG03_GOODS"))
            return w->gridArticoli;
        return w->gridPdc;
    }

    std::shared_ptr<jet::Recordset> recordsetOf(const char* table) {
        const QString name = QLatin1String(table);
        if (name == QLatin1String("MG01_CONTAINERS"))
            return w->rstContainers;
        if (name == QLatin1String("MG02_BOXES"))
            return w->rstBoxes;
        if (name == QLatin1String("MG03_GOODS"))
            return w->rstArticoli;
        return w->rstPdc;
    }
};

class RefusedDeleteFixture : public DeleteFixture {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

class RefusedDelete : public RefusedDeleteFixture,
                      public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RefusedDelete, DeletesNothingAndSaysSoInOneBox) {
    const DeleteCase& c = GetParam();
    const long before = rowsInTheFile(c.table);
    ASSERT_GE(before, 2);
    ASSERT_EQ(recordsetOf(c.table)->RecordCount(), before);
    const QString file = bMain::cnLocale->DataSource();
    if (c.cause == RefusedCommit::DiskFull)
        refused.fillUp(file);
    else
        refused.arm(file, RefusedCommit::FileInUse);

    (w->*(c.command))();
    refused.clear();

    ASSERT_EQ(shown.size(), 2) << mainTexts().join(" / ").toStdString();
    const TaskDialog::Message& told = shown[1];
    EXPECT_EQ(told.mainInstruction, QStringLiteral("Eliminazione non eseguita."));
    // The planner picked no file: the advice is to wait for the one in use.
    for (const QString& words : QStringList{
             QString::fromUtf8(c.notDeleted), u'"' + file + u'"',
             c.cause == RefusedCommit::FileInUse ? QStringLiteral("è aperto in un altro programma")
                                                 : QStringLiteral("è pieno"),
             c.cause == RefusedCommit::FileInUse ? QStringLiteral("Attendere che abbia finito")
                                                 : QStringLiteral("Liberare spazio")})
        EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
    EXPECT_FALSE(told.content.contains(QStringLiteral("scegliere"))) << told.content.toStdString();
    EXPECT_EQ(rowsInTheFile(c.table), before);
    EXPECT_EQ(recordsetOf(c.table)->RecordCount(), before);
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(
    Bars, RefusedDelete,
    ::testing::Values(
        DeleteCase{"pallets_all_in_use", &fMain::navMagazzino_EliminaTutti,
                   RefusedCommit::FileInUse, "MG02_BOXES", "Nessun pallet è stato eliminato."},
        DeleteCase{"pallet_in_use", &fMain::navMagazzino_Elimina, RefusedCommit::FileInUse,
                   "MG02_BOXES", "Il pallet non è stato eliminato."},
        DeleteCase{"plans_all_in_use", &fMain::navPdc_EliminaTutti, RefusedCommit::FileInUse,
                   "PC01_HEAD", "Nessun piano di carico è stato eliminato."},
        DeleteCase{"pallets_all_on_a_full_disk", &fMain::navMagazzino_EliminaTutti,
                   RefusedCommit::DiskFull, "MG02_BOXES", "Nessun pallet è stato eliminato."},
        DeleteCase{"pallet_on_a_full_disk", &fMain::navMagazzino_Elimina, RefusedCommit::DiskFull,
                   "MG02_BOXES", "Il pallet non è stato eliminato."},
        DeleteCase{"containers_all_on_a_full_disk", &fMain::navContainer_EliminaTutti,
                   RefusedCommit::DiskFull, "MG01_CONTAINERS",
                   "Nessun container è stato eliminato."},
        DeleteCase{"container_on_a_full_disk", &fMain::navContainer_Elimina,
                   RefusedCommit::DiskFull, "MG01_CONTAINERS",
                   "Il container non è stato eliminato."},
        DeleteCase{"articles_all_on_a_full_disk", &fMain::navArticoli_EliminaTutti,
                   RefusedCommit::DiskFull, "MG03_GOODS", "Nessun articolo è stato eliminato."},
        DeleteCase{"article_on_a_full_disk", &fMain::navArticoli_Elimina, RefusedCommit::DiskFull,
                   "MG03_GOODS", "L'articolo non è stato eliminato."},
        DeleteCase{"plans_all_on_a_full_disk", &fMain::navPdc_EliminaTutti, RefusedCommit::DiskFull,
                   "PC01_HEAD", "Nessun piano di carico è stato eliminato."},
        DeleteCase{"plan_on_a_full_disk", &fMain::navPdc_Elimina, RefusedCommit::DiskFull,
                   "PC01_HEAD", "Il piano di carico non è stato eliminato."}),
    [](const auto& info) { return std::string(info.param.name); });

// The planner at the screen: each task dialog is answered as it comes up,
// a question with Yes and a notice with OK, and its main instruction noted.
class Planner {
public:
    Planner() {
        m_look.setInterval(5);
        QObject::connect(&m_look, &QTimer::timeout, [this] { look(); });
        m_look.start();
    }
    QStringList seen;

private:
    void look() {
        auto* box = qobject_cast<TaskDialogWindow*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_answered.contains(box))
            return;
        m_answered.append(box);
        seen << box->mainInstructionLabel()->text();
        QPushButton* button = box->button(TaskDialog::YesButton);
        if (!button)
            button = box->button(TaskDialog::OkButton);
        // From the loop, not from this look: a box the answer brings up is
        // looked for meanwhile.
        QMetaObject::invokeMethod(
            button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
    }
    QTimer m_look;
    QList<QPointer<TaskDialogWindow>> m_answered;
};

struct ScreenCase {
    const char* name;
    void (fMain::*command)();
    const char* table;
    const char* question;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteOnScreen : public RefusedDeleteFixture,
                       public ::testing::WithParamInterface<ScreenCase> {};

// "Elimina tutti" and "Elimina" answered Yes on the real question while
// another workstation holds the file. The question is gone before the
// delete starts, so no second Yes can reach it; the window answers while the
// delete waits for the file, and a close pressed meanwhile waits for the
// delete and its one box, and is then carried out.
TEST_P(DeleteOnScreen, OneYesIsOneDeleteAndACloseMeanwhileWaitsForItsEnd) {
    const ScreenCase& c = GetParam();
    const long before = rowsInTheFile(c.table);
    ScopedTaskDialogAnswerer onScreen(nullptr);
    Planner planner;
    refused.arm(bMain::cnLocale->DataSource(), RefusedCommit::FileInUse);

    bool ended = false;
    bool acted = false;
    bool questionOnScreen = false;
    QString hint;
    // At the first turn of the loop while the delete holds the window.
    std::function<void()> whileDeleting = [&] {
        if (ended || acted)
            return;
        if (w->gridPallet->isEnabled()) {
            QMetaObject::invokeMethod(w, whileDeleting, Qt::QueuedConnection);
            return;
        }
        acted = true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TaskDialogWindow*>(top); box && box->isVisible()) {
                questionOnScreen = true;
                QTest::mouseClick(box->button(TaskDialog::YesButton), Qt::LeftButton);
            }
        ServerInput input(w);
        input.pressCloseBox();
        input.mark();
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.markRead(); }, kPatienceMs));
        hint = w->stBar->pane(0)->text();
    };
    QMetaObject::invokeMethod(w, whileDeleting, Qt::QueuedConnection);

    (w->*(c.command))();
    ended = true;
    refused.clear();

    EXPECT_TRUE(acted) << "the delete held the window";
    EXPECT_FALSE(questionOnScreen);
    EXPECT_EQ(hint,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    EXPECT_EQ(planner.seen, (QStringList{QLatin1String(c.question),
                                         QStringLiteral("Eliminazione non eseguita.")}));
    EXPECT_EQ(rowsInTheFile(c.table), before);
    EXPECT_EQ(recordsetOf(c.table)->RecordCount(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Terminated(); }, kPatienceMs))
        << "then the window closes";
}

// Each case waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Bars, DeleteOnScreen,
                         ::testing::Values(ScreenCase{"pallets", &fMain::navMagazzino_EliminaTutti,
                                                      "MG02_BOXES", "Eliminazione Pallet."},
                                           ScreenCase{"plans", &fMain::navPdc_EliminaTutti,
                                                      "PC01_HEAD", "Eliminazione Piani di Carico."},
                                           ScreenCase{"pallet", &fMain::navMagazzino_Elimina,
                                                      "MG02_BOXES", "Eliminazione Pallet."},
                                           ScreenCase{"article", &fMain::navArticoli_Elimina,
                                                      "MG03_GOODS", "Eliminazione Articoli."}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    void (fMain::*command)();
    const char* table;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteOfAHeldFile : public DeleteFixture, public ::testing::WithParamInterface<RowCase> {};

// "Elimina" answered Yes while another workstation writes the file, which
// it lets go once the delete waits for it: the window's thread never waits
// for the file, the row goes from the file and the grid at the first Yes,
// and nobody is told anything.
TEST_P(DeleteOfAHeldFile, WaitsBesideTheWindowAndDeletesTheRow) {
    const RowCase& c = GetParam();
    const long before = rowsInTheFile(c.table);
    ASSERT_GE(before, 2);
    ExclusiveHold otherWorkstation(bMain::cnLocale->DataSource());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();

    (w->*(c.command))();

    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(rowsInTheFile(c.table), before - 1);
    EXPECT_EQ(recordsetOf(c.table)->RecordCount(), before - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, DeleteOfAHeldFile,
    ::testing::Values(RowCase{"container", &fMain::navContainer_Elimina, "MG01_CONTAINERS"},
                      RowCase{"pallet", &fMain::navMagazzino_Elimina, "MG02_BOXES"},
                      RowCase{"article", &fMain::navArticoli_Elimina, "MG03_GOODS"},
                      RowCase{"plan", &fMain::navPdc_Elimina, "PC01_HEAD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoneCase {
    const char* name;
    void (fMain::*command)();
    const char* table;
    const char* key;
    const char* says;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteOfARowDeletedElsewhere : public DeleteFixture,
                                     public ::testing::WithParamInterface<GoneCase> {};

// The row is read, another workstation deletes it, then "Elimina" and Yes:
// the row leaves the grid, nothing else is deleted, and one notice says it
// was deleted elsewhere already.
TEST_P(DeleteOfARowDeletedElsewhere, TakesItFromTheGridDeletesNothingElseAndSaysSo) {
    const GoneCase& c = GetParam();
    const std::shared_ptr<jet::Recordset> rows = recordsetOf(c.table);
    DataGrid* grid = gridOf(c.table);
    const long before = rowsInTheFile(c.table);
    ASSERT_GE(before, 2);
    ASSERT_EQ(grid->rowCountShown(), before);
    const QVariant gone = rows->Bookmark();
    ASSERT_GE(grid->rowOfBookmark(gone), 0);
    {
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        const QString key = gone.typeId() == QMetaType::QString
                                ? u'\'' + gone.toString() + u'\''
                                : QString::number(gone.toLongLong());
        otherWorkstation.Execute(QStringLiteral("delete from ") + QLatin1String(c.table) +
                                 QStringLiteral(" where ") + QLatin1String(c.key) +
                                 QStringLiteral(" = ") + key);
    }
    ASSERT_EQ(rowsInTheFile(c.table), before - 1);

    (w->*(c.command))();

    ASSERT_EQ(shown.size(), 2) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(shown[1].mainInstruction, QStringLiteral("Nulla da eliminare."));
    EXPECT_TRUE(shown[1].content.contains(QString::fromUtf8(c.says)))
        << shown[1].content.toStdString();
    EXPECT_EQ(rowsInTheFile(c.table), before - 1) << "nothing else is deleted";
    EXPECT_EQ(rows->RecordCount(), before - 1);
    EXPECT_EQ(grid->rowCountShown(), before - 1);
    EXPECT_EQ(grid->rowOfBookmark(gone), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, DeleteOfARowDeletedElsewhere,
    ::testing::Values(GoneCase{"container", &fMain::navContainer_Elimina, "MG01_CONTAINERS",
                               "MG01_ID",
                               "Il container selezionato era già stato eliminato da un'altra "
                               "postazione"},
                      GoneCase{"pallet", &fMain::navMagazzino_Elimina, "MG02_BOXES", "MG02_ID",
                               "Il pallet selezionato era già stato eliminato da un'altra "
                               "postazione"},
                      GoneCase{"article", &fMain::navArticoli_Elimina, "MG03_GOODS", "MG03_CODE",
                               "L'articolo selezionato era già stato eliminato da un'altra "
                               "postazione"},
                      GoneCase{"plan", &fMain::navPdc_Elimina, "PC01_HEAD", "PC01_ID",
                               "Il Piano di Carico selezionato era già stato eliminato da "
                               "un'altra postazione"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
