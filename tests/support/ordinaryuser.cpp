// OrdinaryUser over the per-thread file-system identity (setfsuid,
// setfsgid): the rest of the process, the test's display connection
// included, keeps the test's own identity.
#include "support/ordinaryuser.h"

#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

bool asRoot() {
    return ::geteuid() == 0;
}

bool giveOne(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

} // namespace

OrdinaryUser::OrdinaryUser() {
    if (!asRoot())
        return;
    ::setfsgid(kNoGroup);
    ::setfsuid(kNobody);
}

OrdinaryUser::~OrdinaryUser() {
    if (!asRoot())
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}

bool OrdinaryUser::give(const QString& folder) {
    if (!asRoot())
        return true;
    bool given = giveOne(folder);
    QDirIterator inside(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    while (inside.hasNext())
        given = giveOne(inside.next()) && given;
    return given;
}

bool OrdinaryUser::makeClosedFile(const QString& file) {
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool closed = ::fchmod(fd, asRoot() ? 0600 : 0) == 0;
    return ::close(fd) == 0 && closed;
}

bool OrdinaryUser::makeReadOnlyFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (asRoot() && ::lchown(path.constData(), 0, 0) != 0)
        return false;
    return ::chmod(path.constData(), asRoot() ? 0755 : 0555) == 0;
}
