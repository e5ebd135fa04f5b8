// The engine's side of the exchange database: reads the container and box
// types the program wrote, and replaces LoadTable with a plan in one
// transaction.
#pragma once

#include "../core/loadmodel.h"

#include <string>

struct sqlite3;

namespace brimloload {

class ExchangeDatabase {
public:
    enum class Status {
        Ok,
        CannotOpen, // the file is missing, damaged, or not an exchange database
        BadInput,   // a missing table or column, or a row that cannot be read
    };

    ExchangeDatabase() = default;
    ExchangeDatabase(const ExchangeDatabase&) = delete;
    ExchangeDatabase& operator=(const ExchangeDatabase&) = delete;
    ~ExchangeDatabase();

    // Opens an existing database file; never creates one.
    Status open(const std::string& path);

    // Reads ContainerTable and BoxDataTable in row order. Container rows with a
    // size or quantity of 0 or less offer nothing and are left out; so are box
    // rows with a quantity of 0 or less. A box row with a size of 0 or less, a
    // negative weight or maximum weight, or a text where a number belongs, makes
    // the whole input BadInput; so does any size beyond a kilometre, an ID,
    // colour, delivery rank or loading side outside the long-integer range, a
    // quantity outside the 64-bit range, an infinite number, and two rows of
    // one table with the same ID (left-out rows included). A database found
    // damaged while reading is CannotOpen.
    Status readRequest(LoadRequest& request);

    // Replaces LoadTable's rows with the plan, IDs 1, 2, … in loading order.
    // All or nothing: on failure LoadTable keeps what it held.
    Status writePlan(const LoadRequest& request, const LoadPlan& plan);

private:
    sqlite3* db_ = nullptr;
};

} // namespace brimloload
