// The scene list: an ordered list with a case-insensitive key index.
#include "render3d/citems.h"

#include "render3d/render3dreport.h"

#include <limits>

// Checks run in a fixed order: box id, then capacity, then duplicate key. The first check that
// fails is reported and returns null before anything is built, so a failed Add leaves both the
// vector and the index untouched.
std::shared_ptr<cItem> cItems::Add(const QString& key, qint64 Id, qint32 Order, double X, double Y,
                                   double Z, double L, double W, double H, qint16 R, qint16 G,
                                   qint16 B, qint32 TipoSolid, const QString& Code,
                                   const QString& BoxID, qint32 StepX, qint32 StepY) {
    const QString routine = QStringLiteral("cItems.Add");
    bool numeric = false;
    // The id is trimmed before parsing, so " 12 " gives 12, while "12.5" or an empty string fail.
    // The range test is needed because a 64-bit parse accepts 3000000000, which would not fit
    // IdBox.
    const qlonglong boxId = BoxID.trimmed().toLongLong(&numeric);
    if (!numeric || boxId < std::numeric_limits<qint32>::min() ||
        boxId > std::numeric_limits<qint32>::max()) {
        Render3DReport::error(
            routine, QStringLiteral("The box id \"%1\" is not a whole number.").arg(BoxID));
        return nullptr;
    }
    if (Count() >= kMaxItems) {
        Render3DReport::error(routine,
                              QStringLiteral("The scene list is full (%1 items).").arg(kMaxItems));
        return nullptr;
    }
    // Folding makes "Box1" and "BOX1" one key, so the second Add of either is refused.
    const QString folded = fold(key);
    if (m_byKey.contains(folded)) {
        Render3DReport::error(routine,
                              QStringLiteral("The key \"%1\" is already in the list.").arg(key));
        return nullptr;
    }
    auto item = std::make_shared<cItem>();
    item->key = key;
    item->Id = Id;
    item->Order = Order;
    item->X = X;
    item->Y = Y;
    item->Z = Z;
    item->L = L;
    item->W = W;
    item->H = H;
    item->R = R;
    item->G = G;
    item->B = B;
    item->TipoSolid = TipoSolid;
    item->Code = Code;
    item->IdBox = static_cast<qint32>(boxId);
    item->StepX = StepX;
    item->StepY = StepY;
    // Taken before the push, so with 3 items the new one gets Index 4. kMaxItems keeps this within
    // qint16. Removals do not renumber the Index of the items left.
    item->Index = static_cast<qint16>(Count() + 1);
    m_items.push_back({folded, item});
    m_byKey.insert(folded, item);
    return item;
}

std::shared_ptr<cItem> cItems::Item(int position) const {
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[static_cast<std::size_t>(position - 1)].item;
}

std::shared_ptr<cItem> cItems::Item(const QString& key) const {
    return m_byKey.value(fold(key));
}

const cItem* cItems::at(int position) const {
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[static_cast<std::size_t>(position - 1)].item.get();
}

// Removes by the folded key stored at Add rather than item->key, which a holder may have changed,
// so the vector and the hash stay in step.
void cItems::removeAt(std::size_t index) {
    m_byKey.remove(m_items[index].foldedKey);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void cItems::Remove(int position) {
    if (position < 1 || position > Count())
        return;
    removeAt(static_cast<std::size_t>(position - 1));
}

void cItems::Remove(const QString& key) {
    const auto found = m_byKey.constFind(fold(key));
    if (found == m_byKey.constEnd())
        return;
    // The hash gives the item, not its position, so the vector is scanned for the same pointer.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].item == found.value()) {
            removeAt(i);
            return;
        }
    }
}

void cItems::Clear() {
    // Removing from the end means no erase has later entries to move.
    while (!m_items.empty())
        removeAt(m_items.size() - 1);
}
