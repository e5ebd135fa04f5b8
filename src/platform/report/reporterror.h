// The one exception of the report layer: a definitions file that is missing
// or malformed, a report, section or field that is not there, data that
// cannot be read. The description is written for the planner and names the
// file or the report concerned.
#pragma once

#include <QString>

#include <stdexcept>

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    const QString& description() const noexcept { return m_description; }

private:
    QString m_description;
};
