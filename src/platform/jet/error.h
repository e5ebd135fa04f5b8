// The one exception type of the database layer. Every failure of SQLite, of
// the Jet dialect translation, of a filter or of a field check becomes a
// jet::Error carrying the number the callers test (the grids answer -1605 and
// 6156 with their own messages) and a readable description.
#pragma once

#include <QString>

#include <exception>

namespace jet {

class Error : public std::exception {
public:
    // Numbers the program reacts to. The values are those the original
    // engine reported, so the standard error report shows familiar numbers.
    enum Number : long {
        DuplicateKey = -1605,        // a unique code or key already exists
        InvalidValue = 6156,         // missing required value, wrong kind, too long
        NoCurrentRecord = 3021,      // BOF or EOF is true, or the row was deleted
        ItemNotFound = 3265,         // no field of that name or position
        InvalidArgument = 3001,      // malformed filter, sort or bookmark
        ObjectClosed = 3704,         // the recordset or connection is closed
        ObjectOpen = 3705,           // the operation needs a closed object
        NotSupported = 3251,         // the recordset cannot do this (no table to write)
        CommandError = -2147217900,  // malformed SQL or unknown object in it
        ProviderError = -2147467259, // missing file, not a database
        FileInUse = 3045,            // another program or workstation holds the file
        DiskFull = 3026,             // the disk has no room for the write
        ReadOnly = 3027,             // the file or its folder cannot be written
        PathNotFound = 3044,         // the folder of the file does not exist
        RowChanged = -2147217864,    // the row was changed or deleted since it was read
        RowDeleted = 3167,           // the row to delete was deleted since it was read
        DiskError = 3043,            // the disk or the network failed the read or write
        LockRefused = 3051,          // a lock file's place holds a link, no plain file, or a
                                     // file this user may not open, or its folder takes no
                                     // locks; never used
        IdentifiersUsedUp = 3035,    // a table has handed out its largest identifier
        ColumnGone = 3070,           // a column the command needs is no longer in its table
                                     // (another workstation dropped or renamed it); the
                                     // description names the table, the column and the file
    };

    Error(long number, QString description);

    long number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    long m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace jet
