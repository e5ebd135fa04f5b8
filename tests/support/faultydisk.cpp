// FaultyDisk: a VFS that wraps the default one, opening marked main database
// files read-only and failing every write to marked files with SQLITE_FULL;
// and, for plain files, open(), write() and the open file's locks of this
// process taken over, so a marked file fails as the kernel would fail it.
#include "support/faultydisk.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

QList<QPair<QByteArray, FaultyDisk::Fault>> g_faults;

// Plain-file faults; the flag spares every other write a look at the list.
std::mutex g_plainLock;
QList<QPair<QByteArray, FaultyDisk::Fault>> g_plainFaults;
std::atomic<bool> g_plainActive{false};

// Disks that fill up: their path prefixes and the bytes they still take.
QList<QPair<QByteArray, qint64>> g_plainRoom;

bool plainFault(const char* path, FaultyDisk::Fault fault) {
    if (!g_plainActive.load() || path == nullptr)
        return false;
    const std::lock_guard<std::mutex> hold(g_plainLock);
    for (const auto& [prefix, marked] : g_plainFaults)
        if (marked == fault && std::strncmp(path, prefix.constData(), size_t(prefix.size())) == 0)
            return true;
    return false;
}

// The path of the file or folder open as `fd`, empty when unknown.
std::string pathOf(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, path, sizeof path);
    return size > 0 ? std::string(path, size_t(size)) : std::string();
}

bool plainFault(int fd, FaultyDisk::Fault fault) {
    return g_plainActive.load() && plainFault(pathOf(fd).c_str(), fault);
}

// What of a write of `size` bytes to `fd` its disk takes: all of it, unless
// the file is on a disk that fills up, where it takes what is left of the
// room and uses it up.
size_t roomFor(int fd, size_t size) {
    if (!g_plainActive.load())
        return size;
    const std::string path = pathOf(fd);
    const std::lock_guard<std::mutex> hold(g_plainLock);
    for (auto& [prefix, room] : g_plainRoom)
        if (std::strncmp(path.c_str(), prefix.constData(), size_t(prefix.size())) == 0) {
            const size_t taken = std::min(size, size_t(room));
            room -= qint64(taken);
            return taken;
        }
    return size;
}

template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenAtCall = int (*)(int, const char*, int, ...);

// Whether an open with `flags` creates a file, and so passes its mode. The
// flag of an unnamed file (O_TMPFILE) holds the one of a folder's open,
// which is no creation.
bool creates(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Whether an open of `path` (relative to the folder `dirfd`) writes or
// creates a file on a read-only disk. A file made unnamed in a folder
// (O_TMPFILE) counts as one inside it.
bool refused(int dirfd, const char* path, int flags) {
    if (!g_plainActive.load() || path == nullptr ||
        ((flags & O_ACCMODE) == O_RDONLY && !creates(flags)))
        return false;
    std::string full = path;
    if (path[0] != '/' && dirfd != AT_FDCWD)
        full = pathOf(dirfd) + '/' + path;
    if ((flags & O_TMPFILE) == O_TMPFILE)
        full += '/';
    return plainFault(full.c_str(), FaultyDisk::ReadOnly);
}

mode_t modeOf(int flags, va_list arguments) {
    return creates(flags) ? va_arg(arguments, mode_t) : 0;
}

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_faulty;
// Every file opened while the disk lives writes through a copy of its kind's
// methods, which asks at each write whether the file's disk is full now:
// a disk fills up, and room is made again, under files that stay open.
std::mutex g_filesLock;
std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> g_realMethods; // copy → real
std::map<const sqlite3_io_methods*, sqlite3_io_methods> g_checkedMethods;     // real → copy
std::map<const sqlite3_file*, QByteArray> g_paths;

const FaultyDisk::Fault* faultOf(const char* path) {
    if (path == nullptr)
        return nullptr;
    for (const auto& [prefix, fault] : g_faults)
        if (std::strncmp(path, prefix.constData(), size_t(prefix.size())) == 0)
            return &fault;
    return nullptr;
}

int checkedWrite(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
    const sqlite3_io_methods* realMethods = nullptr;
    bool full = false;
    {
        const std::lock_guard<std::mutex> hold(g_filesLock);
        realMethods = g_realMethods.at(file->pMethods);
        const auto path = g_paths.find(file);
        const FaultyDisk::Fault* fault =
            path != g_paths.end() ? faultOf(path->second.constData()) : nullptr;
        full = fault && *fault == FaultyDisk::Full;
    }
    return full ? SQLITE_FULL : realMethods->xWrite(file, data, size, offset);
}

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const FaultyDisk::Fault* fault = faultOf(name);
    if (fault && *fault == FaultyDisk::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB) &&
        (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g_real->xOpen(g_real, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) {
        const std::lock_guard<std::mutex> hold(g_filesLock);
        auto [copy, added] = g_checkedMethods.try_emplace(file->pMethods, *file->pMethods);
        if (added) {
            copy->second.xWrite = checkedWrite;
            g_realMethods.emplace(&copy->second, file->pMethods);
        }
        g_paths[file] = name ? QByteArray(name) : QByteArray();
        file->pMethods = &copy->second;
    }
    return rc;
}

} // namespace

FaultyDisk::FaultyDisk() {
    g_real = sqlite3_vfs_find(nullptr);
    g_faulty = *g_real;
    g_faulty.zName = "brimlo-faulty-disk";
    g_faulty.pNext = nullptr;
    g_faulty.xOpen = faultyOpen;
    sqlite3_vfs_register(&g_faulty, 1);
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(&g_faulty);
    {
        const std::lock_guard<std::mutex> hold(g_filesLock);
        g_faults.clear();
    }
    g_plainActive = false;
    const std::lock_guard<std::mutex> hold(g_plainLock);
    g_plainFaults.clear();
    g_plainRoom.clear();
}

void FaultyDisk::add(const QString& pathPrefix, Fault fault) {
    const std::lock_guard<std::mutex> hold(g_filesLock);
    g_faults.append({QFile::encodeName(pathPrefix), fault});
}

void FaultyDisk::makeRoom(const QString& pathPrefix) {
    const std::lock_guard<std::mutex> hold(g_filesLock);
    g_faults.removeIf([&](const QPair<QByteArray, Fault>& f) {
        return f.second == Full && f.first == QFile::encodeName(pathPrefix);
    });
}

void FaultyDisk::addPlainFiles(const QString& pathPrefix, Fault fault) {
    const std::lock_guard<std::mutex> hold(g_plainLock);
    g_plainFaults.append({QFile::encodeName(pathPrefix), fault});
    g_plainActive = true;
}

void FaultyDisk::addPlainFilesFillingAfter(const QString& pathPrefix, qint64 room) {
    const std::lock_guard<std::mutex> hold(g_plainLock);
    g_plainRoom.append({QFile::encodeName(pathPrefix), room});
    g_plainActive = true;
}

// The system calls of this process, in front of the C library's own.
extern "C" {

int openat(int dirfd, const char* path, int flags, ...) {
    static const auto next = real<OpenAtCall>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return refused(dirfd, path, flags) ? (errno = EROFS, -1) : next(dirfd, path, flags, mode);
}

// The same as an open in the current folder.
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}

// On this system the 64-bit names are the same calls.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));

// A name given to an open file (how a temporary file becomes a named one).
int linkat(int fromDirfd, const char* from, int dirfd, const char* path, int flags) {
    static const auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return refused(dirfd, path, O_CREAT) ? (errno = EROFS, -1)
                                         : next(fromDirfd, from, dirfd, path, flags);
}

// The locks owned by an open file, which the program's lock files take;
// every other command goes through as it came.
int fcntl(int fd, int command, ...) {
    static const auto next = real<int (*)(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const bool lock = command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
    if (lock && plainFault(fd, FaultyDisk::NoLocks)) {
        errno = ENOLCK;
        return -1;
    }
    return next(fd, command, argument);
}

int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const size_t taken = plainFault(fd, FaultyDisk::Full) ? 0 : roomFor(fd, size);
    if (taken == 0 && size > 0) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, data, taken);
}

} // extern "C"
