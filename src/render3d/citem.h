// One placed box of a 3D scene: where it stands in the load space (mm), its
// extents, colour, label code, box type and step numbers. A plain record:
// every field is stored and read back unchanged, nothing is validated.
#pragma once

#include <QString>
#include <QtGlobal>

struct cItem {
    QString key;            // key under which the item is filed in its list
    qint16 Index = 0;       // 1-based position taken when it was added
    qint64 Id = 0;          // id of the record the item was made from
    qint32 Order = 0;       // loading order given by the filler
    qint32 IdBox = 0;       // box type; items with one id share one label texture
    qint32 IdContainer = 0; // never set by the fillers
    qint32 NumContainer = 0;
    double X = 0; // origin corner across the width
    double Y = 0; // origin corner along the length
    double Z = 0; // bottom of the box above the floor
    double L = 0; // extent along X
    double W = 0; // extent along Y
    double H = 0; // extent along Z
    qint16 R = 0;
    qint16 G = 0;
    qint16 B = 0;
    QString Code; // printed on the box's label; empty for none
    qint32 TipoSolid = 0;
    qint32 StepX = 0; // step number when the space is loaded through its long side
    qint32 StepY = 0; // step number when the space is loaded through its width side
};
