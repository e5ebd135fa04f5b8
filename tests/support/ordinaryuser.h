// The planner as an ordinary user, whom the permission bits of files stop,
// also when the tests run as root (as they do in CI), where those bits stop
// nothing. Under root the ordinary user is the "nobody" account: while an
// OrdinaryUser lives, this thread's file-system identity is that account's
// (setfsuid, which also drops the capabilities that pass over permission
// bits), and the files the test makes as itself are another user's. Run as
// an ordinary user, the test is one already and nothing changes.
#pragma once

#include <QString>

class OrdinaryUser {
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Makes `folder` and all in it the ordinary user's, so the planner can
    // work there as in a data folder of their own; the folders above it must
    // let every user through. Called as the test itself; false when it fails.
    static bool give(const QString& folder);

    // Makes `file`, empty, as a file the ordinary user may not open: under
    // root another user's (root's), with mode 600; otherwise the ordinary
    // user's own without any permission, since no other user's can be made.
    // Called as the test itself; false when it fails.
    static bool makeClosedFile(const QString& file);

    // Makes the existing `folder` one the ordinary user may enter and read
    // but not write in: under root another user's (root's), with mode 755;
    // otherwise the ordinary user's own with mode 555. Called as the test
    // itself; false when it fails.
    static bool makeReadOnlyFolder(const QString& folder);
};
