// The viewer reading the 3D database: scene items and load list of the shown
// container, the container panel, the info line and the enabled commands.
#include "viewer3d/f3d.h"

#include "../services/fakehost.h"
#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "viewer3d/loadlist.h"
#include "viewerfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

using ViewerFixture::Container;
using ViewerFixture::Load;

class ViewerLoadTest : public ViewerFixture::Fixture {
protected:
    // Each call builds a fresh viewer and destroys the previous one. The mode is set before
    // RefreshContainer3D reads the database, so the texts that the mode chooses come from that
    // read.
    f3D& open(qint32 mode = 0) {
        viewer = std::make_unique<f3D>();
        viewer->TipoVisualizzazione = mode;
        viewer->Draw3D1()->setBackColor(8421504);
        viewer->RefreshContainer3D();
        return *viewer;
    }

    // Gives the order number stored in each list entry, in row order.
    QStringList listOrders() const {
        QStringList orders;
        for (int i = 0; i < viewer->lst3Dpallet->count(); ++i)
            orders << QString::number(LoadList::read(*viewer->lst3Dpallet->item(i)).order);
        return orders;
    }

    // Closed before the service objects go: closing saves the settings.
    void TearDown() override {
        viewer.reset();
        Fixture::TearDown();
    }

    std::unique_ptr<f3D> viewer;
};

// Loads stored with orders 7, 3 and 5 become scene items 1, 2 and 3, holding O3, O5 and O7. Their
// stored orders are replaced by their place in the sequence.
TEST_F(ViewerLoadTest, LoadsAreNumberedInLoadingOrderAndTheFirstIsCurrent) {
    jet::Connection cn = db3D();
    add(cn, Container{});
    for (int order : {7, 3, 5}) {
        Load l;
        l.order = order;
        l.code = QStringLiteral("O") + QString::number(order);
        add(cn, l);
    }
    f3D& v = open();
    cItems* items = v.Draw3D1()->Items();
    ASSERT_EQ(items->Count(), 3);
    const char* codes[] = {"O3", "O5", "O7"};
    // Scene items count from 1 and list rows from 0, so item i pairs with row i-1.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(items->Item(i)->Order, i);
        EXPECT_EQ(items->Item(i)->Code, QLatin1String(codes[i - 1]));
        EXPECT_EQ(LoadList::read(*v.lst3Dpallet->item(i - 1)).tag, items->Item(i)->key);
    }
    EXPECT_EQ(listOrders(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(v.lblTotPallet->text(), QStringLiteral("1 di 3"));
    EXPECT_EQ(v.lst3Dpallet->currentRow(), 0);
    EXPECT_EQ(v.Draw3D1()->DrawFinoA(), 1.0f);
    EXPECT_EQ(v.PosCurr, 1);
    EXPECT_EQ(v.ContCurr, 1);
    EXPECT_EQ(v.lblTotContainers->text(), QStringLiteral("1 di 1"));
    // The recordset stands on the first load read: stored order 3, the lowest of the three.
    EXPECT_EQ(v.rst3Dpallet->Fields(QStringLiteral("MG04_ORDER")).Value().toInt(), 3);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewerLoadTest, LoadBecomesSceneItemAndEntryInViewerAxes) {
    jet::Connection cn = db3D();
    add(cn, Container{});
    Load l;
    l.x = 0;
    l.y = 1300;
    l.z = 2400;
    l.length = 1200;
    l.width = 800;
    l.height = 1000;
    l.colour = 0x0080FF; // red 255, green 128, blue 0
    l.code = QStringLiteral("<b>A&B</b>");
    l.destin = QStringLiteral("  MI<1>  ");
    l.stepX = 4;
    l.stepY = 9;
    add(cn, l);
    f3D& v = open();
    const auto item = v.Draw3D1()->Items()->Item(1);
    ASSERT_TRUE(item);
    // In the scene the stored y and z swap, and so do length and width. A load at y 1300 and z
    // 2400 is shown at Y 2400 and Z 1300, and length 1200 with width 800 becomes L 800 and W 1200.
    EXPECT_EQ(item->X, 0);
    EXPECT_EQ(item->Y, 2400);
    EXPECT_EQ(item->Z, 1300);
    EXPECT_EQ(item->L, 800);
    EXPECT_EQ(item->W, 1200);
    EXPECT_EQ(item->H, 1000);
    EXPECT_EQ(item->R, 255);
    EXPECT_EQ(item->G, 128);
    EXPECT_EQ(item->B, 0);
    EXPECT_EQ(item->StepX, 4);
    EXPECT_EQ(item->StepY, 9);
    EXPECT_EQ(item->TipoSolid, 2);
    EXPECT_EQ(item->key, QString::number(item->Id) + u'K');
    const LoadList::Entry e = LoadList::read(*v.lst3Dpallet->item(0));
    // The code keeps its markup as literal text.
    EXPECT_EQ(e.code, QStringLiteral("<b>A&B</b>"));
    // The sizes read from the scene's L, W and H, not from the stored length and width.
    EXPECT_EQ(e.sizes, QStringLiteral("Ln. 800 Lr. 1200 Al. 1000"));
    EXPECT_EQ(e.position, QStringLiteral("X: 0 Y: 2400 Z: 1300"));
    // The destination is trimmed of its spaces, and its angle brackets are kept.
    EXPECT_EQ(e.destination, QStringLiteral("Dest: MI<1>"));
    // Written as #RRGGBB: red FF, green 80, blue 00.
    EXPECT_EQ(e.colour, QStringLiteral("#FF8000"));
}

// The scene shows pallets whose ids lie beyond 32 bits, each as itself: the
// loads of one pallet share one label, those of two pallets do not, however
// their ids would read cut to 32 bits (3000000000 cut is -1294967296).
TEST_F(ViewerLoadTest, PalletsOfIdsBeyond32BitsAreShownEachAsItself) {
    jet::Connection cn = db3D();
    add(cn, Container{});
    const qint64 pallets[] = {3000000000LL, -1294967296LL, 3000000000LL, 7};
    int order = 0;
    for (const qint64 pallet : pallets) {
        Load l;
        l.order = ++order;
        l.boxId = pallet;
        add(cn, l);
    }
    f3D& v = open();
    cItems* items = v.Draw3D1()->Items();
    ASSERT_EQ(items->Count(), 4);
    // Loads 1 and 3 share pallet 3000000000. Load 2 carries the value that this id reads as when
    // cut to 32 bits, so a cut id would merge it with them.
    EXPECT_EQ(items->Item(1)->IdBox, items->Item(3)->IdBox);
    EXPECT_NE(items->Item(1)->IdBox, items->Item(2)->IdBox);
    EXPECT_NE(items->Item(1)->IdBox, items->Item(4)->IdBox);
    EXPECT_NE(items->Item(2)->IdBox, items->Item(4)->IdBox);
    // Sharing a pallet does not merge list entries: each load keeps its own row.
    EXPECT_EQ(v.lst3Dpallet->count(), 4);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewerLoadTest, LoadingSidesDriveTheViewAndThePanel) {
    // The null case reads like lato 0 with inizio 0: the width side, loaded from left to right.
    const struct {
        const char* name;
        QVariant lato, inizio;
        bool fromWidth, rightToLeft;
        const char* side;
        const char* direction;
    } cases[] = {
        {"width side, from the right", 0, 1, true, true, "Larghezza", "da Destra a Sinistra"},
        {"length side, from the left", 1, 0, false, false, "Lunghezza", "da Sinistra a Destra"},
        {"no values", QVariant(), QVariant(), true, false, "Larghezza", "da Sinistra a Destra"},
    };
    // Each case replaces the container row in a scope of its own, so that connection is gone
    // before the viewer reads the database.
    for (const auto& c : cases) {
        {
            jet::Connection cn = db3D();
            cn.Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
            Container k;
            k.lato = c.lato;
            k.inizio = c.inizio;
            add(cn, k);
        }
        f3D& v = open();
        EXPECT_EQ(v.Draw3D1()->LoadFromWidth(), c.fromWidth) << c.name;
        EXPECT_EQ(v.Draw3D1()->LoadRightToLeft(), c.rightToLeft) << c.name;
        EXPECT_EQ(v.lblContLatoCarico->text(), QLatin1String(c.side)) << c.name;
        EXPECT_EQ(v.lblContDirezCarico->text(), QLatin1String(c.direction)) << c.name;
    }
}

TEST_F(ViewerLoadTest, ContainerPanelFiguresFollowTheItalianLocale) {
    const struct {
        const char* name;
        QVariant percuso, costo;
        int bar;
        const char* used;
        const char* free;
        const char* cost;
        const char* value;
    } cases[] = {
        {"values", 62.5, 1500, 625, "62,5%", "37,5%", "1.500,00", "937,50"},
        {"no values", QVariant(), QVariant(), 0, "0,0%", "100,0%", "0,00", "0,00"},
        {"over full", 120.0, -10, 1000, "120,0%", "-20,0%", "-10,00", "-12,00"},
    };
    // 62.5% used gives a bar of 625 and 37.5% free; the value is 1500 × 0.625 = 937.50. At 120%
    // the bar shows 1000, free is 100 − 120 = −20, and the value is −10 × 1.2 = −12. The Italian
    // locale writes a decimal comma and a dot for thousands.
    for (const auto& c : cases) {
        {
            jet::Connection cn = db3D();
            cn.Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
            Container k;
            k.percuso = c.percuso;
            k.costo = c.costo;
            k.name = QStringLiteral("  40' HC  ");
            k.num = 3;
            add(cn, k);
        }
        f3D& v = open();
        EXPECT_EQ(v.prgContCarico->value(), c.bar) << c.name;
        EXPECT_EQ(v.lblSpazioUtilizzato->text(), QLatin1String(c.used)) << c.name;
        EXPECT_EQ(v.lblSpazioLibero->text(), QLatin1String(c.free)) << c.name;
        EXPECT_EQ(v.lblCostoCamion->text(), QLatin1String(c.cost)) << c.name;
        EXPECT_EQ(v.lblValUtilizzato->text(), QLatin1String(c.value)) << c.name;
        // The container's name is trimmed of its spaces.
        EXPECT_EQ(v.lblContNome->text(), QStringLiteral("40' HC"));
        EXPECT_EQ(v.lblContNum->text(), QStringLiteral("3"));
        EXPECT_EQ(v.lblContDimens->text(), QStringLiteral("Ln.12032 Lr.2352 Al.2393"));
        EXPECT_EQ(v.grp3Dcontainer->title(), QStringLiteral("Container 1 di 1"));
    }
}

TEST_F(ViewerLoadTest, CaptionAndInfoLineFollowTheMode) {
    {
        jet::Connection cn = db3D();
        Container k;
        k.counter = QStringLiteral("12");
        k.date = QDate(2024, 3, 5);
        add(cn, k);
    }
    const struct {
        qint32 mode;
        const char* caption;
        const char* info;
    } cases[] = {
        {0, "Anteprima 3D dell'ottimizzazione", "Ottimizzazione corrente"},
        {1, "Visualizzazione 3D del Piano di Carico", "Piano di Carico n.12 del 05/03/2024"},
        {5, "Visualizzazione 3D del Piano di Carico", "Informazioni..."},
    };
    // All three modes reopen the same database. Mode 5, like mode 1, gets the load plan's caption,
    // but only a fixed info text. Mode 1 writes the counter and the date as dd/MM/yyyy.
    for (const auto& c : cases) {
        f3D& v = open(c.mode);
        EXPECT_EQ(v.windowTitle(), QLatin1String(c.caption)) << c.mode;
        EXPECT_EQ(v.lblInfo->text(), QLatin1String(c.info)) << c.mode;
        // The info frame is 10 pixels wider and taller than its label, whatever that label holds.
        EXPECT_EQ(v.picInfo->width(), v.lblInfo->width() + 10) << c.mode;
        EXPECT_EQ(v.picInfo->height(), v.lblInfo->height() + 10) << c.mode;
    }
}

// Refreshing after a mode change sets the caption and the info line again from the new mode.
TEST_F(ViewerLoadTest, ModeChangedOnALoadedViewerStillSetsTheTexts) {
    f3D& v = open(1);
    v.TipoVisualizzazione = 0;
    v.RefreshContainer3D();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Anteprima 3D dell'ottimizzazione"));
    EXPECT_EQ(v.lblInfo->text(), QStringLiteral("Ottimizzazione corrente"));
}

TEST_F(ViewerLoadTest, EmptyDatabaseIsQuietAndDisablesEveryCommand) {
    f3D& v = open();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(v.grp3Dcontainer->title(), QStringLiteral("Container 0 di 0"));
    EXPECT_EQ(v.lblTotContainers->text(), QStringLiteral("0 di 0"));
    for (QToolButton* b : {v.cmd3dContInizio, v.cmd3dContIndietro, v.cmd3dContAvanti,
                           v.cmd3dContFine, v.cmd3dBoxInizio, v.cmd3dBoxIndietro, v.cmd3dBoxAvanti,
                           v.cmd3dBoxFine, v.cmdStepViewNext, v.cmdStampa})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The handlers are called directly, past their disabled buttons, to show that they too do
    // nothing on an empty database.
    v.cmd3dContAvanti_Click();
    v.cmdStepViewNext_Click();
    EXPECT_TRUE(shown.isEmpty());
}

// The 3D database gone when the viewer reads it: one message naming the
// file, and a viewer with nothing to show and every command disabled.
TEST_F(ViewerLoadTest, AMissing3DDatabaseIsToldByNameWhenTheViewerReadsIt) {
    // The database file is removed before the viewer reads it.
    ASSERT_TRUE(QFile::remove(bMain::sDb3D));
    f3D& v = open();
    ASSERT_EQ(shown.size(), 1);
    // The message names the file with the platform's separators.
    EXPECT_TRUE(shown[0].content.contains(QDir::toNativeSeparators(bMain::sDb3D)))
        << shown[0].content.toStdString();
    EXPECT_TRUE(shown[0].content.contains(QStringLiteral("non esiste")));
    EXPECT_EQ(v.grp3Dcontainer->title(), QStringLiteral("Container 0 di 0"));
    for (QToolButton* b : {v.cmd3dContInizio, v.cmd3dBoxInizio, v.cmdStepViewNext, v.cmdStampa})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(ViewerLoadTest, EmptyFirstContainerKeepsContainerButtonsUsable) {
    {
        jet::Connection cn = db3D();
        Container first;
        first.num = 1;
        first.count = 1;
        Container second;
        second.num = 2;
        second.count = 2;
        add(cn, first);
        add(cn, second);
        Load l;
        l.num = 2;
        l.count = 2;
        add(cn, l);
    }
    f3D& v = open();
    EXPECT_EQ(v.Draw3D1()->Items()->Count(), 0);
    EXPECT_EQ(v.lst3Dpallet->count(), 0);
    // The first container has no loads: its position reads 1 of 0. The container buttons and
    // printing stay enabled, but the load buttons do not.
    EXPECT_EQ(v.lblTotPallet->text(), QStringLiteral("1 di 0"));
    EXPECT_TRUE(v.cmd3dContAvanti->isEnabled());
    EXPECT_TRUE(v.cmd3dContFine->isEnabled());
    EXPECT_FALSE(v.cmd3dBoxAvanti->isEnabled());
    EXPECT_FALSE(v.cmdStepViewNext->isEnabled());
    EXPECT_TRUE(v.cmdStampa->isEnabled());
    // Moving to container 2 reads its single load and enables the load commands.
    v.cmd3dContAvanti->click();
    EXPECT_EQ(v.ContCurr, 2);
    EXPECT_EQ(v.Draw3D1()->Items()->Count(), 1);
    EXPECT_TRUE(v.cmd3dBoxAvanti->isEnabled());
    EXPECT_TRUE(v.cmdStepViewNext->isEnabled());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewerLoadTest, DisplayChecksAreCopiedWhenAContainerLoads) {
    jet::Connection cn = db3D();
    add(cn, Container{});
    add(cn, Load{});
    f3D& v = open();
    EXPECT_TRUE(v.Draw3D1()->ShowTextOnBox());
    EXPECT_TRUE(v.Draw3D1()->ShowMeters());
    EXPECT_FALSE(v.Draw3D1()->HighlightsLast());
    v.chkShowTextOnBox->setChecked(false);
    v.chkMetro->setChecked(false);
    v.chkHighlightLast->setChecked(true);
    // The checks reach the scene on the RefreshContainer3D that follows.
    v.RefreshContainer3D();
    EXPECT_FALSE(v.Draw3D1()->ShowTextOnBox());
    EXPECT_FALSE(v.Draw3D1()->ShowMeters());
    EXPECT_TRUE(v.Draw3D1()->HighlightsLast());
}

// A plan's loads are read beside the window: a call posted as the viewer
// opens runs before the viewer holds them, while the pointer is busy and the
// main window is held with its progress moving; the viewer then shows them,
// its recordsets on the window's thread.
TEST_F(ViewerLoadTest, LoadsAreReadWhileTheWindowAnswers) {
    jet::Connection cn = db3D();
    add(cn, Container{});
    for (int order : {2, 1}) {
        Load l;
        l.order = order;
        add(cn, l);
    }
    FakeHost host;
    viewer = std::make_unique<f3D>();
    viewer->Draw3D1()->setBackColor(8421504);
    struct Seen {
        bool loadsHeld;
        int holds;
        bool busy;
    };
    std::optional<Seen> seen;
    // A zero timer fires only when an event loop turns. It therefore runs inside
    // RefreshContainer3D only if that loop turns while the loads are read, and it records the
    // window's state at that moment.
    QTimer::singleShot(0, [&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        seen = Seen{viewer->rst3Dpallet != nullptr, host.fileWorkHolds,
                    pointer && pointer->shape() == Qt::WaitCursor};
    });
    viewer->RefreshContainer3D();
    ASSERT_TRUE(seen.has_value()) << "the window's loop did not turn while the loads were read";
    EXPECT_FALSE(seen->loadsHeld);
    // One hold is taken on the host's file work while the read runs, and it is released once the
    // read ends.
    EXPECT_EQ(seen->holds, 1);
    EXPECT_TRUE(seen->busy);
    EXPECT_EQ(host.fileWorkHolds, 0);
    EXPECT_TRUE(host.progressShown.contains(-1));
    // The busy pointer is taken down once the read ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_NE(viewer->rst3Dpallet, nullptr);
    // The recordsets live on the viewer's thread, not on whichever thread read the loads.
    EXPECT_EQ(viewer->rst3Dpallet->thread(), viewer->thread());
    EXPECT_EQ(viewer->rst3Dcontainer->thread(), viewer->thread());
    EXPECT_EQ(viewer->lblTotPallet->text(), QStringLiteral("1 di 2"));
    // Of the two loads, the one stored with order 1 comes first even though it was added second.
    EXPECT_EQ(viewer->rst3Dpallet->Fields(QStringLiteral("MG04_ORDER")).Value().toInt(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
