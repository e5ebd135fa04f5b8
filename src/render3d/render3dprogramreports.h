// Connects the 3D renderer's reports to the program's own boxes: failures to
// the standard error report, the rendering context's plain messages (titled
// "ERROR") to the task dialog. It belongs to the program, not to the
// renderer library, which knows nothing of either.
#pragma once

namespace Render3DProgramReports {

// Call once at start-up, before the first 3D view is created.
void install();

} // namespace Render3DProgramReports
