// The panels on the free rectangle of the command bars and the splitter
// bars that move the splits of the result and load-plan panels.
#include "mainwindowfixture.h"

#include "mainwindow/splitbar.h"
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "platform/grid/datagrid.h"
#include "support/patience.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class LayoutTest : public MainWindowFixture {
protected:
    void layOut(int width, int height) { window->CmdBars_ResizeClient(0, 0, width, height); }
};

QRect geometryOf(const QWidget* w) {
    return w->geometry();
}

TEST_F(LayoutTest, EveryPanelTakesTheFreeRectangleWhicheverIsInFront) {
    window->CmdBars_ResizeClient(3, 120, 1003, 720);
    for (QWidget* panel : window->Panels())
        EXPECT_EQ(panel->geometry(), QRect(3, 120, 1000, 600)) << panel->objectName().toStdString();

    const struct {
        DataGrid* grid;
        QWidget* bar;
    } gridPanels[] = {
        {window->gridCamion, window->navContainer}, {window->gridArticoli, window->navArticoli},
        {window->gridPallet, window->navMagazzino}, {window->gridProvince, window->navDestinazioni},
        {window->gridCountry, window->navNazioni},  {window->gridColor, window->navColori},
        {window->gridClienti, window->navClienti},
    };
    for (const auto& p : gridPanels) {
        SCOPED_TRACE(p.grid->objectName().toStdString());
        EXPECT_EQ(geometryOf(p.grid), QRect(0, 0, 1000, 530));
        EXPECT_EQ(p.bar->pos(), QPoint(0, 530));
        EXPECT_EQ(p.bar->height(), 70);
    }
    EXPECT_EQ(window->gridPdc->height() + 24, 600);
}

TEST_F(LayoutTest, TheResultPanelStacksGridBarGridAndToolbar) {
    layOut(1000, 600);
    EXPECT_EQ(geometryOf(window->gridOptimCont), QRect(0, 0, 1000, 120));
    EXPECT_EQ(geometryOf(window->bckSeparator), QRect(0, 120, 1000, 5));
    EXPECT_EQ(geometryOf(window->gridOptim), QRect(0, 125, 1000, 405));
    EXPECT_EQ(geometryOf(window->picOptimToolbar), QRect(0, 530, 1000, 70));
}

TEST_F(LayoutTest, TheLoadPlanPanelHasTheListLeftAndTheDetailsRight) {
    layOut(1000, 600);
    EXPECT_EQ(geometryOf(window->gridPdc), QRect(0, 0, 315, 576));
    EXPECT_EQ(window->navPdc->pos(), QPoint(0, 576));
    EXPECT_EQ(geometryOf(window->bckSepPdc), QRect(315, 0, 5, 600));
    EXPECT_EQ(geometryOf(window->gridPdcC), QRect(320, 0, 680, 131));
    EXPECT_EQ(geometryOf(window->bckSepPdcH), QRect(320, 131, 680, 5));
    EXPECT_EQ(geometryOf(window->gridPdcB), QRect(320, 136, 680, 464));
}

TEST_F(LayoutTest, GrowingTheWindowGivesTheExtraSpaceToTheLowerAndRightGrids) {
    layOut(1000, 600);
    layOut(1400, 900);
    EXPECT_EQ(window->bckSepPdc->x(), 315);
    EXPECT_EQ(window->gridPdc->width(), 315);
    EXPECT_EQ(window->gridPdcC->width(), 1080);
    EXPECT_EQ(window->gridPdcC->height(), 131);
    EXPECT_EQ(window->gridPdcB->height(), 900 - 136);
    EXPECT_EQ(window->gridOptimCont->height(), 120);
    EXPECT_EQ(window->gridOptim->height(), 900 - 70 - 125);
}

TEST_F(LayoutTest, TheCompanyMapEndsFivePixelsInsideThePanel) {
    for (const QSize size : {QSize(1000, 600), QSize(1300, 820)}) {
        layOut(size.width(), size.height());
        EXPECT_EQ(geometryOf(window->rqdPosAzienda), QRect(QPoint(0, 0), size));
        EXPECT_EQ(window->webAzienda->pos(), QPoint(440, 75));
        EXPECT_EQ(window->webAzienda->x() + window->webAzienda->width(), size.width() - 5);
        EXPECT_EQ(window->webAzienda->y() + window->webAzienda->height(), size.height() - 5);
    }
}

// The company card is one frame and one fill, left of the map as right of
// it: its scrolling column of boxes paints no background of its own over
// the card's frame.
TEST_F(LayoutTest, TheCompanyCardsFrameRunsAboveItsScrollingColumnAsAboveTheMap) {
    layOut(1000, 600);
    window->BringToFront(window->picPosAzienda);
    const QImage card = window->rqdPosAzienda->grab().toImage();
    // Left of the title in the column, and right of the column's edge, above
    // the buttons: the frame's top edge and the fill below it.
    const int inColumn = 5;
    const int besideIt = window->kCompanyMapLeft + 5;
    ASSERT_LT(inColumn, window->findChild<QWidget*>("lblDatiAzienda")->x());
    for (int y = 0; y < window->cmdDestSalva->y(); ++y)
        EXPECT_EQ(card.pixel(inColumn, y), card.pixel(besideIt, y)) << "at " << y;
}

// The controls of a panel a planner can press or type into: a grid counts
// as one (its cells and filter boxes are reached through it).
QList<QWidget*> controlsOf(QWidget* panel) {
    QList<QWidget*> controls;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(panel) || qobject_cast<QScrollBar*>(w) ||
            (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(w)))
            continue;
        bool insideAGrid = false;
        for (QWidget* up = w->parentWidget(); up != panel; up = up->parentWidget())
            insideAGrid = insideAGrid || qobject_cast<DataGrid*>(up);
        if (!insideAGrid)
            controls << w;
    }
    return controls;
}

// Whether the whole control can be seen in the window once the scroll area
// that holds it, if any, has scrolled its top into view.
bool wholeOnView(QWidget* control, QWidget* window) {
    for (QWidget* up = control->parentWidget(); up != window; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->verticalScrollBar()->setValue(control->mapTo(area->widget(), QPoint()).y());
            area->horizontalScrollBar()->setValue(control->mapTo(area->widget(), QPoint()).x());
        }
    QRect seen(control->mapTo(window, QPoint()), control->size());
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        seen &= QRect(up->mapTo(window, QPoint()), up->size());
        if (up == window)
            break;
    }
    return seen.size() == control->size();
}

// At the size a restored window has (and at the smallest it takes) every
// control of every panel can be reached: the company card's boxes below
// the panel's edge scroll into view.
TEST_F(LayoutTest, EveryControlOfEveryPanelCanBeReachedAtTheRestoredSize) {
    window->setWindowState(Qt::WindowNoState);
    for (const QSize outer : {QSize(1000, 600), QSize(920, 500)}) {
        SCOPED_TRACE(outer.width());
        const QSize frame = window->frameGeometry().size() - window->size();
        window->resize(outer - frame);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->frameGeometry().size() == outer; }, kPatienceMs));
        for (QWidget* panel : window->Panels()) {
            SCOPED_TRACE(panel->objectName().toStdString());
            window->BringToFront(panel);
            QCoreApplication::processEvents();
            const QList<QWidget*> controls = controlsOf(panel);
            EXPECT_FALSE(controls.isEmpty());
            for (QWidget* control : controls)
                EXPECT_TRUE(wholeOnView(control, window))
                    << control->metaObject()->className() << " "
                    << control->objectName().toStdString() << " at "
                    << control->mapTo(window, QPoint()).y();
        }
    }
}

TEST_F(LayoutTest, APanelTooLowKeepsTheSizesThatWouldTurnNegative) {
    layOut(1000, 600);
    layOut(1000, 50);
    // The grid keeps its height; the bar sits at the grid's old bottom.
    EXPECT_EQ(window->gridCamion->height(), 530);
    EXPECT_EQ(window->navContainer->y(), 530);
    // The lower result grid keeps its height and the toolbar goes below it.
    EXPECT_EQ(window->gridOptim->height(), 405);
    EXPECT_EQ(window->picOptimToolbar->y(), 125 + 405);
}

struct ReleaseCase {
    const char* name;
    int dropAt;
    int barAfter;
    int firstSize;  // the grid before the bar (height, or width for the vertical bar)
    int secondFrom; // where the grid after the bar starts
    int secondSize; // its height (or width)
};

TEST_F(LayoutTest, ReleasingTheResultBarClampsItAndSplitsTheGrids) {
    const ReleaseCase cases[] = {
        {"above the minimum", 40, 100, 100, 105, 425},
        {"below the maximum", 500, 430, 430, 435, 95},
        {"exactly at the minimum", 100, 100, 100, 105, 425},
        {"inside", 250, 250, 250, 255, 275},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(1000, 600);
        window->bckSeparator->move(0, c.dropAt);
        window->bckSeparator_MouseUp(1, 0, 2, 2);
        EXPECT_EQ(window->bckSeparator->y(), c.barAfter);
        EXPECT_EQ(window->gridOptimCont->height(), c.firstSize);
        EXPECT_EQ(window->gridOptim->y(), c.secondFrom);
        EXPECT_EQ(window->gridOptim->height(), c.secondSize);
    }
}

TEST_F(LayoutTest, ReleasingTheLoadPlanBarsClampsThemAndSplitsTheGrids) {
    const ReleaseCase vertical[] = {
        {"left of the minimum", 100, 206, 206, 211, 789},
        {"right of the maximum", 900, 600, 600, 605, 395},
        {"exactly at the minimum", 206, 206, 206, 211, 789},
    };
    for (const ReleaseCase& c : vertical) {
        SCOPED_TRACE(c.name);
        layOut(1000, 600);
        window->bckSepPdc->move(c.dropAt, 0);
        window->bckSepPdc_MouseUp(2, 0, 1, 1);
        EXPECT_EQ(window->bckSepPdc->x(), c.barAfter);
        EXPECT_EQ(window->gridPdc->width(), c.firstSize);
        for (QWidget* right :
             {static_cast<QWidget*>(window->gridPdcC), static_cast<QWidget*>(window->bckSepPdcH),
              static_cast<QWidget*>(window->gridPdcB)}) {
            EXPECT_EQ(right->x(), c.secondFrom);
            EXPECT_EQ(right->width(), c.secondSize);
        }
    }
    const ReleaseCase horizontal[] = {
        {"above the minimum", 50, 110, 110, 115, 485},
        {"below the maximum", 520, 450, 450, 455, 145},
    };
    for (const ReleaseCase& c : horizontal) {
        SCOPED_TRACE(c.name);
        layOut(1000, 600);
        window->bckSepPdcH->move(window->bckSepPdcH->x(), c.dropAt);
        window->bckSepPdcH_MouseUp(1, 0, 1, 1);
        EXPECT_EQ(window->bckSepPdcH->y(), c.barAfter);
        EXPECT_EQ(window->gridPdcC->height(), c.firstSize);
        EXPECT_EQ(window->gridPdcB->y(), c.secondFrom);
        EXPECT_EQ(window->gridPdcB->height(), c.secondSize);
    }
}

TEST_F(LayoutTest, DraggingMovesOnlyTheBarWithTheLeftButtonAlone) {
    layOut(1000, 600);
    SplitBar* bar = window->bckSeparator;
    // The first move keeps the grab point and does not move the bar.
    window->bckSeparator_MouseMove(1, 0, 10, 3);
    EXPECT_EQ(bar->y(), 120);
    window->bckSeparator_MouseMove(1, 0, 10, 13);
    EXPECT_EQ(bar->y(), 130);
    // Left and right together, or no button, leave it where it is.
    window->bckSeparator_MouseMove(3, 0, 10, 40);
    window->bckSeparator_MouseMove(0, 0, 10, 40);
    EXPECT_EQ(bar->y(), 130);
    // The grids follow only at the release.
    EXPECT_EQ(window->gridOptimCont->height(), 120);
    window->bckSeparator_MouseUp(1, 0, 10, 3);
    EXPECT_EQ(window->gridOptimCont->height(), 130);
}

TEST_F(LayoutTest, TheReleasedPositionSurvivesAResizeOutsideTheLimits) {
    layOut(1000, 600);
    window->bckSepPdc->move(600, 0);
    window->bckSepPdc_MouseUp(1, 0, 1, 1);
    layOut(800, 600);
    EXPECT_EQ(window->bckSepPdc->x(), 600);
    EXPECT_EQ(window->gridPdc->width(), 600);
}

} // namespace
