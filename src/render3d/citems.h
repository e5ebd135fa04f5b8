// The scene list of a 3D view: the placed boxes in the order they were added,
// each filed under a unique key compared without regard to case. Positions
// are 1-based. Entries refer to the items themselves, so an item returned by
// Add or Item is the one the renderer draws.
#pragma once

#include "render3d/citem.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class cItems {
public:
    static constexpr qint32 kMaxItems = 32767;

    // Adds a new item at the end under key and returns it. Fails (reported as
    // "cItems.Add", list unchanged, null returned) when BoxID is not a whole
    // 32-bit number, the list is full or the key is already present.
    std::shared_ptr<cItem> Add(const QString& key, qint64 Id, qint32 Order, double X, double Y,
                               double Z, double L, double W, double H, qint16 R, qint16 G, qint16 B,
                               qint32 TipoSolid = 2, const QString& Code = QString(),
                               const QString& BoxID = QStringLiteral("0"), qint32 StepX = 0,
                               qint32 StepY = 0);

    // The item at a 1-based position, or null outside 1..Count (nothing reported).
    std::shared_ptr<cItem> Item(int position) const;
    // The item filed under key (any letter case), or null.
    std::shared_ptr<cItem> Item(const QString& key) const;
    // Position lookup without sharing ownership; for the renderer's frame loop.
    const cItem* at(int position) const;

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }

    // Removes the selected entry; later positions drop by one. Unknown: nothing.
    void Remove(int position);
    void Remove(const QString& key);

    void Clear();

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    void removeAt(std::size_t index);

    // The folded key is kept beside the item: a holder may change item->key.
    struct Entry {
        QString foldedKey;
        std::shared_ptr<cItem> item;
    };
    std::vector<Entry> m_items;
    QHash<QString, std::shared_ptr<cItem>> m_byKey;
};
