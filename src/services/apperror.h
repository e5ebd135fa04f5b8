// The failure every procedure of the program raises and catches: a C++
// exception carrying the text the standard error report shows as its
// description. Failures of the layers below (database, files, web) may be any
// std::exception; the report takes what() of each.
#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description) : std::runtime_error(description.toStdString()) {}
    // A failure that a member hands to its caller with its own error number
    // and source ("Program.cClass"), for callers that test them.
    AppError(const QString& description, long number, QString source)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_source(std::move(source)) {}

    QString description() const { return QString::fromUtf8(what()); }
    // 0 and empty text unless given.
    long number() const { return m_number; }
    const QString& source() const { return m_source; }

private:
    long m_number = 0;
    QString m_source;
};
