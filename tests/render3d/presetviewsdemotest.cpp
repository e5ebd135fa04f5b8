// Loads a 40-foot container with a few hundred labelled boxes and takes
// snapshots of the five preset views. Each snapshot must be a readable BMP of
// the view's size that shows more than the background; PNG copies are left
// in RENDER3D_DEMO_DIR (default: the temporary folder) to be looked at.
#include "demoscene.h"

#include "render3d/render3dreport.h"

#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString demoFolder() {
    const QString folder = qEnvironmentVariable("RENDER3D_DEMO_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    return folder;
}

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(PresetViewsDemo, FiveViewsOfALoadedContainer) {
    QStringList errors;
    Render3DReport::setErrorHandler(
        [&](const QString& routine, const QString& text) { errors << routine + text; });
    Draw3D view;
    view.ReadProperties({{QStringLiteral("backcolor"), 8421504}});
    view.resize(1000, 600);
    DemoScene::load(view, 400);
    view.setDrawFinoA(300);
    view.LoadAllTextures();

    const char* names[] = {"perspective", "front", "top", "left", "right"};
    for (int side = 0; side < 5; ++side) {
        SCOPED_TRACE(names[side]);
        view.ZoomAll(false, qint16(side));
        view.ZoomAll(false, qint16(side));
        const QString bmp =
            demoFolder() + QStringLiteral("/render3d-%1.bmp").arg(QLatin1String(names[side]));
        ASSERT_TRUE(view.SaveBMP(bmp));
        const QImage picture(bmp, "BMP");
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(1000, 600));
        EXPECT_GT(distinctColours(picture), 20);
        picture.save(demoFolder() +
                     QStringLiteral("/render3d-%1.png").arg(QLatin1String(names[side])));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    Render3DReport::setErrorHandler({});
}

} // namespace
