// Named checkpoints of the file operations (saved optimisation files, backup,
// restore, shared database, the window's rows read apart from its thread).
// Each operation passes one before every step that touches a file, a
// connection or a setting. In the program nothing listens;
// tests install a probe that records the steps of a run, or fails at one of
// them, to prove that the user's files survive a failure at every step.
#pragma once

#include <QString>

#include <functional>

namespace FileSteps {

using Probe = std::function<void(const QString& step)>;

// Calls the installed probe, which may throw to simulate a failure there.
void checkpoint(const char* step);

// Installs `probe` (an empty one uninstalls).
void setProbe(Probe probe);

} // namespace FileSteps
