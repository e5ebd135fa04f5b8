// A current optimisation result written into the work database as the
// optimisation writes it: one MG07_OPTIM_CONT row per used container and one
// MG04_OPTIMIZED row per placed box, in loading order, with the step numbers
// counted over the whole run (a new step along the length whenever MG04_POSZ
// changes, across the width whenever MG04_POSX changes).
#pragma once

#include "platform/jet/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace WorkResult {

// A text literal with its apostrophes doubled.
inline QString text(const QString& s) {
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

struct Container {
    int typeId = 1;
    QString name;
    int number = 1; // MG07_CONTNUM
    int order = 1;  // MG07_CONTCOUNT
    int length = 0, width = 0, height = 0;
    int loadingSide = 0; // 0 width side (the end), 1 length side
    int startSide = 0;   // 0 from the left, 1 from the right
    double cost = 0;
    double usedPercent = 0;
    double weight = 0;      // kilograms loaded
    double cubicMetres = 0; // volume loaded
};

struct Box {
    int container = 0;                     // index into the containers
    int x = 0, y = 0, z = 0;               // across, up, along the length
    int width = 0, height = 0, length = 0; // extents along x, y, z
    int typeId = 1;
    QString code;
    int colour = 0;
    QString destination;
    QString customer;
    // The box type's own sizes (before any turn); 0 takes the placed ones.
    int origLength = 0, origWidth = 0, origHeight = 0;
};

// Writes the rows in one transaction (work tables emptied first).
inline void write(jet::Connection& cn, const std::vector<Container>& containers,
                  const std::vector<Box>& boxes) {
    cn.BeginTrans();
    cn.Execute(QStringLiteral("delete from MG04_OPTIMIZED"));
    cn.Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
    cn.Execute(QStringLiteral("delete from MG08_TMPROUTE"));
    for (const Container& c : containers)
        cn.Execute(QStringLiteral("insert into MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, "
                                  "MG07_CONTNUM, MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, "
                                  "MG07_HIEGHT, MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO, "
                                  "MG07_PERCUSO, MG07_PESOUTILIZZATO, MG07_METRICUBI) values (%1, "
                                  "%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13)")
                       .arg(c.typeId)
                       .arg(text(c.name))
                       .arg(c.number)
                       .arg(c.order)
                       .arg(c.length)
                       .arg(c.width)
                       .arg(c.height)
                       .arg(c.loadingSide)
                       .arg(c.startSide)
                       .arg(c.cost)
                       .arg(c.usedPercent)
                       .arg(c.weight)
                       .arg(c.cubicMetres));
    int stepX = 0, stepY = 0, lastX = -1, lastZ = -1;
    std::vector<int> orderIn(containers.size(), 0);
    for (const Box& b : boxes) {
        const Container& c = containers[std::size_t(b.container)];
        if (b.z != lastZ)
            ++stepY;
        if (b.x != lastX)
            ++stepX;
        lastX = b.x;
        lastZ = b.z;
        const int order = ++orderIn[std::size_t(b.container)];
        cn.Execute(QStringLiteral("insert into MG04_OPTIMIZED (MG04_ORDER, MG04_BOXID_MG02, "
                                  "MG04_BOXCODE, MG04_BOXCOLOR, MG04_CONTID_MG01, MG04_CONTNAME, "
                                  "MG04_CONTNUM, MG04_CONTCOUNT, MG04_POSX, MG04_POSY, MG04_POSZ, "
                                  "MG04_STEPVIEWX, MG04_STEPVIEWY, MG04_LENGTH, MG04_WIDTH, "
                                  "MG04_HEIGHT, MG04_DESTIN, MG04_COUNTER, MG04_ORIGLENGTH, "
                                  "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_CLI_RAGSOC) values (%1, "
                                  "%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, "
                                  "%16, %17, 1, %18, %19, %20, %21)")
                       .arg(order)
                       .arg(b.typeId)
                       .arg(text(b.code))
                       .arg(b.colour)
                       .arg(c.typeId)
                       .arg(text(c.name))
                       .arg(c.number)
                       .arg(c.order)
                       .arg(b.x)
                       .arg(b.y)
                       .arg(b.z)
                       .arg(stepX)
                       .arg(stepY)
                       .arg(b.length)
                       .arg(b.width)
                       .arg(b.height)
                       .arg(text(b.destination))
                       .arg(b.origLength ? b.origLength : b.length)
                       .arg(b.origWidth ? b.origWidth : b.width)
                       .arg(b.origHeight ? b.origHeight : b.height)
                       .arg(b.customer.isEmpty() ? QStringLiteral("Null") : text(b.customer)));
    }
    cn.CommitTrans();
}

} // namespace WorkResult
