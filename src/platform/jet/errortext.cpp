// Italian descriptions of the database layer's errors.
#include "platform/jet/errortext.h"

#include "platform/jet/error.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace jet::ErrorText {

namespace {

// Builds the shared sentence used by the four open/closed descriptions below, so they differ only
// in the state phrase and all end with a period.
QString notAllowedWhen(const char* state) {
    return QStringLiteral("Operazione non consentita quando ") + QString::fromUtf8(state) + u'.';
}

// `text` with the names SQLite lists after "…: " in the constraint message
// `message`, when it lists any.
QString withNamesOf(const QString& message, const QString& text) {
    // Only the first ": " counts. For SQLite's "UNIQUE constraint failed: T.code", the text gains
    // ": T.code." at its end. A message without ": " gets just the text and a period.
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    if (colon < 0)
        return text + u'.';
    return text + QStringLiteral(": ") + message.mid(colon + 2) + u'.';
}

// The causes of a failed file operation (errno values) that the user can
// act on, each with the layer's number and the words for it.
struct SystemCause {
    int error;
    long number;
    const char* words;
};
// systemCause searches this table in order, and the first matching row wins. Several errno values
// share a number, and some share words too (EACCES and EPERM both read as permission denied), so
// each row decides both the number and the wording.
const SystemCause kSystemCauses[] = {
    {ENOENT, Error::PathNotFound, "il file o la cartella non esiste"},
    {ENOTDIR, Error::PathNotFound, "una parte del percorso non è una cartella"},
    {EACCES, Error::ReadOnly, "permesso negato"},
    {EPERM, Error::ReadOnly, "permesso negato"},
    {EROFS, Error::ReadOnly, "il disco è di sola lettura"},
    {ENOSPC, Error::DiskFull, "il disco è pieno"},
    {EDQUOT, Error::DiskFull, "il disco è pieno"},
    {ENOLCK, Error::ProviderError, "il blocco dei file non è disponibile"},
    {EOPNOTSUPP, Error::ProviderError, "il blocco dei file non è disponibile"},
    {EIO, Error::DiskError, "errore di lettura o di scrittura sul disco"},
    {EISDIR, Error::ProviderError, "è una cartella, non un file"},
    {ENXIO, Error::ProviderError,
     "non è un file che si possa leggere (è un socket, o un dispositivo che non c'è)"},
    {ELOOP, Error::ProviderError,
     "il percorso passa per troppi collegamenti simbolici, o per un collegamento che rimanda a "
     "se stesso"},
    {ENAMETOOLONG, Error::ProviderError, "il percorso o il nome del file è troppo lungo"},
    {EMFILE, Error::ProviderError, "il programma ha già troppi file aperti"},
    {ENFILE, Error::ProviderError, "il sistema ha già troppi file aperti"},
    {ENODEV, Error::ProviderError, "il dispositivo non si può leggere come un file"},
    {ENOMEM, Error::ProviderError, "la memoria non basta"},
};

// Linear search over kSystemCauses. It returns nullptr for an errno that is not listed; ofSystem
// then falls back to strerror, and numberOfSystemError to ProviderError.
const SystemCause* systemCause(int error) {
    for (const SystemCause& cause : kSystemCauses)
        if (cause.error == error)
            return &cause;
    return nullptr;
}

// SQLite's words for a statement it cannot run, the common ones said anew.
QString statementFault(const QString& message) {
    // A function-local static, built on the first call and reused afterwards. Every pattern is
    // anchored at both ends, so only a whole message matches.
    static const struct {
        QRegularExpression pattern;
        // Holds %1 where the first capture goes; a pattern with no capture has a text with no %1.
        const char* text; // %1: the name captured
    } known[] = {
        {QRegularExpression(QStringLiteral("^no such table: (.+)$")), "la tabella %1 non esiste"},
        {QRegularExpression(QStringLiteral("^no such column: (.+)$")), "la colonna %1 non esiste"},
        {QRegularExpression(QStringLiteral("^table \\S+ has no column named (.+)$")),
         "la colonna %1 non esiste"},
        {QRegularExpression(QStringLiteral("^ambiguous column name: (.+)$")),
         "il nome di colonna %1 è ambiguo"},
        {QRegularExpression(QStringLiteral("^no such function: (.+)$")),
         "la funzione %1 non esiste"},
        {QRegularExpression(QStringLiteral("^near (.+): syntax error$")),
         "errore di sintassi vicino a %1"},
        {QRegularExpression(QStringLiteral("^table (.+) already exists$")),
         "la tabella %1 esiste già"},
        {QRegularExpression(QStringLiteral("^incomplete input$")), "l'istruzione è incompleta"},
    };
    // The first pattern that matches decides. For example, "no such table: Orders" gives
    // "Istruzione non valida: la tabella Orders non esiste". A message that no pattern matches
    // falls through to the parenthesised original below.
    for (const auto& k : known) {
        const QRegularExpressionMatch m = k.pattern.match(message);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(k.text);
        // lastCapturedIndex is 0 only for the "incomplete input" pattern, whose text has no %1 to
        // fill, so arg is skipped there.
        if (m.lastCapturedIndex() > 0)
            text = text.arg(m.captured(1));
        return QStringLiteral("Istruzione non valida: ") + text;
    }
    return QStringLiteral("Istruzione non valida (") + message + u')';
}

} // namespace

QString noCurrentRecord() {
    return QStringLiteral("Nessun record corrente: l'elenco è vuoto o è all'inizio o alla fine, "
                          "oppure il record è stato eliminato. L'operazione richiede un record "
                          "corrente.");
}

QString connectionOpen() {
    return notAllowedWhen("la connessione è aperta");
}

QString connectionClosed() {
    return notAllowedWhen("la connessione è chiusa");
}

QString recordsetOpen() {
    return notAllowedWhen("il recordset è aperto");
}

QString recordsetClosed() {
    return notAllowedWhen("il recordset è chiuso");
}

QString fileNotFound(const QString& path) {
    return QStringLiteral("Impossibile trovare il file \"") + path + QStringLiteral("\".");
}

// stat follows symbolic links, so a link to a folder is reported as the folder. A failed stat
// (nothing at the path) and a regular file both give nullopt, leaving those cases to the caller.
std::optional<QString> notADatabaseFile(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const char* what = nullptr;
    // S_IFMT masks off the permission bits, so only the file type is compared.
    switch (status.st_mode & S_IFMT) {
    case S_IFDIR:
        what = "La cartella";
        break;
    case S_IFIFO:
        what = "La pipe (FIFO)";
        break;
    case S_IFSOCK:
        what = "Il socket";
        break;
    case S_IFCHR:
    case S_IFBLK:
        what = "Il dispositivo";
        break;
    default:
        return std::nullopt;
    }
    return QString::fromUtf8(what) + u' ' + path + QStringLiteral(" non è un file di database.");
}

// The full extended code is tried first, for the constraint kinds that get their own words. Only
// after that is the code reduced to its primary part below, so SQLITE_CONSTRAINT_UNIQUE is caught
// here, not by the generic SQLITE_CONSTRAINT case.
QString ofSqlite(int resultCode, const QString& message) {
    switch (resultCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return withNamesOf(message,
                           QStringLiteral("Le modifiche non sono state salvate perché creerebbero "
                                          "valori duplicati nell'indice, nella chiave primaria o "
                                          "nella relazione"));
    case SQLITE_CONSTRAINT_NOTNULL:
        return withNamesOf(message, QStringLiteral("Un campo obbligatorio è vuoto"));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral("Il record fa riferimento a un record collegato che non esiste, "
                              "oppure altri record vi fanno ancora riferimento.");
    case SQLITE_CONSTRAINT_CHECK:
        return withNamesOf(message,
                           QStringLiteral("Un valore non rispetta la regola della tabella"));
    case SQLITE_CONSTRAINT_TRIGGER:
        return message; // the layer's own words, raised by its checks
    default:
        break;
    }
    // The primary code sits in the low byte of an extended code. For example, SQLITE_IOERR_WRITE &
    // 0xff is SQLITE_IOERR and SQLITE_BUSY_SNAPSHOT & 0xff is SQLITE_BUSY.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Il database è in uso da parte di un altro programma o di "
                              "un'altra postazione.");
    case SQLITE_FULL:
        return QStringLiteral("Il disco è pieno: il database non può essere scritto.");
    case SQLITE_READONLY:
        return QStringLiteral("Il database è di sola lettura: non può essere scritto.");
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o di scrittura sul disco.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il file del database.");
    case SQLITE_NOTADB:
        return QStringLiteral("Il file non è un database.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Il file del database è danneggiato.");
    case SQLITE_MISMATCH:
        return QStringLiteral("Il tipo del valore non corrisponde a quello del campo.");
    // Any constraint kind not singled out in the first switch reaches this case through its
    // primary code.
    case SQLITE_CONSTRAINT:
        return withNamesOf(message,
                           QStringLiteral("Un valore non rispetta le regole della tabella"));
    case SQLITE_ERROR:
        // statementFault leaves off the final period, so it is added here to both its translated
        // and its fallback form.
        return statementFault(message) + u'.';
    default:
        // The unreduced code is shown, so the extended detail of an unexpected result stays
        // visible.
        return QStringLiteral("Errore del database (codice %1): ").arg(resultCode) + message;
    }
}

// A listed cause gives only its words, with no number. Any other errno gives its number plus the C
// library's text, decoded from the local 8-bit encoding.
QString ofSystem(int error) {
    if (const SystemCause* cause = systemCause(error))
        return QString::fromUtf8(cause->words);
    return QStringLiteral("errore di sistema %1 (").arg(error) +
           QString::fromLocal8Bit(std::strerror(error)) + u')';
}

// The largest qint64 is quoted because that is the ceiling of SQLite's 64-bit row identifiers. The
// limit is on the number, not on room, which is why freeing disk space is ruled out.
QString identifiersUsedUp(const QString& path, const QString& table) {
    return QStringLiteral("Nella tabella ") + table + QStringLiteral(" del database \"") + path +
           QStringLiteral("\" è già stato usato l'identificativo più grande possibile (") +
           QString::number(std::numeric_limits<qint64>::max()) +
           QStringLiteral("): non si possono aggiungere nuove righe, e liberare spazio sul disco "
                          "non servirebbe.");
}

QString columnGone(const QString& path, const QString& table, const QString& column) {
    return QStringLiteral("Nella tabella ") + table + QStringLiteral(" del database \"") + path +
           QStringLiteral("\" non c'è più la colonna ") + column +
           QStringLiteral(": un'altra postazione o un altro programma l'ha eliminata o "
                          "rinominata. Il comando non può essere eseguito finché la colonna non "
                          "torna nella tabella.");
}

// Lengths count UTF-16 units, not characters. A 150-unit value keeps 100 units (99 if unit 100 is
// a high surrogate) and gains "…". A value of exactly 100 units is kept whole, with no ellipsis.
QString shownValue(const QString& value) {
    qsizetype length = value.size();
    const bool cut = length > kShownValueLength;
    if (cut) {
        length = kShownValueLength;
        // Half of a pair of UTF-16 units would show as a box of its own.
        if (value.at(length - 1).isHighSurrogate())
            --length;
    }
    QString shown = value.left(length);
    // Each line break is replaced one for one (LF, CR, VT, FF, NEL, line and paragraph
    // separators). The length fixed above is therefore unchanged, and the quote stays on one line.
    for (QChar& ch : shown)
        if (ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == QChar(0x85) ||
            ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    return cut ? shown + u'…' : shown;
}

} // namespace jet::ErrorText

namespace jet {

// Reads the same kSystemCauses row that ofSystem reads, so the number and the words for a cause
// always agree. An unlisted errno gets ProviderError.
long numberOfSystemError(int systemError) {
    const ErrorText::SystemCause* cause = ErrorText::systemCause(systemError);
    return cause ? cause->number : Error::ProviderError;
}

} // namespace jet
