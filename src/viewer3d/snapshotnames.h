// Names of the snapshot pictures of the load-plan print, shared by the
// snapshot series that writes them and the report that prints them: a
// container's prefix ("17_1_1_" for container id 17, truck number 1, first
// container used) followed by a view suffix or a step number, and ".jpg".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace SnapshotNames {

// The text of container id, number and order of use, each followed by "_".
QString prefix(const QVariant& contId, const QVariant& contNum, const QVariant& contCount);

// "full", "fullInv", "fullSide", "fullFront", "fullTop" in the order taken.
QStringList viewSuffixes();

// A step value as its decimal digits ("-" when negative); Null reads as 0.
QString stepText(const QVariant& step);

} // namespace SnapshotNames
