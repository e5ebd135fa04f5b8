// The import settings file: a small text file that keeps the column mapping
// and the three data-file options of one target, so the same kind of file
// can be imported again without redoing the mapping. Lines end in CR LF:
//
//     TYPE: [.bdk_cont]
//     CHECK: [1],[0],[0]
//     DIMENSION: [1000]
//     FIELD: [MG01_NAME] >>> [Nome]
//
// The file is written in UTF-8 through a temporary file that replaces the
// target only when complete; a file that is not valid UTF-8 is read as
// Windows-1252.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct ImportSettings {
    QString type; // the extension of the target
    int checks[3] = {0, 0, 0};
    QString dimension;
    std::vector<std::pair<QString, QString>> fields; // table column, source column
};

// One line of a settings file as the reader applies it.
struct ImportSettingsLine {
    enum Kind { Type, Check, Dimension, Field, Other };
    Kind kind = Other;
    QString value;     // behind the keyword, trimmed, without "[" and "]"
    QStringList parts; // CHECK: the parts at ","; FIELD: column and source
};

namespace ImportSettingsFile {

QString text(const ImportSettings& settings);
// Writes the file; false with *error naming the file and the cause when it
// could not be written (the old file, if any, is then unchanged).
bool write(const QString& path, const ImportSettings& settings, QString* error);

// The lines of a file's text in order, each classified.
std::vector<ImportSettingsLine> parse(const QString& text);
// The text of a file (UTF-8, else Windows-1252); nullopt when it cannot be
// read.
std::optional<QString> read(const QString& path);

} // namespace ImportSettingsFile
