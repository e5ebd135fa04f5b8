// The registry stand-in: a per-user store of typed values under keys, kept in
// one file under the user's configuration folder
// ($XDG_CONFIG_HOME/OrvantoWorks/registry.json, ~/.config when the variable is
// unset). It answers as the Windows registry functions do — the same root
// keys, type codes, result codes, case-insensitive key and value names and
// raw value bytes — so the registry class above it keeps its conversions.
// Every change is written to the file at once (atomically, under a lock file)
// and the file is read again when another process changed it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace registry {

// Predefined root keys.
inline constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
inline constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr quint32 HKEY_USERS = 0x80000003u;
inline constexpr quint32 HKEY_CURRENT_CONFIG = 0x80000005u;

// Value type codes.
enum Type : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
};

// Result codes, numbered as the registry functions number them.
enum Status : long {
    Success = 0,
    FileNotFound = 2,  // no such key or value
    AccessDenied = 5,  // the store file cannot be written; deleting a root
    InvalidHandle = 6, // not a root key
    InvalidData = 13,
    KeyHasChildren = 1020,  // a key with sub-keys cannot be deleted
    StoreUnreadable = 1009, // the store file exists but is not a store
};

// One stored value: its type code and its bytes exactly as written.
struct Value {
    quint32 type = REG_NONE;
    QByteArray data;
};

class Store {
public:
    // A store kept in `filePath`; the file is created at the first change.
    explicit Store(QString filePath);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // $XDG_CONFIG_HOME/OrvantoWorks/registry.json (~/.config/... when unset).
    static QString userFilePath();
    // The store of the current user, on userFilePath() as it reads now (a
    // changed XDG_CONFIG_HOME gives a new store).
    static Store& user();

    static bool isRoot(quint32 root);
    // "HKEY_CURRENT_USER" and the others, as the store file names them.
    static QString rootName(quint32 root);

    const QString& filePath() const { return m_path; }
    // Whether the file exists and was made read-only: its owner may not
    // write it, or this user may not. Such a file is never written: every
    // change is refused with AccessDenied.
    bool isReadOnly() const;

    // Reads the file again when it changed; StoreUnreadable when it exists
    // but cannot be read as a store, JSON of any other shape included (it is
    // then never written over).
    Status check();
    // Why the file could not be read at the last look, as a kind and as
    // text; None and empty text while it reads well or is missing.
    enum class Problem { None, NotAFile, CannotOpen, NotJson, NotAStore };
    Problem problemKind() const { return m_problemKind; }
    const QString& problem() const { return m_problem; }
    // For NotJson, the character where reading stopped.
    int problemOffset() const { return m_problemOffset; }

    // Success when the key exists. `path` is a key path below the root with
    // components separated by "\"; the empty path is the root itself.
    Status openKey(quint32 root, const QString& path);
    // Creates the key and every missing key on its path.
    Status createKey(quint32 root, const QString& path);
    // Deletes a key that has no sub-keys (with its values).
    Status deleteKey(quint32 root, const QString& path);

    // The value `name` of the key; the empty name is the key's default value.
    Status queryValue(quint32 root, const QString& path, const QString& name, Value* out);
    // Writes the value, creating the key path when missing.
    Status setValue(quint32 root, const QString& path, const QString& name, const Value& value);
    Status deleteValue(quint32 root, const QString& path, const QString& name);

    // Names of the key's values (in the order they were first written) and
    // of its sub-keys (in alphabetical order, ignoring case).
    Status valueNames(quint32 root, const QString& path, QStringList* out);
    Status subKeyNames(quint32 root, const QString& path, QStringList* out);

    // One key of the store, with its values and sub-keys.
    struct Node;

private:
    Status refresh();
    Status commit(const std::shared_ptr<Node>& changed);
    Node* find(quint32 root, const QString& path) const;

    QString m_path;
    std::shared_ptr<Node> m_roots;
    QDateTime m_stamp;
    qint64 m_size = -1;
    bool m_unreadable = false;
    QString m_problem;
    Problem m_problemKind = Problem::None;
    int m_problemOffset = 0;
};

} // namespace registry
