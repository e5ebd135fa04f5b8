// The colour values of the drawing controls: Windows colour values
// 0x00BBGGRR (red in the low byte), or a system colour with the high bit set
// and the system-colour index in the low bits, as stored designs hold them.
#pragma once

#include <QtGlobal>

#include <cmath>

namespace Gleamforms {

using OleColor = quint32;

// The system colours the controls name by default.
inline constexpr OleColor kSystemAppWorkspace = 0x8000000Cu;
inline constexpr OleColor kSystemButtonFace = 0x8000000Fu;

// What a failed colour translation returns: -1 as a 32-bit value, whose
// three colour bytes read as 255.
inline constexpr OleColor kTranslateFailed = 0xFFFFFFFFu;

// Coordinates and colour components computed in floating point become
// integers by rounding to the nearest, halves to the even neighbour.
inline double roundHalfEven(double value) {
    return std::nearbyint(value);
}

} // namespace Gleamforms
