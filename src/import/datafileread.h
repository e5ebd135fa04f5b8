// DataFileRead: a data file read on a thread of its own, a chunk at a time,
// so that neither a large file nor a "file" that never ends can hold the
// import window or fill the memory. For the columns the thread reads the
// file up to the end of its first record; for an import it checks the whole
// file first (DataFileScan says what is checked) and then, once the caller
// has taken the check and asks for the rows, reads it again from its start
// and hands its rows over as they come, at most a few thousand ahead of the
// caller. A file that changes while an import reads it ends the reading
// where the change is seen, its bytes from then on left unread
// (DataFileChange says what is looked at), and the reading says it ended by
// a change: seen while the file is checked, it ends the check; since the
// rows are read only when asked for, a change seen later always comes after
// the caller has looked at the check, as the end of the rows, even before
// their first read.
//
// A named pipe that no program writes to keeps open() waiting, and one whose
// writer never closes it keeps read() waiting, for good: the thread opens
// the file without waiting for a writer and then waits for its bytes, for
// room for its rows and for the caller's stop at once, so a stop ends it
// straight away wherever it is. The caller never waits for the thread: it
// cleans up after itself, and ends on its own even when a stop comes while
// it reads a disk that is slow to answer.
#pragma once

#include "import/datafilescan.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct DataFileReadState;

class DataFileRead : public QObject {
    Q_OBJECT

public:
    enum class Purpose { Columns, Rows };

    DataFileRead(const QString& path, DataFileFormat format);
    // Stops the read.
    ~DataFileRead() override;

    void start(Purpose purpose);
    // Rows: reads the rows once the file is checked; until then the reading
    // waits after its check.
    void readRows();
    void stop();

    // True once the columns are known (Columns), or the whole file was
    // checked (Rows): then columns() and rowCount() hold.
    bool isChecked() const;
    // True when the reading ended: all it was started for was read, the file
    // was refused, or it was stopped.
    bool hasEnded() const;
    // Why the file could not be read or is refused, in the planner's words
    // (the file named); empty otherwise.
    QString error() const;
    // True when the reading ended because the file changed under it (then
    // error() says how): no fault of the file's.
    bool fileChanged() const;
    QStringList columns() const;
    // The data rows of the file, as the check counted them.
    long rowCount() const;
    // Moves the rows read so far to the caller.
    std::vector<DataRecord> takeRows();
    bool hasRows() const;

    // Reading threads of the whole program that have not ended yet.
    static int running();

signals:
    // Something of the above changed; sent to this object's thread.
    void changed();

private:
    std::shared_ptr<DataFileReadState> m_state;
    QString m_path;
    DataFileFormat m_format;
};
