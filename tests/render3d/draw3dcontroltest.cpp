// The 3D view control: persisted properties, creation camera, preset views
// and the fit, mouse and key input with MoveScene, label textures, how often
// a scene that cannot be drawn is reported, and what a context the driver
// will not make current tells.
#include "recordingsink.h"
#include "refusedcontext.h"

#include "render3d/draw3d.h"
#include "render3d/drawsurface.h"
#include "render3d/labelimage.h"
#include "render3d/render3dreport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

TEST(Draw3DProperties, StoredDesign) {
    Draw3D view;
    view.ReadProperties({});
    EXPECT_EQ(view.ContainerL(), 4500);
    EXPECT_EQ(view.ContainerW(), 2200);
    EXPECT_EQ(view.ContainerH(), 1800);
    EXPECT_EQ(view.ContainerSpess(), 144);
    EXPECT_TRUE(view.ShowMeters() && view.ShowOpenSide() && view.ShowTextOnBox() &&
                view.HighlightsLast());
    EXPECT_FALSE(view.LoadRightToLeft() || view.LoadFromWidth() || view.LoadFromTop() ||
                 view.ShowOnlyLast() || view.ActiveStopView() || view.AutoRedraw());
    EXPECT_EQ(view.CurrentStopView(), 0);
    EXPECT_EQ(view.BackColor(), 0xE0E0E0);
    EXPECT_EQ(view.DrawFinoA(), 0);
    EXPECT_TRUE(view.WriteProperties().isEmpty());

    view.ReadProperties({{QStringLiteral("backcolor"), 8421504},
                         {QStringLiteral("DRAWFINOA"), 2.5},
                         {QStringLiteral("AutoRedraw"), true}});
    EXPECT_EQ(view.BackColor(), 8421504);
    EXPECT_EQ(view.DrawFinoA(), 2.5f);
    EXPECT_TRUE(view.AutoRedraw());
    // Loading does not reach the surface's own setting.
    EXPECT_FALSE(static_cast<DrawSurface*>(view.picDraw())->autoRedraw);
    view.setAutoRedraw(false);
    const QVariantMap stored = view.WriteProperties();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.value(QStringLiteral("BackColor")).toInt(), 8421504);
    EXPECT_EQ(stored.value(QStringLiteral("DrawFinoA")).toFloat(), 2.5f);
}

TEST(Draw3DProperties, WritesNotifyAndDoNotRedraw) {
    RecordingSink sink;
    Draw3D view;
    view.ReadProperties({});
    view.setDrawSink(&sink);
    QSignalSpy changed(&view, &Draw3D::PropertyChanged);
    view.setShowMeters(false);
    view.setAutoRedraw(true);
    view.setContainerL(100);
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("ShowMeters"));
    EXPECT_EQ(changed[2][0].toString(), QStringLiteral("ContainerL"));
    EXPECT_TRUE(static_cast<DrawSurface*>(view.picDraw())->autoRedraw);
    EXPECT_EQ(sink.frames, 0);
    view.ReadProperties({});
    EXPECT_EQ(changed.size(), 3);
}

TEST(Draw3DProperties, SceneListLifetime) {
    Draw3D view;
    view.ReadProperties({});
    cItems* list = view.Items();
    EXPECT_EQ(view.Items(), list);
    list->Add(QStringLiteral("1K"), 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    view.ReadProperties({});
    EXPECT_EQ(view.Items()->Count(), 1); // loading leaves the list alone
    view.InitProperties();
    EXPECT_EQ(view.Items()->Count(), 0); // a fresh control gets a new list
}

TEST(Draw3DCamera, CreationCamera) {
    Draw3D view;
    EXPECT_EQ(view.xRotation, 120);
    EXPECT_EQ(view.yRotation, 120);
    EXPECT_EQ(view.zRotation, 0);
    EXPECT_EQ(view.xZoom, 0);
    EXPECT_FLOAT_EQ(view.yZoom, 0.3f);
    EXPECT_FLOAT_EQ(view.zZoom, 900);
}

TEST(Draw3DCamera, FitOfTheWorkedExample) {
    struct Case {
        qint16 side;
        float zZoom;
        CameraMath::Vec3 eye;
    };
    const Case cases[] = {{1, -4.5772f, {2.25f, 0.9f, 1.1f}}, {3, -4.6439f, {1.1f, 0.9f, 2.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        ReportRecorder reports;
        Draw3D view; // never shown: the size still reaches the projection
        view.ReadProperties({});
        view.setContainerW(2200);
        view.setContainerL(4500);
        view.setContainerH(1800);
        view.resize(1000, 600);
        view.ZoomAll(false, c.side);
        view.ZoomAll(false, c.side);
        EXPECT_NEAR(view.AspectRatio(), 1.6667f, 1e-4);
        EXPECT_NEAR(view.zZoom, c.zZoom, 1e-3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::fabs(view.BoxEyeMax()[std::size_t(k)]), c.eye[std::size_t(k)], 1e-5);
        EXPECT_TRUE(reports.errors.isEmpty());
        // Once drawn about the right pivot, the same call gives the same camera.
        const float again = view.zZoom;
        view.ZoomAll(false, c.side);
        EXPECT_FLOAT_EQ(view.zZoom, again);
    }
}

TEST(Draw3DCamera, PresetRules) {
    Draw3D view;
    view.ReadProperties({});
    view.resize(400, 300);
    view.xZoom = 2;
    view.zRotation = 7;
    view.ZoomAll(true, 2);
    EXPECT_EQ(view.xZoom, 0);
    EXPECT_EQ(view.yZoom, 0);
    EXPECT_EQ(view.zRotation, 7);  // a keyboard roll stays on the side views
    EXPECT_EQ(view.xRotation, 90); // RotationInverse is ignored here
    EXPECT_EQ(view.yRotation, 180);
    view.setLoadFromWidth(true);
    view.ZoomAll(true, 0);
    EXPECT_EQ(view.zRotation, 0);
    EXPECT_EQ(view.xRotation, 120);
    EXPECT_FLOAT_EQ(view.yZoom, 0.3f);
}

TEST(Draw3DCamera, ViewWithoutWidthCannotBeFitted) {
    ReportRecorder reports;
    Draw3D view;
    view.ReadProperties({});
    view.resize(400, 300);
    view.ZoomAll(false, 0);
    view.resize(0, 300);
    const float before = view.zZoom;
    view.ZoomAll(false, 1);
    EXPECT_EQ(view.AspectRatio(), 0);
    EXPECT_EQ(view.zZoom, before);
    EXPECT_EQ(view.yRotation, 90); // the preset is applied
    ASSERT_EQ(reports.errors.size(), 1);
    EXPECT_TRUE(reports.errors[0].startsWith(QStringLiteral("Draw3D.ZoomAll")));
    view.resize(400, 0); // a surface without height is projected 1 pixel high
    view.DrawAll();
    EXPECT_EQ(view.AspectRatio(), 400);
}

class Draw3DInput : public testing::Test {
protected:
    Draw3DInput() : moved(&view, &Draw3D::MoveScene) {
        view.ReadProperties({});
        view.setDrawSink(&sink);
        view.zZoom = view.xZoom = view.yZoom = 0;
        view.xRotation = view.yRotation = view.zRotation = 0;
    }
    void mouse(QEvent::Type type, Qt::MouseButtons buttons, QPointF at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, view.picDraw()->mapToGlobal(at), Qt::NoButton, buttons,
                          modifiers);
        QApplication::sendEvent(view.picDraw(), &event);
    }
    // One key press, without the presses of the modifier keys themselves.
    void key(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(target, &event);
    }
    RecordingSink sink;
    Draw3D view;
    QSignalSpy moved;
};

TEST_F(Draw3DInput, KeysMoveRaiseAndRedraw) {
    for (int i = 0; i < 5; ++i)
        key(view.picDraw(), Qt::Key_Left);
    EXPECT_NEAR(view.xZoom, -0.5f, 1e-6);
    key(view.picDraw(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_NEAR(view.zZoom, 0.1f, 1e-6);
    key(view.picDraw(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view.yRotation, -1);
    key(&view, Qt::Key_Right, Qt::ShiftModifier); // on the control itself
    EXPECT_EQ(view.xRotation, -1);
    key(view.picDraw(), Qt::Key_Plus); // main keyboard: event and frame, no change
    EXPECT_NEAR(view.zZoom, 0.1f, 1e-6);
    ASSERT_EQ(moved.size(), 9);
    EXPECT_EQ(sink.frames, 9);
    const QList<QVariant> last = moved.last();
    EXPECT_NEAR(last[0].toFloat(), -0.5f, 1e-6); // ZoomX
    EXPECT_NEAR(last[2].toFloat(), 0.1f, 1e-6);  // ZoomZ
    EXPECT_EQ(last[3].toFloat(), -1);            // RotationX
    EXPECT_EQ(last[4].toFloat(), -1);            // RotationY
}

TEST_F(Draw3DInput, DragsMeasureFromTheLastPosition) {
    // The first move after creation measures from (0, 0): middle drag 50 down.
    mouse(QEvent::MouseMove, Qt::MiddleButton, {0, 50});
    EXPECT_NEAR(view.zZoom, -0.5f, 1e-6);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {100, 100});
    EXPECT_EQ(sink.frames, 1);
    mouse(QEvent::MouseMove, Qt::RightButton, {125, 100});
    mouse(QEvent::MouseMove, Qt::RightButton, {150, 100});
    EXPECT_NEAR(view.xRotation, -5, 1e-5);
    mouse(QEvent::MouseMove, Qt::NoButton, {10, 10});
    mouse(QEvent::MouseMove, Qt::LeftButton | Qt::RightButton, {20, 20});
    mouse(QEvent::MouseMove, Qt::LeftButton, {20, 40}, Qt::ShiftModifier);
    EXPECT_NEAR(view.zZoom, -0.7f, 1e-6);
    EXPECT_EQ(moved.size(), 4); // no event without a change
    EXPECT_EQ(sink.frames, 6);  // but a frame for every move
}

TEST(Draw3DLabels, OneTexturePerBoxType) {
    Draw3D view;
    view.ReadProperties({});
    cItems* items = view.Items();
    view.LoadAllTextures();
    EXPECT_EQ(view.TextureCount(), 0);
    const struct {
        const char* code;
        const char* boxId;
    } boxes[] = {{" A1 ", "3"}, {"B2", "3"}, {"C3", "0"}, {"D4", "5"}};
    int n = 0;
    for (const auto& b : boxes) {
        ++n;
        items->Add(QString::number(n), n, n, 0, 0, 0, 100, 100, 100, 0, 0, 0, 2,
                   QString::fromLatin1(b.code), QString::fromLatin1(b.boxId));
    }
    for (int build = 0; build < 2; ++build) {
        view.LoadAllTextures();
        EXPECT_EQ(view.TextureCount(), 2);
        EXPECT_EQ(view.TextureBoxIds(), (std::vector<qint32>{0, 3, 5}));
        EXPECT_EQ(view.TextureCodes(),
                  (QStringList{QString(), QStringLiteral("A1"), QStringLiteral("D4")}));
        ASSERT_EQ(view.TextureNames().size(), 3u);
        EXPECT_EQ(view.TextureNames()[0], 0u);
        EXPECT_NE(view.TextureNames()[1], 0u);
        EXPECT_NE(view.TextureNames()[2], view.TextureNames()[1]);
    }
    RecordingSink sink;
    view.setDrawSink(&sink);
    view.setShowMeters(false);
    view.DrawAll();
    EXPECT_EQ(sink.binds, (std::vector<unsigned>{view.TextureNames()[1], view.TextureNames()[1], 0,
                                                 view.TextureNames()[2]}));
}

TEST(Draw3DLabels, LabelPicture) {
    const QImage label = LabelImage::render(QStringLiteral("CRT-9"));
    const QFontMetrics metrics(LabelImage::labelFont());
    EXPECT_EQ(label.width(), metrics.horizontalAdvance(QStringLiteral("CRT-9")) + 10);
    EXPECT_EQ(label.height(), metrics.height() + 10);
    EXPECT_EQ(label.pixelColor(0, 0), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            dark += qGray(label.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20);
    // Every pixel of the 5-pixel margin stays white.
    for (int x = 0; x < label.width(); ++x)
        for (const int y : {0, 4, label.height() - 1})
            EXPECT_EQ(label.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// A scene that cannot be drawn (step view with nothing at the current
// position) is reported once, however often the view repaints, is resized or
// redrawn, and never from inside a paint, where a modal box would bring the
// paint back: the report follows the paint. A changed scene is told anew.
TEST(Draw3DFailures, AFailingSceneIsReportedOnceAndNeverInsideAPaint) {
    Draw3D view;
    view.ReadProperties({});
    QStringList errors;
    bool insidePaint = false;
    Render3DReport::setErrorHandler([&](const QString& routine, const QString& text) {
        errors << routine + QStringLiteral(": ") + text;
        insidePaint = insidePaint || view.picDraw()->paintingActive();
    });
    const auto restore = qScopeGuard([] { Render3DReport::setErrorHandler({}); });
    const auto paint = [&] {
        view.picDraw()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    view.Items();
    view.setActiveStopView(true);
    view.setDrawFinoA(1);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    paint();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Draw3D.DrawAll"))) << errors[0].toStdString();
    for (int i = 0; i < 5; ++i) {
        paint();
        view.resize(300 + 10 * i, 200);
        paint();
        view.DrawAll();
        view.ZoomAll();
    }
    EXPECT_EQ(errors.size(), 1);

    view.setDrawFinoA(1);
    view.DrawAll();
    EXPECT_EQ(errors.size(), 2);
    view.setActiveStopView(false);
    view.DrawAll();
    EXPECT_EQ(view.lastFrame().size(), view.picDraw()->size());
    view.setActiveStopView(true);
    view.DrawAll();
    view.DrawAll();
    EXPECT_EQ(errors.size(), 3);
    EXPECT_FALSE(insidePaint);
}

// A context the driver will not make current is told once, by the step of
// the creation that met it, and never as a failed release: releasing a
// context cannot fail, and its textures and buffer go with it.
TEST(Draw3DFailures, AContextThatCannotBeMadeCurrentIsToldByItsStepOnly) {
    struct Case {
        const char* name;
        bool refusedFromCreation;
        QStringList messages;
    };
    const Case cases[] = {
        {"refused at its creation",
         true,
         {QStringLiteral("ERROR: Can't Activate The GL Rendering Context.")}},
        {"lost before the view ends", false, {}},
    };
    if (Draw3D().hrc == 0)
        GTEST_SKIP() << "no OpenGL context";
    for (const Case& c : cases) {
        ReportRecorder reports;
        const int refusalsBefore = RefusedContext::refusals();
        std::optional<RefusedContext> refused;
        if (c.refusedFromCreation)
            refused.emplace();
        auto view = std::make_unique<Draw3D>();
        EXPECT_EQ(view->hrc == 0, c.refusedFromCreation) << c.name;
        refused.emplace();
        view.reset();
        EXPECT_GT(RefusedContext::refusals(), refusalsBefore) << c.name;
        EXPECT_EQ(reports.messages, c.messages)
            << c.name << ": " << reports.messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(reports.errors.isEmpty()) << c.name;
    }
}

} // namespace
