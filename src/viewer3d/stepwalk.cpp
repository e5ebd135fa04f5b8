#include "viewer3d/stepwalk.h"

namespace StepWalk {

Result next(int current, int count, const std::function<qint32(int)>& stepAt) {
    if (current >= count)
        return {count, 0};
    int position = current + 1;
    const qint32 target = stepAt(position);
    while (position < count && stepAt(position + 1) == target)
        ++position;
    return {position, target};
}

} // namespace StepWalk
