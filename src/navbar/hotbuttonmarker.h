// The pointer state shared by both bars: one flag per tab index (0 to 20),
// at most one set, that of the button reported last through MouseIn. It is
// what keeps a bar from raising MouseIn again for the button it reported
// last, even after the pointer has left the bar and come back.
#pragma once

#include <array>

namespace Trackpane {

class HotButtonMarker {
public:
    static constexpr int kFlagCount = 21;

    // Called on every pointer move over the button with tab index `tabIndex`.
    // Returns true when the bar must raise MouseIn for it: the button was not
    // the one reported last. The button is marked before the caller raises
    // the event, so a move that arrives while the host handles MouseIn over
    // the same button raises nothing.
    bool CheckMouseIn(int tabIndex);

    bool isMarked(int tabIndex) const;

private:
    // Clears every flag, then sets the one of `tabIndex`.
    void MarkHotButton(int tabIndex);

    std::array<bool, kFlagCount> MouseInFlags{};
};

} // namespace Trackpane
