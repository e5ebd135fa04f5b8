// SQLite access for the exchange tables. Values arrive as the program wrote
// them: numbers possibly stored as reals, texts possibly padded, NULL for
// empty; every statement's result is checked.
#include "exchangedatabase.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <set>

namespace brimloload {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A number column: NULL is 0, a text must read as a number whole.
std::optional<double> number(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return 0.0;
    case SQLITE_INTEGER:
        return sqlite3_column_double(s, column);
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(s, column);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        if (text == nullptr) {
            return 0.0;
        }
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        while (end != nullptr && std::isspace(static_cast<unsigned char>(*end))) {
            ++end;
        }
        if (end == text || (end != nullptr && *end != '\0') || !std::isfinite(value)) {
            return std::nullopt;
        }
        return value;
    }
    }
}

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    std::string value = t != nullptr ? reinterpret_cast<const char*>(t) : "";
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// "No" (or a false yes/no value) lets a box lie in any orientation; anything
// else keeps it upright (its Height vertical, either way round), the safe
// reading.
Turns turnsOf(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_INTEGER) {
        return sqlite3_column_int64(s, column) != 0 ? kUpright : kAnyWay;
    }
    std::string value = text(s, column);
    for (char& c : value) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return value != "no" ? kUpright : kAnyWay;
}

Length size(double value) {
    return Length(std::llround(value));
}

// Sizes beyond a kilometre are no load space or box of this world; refusing
// them keeps every volume the planner computes within range.
constexpr double kLargestSize = 1e6;

bool sizesInRange(std::initializer_list<double> sizes) {
    for (double s : sizes) {
        if (std::fabs(s) > kLargestSize) {
            return false;
        }
    }
    return true;
}

// Whole-number columns (IDs, colour, delivery rank, loading side) hold Jet
// long integers; a quantity may be any count a 64-bit integer holds. Values
// outside are refused: converting them would be undefined.
constexpr double kLongRange = 2147483647.0;
constexpr double kCountRange = 9.2e18;

bool inRange(double value, double range) {
    return value >= -range && value <= range;
}

// A database that is damaged, or not a database at all, fails with these at
// any read, not only the first.
bool unusable(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

LoadSide sideOf(double code) {
    switch (int(code)) {
    case 1:
        return LoadSide::EndFromRight;
    case 2:
        return LoadSide::SideFromFront;
    case 3:
        return LoadSide::SideFromBack;
    case 4:
        return LoadSide::Top;
    default:
        return LoadSide::EndFromLeft;
    }
}

} // namespace

ExchangeDatabase::~ExchangeDatabase() {
    sqlite3_close(db_);
}

ExchangeDatabase::Status ExchangeDatabase::open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return Status::CannotOpen;
    }
    sqlite3_busy_timeout(db_, 5000);
    // A file that is not a database opens but fails at its first read; an
    // empty file opens as a database without tables. Neither is an exchange
    // database; one that has some of its tables is, with a fault in its input.
    Statement probe(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                         "('ContainerTable', 'BoxDataTable', 'LoadTable')");
    if (!probe || sqlite3_step(probe.get()) != SQLITE_ROW ||
        sqlite3_column_int64(probe.get(), 0) == 0) {
        return Status::CannotOpen;
    }
    return Status::Ok;
}

ExchangeDatabase::Status ExchangeDatabase::readRequest(LoadRequest& request) {
    Statement containers(db_, "SELECT ID, ContainerName, Width, Length, Height, Quantity, "
                              "MaxWeight, LoadPriority, Price FROM ContainerTable ORDER BY rowid");
    Statement boxes(db_, "SELECT ID, Name, Width, Length, Height, Direction, Quantity, Weight, "
                         "Color, Dest FROM BoxDataTable ORDER BY rowid");
    if (!containers || !boxes) {
        return unusable(sqlite3_errcode(db_)) ? Status::CannotOpen : Status::BadInput;
    }
    // LoadTable's BoxID and ContainerID must each name one row.
    std::set<int64_t> containerIds, boxIds;
    int rc;
    while ((rc = sqlite3_step(containers.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = containers.get();
        double v[9];
        for (int c : {0, 2, 3, 4, 5, 6, 7, 8}) {
            const std::optional<double> value = number(s, c);
            if (!value) {
                return Status::BadInput;
            }
            v[c] = *value;
        }
        if (v[6] < 0 || !sizesInRange({v[2], v[3], v[4]}) || !inRange(v[0], kLongRange) ||
            !inRange(v[7], kLongRange) || !inRange(v[5], kCountRange)) {
            return Status::BadInput;
        }
        if (!containerIds.insert(int64_t(v[0])).second) {
            return Status::BadInput;
        }
        ContainerType t{int64_t(v[0]), text(s, 1), size(v[2]),   size(v[3]), size(v[4]),
                        int64_t(v[5]), v[6],       sideOf(v[7]), v[8]};
        if (t.width > 0 && t.length > 0 && t.height > 0 && t.quantity > 0) {
            request.containers.push_back(t);
        }
    }
    if (rc != SQLITE_DONE) {
        return unusable(rc) ? Status::CannotOpen : Status::BadInput;
    }
    while ((rc = sqlite3_step(boxes.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = boxes.get();
        double v[10];
        for (int c : {0, 2, 3, 4, 6, 7, 8, 9}) {
            const std::optional<double> value = number(s, c);
            if (!value) {
                return Status::BadInput;
            }
            v[c] = *value;
        }
        if (!inRange(v[0], kLongRange) || !inRange(v[8], kLongRange) ||
            !inRange(v[9], kLongRange) || !inRange(v[6], kCountRange)) {
            return Status::BadInput;
        }
        if (!boxIds.insert(int64_t(v[0])).second) {
            return Status::BadInput;
        }
        BoxType b{int64_t(v[0]), text(s, 1),    size(v[2]), size(v[3]),    size(v[4]),
                  turnsOf(s, 5), int64_t(v[6]), v[7],       int64_t(v[8]), int(v[9])};
        if (b.quantity <= 0) {
            continue;
        }
        if (!sizesInRange({v[2], v[3], v[4]})) {
            return Status::BadInput;
        }
        if (b.width <= 0 || b.length <= 0 || b.height <= 0 || b.weight < 0) {
            return Status::BadInput;
        }
        request.boxes.push_back(b);
    }
    if (rc != SQLITE_DONE) {
        return unusable(rc) ? Status::CannotOpen : Status::BadInput;
    }
    return Status::Ok;
}

ExchangeDatabase::Status ExchangeDatabase::writePlan(const LoadRequest& request,
                                                     const LoadPlan& plan) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Status::CannotOpen;
    }
    Statement insert(db_, "INSERT INTO LoadTable (ID, BoxID, BoxName, PosX, PosY, PosZ, Width, "
                          "Length, Height, BoxColor, ContainerID, ContainerName, ContainerNum, "
                          "ContainerCount) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!insert) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Status::BadInput; // LoadTable or one of its columns is missing
    }
    bool ok = sqlite3_exec(db_, "DELETE FROM LoadTable", nullptr, nullptr, nullptr) == SQLITE_OK;
    int64_t id = 0;
    for (const Placement& p : plan.placements) {
        if (!ok) {
            break;
        }
        const BoxType& b = request.boxes[p.boxType];
        const ContainerType& c = request.containers[p.containerType];
        sqlite3_stmt* s = insert.get();
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, ++id);
        sqlite3_bind_int64(s, 2, b.id);
        sqlite3_bind_text(s, 3, b.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, p.x);
        sqlite3_bind_int64(s, 5, p.y);
        sqlite3_bind_int64(s, 6, p.z);
        sqlite3_bind_int64(s, 7, p.width);
        sqlite3_bind_int64(s, 8, p.length);
        sqlite3_bind_int64(s, 9, p.height);
        sqlite3_bind_int64(s, 10, b.color);
        sqlite3_bind_int64(s, 11, c.id);
        sqlite3_bind_text(s, 12, c.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 13, p.containerNumber);
        sqlite3_bind_int64(s, 14, p.containerOrder);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return Status::Ok;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Status::CannotOpen;
}

} // namespace brimloload
