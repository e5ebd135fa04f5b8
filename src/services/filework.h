// The long steps of a database operation (a compaction, a copy, the check of
// a file) run on a thread of their own while the window's thread keeps
// turning the message loop: the window repaints, answers and shows how far
// the work has come, and is held meanwhile (ServiceHost::holdForFileWork),
// so that no command or edit reaches the files or the connections that the
// operation has closed. A step opens connections of its own and never uses
// the long-lived ones, which belong to the window's thread.
#pragma once

#include <functional>
#include <optional>

class QString;
class ServiceHost;

class FileWork {
public:
    // How far the step under way has come, from 0 to 1, or nullopt while it
    // cannot tell. Asked on the window's thread while the step works.
    using Meter = std::function<std::optional<double>()>;

    // Holds the window of `host` until destroyed, its progress at rest.
    explicit FileWork(ServiceHost& host);
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // Runs `step` on a thread of its own and returns once it has ended,
    // turning the message loop meanwhile; what `step` threw is thrown here,
    // on the caller's thread. The progress shows what `meter` tells, and
    // moves on its own while it tells nothing (or there is no meter).
    void run(const std::function<void()>& step, const Meter& meter = {});
    // Runs `step` as run does, while the window's thread does its own share
    // of the work between turns of the loop: `share` is called before each
    // turn and says whether it has more to do at once, in which case the
    // turn does not wait for events. A share that has nothing to do now is
    // asked again after the next event; work beside it that makes room for
    // it has to wake the loop (post an event). `share` must not throw: the
    // step may be waiting for what it hands over.
    void run(const std::function<void()>& step, const std::function<bool()>& share,
             const Meter& meter);

    // A meter of a file being written that is to end as large as `model`:
    // the share of the model's size that `written` has reached.
    static Meter sizeAgainst(const QString& written, const QString& model);

private:
    void show(const Meter& meter);
    // Runs `step` off the thread, calling `turn` until it has ended, with
    // the progress shown meanwhile.
    void runTurning(const std::function<void()>& step, const std::function<void()>& turn,
                    const Meter& meter);

    ServiceHost& m_host;
};
