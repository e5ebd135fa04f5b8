// Whether a data file changed under the import.
#include "import/datafilechange.h"

#include "platform/jet/errortext.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

DataFileChange::DataFileChange(const QString& path, const struct stat& opened)
    : m_path(path), m_name(QFile::encodeName(path)), m_device(opened.st_dev),
      m_inode(opened.st_ino), m_regular(S_ISREG(opened.st_mode)), m_size(opened.st_size),
      m_modified(opened.st_mtim), m_changed(opened.st_ctim), m_mode(opened.st_mode),
      m_owner(opened.st_uid), m_group(opened.st_gid) {}

bool DataFileChange::unchanged(int fd) {
    struct stat now = {};
    if (::stat(m_name.constData(), &now) != 0)
        return changed(QStringLiteral("non si trova più al suo posto (%1)")
                           .arg(jet::ErrorText::ofSystem(errno)));
    if (now.st_dev != m_device || now.st_ino != m_inode)
        return changed(QStringLiteral("al suo posto ora c'è un altro file"));
    if (!m_regular)
        return true;
    if (::fstat(fd, &now) != 0)
        return changed(QStringLiteral("non se ne può più leggere lo stato (%1)")
                           .arg(jet::ErrorText::ofSystem(errno)));
    if (now.st_size != m_size)
        return changed(QStringLiteral("era di %1 byte e ora è di %2 byte")
                           .arg(QString::number(m_size), QString::number(now.st_size)));
    if (!same(now.st_mtim, m_modified))
        return changed(QStringLiteral("la sua data di modifica è cambiata"));
    if (now.st_mode != m_mode)
        return changed(QStringLiteral("i suoi permessi sono cambiati"));
    if (now.st_uid != m_owner || now.st_gid != m_group)
        return changed(QStringLiteral("il suo proprietario è cambiato"));
    if (!m_head.isEmpty()) {
        m_again.resize(m_head.size());
        const ssize_t read = ::pread(fd, m_again.data(), size_t(m_again.size()), 0);
        if (read < 0)
            return changed(QStringLiteral("non si può più leggerne l'inizio (%1)")
                               .arg(jet::ErrorText::ofSystem(errno)));
        if (read != m_again.size() || m_again != m_head)
            return changed(QStringLiteral("il suo inizio è stato riscritto"));
    }
    if (!same(now.st_ctim, m_changed))
        return changed(QStringLiteral("è stato riscritto o ne sono cambiati gli attributi, anche "
                                      "se la dimensione e la data di modifica sono quelle di "
                                      "prima"));
    return true;
}

bool DataFileChange::changed(const QString& how) {
    m_why = QStringLiteral("Il file %1 è cambiato durante l'importazione: %2. L'importazione si è "
                           "fermata lì: nessuna riga letta dopo il cambiamento è stata importata.")
                .arg(m_path, how);
    return false;
}
