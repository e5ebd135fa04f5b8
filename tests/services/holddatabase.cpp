// Another workstation for the tests: opens a connection on the database file
// named by its argument, prints "open" once it holds it, and keeps it until
// its input closes or it is killed.
#include "platform/jet/connection.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: brimlo_holddatabase DATABASE\n", stderr);
        return 2;
    }
    try {
        jet::Connection cn(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                           QString::fromLocal8Bit(argv[1]) + u';');
        std::puts("open");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        cn.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
