// Counts what a recordset tells its listeners: how often its rows changed
// and how often it moved, and the row it stood on at its last move.
#pragma once

#include "platform/jet/recordset.h"

#include <QObject>
#include <QVariant>

struct RecordsetEvents {
    int changed = 0;
    int moved = 0;
    // The bookmark of the row the last move stood on; null before or after
    // the rows.
    QVariant movedTo;

    explicit RecordsetEvents(jet::Recordset& rs) {
        QObject::connect(&rs, &jet::Recordset::RecordsetChanged, [this] { ++changed; });
        QObject::connect(
            &rs, &jet::Recordset::MoveComplete, [this](jet::EventReason, jet::Recordset* moving) {
                ++moved;
                movedTo = !moving->BOF() && !moving->EOF_() ? moving->Bookmark() : QVariant();
            });
    }
};
