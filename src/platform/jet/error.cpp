// jet::Error: number plus description, with what() kept as UTF-8.
#include "platform/jet/error.h"

#include <cerrno>

namespace jet {

Error::Error(long number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

long numberOfSystemError(int systemError) {
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return Error::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Error::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return Error::DiskFull;
    case EIO:
        return Error::DiskError;
    default:
        return Error::ProviderError;
    }
}

} // namespace jet
