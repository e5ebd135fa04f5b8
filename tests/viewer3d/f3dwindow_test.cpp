// The viewer window: its settings in the registry, the mouse-help panel, its
// layout when resized, and the print-preview window.
#include "viewer3d/f3d.h"

#include "platform/registry/registrystore.h"
#include "platform/report/reportpreview.h"
#include "render3d/draw3d.h"
#include "startup/csetting.h"
#include "viewer3d/freport.h"
#include "viewerfixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>

namespace {

using ViewerFixture::waitFor;

// Registry section that both store() and stored() use. The assertions on stored() after
// SaveAllFormSetting and close() show that the viewer writes its settings to this same section.
const QString kSection = QStringLiteral("Software\\OrvantoWorks\\Brimlo Desk\\Setting_f3D");

// Fixture that adds registry helpers. The base class's `shown` list holds each report box the code
// opened. Tests check that it is empty, or check the count, content and mainInstruction of its
// entries.
class ViewerWindowTest : public ViewerFixture::Fixture {
protected:
    // Builds a viewer and calls Draw3D1() once. In these tests that first call restores the stored
    // settings, as the checks after load() show. The state table builds an f3D without it, so that
    // nothing is restored before saving.
    std::unique_ptr<f3D> load() {
        auto v = std::make_unique<f3D>();
        v->Draw3D1();
        return v;
    }

    // Reads one value of kSection as text, with a null default. A value that was never written
    // comes back as an empty string, and the state table relies on this to tell whether placement
    // was saved.
    QString stored(const char* name) {
        return bMain::oRegistry
            ->ValueEx(cRegistry::HKEY_CURRENT_USER, kSection, QString::fromLatin1(name),
                      cRegistry::REG_SZ, QVariant())
            .toString();
    }

    // Writes text as REG_SZ. Placement values are stored as decimal text in twips, not pixels.
    void store(const char* name, const QString& text) {
        bMain::oRegistry->setValueEx(cRegistry::HKEY_CURRENT_USER, kSection,
                                     QString::fromLatin1(name), cRegistry::REG_SZ, QVariant(),
                                     text);
    }

    // Stored placement is in twips, so tests multiply pixels by these factors. For example, a left
    // edge of 70 pixels is stored as 70 * tx().
    static int tx() { return cSetting::TwipsPerPixelX(); }
    static int ty() { return cSetting::TwipsPerPixelY(); }
};

// With nothing stored, the first opening is maximised with the full mouse panel shown. Its normal
// placement is 50,50 at 1000 x 600, and no report appears.
TEST_F(ViewerWindowTest, FirstOpeningIsMaximisedWithTheMousePanelOpen) {
    auto v = load();
    EXPECT_TRUE(v->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(v->MouseVisible, 1);
    EXPECT_FALSE(v->picMouse->isHidden());
    EXPECT_TRUE(v->picMouseMini->isHidden());
    // Leaving the maximised state shows the normal geometry kept behind it, which the next two
    // checks compare.
    v->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(v->frameGeometry().topLeft(), QPoint(50, 50));
    EXPECT_EQ(v->frameGeometry().size(), QSize(1000, 600));
    EXPECT_TRUE(shown.isEmpty());
}

// Collapsing the panel survives a close and a reopen. Closing writes MouseVisible "0", the next
// opening shows only the mini panel, and clicking the mini panel sets MouseVisible back to 1.
TEST_F(ViewerWindowTest, CollapsedMousePanelComesBackCollapsed) {
    {
        auto v = load();
        v->imgCloseMouse_Click();
        EXPECT_EQ(v->MouseVisible, 0);
        EXPECT_TRUE(v->picMouse->isHidden());
        EXPECT_FALSE(v->picMouseMini->isHidden());
        // close() is what writes the settings. The enclosing scope then destroys the viewer before
        // the stored value is read.
        v->close();
    }
    EXPECT_EQ(stored("MouseVisible"), QStringLiteral("0"));
    auto again = load();
    EXPECT_EQ(again->MouseVisible, 0);
    EXPECT_TRUE(again->picMouse->isHidden());
    EXPECT_FALSE(again->picMouseMini->isHidden());
    again->picMouseMini_Click();
    EXPECT_EQ(again->MouseVisible, 1);
    EXPECT_FALSE(again->picMouse->isHidden());
}

// Cases: a normal window saves state "0" with its placement; a maximised one saves "2" with no
// placement; a minimised one saves "0" with no placement. Only the normal case writes Left, Top,
// Width and Height.
TEST_F(ViewerWindowTest, SavedStateAndPlacementFollowTheWindowState) {
    const struct {
        const char* name;
        Qt::WindowStates state;
        const char* storedState;
        bool placementWritten;
    } cases[] = {
        {"normal", Qt::WindowNoState, "0", true},
        {"maximised", Qt::WindowMaximized, "2", false},
        {"minimised", Qt::WindowMinimized, "0", false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty section, so a Left left over from an earlier case cannot
        // satisfy the emptiness check.
        registry::Store::user().deleteKey(registry::HKEY_CURRENT_USER, kSection);
        auto v = std::make_unique<f3D>();
        // Setting the geometry in the normal state first gives the maximised and minimised cases a
        // known normal placement underneath.
        v->setWindowState(Qt::WindowNoState);
        v->setGeometry(120, 90, 700, 400);
        v->setWindowState(c.state);
        // Saved without any restore beforehand, so MouseVisible keeps the default of 1 and is
        // written as "1" in every case.
        v->SaveAllFormSetting(v.get());
        EXPECT_EQ(stored("WindowState"), QLatin1String(c.storedState)) << c.name;
        EXPECT_EQ(stored("Left").isEmpty(), !c.placementWritten) << c.name;
        if (c.placementWritten) {
            // If tx() were 15, a frame x of 120 would be stored as "1800".
            EXPECT_EQ(stored("Left"), QString::number(v->frameGeometry().x() * tx())) << c.name;
            EXPECT_EQ(stored("Width"), QString::number(v->frameGeometry().width() * tx()))
                << c.name;
        }
        EXPECT_EQ(stored("MouseVisible"), QStringLiteral("1")) << c.name;
    }
}

// A negative left edge is kept where a screen lies left of the primary one
// (see the placement table of the window settings); on this desktop's one
// screen the window opens on it, and a save stores where it opened.
TEST_F(ViewerWindowTest, StoredPlacementLeftOfTheOnlyScreenOpensOnIt) {
    // The stored placement is left -80, top 30, width 900 and height 500 pixels, each converted to
    // twips. State "0" keeps the window out of the maximised state.
    store("WindowState", QStringLiteral("0"));
    store("Left", QString::number(-80 * tx()));
    store("Top", QString::number(30 * ty()));
    store("Width", QString::number(900 * tx()));
    store("Height", QString::number(500 * ty()));
    auto v = load();
    EXPECT_FALSE(v->windowState() & Qt::WindowMaximized);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the left edge moves, to the screen's left. Top and size are kept, so with a screen
    // starting at 0 the frame becomes 0,30,900,500.
    EXPECT_EQ(v->frameGeometry(), QRect(screen.left(), 30, 900, 500));
    // Saving afterwards stores where the window opened, not the -80 that was read.
    v->SaveAllFormSetting(v.get());
    EXPECT_EQ(stored("Left"), QString::number(screen.left() * tx()));
}

// All four edges are stored as the same extreme text: the largest 32-bit int in one case, -40000
// pixels in the other. Either way the window must open inside the primary screen's available area
// and with a non-empty frame.
TEST_F(ViewerWindowTest, StoredPlacementTooLargeOrOffTheScreenOpensOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QString edge; // every one of the four
    } cases[] = {{"edges at the largest number", QStringLiteral("2147483647")},
                 {"negative edges", QString::number(-40000)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store("WindowState", QStringLiteral("0"));
        for (const char* name : {"Left", "Top", "Width", "Height"})
            store(name, c.edge);
        auto v = load();
        EXPECT_TRUE(screen.contains(v->frameGeometry()));
        EXPECT_FALSE(v->frameGeometry().isEmpty());
    }
}

// A left edge 50000 pixels to the right lies on no screen. The viewer keeps the stored 300 x 200
// size and centres itself on its owner instead of on the stored position.
TEST_F(ViewerWindowTest, PlacementOnNoScreenOpensCentredOnTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    store("WindowState", QStringLiteral("0"));
    store("Left", QString::number(50000 * tx()));
    store("Top", QString::number(20 * ty()));
    store("Width", QString::number(300 * tx()));
    store("Height", QString::number(200 * ty()));
    // Built on the stack with the owner as parent, and Draw3D1() is called directly, because
    // load() takes no owner.
    f3D v(&owner);
    v.Draw3D1();
    EXPECT_EQ(v.frameGeometry().size(), QSize(300, 200));
    EXPECT_EQ(v.frameGeometry().center(), owner.frameGeometry().center());
}

// Top "abc" is not a number, so exactly one report appears. It names the method, the value, the
// section and the file. Left, read before Top, is applied (x = 70), but MouseVisible "0" is not,
// so MouseVisible stays 1.
TEST_F(ViewerWindowTest, StoredTextThatIsNoNumberStopsTheRestoreThere) {
    store("WindowState", QStringLiteral("0"));
    store("Left", QString::number(70 * tx()));
    store("Top", QStringLiteral("abc"));
    store("MouseVisible", QStringLiteral("0"));
    auto v = load();
    // ASSERT rather than EXPECT, because shown[0] is read on the next line.
    ASSERT_EQ(shown.size(), 1);
    const QString& report = shown[0].content;
    EXPECT_TRUE(report.contains(QLatin1String("f3D.LoadAllFormSetting()")));
    // Said in Italian, with the value, its section and the file.
    EXPECT_TRUE(report.contains(QStringLiteral("il valore Top = \"abc\" non è un numero")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(kSection)) << report.toStdString();
    EXPECT_TRUE(report.contains(registry::Store::user().filePath())) << report.toStdString();
    EXPECT_EQ(v->frameGeometry().x(), 70);
    EXPECT_EQ(v->MouseVisible, 1);
}

// A settings file that cannot be written is left as it is when the viewer
// closes, and named once in a run however often the viewer closes, instead
// of a technical box per value: one the planner made read-only, and one of
// another program's shape, which the start named already.
TEST_F(ViewerWindowTest, SettingsThatCannotBeWrittenAreLeftAsTheyAreAndNamedOnce) {
    // Path of the user store's file. Each case damages this file and then compares its bytes
    // before and after two closings.
    const QString file = registry::Store::user().filePath();
    const struct {
        const char* name;
        QByteArray content; // empty: the file the store wrote, made read-only
        const char* said;
    } cases[] = {
        {"read-only", QByteArray(), "\" è in sola lettura e non è stato modificato"},
        {"another shape", QByteArray("{\"keys\": {\"HKEY_CURRENT_USER\": 7}}"),
         "\" non può essere letto (non contiene impostazioni) e non è stato modificato"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a run of its own: what a run said is not said again.
        bMain::oRegistry = std::make_shared<cRegistry>();
        // Removing the file and storing one value makes the store write a new file. In the
        // read-only case, that file then loses its write permission.
        QFile::remove(file);
        store("WindowState", QStringLiteral("0"));
        if (c.content.isEmpty()) {
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        } else {
            // Overwrites the file with a document whose HKEY_CURRENT_USER entry is a number
            // instead of a section of values.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        // Snapshot of the file's bytes, compared after both closings to prove nothing was written.
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray before = in.readAll();
        in.close();
        // Reports raised while preparing the file are discarded, so only those from the two
        // openings are counted.
        shown.clear();
        // Two openings, each collapsing the mouse panel so that closing has a changed value to
        // save.
        for (int opening = 0; opening < 2; ++opening) {
            auto v = load();
            v->imgCloseMouse_Click();
            v->close();
        }
        // One report across both closings and all values.
        ASSERT_EQ(shown.size(), 1) << "once, not once per value or per closing";
        EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Impostazioni non salvate"));
        EXPECT_TRUE(shown[0].content.contains(file + QString::fromUtf8(c.said)))
            << shown[0].content.toStdString();
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
        in.close();
        // Gives the owner write permission back, so the file can be written again in the next
        // case.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Layout rules: the list runs down the right edge above the toolbar, the drawing area fills the
// rest above it, and the toolbar spans the bottom. The mouse panel's bottom-right corner meets the
// drawing area's. With list width L and toolbar height T at 1000 x 600, the list is at 1000-L,0
// with size L x 600-T.
TEST_F(ViewerWindowTest, LayoutKeepsListToolbarAndMousePanelInTheirCorners) {
    store("WindowState", QStringLiteral("0"));
    auto v = load();
    // The list width and toolbar height are read before showing, as the fixed sizes the layout
    // keeps at every window size.
    const int listWidth = v->lst3Dpallet->width();
    const int toolbar = v->pic3DToolbar->height();
    v->show();
    for (const QSize size : {QSize(1000, 600), QSize(1300, 700)}) {
        v->resize(size);
        // Resizing is processed through events after show, so the test waits until pic3D reaches
        // the new size before checking the layout.
        ASSERT_TRUE(waitFor([&] { return v->pic3D->size() == size; }));
        EXPECT_EQ(v->lst3Dpallet->geometry(),
                  QRect(size.width() - listWidth, 0, listWidth, size.height() - toolbar));
        EXPECT_EQ(v->Draw3D1()->geometry(),
                  QRect(0, 0, size.width() - listWidth, size.height() - toolbar));
        EXPECT_EQ(v->pic3DToolbar->geometry(),
                  QRect(0, size.height() - toolbar, size.width(), toolbar));
        EXPECT_EQ(v->picMouse->geometry().bottomRight(), v->Draw3D1()->geometry().bottomRight());
        // The last rendered frame must match the widget, so drawing follows the resize.
        EXPECT_EQ(v->Draw3D1()->lastFrame().size(), v->Draw3D1()->size());
    }
    const QRect before = v->Draw3D1()->geometry();
    // Shrinking below the list width and toolbar height would leave the drawing area a negative
    // size. The layout instead keeps the previous geometry and raises no report.
    v->resize(listWidth - 50, toolbar - 20);
    ASSERT_TRUE(waitFor([&] { return v->pic3D->width() == listWidth - 50; }));
    EXPECT_EQ(v->Draw3D1()->geometry(), before);
    EXPECT_TRUE(shown.isEmpty());
}

// At the restored default size (1000 x 600) every control of the command row
// lies inside the window, no two buttons or groups overlap, and every
// caption has the room it needs.
TEST_F(ViewerWindowTest, AtTheRestoredSizeEveryCommandLiesInsideTheWindow) {
    // Leaving the maximised state brings the default 1000 x 600 placement, which the wait confirms
    // through pic3D.
    auto v = load();
    v->setWindowState(Qt::WindowNoState);
    v->show();
    ASSERT_TRUE(waitFor([&] { return v->pic3D->size() == QSize(1000, 600); }));
    const QRect window = v->rect();
    QList<QWidget*> placed;
    // Only the toolbar's direct children are checked, and hidden ones are skipped. A child without
    // an objectName is named by its tooltip in failure messages.
    for (QWidget* w : v->pic3DToolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden())
            continue;
        const QString name = w->objectName().isEmpty() ? w->toolTip() : w->objectName();
        // mapTo turns the toolbar-relative position into window coordinates for the containment
        // check.
        const QRect place(w->mapTo(v.get(), QPoint()), w->size());
        EXPECT_TRUE(window.contains(place)) << name.toStdString();
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w))
            placed << w;
    }
    // 18 visible buttons and group boxes sit directly in the toolbar.
    EXPECT_EQ(placed.size(), 18);
    // Every pair is compared once. All are direct children of the toolbar, so their geometry()
    // values share coordinates.
    for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry()))
                << placed[i]->objectName().toStdString() << " over "
                << placed[j]->objectName().toStdString();
    // This search includes buttons nested in group boxes. Each button with a caption must be at
    // least as wide as its size hint.
    for (QAbstractButton* b : v->pic3DToolbar->findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
    EXPECT_TRUE(shown.isEmpty());
}

// The print window is titled "Stampa" and opens at 830 x 600. PRT must fill the whole client area
// at that size, at a smaller one and at a larger one.
TEST(PrintPreviewWindow, PreviewFillsTheWindowAtEverySize) {
    fReport report;
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Stampa"));
    EXPECT_EQ(report.size(), QSize(830, 600));
    report.show();
    for (const QSize size : {QSize(830, 600), QSize(400, 300), QSize(1200, 900)}) {
        report.resize(size);
        ASSERT_TRUE(waitFor([&] { return report.PRT->size() == size; }));
        EXPECT_EQ(report.PRT->geometry(), QRect(QPoint(), size));
    }
}

} // namespace
