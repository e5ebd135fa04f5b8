// The snapshot series: views, sizes, the step walk and one picture's steps.
#include "viewer3d/snapshotseries.h"

#include "pictures/freeimage.h"
#include "render3d/draw3d.h"
#include "viewer3d/snapshotnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QSize SnapshotSeries::surfaceSize(const QSize& screen) {
    const float w = float(screen.width());
    const float h = float(screen.height());
    if (w * 3 / 5 >= h)
        return QSize(qRound(h / 3 * 5), qRound(h));
    return QSize(qRound(w), qRound(w / 5 * 3));
}

std::vector<SnapshotSeries::Shot> SnapshotSeries::plan(const QList<QVariant>& steps,
                                                       bool loadFromWidth, bool loadRightToLeft) {
    std::vector<Shot> shots;
    const int count = int(steps.size());
    const QStringList views = SnapshotNames::viewSuffixes();
    const QSize big(350, 210);
    const QSize small(240, 144);
    const int side = loadFromWidth == loadRightToLeft ? 4 : 3;
    shots.push_back({views[0], false, 0, false, 0, count, big});
    shots.push_back({views[1], true, 0, false, 0, count, big});
    shots.push_back({views[2], false, side, false, 0, count, small});
    shots.push_back({views[3], false, 1, false, 0, count, small});
    shots.push_back({views[4], false, 2, false, 0, count, small});
    auto stepOf = [&](int i) {
        return steps[i].isNull() ? qint32(0) : steps[i].toInt();
    };
    for (int i = 0; i < count;) {
        const qint32 step = stepOf(i);
        int last = i;
        while (last + 1 < count && stepOf(last + 1) == step)
            ++last;
        shots.push_back(
            {SnapshotNames::stepText(step), false, 0, true, step, last + 1, QSize(400, 240)});
        i = last + 1;
    }
    return shots;
}

bool SnapshotSeries::checkPrintsFolder(const QString& folder, QString* message) {
    const QFileInfo info(folder);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("brimlo-XXXXXX.tmp")));
    if (info.isDir() && probe.open())
        return true;
    if (message)
        *message = info.isDir()
                       ? QStringLiteral("Nella cartella delle stampe \"%1\" non si possono "
                                        "scrivere le immagini.")
                             .arg(QDir::toNativeSeparators(folder))
                       : QStringLiteral("La cartella delle stampe \"%1\" non esiste.")
                             .arg(QDir::toNativeSeparators(folder));
    return false;
}

bool SnapshotSeries::SaveImageFor3D(Draw3D& draw, const QString& bmpFile, const QSize& size,
                                    QString* error) {
    QString jpgFile = bmpFile;
    jpgFile.replace(QLatin1String(".bmp"), QLatin1String(".jpg"));
    for (const QString& old : {bmpFile, jpgFile}) {
        if (QFileInfo::exists(old) && !QFile::remove(old)) {
            if (error)
                *error = QStringLiteral("L'immagine \"%1\" non si può sostituire.")
                             .arg(QDir::toNativeSeparators(old));
            return false;
        }
    }
    draw.SaveBMP(bmpFile);
    Pictowrap::FreeImage converter;
    converter.ResizeImageBmpToJpg(QFile::encodeName(bmpFile).toStdString(),
                                  QFile::encodeName(jpgFile).toStdString(), size.width(),
                                  size.height(), Pictowrap::FILTER_LANCZOS3, Pictowrap::FIF_JPEG,
                                  Pictowrap::FISO_JPEG_QUALITYSUPERB);
    QFile::remove(bmpFile);
    if (!QFileInfo::exists(jpgFile)) {
        if (error)
            *error = QStringLiteral("L'immagine \"%1\" non è stata creata.")
                         .arg(QDir::toNativeSeparators(jpgFile));
        return false;
    }
    return true;
}

QStringList SnapshotSeries::takeContainer(Draw3D& draw, const QString& printsFolder,
                                          const QString& prefix, const QList<QVariant>& steps,
                                          bool loadFromWidth, bool loadRightToLeft,
                                          const std::function<void(int, int)>& afterPicture) {
    QStringList failed;
    draw.setBackColor(0xFFFFFF);
    const std::vector<Shot> shots = plan(steps, loadFromWidth, loadRightToLeft);
    int taken = 0;
    for (const Shot& shot : shots) {
        draw.setCurrentStopView(shot.stopView);
        draw.setActiveStopView(shot.stepView);
        draw.setDrawFinoA(float(shot.drawUpTo));
        if (shot.zoomSide == 3 || shot.zoomSide == 4)
            draw.ZoomAll(false, 1); // the side views are fitted from the front
        draw.ZoomAll(shot.inverse, qint16(shot.zoomSide));
        QString error;
        if (!SaveImageFor3D(draw, printsFolder + prefix + shot.suffix + QStringLiteral(".bmp"),
                            shot.size, &error))
            failed << error;
        if (afterPicture)
            afterPicture(++taken, int(shots.size()));
    }
    return failed;
}
