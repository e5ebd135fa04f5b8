// How far SQLite's check of a whole file has come. PRAGMA integrity_check
// reads every page and every row of a file and tells nothing until it ends,
// which takes seconds on a file of a million pallets: a thread that shows
// how far its work has come listens while it runs such checks, and each
// check on that thread tells, through SQLite's progress calls, how far it
// has come against the calls a file of its page count takes.
#pragma once

#include <functional>

struct sqlite3;

namespace jet {

class Connection;

// Told on the checking thread as a check goes on and when it ends: the
// checks heard since the listening began, the one under way counted by how
// far it has come (1.5: the second one half way through). Called from
// within the check, and as it ends whichever way: it must not throw, and
// should cost little.
using ChecksHeard = std::function<void(double passed)>;

// While it lives, the checks of whole files run on the thread that made it
// are told to `heard`; one made inside another listens in its place until
// it goes.
class CheckListening {
public:
    explicit CheckListening(ChecksHeard heard);
    ~CheckListening();
    CheckListening(const CheckListening&) = delete;
    CheckListening& operator=(const CheckListening&) = delete;

private:
    friend class CheckTold;
    ChecksHeard m_heard;
    double m_passed = 0;     // the checks heard so far
    CheckListening* m_outer; // the listener it stands in for
};

// While it lives, the statement run on a connection is a check of its whole
// file, told to the thread's listener, if any: made just before the check
// and gone once it has ended, whichever way. Without a listener it changes
// nothing.
class CheckTold {
public:
    explicit CheckTold(Connection& cn);
    // The same on a database of the layer's own.
    explicit CheckTold(sqlite3* db);
    ~CheckTold();
    CheckTold(const CheckTold&) = delete;
    CheckTold& operator=(const CheckTold&) = delete;

private:
    static int heard(void* told);
    void tell(double passed);

    sqlite3* m_db = nullptr;
    CheckListening* m_listener = nullptr;
    double m_before = 0;   // what the listener had heard before this check
    double m_expected = 1; // the progress calls a file of its pages takes
    double m_calls = 0;
};

} // namespace jet
