// The company map and the close after it, for wholetablebench --map-only:
// each measured in a process of its own, so that the bench can tell from
// outside when that process has ended.
// - "Aggiorna mappa" of the company card through the real start and main
//   window over the bench's rows, every panel's rows read first (pallets,
//   customers, destinations): the longest stand-still until the page has
//   loaded (goal: at most 0.5 s beyond the engine's own), then "Esci": the
//   longest stand-still until the window has gone (goal: at most 1 s) and the
//   time until the process has ended (goal: promptly);
// - beside it, a bare web view made and loaded with the same address in a
//   window of a small process, and that process's end: the engine's own
//   share of both.
#pragma once

#include <QString>

#include <functional>

namespace CompanyMapClose {

// The address both views load: a local port that refuses, so the engine
// shows its error page without reaching the network.
QString mapSite();

// The bare web view's process: prints its figures on stdout.
int bareWebView();

// The program's process over `rows` rows, filled by `fill` into the data
// database of a fresh installation: prints its figures and the installation's
// root folder (left for the caller to remove) on stdout.
int programWindow(long rows, const std::function<bool(const QString& database, long rows)>& fill);

// Runs both processes from `program` (this bench) and prints their figures.
// False when one of them failed.
bool measure(const QString& program, long rows);

} // namespace CompanyMapClose
