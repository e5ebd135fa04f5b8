// The snapshot series: which pictures a container gets, the drawing
// surface, the prints-folder check, and real pictures taken by the 3D view.
#include "render3d/citems.h"
#include "render3d/draw3d.h"
#include "viewer3d/snapshotseries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

QStringList stepShots(const std::vector<SnapshotSeries::Shot>& shots) {
    QStringList out;
    for (const SnapshotSeries::Shot& s : shots) {
        if (s.stepView)
            out << QStringLiteral("%1:%2").arg(s.suffix).arg(s.drawUpTo);
    }
    return out;
}

TEST(SnapshotSeries, OnePicturePerRunOfStepsFromTheFirstLoadToTheRunsLast) {
    const struct {
        const char* name;
        QList<QVariant> steps;
        QStringList expected;
    } cases[] = {
        {"runs", {3, 3, 5, 5, 5, 8}, {"3:2", "5:5", "8:6"}},
        {"all null", {QVariant(), QVariant(), QVariant()}, {"0:3"}},
        {"single load", {4}, {"4:1"}},
        {"negative", {-1, -1, 2}, {"-1:2", "2:3"}},
        {"repeated step later", {1, 2, 1}, {"1:1", "2:2", "1:3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepShots(SnapshotSeries::plan(c.steps, true, false)), c.expected) << c.name;
}

TEST(SnapshotSeries, FiveViewsWithTheSideByLoadingSideAndDirection) {
    const struct {
        bool fromWidth;
        bool rightToLeft;
        int side;
    } cases[] = {{true, true, 4}, {true, false, 3}, {false, true, 3}, {false, false, 4}};
    for (const auto& c : cases) {
        const auto shots = SnapshotSeries::plan({1, 1}, c.fromWidth, c.rightToLeft);
        ASSERT_EQ(shots.size(), 6u);
        EXPECT_EQ(shots[0].suffix, QStringLiteral("full"));
        EXPECT_EQ(shots[0].size, QSize(350, 210));
        EXPECT_TRUE(shots[1].inverse);
        EXPECT_EQ(shots[2].suffix, QStringLiteral("fullSide"));
        EXPECT_EQ(shots[2].zoomSide, c.side) << c.fromWidth << c.rightToLeft;
        EXPECT_EQ(shots[2].size, QSize(240, 144));
        EXPECT_EQ(shots[3].zoomSide, 1);
        EXPECT_EQ(shots[4].zoomSide, 2);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(shots[i].stepView);
            EXPECT_EQ(shots[i].drawUpTo, 2);
        }
        EXPECT_EQ(shots[5].size, QSize(400, 240));
    }
}

TEST(SnapshotSeries, SurfaceIsTheLargestFiveByThreeOnTheScreen) {
    EXPECT_EQ(SnapshotSeries::surfaceSize(QSize(1920, 1080)), QSize(1800, 1080));
    EXPECT_EQ(SnapshotSeries::surfaceSize(QSize(1280, 1024)), QSize(1280, 768));
    EXPECT_EQ(SnapshotSeries::surfaceSize(QSize(1600, 960)), QSize(1600, 960));
}

TEST(SnapshotSeries, PrintsFolderIsCheckedBeforeTheSeries) {
    QTemporaryDir dir;
    QString message;
    EXPECT_TRUE(SnapshotSeries::checkPrintsFolder(dir.path() + QStringLiteral("/"), &message));
    const QString missing = dir.filePath(QStringLiteral("Stampe/"));
    EXPECT_FALSE(SnapshotSeries::checkPrintsFolder(missing, &message));
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(
        SnapshotSeries::checkPrintsFolder(dir.filePath(QStringLiteral("file/")), &message));
}

TEST(SnapshotSeries, TakesEveryPictureOfAContainerReplacingOldOnes) {
    QTemporaryDir dir;
    const QString prints = dir.path() + QStringLiteral("/");
    // A picture of an earlier plan with the same name, and one of a step
    // this plan lacks.
    QImage old(10, 10, QImage::Format_RGB32);
    old.fill(Qt::black);
    ASSERT_TRUE(old.save(prints + QStringLiteral("17_1_1_full.jpg")));
    ASSERT_TRUE(old.save(prints + QStringLiteral("17_1_1_9.jpg")));

    Draw3D draw;
    draw.InitProperties();
    draw.resize(500, 300);
    draw.setContainerL(12000);
    draw.setContainerW(2350);
    draw.setContainerH(2390);
    draw.setLoadFromWidth(true);
    const QList<QVariant> steps = {1, 1, 2};
    for (int i = 0; i < steps.size(); ++i)
        draw.Items()->Add(QStringLiteral("k%1").arg(i), i + 1, i + 1, 0, i * 1300, 0, 1200, 800,
                          1000, 200, 60, 60, 2, QStringLiteral("B%1").arg(i),
                          QStringLiteral("%1").arg(i + 1), steps[i].toInt(), steps[i].toInt());
    const QStringList failed =
        SnapshotSeries::takeContainer(draw, prints, QStringLiteral("17_1_1_"), steps, true, false);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    const struct {
        const char* file;
        QSize size;
    } expected[] = {{"17_1_1_full.jpg", {350, 210}},     {"17_1_1_fullInv.jpg", {350, 210}},
                    {"17_1_1_fullSide.jpg", {240, 144}}, {"17_1_1_fullFront.jpg", {240, 144}},
                    {"17_1_1_fullTop.jpg", {240, 144}},  {"17_1_1_1.jpg", {400, 240}},
                    {"17_1_1_2.jpg", {400, 240}},        {"17_1_1_9.jpg", {10, 10}}};
    for (const auto& e : expected) {
        QImageReader reader(prints + QLatin1String(e.file));
        EXPECT_EQ(reader.size(), e.size) << e.file;
    }
    EXPECT_FALSE(QFile::exists(prints + QStringLiteral("17_1_1_full.bmp")));
    // The step picture is mostly the white background, not a black frame.
    const QImage step(prints + QStringLiteral("17_1_1_2.jpg"));
    EXPECT_GT(qGray(step.pixel(5, 5)), 200);
}

} // namespace
