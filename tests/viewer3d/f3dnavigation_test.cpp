// The viewer's navigation: loads and containers, the load-list click, the
// step replay, the display options and the wheel.
#include "viewer3d/f3d.h"

#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "viewer3d/stepwalk.h"
#include "viewerfixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <vector>

namespace {

using ViewerFixture::Container;
using ViewerFixture::Load;

// Each row gives the step of every load (index 0 is load 1), the current load, and the expected
// stop and step. Traced on 4 4 4 5 5: from load 1 or 2 the walk runs to load 3, the end of step 4.
// From load 3, already at the end of its step, it runs to load 5 with step 5. On the last load it
// stays and the step is 0.
TEST(StepWalk, WalksToTheEndOfTheNextStepAndNeverWraps) {
    const struct {
        const char* name;
        std::vector<qint32> steps;
        int current;
        int position;
        qint32 target;
    } cases[] = {
        {"first step of three loads", {4, 4, 4, 5, 5}, 1, 3, 4},
        {"from the last load of a step", {4, 4, 4, 5, 5}, 3, 5, 5},
        {"from the middle of a step", {4, 4, 4, 5, 5}, 2, 3, 4},
        {"on the last load", {4, 4, 4, 5, 5}, 5, 5, 0},
        {"single load", {1}, 1, 1, 0},
        {"all steps empty", {0, 0, 0, 0}, 1, 4, 0},
        {"a step number met again later is another step", {1, 2, 1, 1}, 1, 2, 2},
        {"each load its own step", {1, 2, 3}, 1, 2, 2},
    };
    for (const auto& c : cases) {
        // Turns the 1-based load position that StepWalk::next asks for into a vector index. at()
        // throws for a position outside 1..count, so such a request fails the test instead of
        // reading past the end.
        const auto stepAt = [&](int p) {
            return c.steps.at(std::size_t(p - 1));
        };
        // The walk sees the loads only through the count and the callback, so no viewer or
        // database is involved here.
        const StepWalk::Result r = StepWalk::next(c.current, int(c.steps.size()), stepAt);
        EXPECT_EQ(r.position, c.position) << c.name;
        EXPECT_EQ(r.target, c.target) << c.name;
    }
}

// Each test builds its containers and loads in the test database first, then opens a viewer on
// them through open(). The viewer is null until open() runs.
class ViewerNavigationTest : public ViewerFixture::Fixture {
protected:
    // Containers of the given load counts; the loads of container k have
    // steps (order - 1) / 3 + 10 * k along the length, and the reverse order
    // across the width.
    f3D& open(const std::vector<int>& loads, QVariant lato = 0) {
        {
            // The block destroys the connection once the rows are written and before the viewer is
            // built.
            jet::Connection cn = db3D();
            for (int k = 1; k <= int(loads.size()); ++k) {
                Container c;
                c.num = k;
                // The container's count equals its number, and each load repeats it, so loads are
                // tied to their container by both fields.
                c.count = k;
                c.lato = lato;
                add(cn, c);
                for (int o = 1; o <= loads[std::size_t(k - 1)]; ++o) {
                    Load l;
                    l.num = k;
                    l.count = k;
                    l.order = o;
                    // With k = 1, loads 1 to 7 get 10 10 10 11 11 11 12: a new step every three
                    // loads. Container 2 starts at 20.
                    l.stepY = (o - 1) / 3 + 10 * k;
                    // Loads 1, 2 and 3 get 99, 98 and 97: every load has its own step on this
                    // column.
                    l.stepX = 100 - o;
                    // For example "C1L4" is container 1, load 4. currentCode() compares against
                    // this to show which record the recordset stands on.
                    l.code = QStringLiteral("C%1L%2").arg(k).arg(o);
                    add(cn, l);
                }
            }
        }
        viewer = std::make_unique<f3D>();
        viewer->Draw3D1()->setBackColor(8421504);
        // Must run after the back colour is set and before any button is pressed: it loads the
        // containers the tests navigate.
        viewer->RefreshContainer3D();
        return *viewer;
    }

    QString currentCode() const {
        // Reads the box code of the record the load recordset is positioned on, so a test can
        // check that the recordset moved with the counter.
        return viewer->rst3Dpallet->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString();
    }

    // Closed before the service objects go: closing saves the settings.
    void TearDown() override {
        viewer.reset();
        Fixture::TearDown();
    }

    std::unique_ptr<f3D> viewer;
};

// After each press, five views of the position must agree: the counter, the "N di 5" label, the
// draw limit, the list row (0-based) and the recordset. "next on last" stays at 5 and "previous on
// first" stays at 1.
TEST_F(ViewerNavigationTest, LoadButtonsMoveCounterRecordsetListAndView) {
    f3D& v = open({5});
    const struct {
        const char* name;
        QToolButton* button;
        int pos;
    } steps[] = {
        {"next", v.cmd3dBoxAvanti, 2},
        {"next", v.cmd3dBoxAvanti, 3},
        {"last", v.cmd3dBoxFine, 5},
        {"next on last", v.cmd3dBoxAvanti, 5},
        {"previous", v.cmd3dBoxIndietro, 4},
        {"first", v.cmd3dBoxInizio, 1},
        {"previous on first", v.cmd3dBoxIndietro, 1},
    };
    for (const auto& s : steps) {
        s.button->click();
        EXPECT_EQ(v.PosCurr, s.pos) << s.name;
        EXPECT_EQ(v.lblTotPallet->text(), QString::number(s.pos) + QStringLiteral(" di 5"))
            << s.name;
        EXPECT_EQ(v.Draw3D1()->DrawFinoA(), float(s.pos)) << s.name;
        EXPECT_EQ(v.lst3Dpallet->currentRow(), s.pos - 1) << s.name;
        EXPECT_EQ(currentCode(), QStringLiteral("C1L") + QString::number(s.pos)) << s.name;
    }
    // shown collects the messages the fixture intercepted; plain navigation must raise none.
    EXPECT_TRUE(shown.isEmpty());
}

// At load 3 of 3, the test plants a draw limit of 99 and an active step view. "next" must leave
// both as they are, which a redraw would overwrite.
TEST_F(ViewerNavigationTest, BoundPressesDoNotRedraw) {
    f3D& v = open({3});
    v.cmd3dBoxFine->click();
    v.Draw3D1()->setActiveStopView(true);
    v.Draw3D1()->setDrawFinoA(99);
    v.cmd3dBoxAvanti->click();
    EXPECT_EQ(v.PosCurr, 3);
    EXPECT_EQ(v.Draw3D1()->DrawFinoA(), 99.0f);
    EXPECT_TRUE(v.Draw3D1()->ActiveStopView());
}

// From load 1 the first press ends step 10 at load 3, then step 11 at load 6, then the lone load 7
// with step 12. A fourth press stays at 7 with step 12.
TEST_F(ViewerNavigationTest, StepReplayShowsOneStepPerPressUpToTheLastLoad) {
    f3D& v = open({7}); // steps along the length: 10 10 10 11 11 11 12
    const struct {
        int pos;
        qint32 step;
    } presses[] = {{3, 10}, {6, 11}, {7, 12}, {7, 12}};
    for (const auto& p : presses) {
        v.cmdStepViewNext->click();
        EXPECT_EQ(v.PosCurr, p.pos);
        EXPECT_EQ(v.Draw3D1()->CurrentStopView(), p.step);
        EXPECT_TRUE(v.Draw3D1()->ActiveStopView());
        EXPECT_EQ(v.Draw3D1()->DrawFinoA(), float(p.pos));
        EXPECT_EQ(v.lblTotPallet->text(), QString::number(p.pos) + QStringLiteral(" di 7"));
        EXPECT_EQ(currentCode(), QStringLiteral("C1L") + QString::number(p.pos));
    }
    // "first" turns the step view off and clears the step number back to 0.
    v.cmd3dBoxInizio->click();
    EXPECT_FALSE(v.Draw3D1()->ActiveStopView());
    EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 0);
    EXPECT_EQ(v.PosCurr, 1);
}

// With lato 1 the replay reads the X column, 99 98 97. Each load is its own step there, so one
// press from load 1 stops at load 2 with step 98.
TEST_F(ViewerNavigationTest, StepColumnFollowsTheLoadingSide) {
    f3D& v = open({3}, 1); // length side: MG04_STEPVIEWX, 99 98 97
    v.cmdStepViewNext->click();
    EXPECT_EQ(v.PosCurr, 2);
    EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 98);
}

// The replay stops at load 3 with step 10. "next" then moves to 4 and switches the step view off,
// but the step number stays 10.
TEST_F(ViewerNavigationTest, PreviousAndNextKeepTheStepNumberButLeaveStepView) {
    f3D& v = open({7});
    v.cmdStepViewNext->click();
    v.cmd3dBoxAvanti->click();
    EXPECT_FALSE(v.Draw3D1()->ActiveStopView());
    EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 10);
    EXPECT_EQ(v.PosCurr, 4);
}

TEST_F(ViewerNavigationTest, ListClickMovesTheRecordsetSoTheButtonsGoOnFromThere) {
    f3D& v = open({7});
    QListWidget* list = v.lst3Dpallet;
    // Both widgets are shown so visualItemRect returns real geometry and the simulated click lands
    // on row 3, which is load 4.
    list->show();
    v.show();
    const QRect entry = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(v.PosCurr, 4);
    EXPECT_EQ(currentCode(), QStringLiteral("C1L4"));
    EXPECT_EQ(v.Draw3D1()->DrawFinoA(), 4.0f);
    EXPECT_EQ(v.lblTotPallet->text(), QStringLiteral("4 di 7"));
    v.cmd3dBoxAvanti->click();
    EXPECT_EQ(v.PosCurr, 5);
    EXPECT_EQ(currentCode(), QStringLiteral("C1L5"));
    v.cmdStepViewNext->click(); // 5 is in the middle of step 11: completes it
    EXPECT_EQ(v.PosCurr, 6);
    EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 11);
}

// The load list moves the view from the keyboard as from the mouse: the
// counter, the recordset and the view follow the highlighted entry, and the
// buttons go on from there.
TEST_F(ViewerNavigationTest, ListKeysMoveTheViewAsClicksDo) {
    f3D& v = open({7});
    QListWidget* list = v.lst3Dpallet;
    v.show();
    const struct {
        const char* name;
        Qt::Key key;
        int pos;
    } keys[] = {
        {"down", Qt::Key_Down, 2}, {"down again", Qt::Key_Down, 3}, {"end", Qt::Key_End, 7},
        {"up", Qt::Key_Up, 6},     {"home", Qt::Key_Home, 1},       {"down", Qt::Key_Down, 2},
    };
    // Key presses on the list must drive the viewer exactly as clicks do. The sequence Down Down
    // End Up Home Down ends at load 2.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QTest::keyClick(list, k.key);
        EXPECT_EQ(list->currentRow(), k.pos - 1);
        EXPECT_EQ(v.PosCurr, k.pos);
        EXPECT_EQ(v.lblTotPallet->text(), QString::number(k.pos) + QStringLiteral(" di 7"));
        EXPECT_EQ(v.Draw3D1()->DrawFinoA(), float(k.pos));
        EXPECT_EQ(currentCode(), QStringLiteral("C1L") + QString::number(k.pos));
    }
    // From load 2, left by the last key, "next" goes to 3, and the list's highlighted row follows
    // the button.
    v.cmd3dBoxAvanti->click();
    EXPECT_EQ(v.PosCurr, 3);
    EXPECT_EQ(currentCode(), QStringLiteral("C1L3"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(shown.isEmpty());
}

// Containers hold 2, 4 and 3 loads.
TEST_F(ViewerNavigationTest, ContainerButtonsReloadAndRestartAtTheFirstLoad) {
    f3D& v = open({2, 4, 3});
    const struct {
        const char* name;
        QToolButton* button;
        int container;
        int loads;
    } steps[] = {
        {"next", v.cmd3dContAvanti, 2, 4},
        {"last", v.cmd3dContFine, 3, 3},
        {"previous", v.cmd3dContIndietro, 2, 4},
        {"first", v.cmd3dContInizio, 1, 2},
    };
    for (const auto& s : steps) {
        // The step replay is switched on before each container move, so every reload must be seen
        // to clear it again.
        v.cmdStepViewNext->click();
        s.button->click();
        EXPECT_EQ(v.ContCurr, s.container) << s.name;
        EXPECT_EQ(v.lblTotContainers->text(),
                  QString::number(s.container) + QStringLiteral(" di 3"))
            << s.name;
        // Items in the drawing and list entries both match the new container's load count.
        EXPECT_EQ(v.Draw3D1()->Items()->Count(), s.loads) << s.name;
        EXPECT_EQ(v.lst3Dpallet->count(), s.loads) << s.name;
        EXPECT_EQ(v.PosCurr, 1) << s.name;
        EXPECT_FALSE(v.Draw3D1()->ActiveStopView()) << s.name;
        EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 0) << s.name;
        EXPECT_EQ(currentCode(), QStringLiteral("C%1L1").arg(s.container)) << s.name;
    }
}

// A container without loads, reached while the step replay is on: the view
// shows it empty, with step view off and nothing reported, and resizing and
// repainting the window reports nothing either.
TEST_F(ViewerNavigationTest, AContainerWithoutLoadsIsShownEmptyAfterTheStepReplay) {
    // Containers 2 and 4 have no loads. Each case first reaches a loaded container (1 or 3) where
    // the replay can start. Traced for "last": first, next, next reaches 3, then "last" moves to
    // 4.
    f3D& v = open({3, 0, 2, 0});
    const struct {
        const char* name;
        std::vector<QToolButton*> reach; // to the container the replay runs in
        QToolButton* move;
        int container;
    } cases[] = {
        {"next", {v.cmd3dContInizio}, v.cmd3dContAvanti, 2},
        {"previous", {v.cmd3dContFine, v.cmd3dContIndietro}, v.cmd3dContIndietro, 2},
        {"last", {v.cmd3dContInizio, v.cmd3dContAvanti, v.cmd3dContAvanti}, v.cmd3dContFine, 4},
    };
    v.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (QToolButton* b : c.reach)
            b->click();
        v.cmdStepViewNext->click();
        ASSERT_TRUE(v.Draw3D1()->ActiveStopView());
        // The frame before the move is kept to prove the empty container was actually drawn, not
        // left on the old picture.
        const QImage before = v.Draw3D1()->lastFrame();
        c.move->click();
        EXPECT_EQ(v.ContCurr, c.container);
        EXPECT_EQ(v.Draw3D1()->Items()->Count(), 0);
        EXPECT_EQ(v.lst3Dpallet->count(), 0);
        // With no loads the label reads position 1 of a total of 0.
        EXPECT_EQ(v.lblTotPallet->text(), QStringLiteral("1 di 0"));
        EXPECT_FALSE(v.Draw3D1()->ActiveStopView());
        EXPECT_EQ(v.Draw3D1()->CurrentStopView(), 0);
        EXPECT_NE(v.Draw3D1()->lastFrame(), before); // the empty container is drawn
        // Two different sizes force real resizes. Each waits until the picture box has taken the
        // size, then repaints synchronously so any report would happen now.
        for (const QSize size : {QSize(900, 560), QSize(1000, 600)}) {
            v.resize(size);
            ASSERT_TRUE(ViewerFixture::waitFor([&] { return v.pic3D->size() == size; }));
            v.Draw3D1()->picDraw()->repaint();
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.value(0).content.toStdString();
    }
}

// Container 2 of 2 is loaded with its first item remembered and the position moved to 3. "next
// container" at the last container must not reload: the same item and position remain. Likewise
// "previous" at container 1 keeps its 2 items.
TEST_F(ViewerNavigationTest, ContainerBoundsDoNotReload) {
    f3D& v = open({2, 3});
    v.cmd3dContFine->click();
    const auto firstItem = v.Draw3D1()->Items()->Item(1);
    v.cmd3dBoxFine->click();
    v.cmd3dContAvanti->click();
    EXPECT_EQ(v.ContCurr, 2);
    EXPECT_EQ(v.Draw3D1()->Items()->Item(1), firstItem);
    EXPECT_EQ(v.PosCurr, 3);
    v.cmd3dContInizio->click();
    v.cmd3dContIndietro->click();
    EXPECT_EQ(v.ContCurr, 1);
    EXPECT_EQ(v.Draw3D1()->Items()->Count(), 2);
}

TEST_F(ViewerNavigationTest, EveryStepOfEveryContainerThenBackContainerByContainer) {
    // Container 3 has a single load, covering the case where the replay has nothing to do.
    const std::vector<int> loads{4, 7, 1, 6};
    f3D& v = open(loads);
    for (int k = 1; k <= int(loads.size()); ++k) {
        const int count = loads[std::size_t(k - 1)];
        EXPECT_EQ(v.ContCurr, k);
        int presses = 0;
        // The press bound stops the loop if a press fails to advance, instead of hanging the test.
        while (v.PosCurr < count && presses <= count) {
            const int before = v.PosCurr;
            v.cmdStepViewNext->click();
            ++presses;
            ASSERT_GT(v.PosCurr, before) << "container " << k;
            // Same formula as the data built in open(), e.g. container 2, load 6: (6 - 1) / 3 + 20
            // = 21.
            EXPECT_EQ(v.Draw3D1()->CurrentStopView(), (v.PosCurr - 1) / 3 + 10 * k);
        }
        // From load 1 the first press completes the first step of three.
        EXPECT_EQ(presses, count == 1 ? 0 : (count + 2) / 3) << "container " << k;
        if (k < int(loads.size()))
            v.cmd3dContAvanti->click();
    }
    // Walks back from the last container, checking that each reload brings the right number of
    // items.
    for (int k = int(loads.size()) - 1; k >= 1; --k) {
        v.cmd3dContIndietro->click();
        EXPECT_EQ(v.ContCurr, k);
        EXPECT_EQ(v.Draw3D1()->Items()->Count(), loads[std::size_t(k - 1)]);
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewerNavigationTest, DisplayChecksSetTheViewOnlyWhenTicked) {
    f3D& v = open({2});
    const struct {
        QCheckBox* box;
        bool (Draw3D::*read)() const;
    } checks[] = {
        {v.chkShowTextOnBox, &Draw3D::ShowTextOnBox},
        {v.chkMetro, &Draw3D::ShowMeters},
        {v.chkDrawOnlyLastBox, &Draw3D::ShowOnlyLast},
        {v.chkHighlightLast, &Draw3D::HighlightsLast},
    };
    for (const auto& c : checks) {
        // Tristate allows PartiallyChecked, which must count as not ticked. The clicked signal is
        // emitted by hand with the checked flag, since setCheckState alone does not emit it.
        c.box->setTristate(true);
        for (Qt::CheckState state : {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}) {
            c.box->setCheckState(state);
            emit c.box->clicked(state == Qt::Checked);
            EXPECT_EQ((v.Draw3D1()->*c.read)(), state == Qt::Checked)
                << c.box->objectName().toStdString() << " state " << int(state);
        }
    }
}

TEST_F(ViewerNavigationTest, WheelMovesTheCameraByHalfItsValue) {
    f3D& v = open({2});
    const float start = v.Draw3D1()->zZoom;
    // Half of -2 moves zZoom by -1. Half of +3 then adds 1.5, leaving the net +0.5.
    v.wlMouse_WheelRotation(-2);
    EXPECT_FLOAT_EQ(v.Draw3D1()->zZoom, start - 1);
    v.wlMouse_WheelRotation(3);
    EXPECT_FLOAT_EQ(v.Draw3D1()->zZoom, start + 0.5f);

    // One notch of the wheel on the view is one metre; half notches add up.
    QWidget* surface = v.Draw3D1()->picDraw();
    const auto turn = [&](int angle) {
        // An angle delta of 120 is one standard wheel notch and moves zZoom by 1. Two -60 half
        // notches together cancel it.
        QWheelEvent e(QPointF(10, 10), surface->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &e);
    };
    const float before = v.Draw3D1()->zZoom;
    turn(120);
    EXPECT_FLOAT_EQ(v.Draw3D1()->zZoom, before + 1);
    turn(-60);
    turn(-60);
    EXPECT_FLOAT_EQ(v.Draw3D1()->zZoom, before);
}

TEST_F(ViewerNavigationTest, CameraMovesAreEchoedIntoTheReadOut) {
    f3D& v = open({2});
    emit v.Draw3D1()->MoveScene(1.5f, -2, 3, 45, 0, -30.25f);
    EXPECT_EQ(v.txtZoomX->text(), QStringLiteral("1,5"));
    EXPECT_EQ(v.txtZoomY->text(), QStringLiteral("-2"));
    EXPECT_EQ(v.txtRotationX->text(), QStringLiteral("45"));
    EXPECT_EQ(v.txtRotationZ->text(), QStringLiteral("-30,25"));
}

} // namespace
