// jet::Error: number plus description, with what() kept as UTF-8.
#include "platform/jet/error.h"

namespace jet {

Error::Error(long number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

} // namespace jet
