// Another program for the tests, writing a database file with SQLite alone
// as a tool of another maker would (no lock file beside it): it begins a
// transaction on the file named by its first argument, runs the statements
// of its second argument in it (with the program's text collation), prints
// "held" and keeps the transaction until it reads a line. "commit" commits
// and prints "committed", or the reason the commit failed; any other line,
// or the end of its input, gives the transaction up.
#include "platform/jet/sqlfunctions.h"

#include <cstdio>
#include <cstring>

#include <sqlite3.h>

namespace {

int refuse(sqlite3* db, const char* step) {
    std::printf("%s: %s\n", step, sqlite3_errmsg(db));
    std::fflush(stdout);
    sqlite3_close(db);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: brimlo_holdwriting DATABASE STATEMENTS\n", stderr);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return refuse(db, "open");
    jet::SqlFunctions::registerTextCollation(db);
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, argv[2], nullptr, nullptr, nullptr) != SQLITE_OK)
        return refuse(db, "write");
    std::puts("held");
    std::fflush(stdout);
    char line[64] = {};
    if (std::fgets(line, sizeof line, stdin) && std::strcmp(line, "commit\n") == 0) {
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return refuse(db, "commit");
        std::puts("committed");
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return 0;
}
