// The pictures of the load-plan print: five views of every container and
// one picture per loading step, drawn by the 3D view at a large 5:3 size,
// written as BMP and turned into JPEG files of the report's sizes in the
// prints folder. An old picture of the same name is deleted before the new
// one is taken, so no picture of an earlier plan can print in this one.
//
// The viewer loads each container into its 3D view and hands it here; this
// file knows the views, sizes, names and the step walk.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class Draw3D;

namespace SnapshotSeries {

struct Shot {
    QString suffix;       // "full" ... or the step's text
    bool inverse = false; // ZoomAll's RotationInverse
    int zoomSide = 0;     // ZoomAll's preset
    bool stepView = false;
    qint32 stopView = 0;
    int drawUpTo = 0; // loads drawn: 1 to this
    QSize size;       // of the JPEG
};

// The largest 5:3 surface that fits the screen: 1920 x 1080 gives
// 1800 x 1080, 1280 x 1024 gives 1280 x 768.
QSize surfaceSize(const QSize& screen);

// The pictures of one container in the order they are taken: the five
// views with all loads, then one picture per run of loads with the same
// step (Null reads as 0), drawn from the first load to the run's last with
// step view on that step. `steps` are the step values of the container's
// loads on its own loading side, in loading order.
std::vector<Shot> plan(const QList<QVariant>& steps, bool loadFromWidth, bool loadRightToLeft);

// Checks once, before a series, that the prints folder exists and takes new
// files. False with a message naming the folder.
bool checkPrintsFolder(const QString& folder, QString* message);

// Takes one picture: deletes an old BMP and JPEG of the name, draws and
// writes the BMP, converts it to a JPEG of `size`, deletes the BMP. False
// with *error when the old picture cannot be deleted or no JPEG came out.
bool SaveImageFor3D(Draw3D& draw, const QString& bmpFile, const QSize& size, QString* error);

// Takes the pictures of the container loaded in `draw` (its loads, sizes and
// sides already set), named prefix + suffix + ".jpg" in the prints folder.
// Leaves the view white, with step view as the last picture set it. Returns
// the pictures that failed. `afterPicture`, when given, is called after each
// picture with the number taken so far and the container's total.
QStringList takeContainer(Draw3D& draw, const QString& printsFolder, const QString& prefix,
                          const QList<QVariant>& steps, bool loadFromWidth, bool loadRightToLeft,
                          const std::function<void(int, int)>& afterPicture = {});

} // namespace SnapshotSeries
