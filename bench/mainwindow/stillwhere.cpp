// StillWhere: the watch of the window's loop, the stacks its thread notes
// on a signal, and their names read back.
#include "stillwhere.h"

#include <QFile>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;
using Stack = std::vector<void*>;

constexpr auto kStill = std::chrono::milliseconds(300);
constexpr auto kAgain = std::chrono::seconds(1);
constexpr int kDepth = 64;

// Written by the window's thread in the signal's handler, read by the watch.
void* g_frames[kDepth];
std::atomic<int> g_depth = 0;
std::atomic<bool> g_noted = false;
std::atomic<Clock::rep> g_lastTurn = 0;
// The last turn the watch has taken in.
std::atomic<Clock::rep> g_heard = 0;
pthread_t g_window;

// A stand-still and the stacks noted during it.
struct Stall {
    Clock::rep began = 0;
    Clock::rep length = 0;
    std::vector<Stack> stacks;
};
std::mutex g_lock;
Stall g_longest; // guarded by g_lock

// A signal of its own: the web engine's process model claims the usual ones.
int noteSignal() {
    return SIGRTMIN + 3;
}

void noteStack(int) {
    g_depth.store(backtrace(g_frames, kDepth));
    g_noted.store(true);
}

QString demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 ? plain : name);
    std::free(plain);
    return text;
}

// "function  file:line" of each address, through addr2line for each module
// (the program's own code has its lines), the exported name elsewhere.
QStringList named(const Stack& stack) {
    struct Frame {
        QString module;
        quintptr offset = 0;
        QString exported;
    };
    std::vector<Frame> frames;
    QMap<QString, QStringList> offsets;
    for (void* address : stack) {
        Dl_info info{};
        Frame frame;
        // A return address points past its call: look up the call itself.
        const auto at = quintptr(address) - 1;
        if (dladdr(reinterpret_cast<void*>(at), &info) != 0 && info.dli_fname != nullptr) {
            frame.module = QFile::decodeName(info.dli_fname);
            frame.offset = at - quintptr(info.dli_fbase);
            if (info.dli_sname != nullptr)
                frame.exported = demangled(info.dli_sname);
            offsets[frame.module] << QStringLiteral("0x%1").arg(frame.offset, 0, 16);
        }
        frames.push_back(frame);
    }
    QMap<QString, QStringList> lines; // by module, two lines per address
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"),
                        QStringList{QStringLiteral("-f"), QStringLiteral("-C"),
                                    QStringLiteral("-e"), it.key()} +
                            it.value());
        addr2line.waitForFinished(60000);
        lines[it.key()] = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(u'\n');
    }
    QMap<QString, int> used;
    QStringList out;
    for (const Frame& frame : frames) {
        if (frame.module.isEmpty()) {
            out << QStringLiteral("??");
            continue;
        }
        const int at = 2 * used[frame.module]++;
        const QStringList& found = lines[frame.module];
        const QString function = found.value(at);
        const QString place = found.value(at + 1).section(u'/', -2);
        // Without lines the nearest exported name may be far from the code:
        // the library says more.
        if (function.isEmpty() || function == QLatin1String("??"))
            out << frame.module.section(u'/', -1) +
                       (frame.exported.isEmpty()
                            ? QString()
                            : QStringLiteral(" (after ") + frame.exported + u')');
        else
            out << function + QStringLiteral("  ") +
                       (place.startsWith(u'?') ? u'[' + frame.module.section(u'/', -1) + u']'
                                               : place);
    }
    return out;
}

// Installed anew before each signal: a library loaded meanwhile may have
// taken the signal over.
void handleNoteSignal() {
    struct sigaction action {};
    action.sa_handler = &noteStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(noteSignal(), &action, nullptr);
}

} // namespace

StillWhere::StillWhere() {
    g_window = pthread_self();
    handleNoteSignal();
    // The unwinder is loaded now, not inside the first handler.
    void* warm[2];
    backtrace(warm, 2);
    g_lastTurn.store(Clock::now().time_since_epoch().count());
    m_turns.setInterval(50);
    QObject::connect(&m_turns, &QTimer::timeout,
                     [] { g_lastTurn.store(Clock::now().time_since_epoch().count()); });
    m_turns.start();
    m_watch = std::thread([this] { watch(); });
}

StillWhere::~StillWhere() {
    m_stop.store(true);
    m_watch.join();
    signal(noteSignal(), SIG_DFL);
}

void StillWhere::watch() {
    Stall current;
    Clock::time_point lastNoted{};
    while (!m_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const Clock::rep turn = g_lastTurn.load();
        const Clock::time_point now = Clock::now();
        if (turn != current.began) {
            // The loop turned: the stand-still noted, if any, is over.
            if (!current.stacks.empty()) {
                current.length = turn - current.began;
                const std::lock_guard hold(g_lock);
                if (current.length > g_longest.length)
                    g_longest = current;
            }
            current = Stall{turn, 0, {}};
            g_heard.store(turn);
            continue;
        }
        if (now - Clock::time_point(Clock::duration(turn)) < kStill)
            continue;
        if (!current.stacks.empty() && now - lastNoted < kAgain)
            continue;
        g_noted.store(false);
        handleNoteSignal();
        pthread_kill(g_window, noteSignal());
        for (int i = 0; i < 100 && !g_noted.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_noted.load())
            current.stacks.emplace_back(g_frames, g_frames + g_depth.load());
        lastNoted = now;
    }
}

void StillWhere::clear() {
    const std::lock_guard hold(g_lock);
    g_longest = Stall{};
}

QList<QStringList> StillWhere::take(int frames) {
    // Called on the window's thread, so a turn of it: the stand-still under
    // way, if any, is over once the watch has heard of it.
    const Clock::rep turn = Clock::now().time_since_epoch().count();
    g_lastTurn.store(turn);
    for (int i = 0; i < 400 && g_heard.load() != turn; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Stall longest;
    {
        const std::lock_guard hold(g_lock);
        longest = std::move(g_longest);
        g_longest = Stall{};
    }
    QList<QStringList> stacks;
    for (const Stack& stack : longest.stacks) {
        // The handler and the signal's return are the first two frames.
        const Stack inner(stack.begin() + std::min<size_t>(2, stack.size()), stack.end());
        const QStringList names = named(inner).mid(0, frames);
        if (!stacks.contains(names))
            stacks << names;
    }
    return stacks;
}
