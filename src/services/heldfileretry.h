// A command's step on database files that another workstation may hold
// (writing them, or holding them for itself so that even reads wait): the
// window's thread never waits for such a file. The step is tried there with
// every statement of its connections refused at once while a file is held;
// when one was, a thread of its own waits for the files while the window
// answers, held with its progress moving and the busy pointer (FileWork: no
// command or edit reaches the files meanwhile, and a close pressed meanwhile
// is carried out once the command has ended). Then the step is tried once
// more, again without waiting there.
#pragma once

#include <functional>
#include <initializer_list>

class QString;
class ServiceHost;
namespace jet {
class Connection;
}

namespace HeldFileRetry {

// Runs `step` on the calling (the window's) thread while every statement of
// `connections` that finds its file held by another program fails at once
// with jet::Error::FileInUse, instead of waiting there for the busy
// time-out. When `step` fails so, the window of `host` is held while each
// file is waited for on another thread, for as long as a write waits for it
// (the busy time-out) and no longer; then `step` runs once more the same
// way, and what it throws then (FileInUse too, when a file was never let go
// or was taken again) is thrown here. Any other failure of the first try is
// thrown at once. `step` runs twice, so a failing one must leave nothing
// done (a statement refused for a held file writes nothing). Every
// connection must be open, and used by `step` on this thread alone.
void run(ServiceHost& host, std::initializer_list<const jet::Connection*> connections,
         const std::function<void()>& step);

// The same for a step on one connection.
void run(ServiceHost& host, const jet::Connection& connection, const std::function<void()>& step);

// run for a step on one connection, with a refusal that passes (the file
// still held, its disk full) given back as the planner's words naming the
// connection's file (DatabaseFailure::passingText) instead of thrown:
// empty when the step was done.
QString refusal(ServiceHost& host, const jet::Connection& connection,
                const std::function<void()>& step);

} // namespace HeldFileRetry
