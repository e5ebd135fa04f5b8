/*
 * Keeps the registry keys in memory as a tree mirrored from one JSON file. Every read first calls
 * refresh(), which parses the file again only when its modification time or size differs from the
 * last look. Every change follows the same steps: take the lock file, refresh, copy the whole
 * tree, apply the change to the copy, then write it with commit(). The copy replaces m_roots only
 * once the file was written. Key and value names are compared without regard to case throughout.
 */
#include "platform/registry/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace registry {

// The top node of m_roots has no name; its children are the root keys, named as rootName() gives
// them. Children stay sorted ignoring case (addChild, readInto); values stay in the order they
// were first written.
struct Store::Node {
    QString name;
    std::vector<std::pair<QString, Value>> values;
    std::vector<Node> children;

    // Linear search that returns the first child matching without regard to case; nullptr when
    // none does.
    Node* child(const QString& childName) {
        for (Node& c : children)
            if (c.name.compare(childName, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    // Inserts before the first child that does not sort lower, keeping the order: with "Alpha" and
    // "Gamma", "beta" goes between them. Callers must check child() first or a duplicate name is
    // added. The returned pointer lasts only until `children` next changes, since the insert may
    // reallocate.
    Node* addChild(const QString& childName) {
        auto pos = children.begin();
        while (pos != children.end() && pos->name.compare(childName, Qt::CaseInsensitive) < 0)
            ++pos;
        Node fresh;
        fresh.name = childName;
        return &*children.insert(pos, std::move(fresh));
    }
    Value* value(const QString& valueName) {
        for (auto& [n, v] : values)
            if (n.compare(valueName, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

namespace {

struct RootInfo {
    quint32 key;
    const char* name;
};
// The name of each root is the member name under the file's top-level "keys", and the name of that
// root's node in the tree. The two entries given by number have no constant in the header.
constexpr RootInfo kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {0x80000004u, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {0x80000006u, "HKEY_DYN_DATA"},
};

// Empty parts are dropped, so "\Software\App\" and "Software\\App" both give two components, and
// "" or "\" give none, which means the root itself.
QStringList components(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// A text value whose bytes are readable text with exactly one closing NUL is
// kept as text, so the file stays readable; anything else as hexadecimal.
QJsonObject valueToJson(const QString& name, const Value& v) {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("type"), static_cast<qint64>(v.type));
    // Only REG_SZ and REG_EXPAND_SZ may be kept as text; REG_MULTI_SZ and every other type are
    // always written as hex.
    const bool textType = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
    if (textType && v.data.endsWith('\0')) {
        // For example, data "abc\0" gives body "abc", stored as text. Data "a\0b\0" leaves a NUL
        // in the body and is stored as hex "61006200". Data without a closing NUL is always hex.
        const QByteArray body = v.data.left(v.data.size() - 1);
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(body);
        if (!body.contains('\0') && !decoder.hasError()) {
            o.insert(QStringLiteral("text"), text);
            return o;
        }
    }
    o.insert(QStringLiteral("hex"), QString::fromLatin1(v.data.toHex()));
    return o;
}

// Turns text back into bytes with the closing NUL valueToJson() removed, so a value read back has
// exactly the bytes that were written. isValue() has already checked that the type fits 32 bits.
Value valueFromJson(const QJsonObject& o) {
    Value v;
    v.type = static_cast<quint32>(o.value(QStringLiteral("type")).toInteger());
    if (o.contains(QStringLiteral("text")))
        v.data = o.value(QStringLiteral("text")).toString().toUtf8() + '\0';
    else
        v.data = QByteArray::fromHex(o.value(QStringLiteral("hex")).toString().toLatin1());
    return v;
}

// Declared here because the Store methods below use them; they are defined at the end of the file.
QJsonObject toJson(const std::vector<std::pair<QString, Value>>& values,
                   const std::vector<Store::Node>& children);
bool holdsKeys(const QJsonObject& top);
void readInto(const QJsonObject& o, std::vector<std::pair<QString, Value>>& values,
              std::vector<Store::Node>& children);

} // namespace

// m_size starts at -1, which no existing file's size equals, so the first refresh() always reads
// the file.
Store::Store(QString filePath) : m_path(std::move(filePath)), m_roots(std::make_shared<Node>()) {}

Store::~Store() = default;

QString Store::userFilePath() {
    // An empty XDG_CONFIG_HOME counts as unset.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/OrvantoWorks/registry.json");
}

// Replacing the store destroys the earlier one, so a reference returned before XDG_CONFIG_HOME
// changed must not be kept across the change.
Store& Store::user() {
    static std::unique_ptr<Store> store;
    const QString path = userFilePath();
    if (!store || store->filePath() != path)
        store = std::make_unique<Store>(path);
    return *store;
}

bool Store::isRoot(quint32 root) {
    for (const RootInfo& r : kRoots)
        if (r.key == root)
            return true;
    return false;
}

// Empty for an unknown root. No root node has an empty name, so find() with such a root returns
// nullptr.
QString Store::rootName(quint32 root) {
    for (const RootInfo& r : kRoots)
        if (r.key == root)
            return QString::fromLatin1(r.name);
    return {};
}

// Starts at the root's node and walks one component at a time. Gives nullptr when the root is
// absent from the file or any component is missing. The empty path gives the root's node, which is
// null when the file has no such root.
Store::Node* Store::find(quint32 root, const QString& path) const {
    Node* node = m_roots->child(rootName(root));
    for (const QString& part : components(path)) {
        if (!node)
            return nullptr;
        node = node->child(part);
    }
    return node;
}

Status Store::check() {
    return refresh();
}

Status Store::refresh() {
    const QFileInfo info(m_path);
    // A missing file is an empty store, not an error; the problem is cleared so that problem()
    // reads empty.
    if (!info.exists()) {
        m_roots = std::make_shared<Node>();
        m_stamp = {};
        m_size = -1;
        m_unreadable = false;
        m_problem.clear();
        m_problemKind = Problem::None;
        return Success;
    }
    const QDateTime stamp = info.lastModified();
    // Unchanged file: answers from the last look without reading. An unreadable store keeps
    // answering StoreUnreadable until the file changes.
    if (stamp == m_stamp && info.size() == m_size)
        return m_unreadable ? StoreUnreadable : Success;
    // A file that cannot be opened is tried again at the next look; one whose
    // content is not a store only once it changes.
    auto unreadable = [&](Problem kind, const QString& why, bool contentRead) {
        // The keys are emptied so that no lookup sees what the previous good read held.
        m_roots = std::make_shared<Node>();
        m_unreadable = true;
        m_problemKind = kind;
        m_problem = why;
        // A null stamp and a size of -1 never match the file, so a file that could not be opened
        // is tried again at the next look. Content that was read and rejected records its real
        // stamp and size, so it is parsed again only after it changes.
        m_stamp = contentRead ? stamp : QDateTime();
        m_size = contentRead ? info.size() : -1;
        return StoreUnreadable;
    };
    if (!info.isFile())
        return unreadable(Problem::NotAFile, QStringLiteral("it is not a file"), false);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(Problem::CannotOpen,
                          QStringLiteral("it cannot be opened: ") + file.errorString(), false);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Read by problemOffset(); its value is meant for the NotJson case.
    m_problemOffset = parseError.offset;
    if (parseError.error != QJsonParseError::NoError)
        return unreadable(Problem::NotJson,
                          QStringLiteral("it is not valid JSON (") + parseError.errorString() +
                              QStringLiteral(" at character %1)").arg(parseError.offset),
                          true);
    // JSON of another shape is someone else's file, or a store damaged by
    // hand: read as empty, it would be written over with a few values.
    if (!doc.isObject() || !holdsKeys(doc.object()))
        return unreadable(Problem::NotAStore, QStringLiteral("it does not hold registry keys"),
                          true);
    // Parsed into a fresh tree and then swapped in; holdsKeys() has already checked the whole
    // shape, so readInto() only copies.
    auto fresh = std::make_shared<Node>();
    readInto(doc.object(), fresh->values, fresh->children);
    m_roots = fresh;
    m_stamp = stamp;
    m_size = info.size();
    m_unreadable = false;
    m_problem.clear();
    m_problemKind = Problem::None;
    return Success;
}

bool Store::isReadOnly() const {
    const QFileInfo info(m_path);
    // A missing file is not read-only, so commit() may create it.
    return info.exists() && (!info.permission(QFile::WriteOwner) || !info.isWritable());
}

Status Store::commit(const std::shared_ptr<Node>& changed) {
    // The new file would be renamed over a read-only one all the same.
    if (isReadOnly())
        return AccessDenied;
    // Creates the folder on the first change.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return AccessDenied;
    // The top level gets only "keys", the shape holdsKeys() accepts on the next read.
    const QByteArray bytes = QJsonDocument(toJson({}, changed->children)).toJson();
    // QSaveFile writes a temporary file and renames it over the store only on commit(), so a
    // failed write leaves the old file as it was.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return AccessDenied;
    // Only after a successful write does the copy become the keys in memory. On any failure above,
    // m_roots stays as it was and the copy is dropped.
    m_roots = changed;
    // Records the stamp and size of our own write, so the next refresh() does not parse it again.
    const QFileInfo info(m_path);
    m_stamp = info.lastModified();
    m_size = info.size();
    return Success;
}

Status Store::openKey(quint32 root, const QString& path) {
    if (!isRoot(root))
        return InvalidHandle;
    if (const Status s = refresh(); s != Success)
        return s;
    // The root itself always exists, even when the file holds nothing under it.
    if (components(path).isEmpty())
        return Success;
    return find(root, path) ? Success : FileNotFound;
}

namespace {

// Every change runs under the store's lock file: the file is read again, the
// change is applied to a copy of the keys and the copy written; the keys in
// memory change only once the file was written.
class StoreLock {
public:
    // The lock file sits next to the store as "<path>.lock". The folder is created first so the
    // lock can be made. A lock older than 10 seconds counts as stale and is taken over. tryLock
    // waits up to 5 seconds; when it fails, callers answer AccessDenied. QLockFile releases the
    // lock when this object is destroyed.
    explicit StoreLock(const QString& path) : m_lock(path + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_lock.setStaleLockTime(10000);
        m_locked = m_lock.tryLock(5000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Creates the root node and each missing component, then returns the deepest node. Because it
// checks child() before addChild(), it never makes duplicates. The pointer refers into `top`,
// which is the copy in every caller.
Store::Node* ensurePath(Store::Node& top, const QString& rootName, const QString& path) {
    Store::Node* node = top.child(rootName);
    if (!node)
        node = top.addChild(rootName);
    for (const QString& part : components(path)) {
        Store::Node* next = node->child(part);
        node = next ? next : node->addChild(part);
    }
    return node;
}

} // namespace

Status Store::createKey(quint32 root, const QString& path) {
    if (!isRoot(root))
        return InvalidHandle;
    StoreLock lock(m_path);
    if (!lock.locked())
        return AccessDenied;
    if (const Status s = refresh(); s != Success)
        return s;
    // The key already exists: nothing is written, and the file stays untouched.
    if (find(root, path) && m_roots->child(rootName(root)))
        return Success;
    auto copy = std::make_shared<Node>(*m_roots);
    ensurePath(*copy, rootName(root), path);
    return commit(copy);
}

Status Store::deleteKey(quint32 root, const QString& path) {
    if (!isRoot(root))
        return InvalidHandle;
    const QStringList parts = components(path);
    // An empty path names the root, which cannot be deleted.
    if (parts.isEmpty())
        return AccessDenied;
    StoreLock lock(m_path);
    if (!lock.locked())
        return AccessDenied;
    if (const Status s = refresh(); s != Success)
        return s;
    const Node* target = find(root, path);
    if (!target)
        return FileNotFound;
    if (!target->children.empty())
        return KeyHasChildren;
    auto copy = std::make_shared<Node>(*m_roots);
    // The target exists, so ensurePath() only walks to its parent without adding anything. For
    // "Software\App\Old" the parent path is "Software\App", and "Old" is removed from it ignoring
    // case.
    Node* parent = ensurePath(*copy, rootName(root),
                              QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('\\')));
    std::erase_if(parent->children, [&](const Node& c) {
        return c.name.compare(parts.last(), Qt::CaseInsensitive) == 0;
    });
    return commit(copy);
}

Status Store::queryValue(quint32 root, const QString& path, const QString& name, Value* out) {
    // openKey() refreshes and gives FileNotFound for a missing key. An empty path under a root
    // absent from the file passes, then fails below when find() returns null.
    if (const Status s = openKey(root, path); s != Success)
        return s;
    Node* node = find(root, path);
    Value* v = node ? node->value(name) : nullptr;
    if (!v)
        return FileNotFound;
    // `out` may be null, which tests only whether the value exists.
    if (out)
        *out = *v;
    return Success;
}

Status Store::setValue(quint32 root, const QString& path, const QString& name, const Value& value) {
    if (!isRoot(root))
        return InvalidHandle;
    StoreLock lock(m_path);
    if (!lock.locked())
        return AccessDenied;
    if (const Status s = refresh(); s != Success)
        return s;
    auto copy = std::make_shared<Node>(*m_roots);
    Node* node = ensurePath(*copy, rootName(root), path);
    // Replacing keeps the value's place in the order and its stored name as first written; only
    // its type and bytes change.
    if (Value* existing = node->value(name))
        *existing = value;
    else
        node->values.emplace_back(name, value);
    return commit(copy);
}

Status Store::deleteValue(quint32 root, const QString& path, const QString& name) {
    if (!isRoot(root))
        return InvalidHandle;
    StoreLock lock(m_path);
    if (!lock.locked())
        return AccessDenied;
    if (const Status s = refresh(); s != Success)
        return s;
    // A missing key is refused before any copy is made. For the root path, a root absent from the
    // file has no values, so nothing is removed and nothing is written.
    if (!components(path).isEmpty() && !find(root, path))
        return FileNotFound;
    auto copy = std::make_shared<Node>(*m_roots);
    Node* node = ensurePath(*copy, rootName(root), path);
    const auto before = node->values.size();
    std::erase_if(node->values,
                  [&](const auto& nv) { return nv.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (node->values.size() == before)
        return FileNotFound;
    return commit(copy);
}

Status Store::valueNames(quint32 root, const QString& path, QStringList* out) {
    if (const Status s = openKey(root, path); s != Success)
        return s;
    // `out` must not be null. A root absent from the file gives Success with an empty list.
    out->clear();
    if (Node* node = find(root, path))
        for (const auto& nv : node->values)
            out->append(nv.first);
    return Success;
}

Status Store::subKeyNames(quint32 root, const QString& path, QStringList* out) {
    if (const Status s = openKey(root, path); s != Success)
        return s;
    out->clear();
    if (Node* node = find(root, path))
        for (const Node& c : node->children)
            out->append(c.name);
    return Success;
}

namespace {

QJsonObject toJson(const std::vector<std::pair<QString, Value>>& values,
                   const std::vector<Store::Node>& children) {
    QJsonObject o;
    // Empty members are left out, so a key with neither values nor sub-keys is written as {}.
    if (!values.empty()) {
        QJsonArray list;
        for (const auto& [name, v] : values)
            list.append(valueToJson(name, v));
        o.insert(QStringLiteral("values"), list);
    }
    if (!children.empty()) {
        QJsonObject keys;
        for (const Store::Node& c : children)
            keys.insert(c.name, toJson(c.values, c.children));
        o.insert(QStringLiteral("keys"), keys);
    }
    return o;
}

// Whether `o` holds only the members it names, each of the JSON type given.
bool hasOnly(const QJsonObject& o,
             std::initializer_list<std::pair<const char*, QJsonValue::Type>> members) {
    // Counts the named members that are present and of the right type. Any other member makes the
    // count smaller than the object's size: {"name":"x","type":1,"hex":"00","extra":0} counts 3
    // against 4, so it fails.
    qsizetype known = 0;
    for (const auto& [name, type] : members) {
        const QJsonValue member = o.value(QLatin1String(name));
        if (member.isUndefined())
            continue;
        if (member.type() != type)
            return false;
        ++known;
    }
    return known == o.size();
}

bool isValue(const QJsonValue& item) {
    const QJsonObject o = item.toObject();
    if (!item.isObject() || !hasOnly(o, {{"name", QJsonValue::String},
                                         {"type", QJsonValue::Double},
                                         {"text", QJsonValue::String},
                                         {"hex", QJsonValue::String}}))
        return false;
    // A missing type gives -1 and fails. The type must be a whole number from 0 to 0xffffffff, so
    // 1.5 or -2 is refused.
    const double type = o.value(QStringLiteral("type")).toDouble(-1);
    const bool typeCode = type >= 0 && type <= 0xffffffffu && type == std::floor(type);
    // A text value has no hex, which gives the empty string; its size is even and it has no bad
    // digit, so hexDigits holds.
    const QString hex = o.value(QStringLiteral("hex")).toString();
    const bool hexDigits =
        hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
    // A value needs a name and exactly one of text or hex.
    return o.contains(QStringLiteral("name")) && typeCode &&
           o.contains(QStringLiteral("text")) != o.contains(QStringLiteral("hex")) && hexDigits;
}

// A key as toJson() writes it: its values as a list, its sub-keys by name.
bool isKey(const QJsonValue& item) {
    const QJsonObject o = item.toObject();
    if (!item.isObject() ||
        !hasOnly(o, {{"values", QJsonValue::Array}, {"keys", QJsonValue::Object}}))
        return false;
    const QJsonArray values = o.value(QStringLiteral("values")).toArray();
    const QJsonObject keys = o.value(QStringLiteral("keys")).toObject();
    return std::all_of(values.begin(), values.end(), isValue) &&
           std::all_of(keys.begin(), keys.end(), isKey);
}

// The top of the file holds the root keys, by their names.
bool holdsKeys(const QJsonObject& top) {
    // An empty top object {} passes and reads as an empty store. Root names must match kRoots
    // exactly, case included, unlike key names.
    if (!hasOnly(top, {{"keys", QJsonValue::Object}}))
        return false;
    const QJsonObject roots = top.value(QStringLiteral("keys")).toObject();
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        const bool knownRoot = std::any_of(std::begin(kRoots), std::end(kRoots),
                                           [&](const RootInfo& r) { return it.key() == r.name; });
        if (!knownRoot || !isKey(it.value()))
            return false;
    }
    return true;
}

// Expects the shape holdsKeys() has checked, so no member is tested again here.
void readInto(const QJsonObject& o, std::vector<std::pair<QString, Value>>& values,
              std::vector<Store::Node>& children) {
    for (const QJsonValue& item : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject vo = item.toObject();
        values.emplace_back(vo.value(QStringLiteral("name")).toString(), valueFromJson(vo));
    }
    const QJsonObject keys = o.value(QStringLiteral("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        Store::Node child;
        child.name = it.key();
        readInto(it.value().toObject(), child.values, child.children);
        children.push_back(std::move(child));
    }
    // QJsonObject gives keys in its own order; sorting ignoring case restores the order addChild()
    // keeps, on which subKeyNames() relies.
    std::sort(children.begin(), children.end(), [](const Store::Node& a, const Store::Node& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace
} // namespace registry
