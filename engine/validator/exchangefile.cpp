// Writing the offer and reading the placements with plain SQLite.
#include "exchangefile.h"

#include <sqlite3.h>

#include <cstdio>

namespace brimloload::check {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE ContainerTable (
    ID LONG, ContainerName TEXT(255), Width LONG, Length LONG, Height LONG, Quantity LONG,
    Weight TEXT(3), MaxWeight DOUBLE, Direction TEXT(3), BoxOrder TEXT(3), LoadPriority SHORT,
    Price DOUBLE);
CREATE TABLE BoxDataTable (
    ID LONG, Name TEXT(255), Width LONG, Length LONG, Height LONG, Direction TEXT(3),
    Quantity LONG, Weight DOUBLE, Color LONG, Dest SHORT);
CREATE TABLE LoadTable (
    ID LONG NOT NULL PRIMARY KEY, BoxID LONG, BoxName TEXT(255), PosX LONG, PosY LONG, PosZ LONG,
    Width LONG, Length LONG, Height LONG, BoxColor LONG, ContainerID LONG,
    ContainerName TEXT(255), ContainerNum LONG, ContainerCount LONG);
)";

std::string lastError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "no database";
}

// A text column; NULL reads as empty.
std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

} // namespace

std::string writeExchangeFile(const std::string& path, const std::vector<ContainerRow>& containers,
                              const std::vector<BoxRow>& boxes) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        const std::string error = lastError(db);
        sqlite3_close(db);
        return error;
    }
    std::string error;
    sqlite3_stmt* c = nullptr;
    sqlite3_stmt* b = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO ContainerTable (ID, ContainerName, Width, Length, Height, "
                           "Quantity, Weight, MaxWeight, Direction, BoxOrder, LoadPriority, "
                           "Price) VALUES (?,?,?,?,?,?,'Yes',?,'Yes','Yes',?,?)",
                           -1, &c, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO BoxDataTable (ID, Name, Width, Length, Height, Direction, "
                           "Quantity, Weight, Color, Dest) VALUES (?,?,?,?,?,?,?,?,?,?)",
                           -1, &b, nullptr) != SQLITE_OK) {
        error = lastError(db);
    }
    for (size_t i = 0; error.empty() && i < containers.size(); ++i) {
        const ContainerRow& r = containers[i];
        sqlite3_reset(c);
        sqlite3_bind_int64(c, 1, r.id);
        sqlite3_bind_text(c, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(c, 3, r.width);
        sqlite3_bind_double(c, 4, r.length);
        sqlite3_bind_double(c, 5, r.height);
        sqlite3_bind_int64(c, 6, r.quantity);
        sqlite3_bind_double(c, 7, r.maxWeight);
        sqlite3_bind_int(c, 8, r.loadPriority);
        sqlite3_bind_double(c, 9, r.price);
        if (sqlite3_step(c) != SQLITE_DONE) {
            error = lastError(db);
        }
    }
    for (size_t i = 0; error.empty() && i < boxes.size(); ++i) {
        const BoxRow& r = boxes[i];
        sqlite3_reset(b);
        sqlite3_bind_int64(b, 1, r.id);
        sqlite3_bind_text(b, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(b, 3, r.width);
        sqlite3_bind_double(b, 4, r.length);
        sqlite3_bind_double(b, 5, r.height);
        sqlite3_bind_text(b, 6, r.direction.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(b, 7, r.quantity);
        sqlite3_bind_double(b, 8, r.weight);
        sqlite3_bind_int64(b, 9, r.color);
        sqlite3_bind_int(b, 10, r.dest);
        if (sqlite3_step(b) != SQLITE_DONE) {
            error = lastError(db);
        }
    }
    sqlite3_finalize(c);
    sqlite3_finalize(b);
    if (error.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = lastError(db);
    }
    sqlite3_close(db);
    return error;
}

ExchangeContent readExchangeFile(const std::string& path, std::string& error) {
    ExchangeContent content;
    sqlite3* db = nullptr;
    sqlite3_stmt* c = nullptr;
    sqlite3_stmt* b = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "SELECT ID, ContainerName, Width, Length, Height, Quantity, MaxWeight, "
                           "LoadPriority, Price FROM ContainerTable ORDER BY rowid",
                           -1, &c, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "SELECT ID, Name, Width, Length, Height, Direction, Quantity, Weight, "
                           "Color, Dest FROM BoxDataTable ORDER BY rowid",
                           -1, &b, nullptr) != SQLITE_OK) {
        error = lastError(db);
    }
    while (error.empty() && sqlite3_step(c) == SQLITE_ROW) {
        content.containers.push_back(
            {sqlite3_column_int64(c, 0), columnText(c, 1), sqlite3_column_double(c, 2),
             sqlite3_column_double(c, 3), sqlite3_column_double(c, 4), sqlite3_column_int64(c, 5),
             sqlite3_column_double(c, 6), sqlite3_column_int(c, 7), sqlite3_column_double(c, 8)});
    }
    while (error.empty() && sqlite3_step(b) == SQLITE_ROW) {
        content.boxes.push_back({sqlite3_column_int64(b, 0), columnText(b, 1),
                                 sqlite3_column_double(b, 2), sqlite3_column_double(b, 3),
                                 sqlite3_column_double(b, 4), columnText(b, 5),
                                 sqlite3_column_int64(b, 6), sqlite3_column_double(b, 7),
                                 sqlite3_column_int64(b, 8), sqlite3_column_int(b, 9)});
    }
    sqlite3_finalize(c);
    sqlite3_finalize(b);
    sqlite3_close(db);
    if (error.empty()) {
        content.loads = readLoadTable(path, error);
    }
    return content;
}

std::vector<LoadRow> readLoadTable(const std::string& path, std::string& error) {
    std::vector<LoadRow> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "SELECT ID, BoxID, BoxName, PosX, PosY, PosZ, Width, Length, Height, "
                           "BoxColor, ContainerID, ContainerName, ContainerNum, ContainerCount "
                           "FROM LoadTable ORDER BY ID ASC",
                           -1, &s, nullptr) != SQLITE_OK) {
        error = lastError(db);
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        LoadRow r;
        r.id = sqlite3_column_int64(s, 0);
        r.boxId = sqlite3_column_int64(s, 1);
        r.boxName = columnText(s, 2);
        r.posX = sqlite3_column_double(s, 3);
        r.posY = sqlite3_column_double(s, 4);
        r.posZ = sqlite3_column_double(s, 5);
        r.width = sqlite3_column_double(s, 6);
        r.length = sqlite3_column_double(s, 7);
        r.height = sqlite3_column_double(s, 8);
        r.boxColor = sqlite3_column_int64(s, 9);
        r.containerId = sqlite3_column_int64(s, 10);
        r.containerName = columnText(s, 11);
        r.containerNum = sqlite3_column_int64(s, 12);
        r.containerCount = sqlite3_column_int64(s, 13);
        rows.push_back(r);
    }
    if (rc != SQLITE_DONE) {
        error = lastError(db);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

} // namespace brimloload::check
