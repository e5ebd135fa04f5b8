// Whether a data file changed under the import.
#include "import/datafilechange.h"

#include "platform/jet/errortext.h"

#include <QByteArray>
#include <QFile>
#include <QHashFunctions>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares nanoseconds as well as seconds, so a write within the same second still counts as a
// moved time.
bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The global seed is fixed for the whole run, so digests kept during the check compare with the
// row pass's digests of the same bytes.
size_t digest(QByteArrayView bytes) {
    return qHash(bytes, QHashSeed::globalSeed());
}

// Reads `into` whole from `at` on; false when the file ends first or the
// read fails.
bool readAt(int fd, QByteArray& into, off_t at) {
    // pread may return fewer bytes than asked, so the loop goes on from `at + filled`; EINTR
    // retries, and a 0 (the file ended early) or an error gives false.
    qsizetype filled = 0;
    while (filled < into.size()) {
        const ssize_t count =
            ::pread(fd, into.data() + filled, size_t(into.size() - filled), at + filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        filled += count;
    }
    return true;
}

QString resized(off_t before, off_t now) {
    return QStringLiteral("era di %1 byte e ora è di %2 byte")
        .arg(QString::number(before), QString::number(now));
}

QString rewritten() {
    return QStringLiteral("il suo contenuto è stato riscritto, anche se la dimensione è quella di "
                          "prima");
}

} // namespace

// The path is encoded once here, so every later stat looks up the same bytes the file was opened
// by.
DataFileChange::DataFileChange(const QString& path, const struct stat& opened)
    : m_path(path), m_name(QFile::encodeName(path)), m_device(opened.st_dev),
      m_inode(opened.st_ino), m_regular(S_ISREG(opened.st_mode)), m_size(opened.st_size),
      m_modified(opened.st_mtim), m_changed(opened.st_ctim) {}

// The path is checked first, with stat, so a file swapped in is caught; fstat on the descriptor
// then gives the size of the file actually being read.
bool DataFileChange::unchanged(int fd, QByteArrayView bytes) {
    struct stat now = {};
    if (::stat(m_name.constData(), &now) != 0)
        return changed(QStringLiteral("non si trova più al suo posto (%1)")
                           .arg(jet::ErrorText::ofSystem(errno)));
    if (now.st_dev != m_device || now.st_ino != m_inode)
        return changed(QStringLiteral("al suo posto ora c'è un altro file"));
    // A file that is not regular, such as a pipe, is checked for identity only: its size means
    // nothing and its bytes are read as they come.
    if (!m_regular)
        return true;
    if (::fstat(fd, &now) != 0)
        return changed(QStringLiteral("non se ne può più leggere lo stato (%1)")
                           .arg(jet::ErrorText::ofSystem(errno)));
    if (now.st_size != m_size)
        return changed(resized(m_size, now.st_size));
    // During the check each chunk's size and digest are kept in order; the empty call at the end
    // adds nothing.
    if (!m_rows) {
        if (!bytes.isEmpty())
            m_chunks.push_back({bytes.size(), digest(bytes)});
        return true;
    }
    // At its end, every chunk the check read was read again.
    if (bytes.isEmpty())
        return m_rowChunks == m_chunks.size() || changed(rewritten());
    // The index test comes first, so a row pass with more chunks than the check is a rewrite and
    // `m_chunks` is never read past its end.
    if (m_rowChunks == m_chunks.size() || !sameAsChecked(bytes, m_chunks[m_rowChunks]))
        return changed(rewritten());
    ++m_rowChunks;
    return true;
}

bool DataFileChange::sameForRows(int fd) {
    // Set before the non-regular return, so later unchanged calls compare chunks and no longer
    // record them.
    m_rows = true;
    if (!m_regular)
        return true;
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return changed(QStringLiteral("non se ne può più leggere lo stato (%1)")
                           .arg(jet::ErrorText::ofSystem(errno)));
    if (now.st_size != m_size)
        return changed(resized(m_size, now.st_size));
    // Every write moves the change time, and no program can set it back: a
    // file whose times stayed still has the bytes the check read (a rewrite
    // within one tick of the file system's clock is seen chunk by chunk).
    if (same(now.st_mtim, m_modified) && same(now.st_ctim, m_changed))
        return true;
    // Example: a check of chunks 262144 and 1000 bytes long re-reads offsets 0 and 262144; a file
    // now shorter makes readAt fail, which counts as rewritten.
    QByteArray again;
    off_t at = 0;
    for (const Chunk& chunk : m_chunks) {
        again.resize(chunk.size);
        if (!readAt(fd, again, at) || !sameAsChecked(again, chunk))
            return changed(rewritten());
        at += off_t(chunk.size);
    }
    return true;
}

// The size is compared first, which also catches a chunk cut short before its digest is taken.
bool DataFileChange::sameAsChecked(QByteArrayView bytes, const Chunk& chunk) const {
    return bytes.size() == chunk.size && digest(bytes) == chunk.digest;
}

bool DataFileChange::changed(const QString& how) {
    // With no row chunk passed yet, nothing from the file was stored, so the message says so;
    // otherwise it says the import stopped there. It returns false so callers can write `return
    // changed(...)`.
    m_why = m_rowChunks == 0
                ? QStringLiteral("Il file %1 è cambiato durante l'importazione, prima che ne fosse "
                                 "importata alcuna riga: %2. Quando il file sarà completo si potrà "
                                 "ripetere l'importazione.")
                      .arg(m_path, how)
                : QStringLiteral("Il file %1 è cambiato durante l'importazione: %2. L'importazione "
                                 "si è fermata lì: nessuna riga letta dopo il cambiamento è stata "
                                 "importata. Quando il file sarà completo si potrà ripetere "
                                 "l'importazione: le righe già importate saranno aggiornate.")
                      .arg(m_path, how);
    return false;
}
