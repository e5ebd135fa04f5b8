// FaultyDisk: a VFS that wraps the default one, opening marked main database
// files read-only and failing every write to marked files with SQLITE_FULL.
#include "support/faultydisk.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <sqlite3.h>

#include <cstring>
#include <map>

namespace {

QList<QPair<QByteArray, FaultyDisk::Fault>> g_faults;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_faulty;
// One copy of each file kind's methods, whose writes fail.
std::map<const sqlite3_io_methods*, sqlite3_io_methods> g_fullMethods;

const FaultyDisk::Fault* faultOf(const char* path) {
    if (path == nullptr)
        return nullptr;
    for (const auto& [prefix, fault] : g_faults)
        if (std::strncmp(path, prefix.constData(), size_t(prefix.size())) == 0)
            return &fault;
    return nullptr;
}

int writeOnFullDisk(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_FULL;
}

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const FaultyDisk::Fault* fault = faultOf(name);
    if (fault && *fault == FaultyDisk::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB) &&
        (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g_real->xOpen(g_real, name, file, flags, outFlags);
    if (rc == SQLITE_OK && fault && *fault == FaultyDisk::Full && file->pMethods) {
        auto [copy, added] = g_fullMethods.try_emplace(file->pMethods, *file->pMethods);
        if (added)
            copy->second.xWrite = writeOnFullDisk;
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
    g_faults.clear();
}

void FaultyDisk::add(const QString& pathPrefix, Fault fault) {
    g_faults.append({QFile::encodeName(pathPrefix), fault});
}
