// DataFileRead: the bytes of a data file, read on a thread of its own, so
// that a "file" that never ends cannot hold the import window: a named pipe
// that no program writes to keeps open() waiting, and one whose writer never
// closes it keeps read() waiting, for good. The thread opens the file without
// waiting for a writer and then waits for its bytes and for the caller's stop
// at once, so a stop ends it straight away wherever it is. The caller never
// waits for the thread: it cleans up after itself, and ends on its own even
// when a stop comes while it reads a disk that is slow to answer.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

struct DataFileReadState;

class DataFileRead : public QObject {
    Q_OBJECT

public:
    explicit DataFileRead(const QString& path);
    // Stops the read.
    ~DataFileRead() override;

    void start();
    void stop();

    // True once every byte was read or the file could not be read.
    bool hasEnded() const;
    // Why the file could not be opened or read, in the system's words;
    // empty when it was read.
    QString error() const;
    // The bytes read, once it has ended.
    QByteArray takeBytes();

    // Reading threads of the whole program that have not ended yet.
    static int running();

signals:
    // Sent to this object's thread when the read has ended.
    void ended();

private:
    std::shared_ptr<DataFileReadState> m_state;
    QString m_path;
};
