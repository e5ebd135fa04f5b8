// Where the program's windows are, as the X server has them. A window
// manager that moves a window's frame tells the window its new place in an
// event of its own, and Qt takes the place that event gives as it stands;
// some window managers give a wrong one (icewm reports a dialog placed by
// its frame a title bar's height lower than it is). Qt would then map every
// point of the window wrongly: a list of completions drawn off its field, a
// screen reader pointing beside the control, a click handed on to another
// control. Qt asks the server itself when the server reports the change, so
// the window manager's report is made to count as one of those.
#pragma once

namespace ServerPlaces {

// From now on, Qt learns every place of the program's top-level windows
// from the X server. Once per run is enough; more calls change nothing. Off
// X it does nothing.
void follow();

} // namespace ServerPlaces
