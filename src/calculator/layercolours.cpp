// The default-colour cycle walked in memory.
#include "calculator/layercolours.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace PieceColours {

namespace {

// One row of the cycle: its position and its colour.
struct Entry {
    qint64 pos;
    qint32 colour;
};

// Returns nothing for null, for non-numbers and for values outside T's range; for example, 40000
// read as a qint16 gives nothing.
template <class T> std::optional<T> inRange(const QVariant& value) {
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (value.isNull() || !ok || number < std::numeric_limits<T>::min() ||
        number > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(number);
}

// The cycle in the order of its positions, or nothing when a row holds a
// value the cursor cannot take.
std::optional<std::vector<Entry>> readCycle() {
    // With no locale connection, the cycle cannot be read, so handOut falls back to one
    // GetNextColor call per colour.
    if (!bMain::cnLocale)
        return std::nullopt;
    const std::shared_ptr<jet::Recordset> rst = bMain::cnLocale->Execute(
        QStringLiteral("SELECT AN03_POS, AN03_COLOR FROM AN03_COLORDEFAULT ORDER BY AN03_POS"));
    std::vector<Entry> cycle;
    while (rst && !rst->EOF_()) {
        const auto pos = inRange<qint16>(rst->Fields(0).Value());
        const auto colour = inRange<qint32>(rst->Fields(1).Value());
        // One unusable row drops the whole cycle instead of skipping just that row.
        if (!pos || !colour)
            return std::nullopt;
        cycle.push_back({*pos, *colour});
        rst->MoveNext();
    }
    if (cycle.empty())
        return std::nullopt;
    return cycle;
}

void oneCall(ServiceHost& host, QList<qint32>& colours) {
    bMain::oFunction->GetNextColor(host.colorCurrPos(), host.colorCurrVal());
    colours.append(host.colorCurrVal());
}

} // namespace

QList<qint32> handOut(int count) {
    QList<qint32> colours;
    if (count <= 0)
        return colours;
    colours.reserve(count);
    ServiceHost& host = ServiceHost::require();
    // The first colour always comes from GetNextColor, which may seed an empty cycle. The cycle is
    // read only after this call, so the seeded rows are included.
    oneCall(host, colours);

    std::optional<std::vector<Entry>> cycle;
    try {
        cycle = readCycle();
    } catch (...) {
        cycle.reset();
    }
    if (!cycle) {
        while (colours.size() < count)
            oneCall(host, colours);
        return colours;
    }
    qint64 pos = host.colorCurrPos();
    qint32 colour = host.colorCurrVal();
    while (colours.size() < count) {
        // The first position above the cursor, else the first of all.
        auto next = std::upper_bound(cycle->begin(), cycle->end(), pos,
                                     [](qint64 p, const Entry& e) { return p < e.pos; });
        if (next == cycle->end())
            next = cycle->begin();
        pos = next->pos;
        colour = next->colour;
        colours.append(colour);
    }
    // The cursor is written back so that the next GetNextColor continues where this walk stopped.
    // Every position fits a qint16 because inRange checked it.
    host.setColorCurrPos(qint16(pos));
    host.setColorCurrVal(colour);
    return colours;
}

} // namespace PieceColours
