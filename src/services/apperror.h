// The failure every procedure of the program raises and catches: a C++
// exception carrying the text the standard error report shows as its
// description. Failures of the layers below (database, files, web) may be any
// std::exception; the report takes what() of each.
#pragma once

#include <QString>

#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description) : std::runtime_error(description.toStdString()) {}

    QString description() const { return QString::fromUtf8(what()); }
};
