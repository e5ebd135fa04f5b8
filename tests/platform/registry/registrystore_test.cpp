// The registry stand-in: values and keys persist in the per-user file, names
// ignore case, changes by one store are seen by another, and failures come
// back as the registry functions' result codes.
#include "platform/registry/registrystore.h"
#include "support/faultydisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace registry;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QTemporaryDir m_dir;
};

Value text(const char* s) {
    return Value{REG_SZ, QByteArray(s) + '\0'};
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A store file at `path` holding the value "kept" of the key "S"; its bytes.
QByteArray storeWithOneValue(const QString& path) {
    Store before(path);
    EXPECT_EQ(before.setValue(HKEY_CURRENT_USER, "S", "kept", text("x")), Success);
    return contentOf(path);
}

TEST_F(RegistryStoreTest, UserFileLivesUnderTheConfigFolder) {
    EXPECT_EQ(Store::userFilePath(), m_dir.path() + "/OrvantoWorks/registry.json");
    Store& store = Store::user();
    ASSERT_EQ(store.setValue(HKEY_CURRENT_USER, "Software\\A", "v", text("x")), Success);
    EXPECT_TRUE(QFile::exists(store.filePath()));
}

TEST_F(RegistryStoreTest, ValuesSurviveInANewStoreAndKeepTheirBytes) {
    const QString path = m_dir.filePath("reg.json");
    const QList<Value> values = {text("ciao"),
                                 Value{REG_BINARY, QByteArray("\x00\x01\xff\x10\x00", 5)},
                                 Value{REG_DWORD, QByteArray("\x02\x01\x00\x00", 4)},
                                 Value{REG_SZ, QByteArray()},
                                 Value{REG_MULTI_SZ, QByteArray("a\0b\0\0", 5)},
                                 Value{REG_EXPAND_SZ, QByteArray("%HOME%\0", 7)}};
    {
        Store writer(path);
        for (int i = 0; i < values.size(); ++i)
            ASSERT_EQ(
                writer.setValue(HKEY_CURRENT_USER, "Software\\K", QString::number(i), values[i]),
                Success);
    }
    Store reader(path);
    for (int i = 0; i < values.size(); ++i) {
        Value v;
        ASSERT_EQ(reader.queryValue(HKEY_CURRENT_USER, "Software\\K", QString::number(i), &v),
                  Success)
            << i;
        EXPECT_EQ(v.type, values[i].type) << i;
        EXPECT_EQ(v.data, values[i].data) << i;
    }
}

TEST_F(RegistryStoreTest, NamesIgnoreCaseAndRootsAreApart) {
    Store store(m_dir.filePath("reg.json"));
    ASSERT_EQ(store.setValue(HKEY_CURRENT_USER, "Software\\Orvanto", "Left", text("1")), Success);
    Value v;
    EXPECT_EQ(store.queryValue(HKEY_CURRENT_USER, "SOFTWARE\\orvanto", "LEFT", &v), Success);
    EXPECT_EQ(store.queryValue(HKEY_LOCAL_MACHINE, "Software\\Orvanto", "Left", &v), FileNotFound);
    ASSERT_EQ(store.setValue(HKEY_CURRENT_USER, "software\\ORVANTO", "left", text("2")), Success);
    QStringList names;
    ASSERT_EQ(store.valueNames(HKEY_CURRENT_USER, "Software\\Orvanto", &names), Success);
    EXPECT_EQ(names, QStringList{"Left"});
    EXPECT_EQ(store.queryValue(HKEY_CURRENT_USER, "Software\\Orvanto", "Left", &v), Success);
    EXPECT_EQ(v.data, QByteArray("2", 2));
}

TEST_F(RegistryStoreTest, AChangeByAnotherStoreIsSeen) {
    const QString path = m_dir.filePath("reg.json");
    Store first(path);
    Store second(path);
    ASSERT_EQ(first.setValue(HKEY_CURRENT_USER, "S", "a", text("1")), Success);
    Value v;
    EXPECT_EQ(second.queryValue(HKEY_CURRENT_USER, "S", "a", &v), Success);
    ASSERT_EQ(second.setValue(HKEY_CURRENT_USER, "S", "b", text("2")), Success);
    QStringList names;
    ASSERT_EQ(first.valueNames(HKEY_CURRENT_USER, "S", &names), Success);
    EXPECT_EQ(names, (QStringList{"a", "b"}));
}

TEST_F(RegistryStoreTest, KeysAndTheirResultCodes) {
    Store store(m_dir.filePath("reg.json"));
    EXPECT_EQ(store.openKey(HKEY_CURRENT_USER, "A\\B"), FileNotFound);
    EXPECT_EQ(store.createKey(HKEY_CURRENT_USER, "A\\B\\C"), Success);
    EXPECT_EQ(store.openKey(HKEY_CURRENT_USER, "a\\b"), Success);
    EXPECT_EQ(store.createKey(HKEY_CURRENT_USER, "A\\Zeta"), Success);
    EXPECT_EQ(store.createKey(HKEY_CURRENT_USER, "A\\alfa"), Success);
    QStringList subKeys;
    ASSERT_EQ(store.subKeyNames(HKEY_CURRENT_USER, "A", &subKeys), Success);
    EXPECT_EQ(subKeys, (QStringList{"alfa", "B", "Zeta"}));
    EXPECT_EQ(store.deleteKey(HKEY_CURRENT_USER, "A\\B"), KeyHasChildren);
    EXPECT_EQ(store.deleteKey(HKEY_CURRENT_USER, "A\\B\\C"), Success);
    EXPECT_EQ(store.deleteKey(HKEY_CURRENT_USER, "A\\B"), Success);
    EXPECT_EQ(store.deleteKey(HKEY_CURRENT_USER, "A\\B"), FileNotFound);
    EXPECT_EQ(store.openKey(0, "A"), InvalidHandle);
    EXPECT_EQ(store.setValue(0, "A", "v", text("x")), InvalidHandle);
    EXPECT_EQ(store.deleteValue(HKEY_CURRENT_USER, "A", "missing"), FileNotFound);
    EXPECT_EQ(store.deleteValue(HKEY_CURRENT_USER, "Nowhere", "v"), FileNotFound);
}

TEST_F(RegistryStoreTest, AnUnwritableFolderFailsTheWriteAndKeepsNothing) {
    QFile blocker(m_dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's folder would have to be created inside a plain file.
    Store store(m_dir.filePath("blocked/reg.json"));
    EXPECT_NE(store.setValue(HKEY_CURRENT_USER, "S", "v", text("x")), Success);
    EXPECT_EQ(store.openKey(HKEY_CURRENT_USER, "S"), FileNotFound);
}

// A write the full disk refuses fails and leaves the file as it was: the
// settings of every window and of the database choice live in it.
TEST_F(RegistryStoreTest, AFullDiskFailsTheWriteAndKeepsTheFile) {
    const QString path = m_dir.filePath("reg.json");
    const QByteArray stored = storeWithOneValue(path);
    {
        Store store(path);
        FaultyDisk disk;
        disk.addPlainFiles(m_dir.path(), FaultyDisk::Full);
        EXPECT_NE(store.setValue(HKEY_CURRENT_USER, "S", "new", text("y")), Success);
    }
    EXPECT_EQ(contentOf(path), stored);
    Store after(path);
    Value kept;
    EXPECT_EQ(after.queryValue(HKEY_CURRENT_USER, "S", "kept", &kept), Success);
}

TEST_F(RegistryStoreTest, AFileThatIsNotAStoreIsReportedAndNotOverwritten) {
    const QString path = m_dir.filePath("reg.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a store");
    file.close();
    Store store(path);
    EXPECT_EQ(store.openKey(HKEY_CURRENT_USER, "S"), StoreUnreadable);
    EXPECT_EQ(store.setValue(HKEY_CURRENT_USER, "S", "v", text("x")), StoreUnreadable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a store"));
}

// A file the user made read-only is never replaced: every change is refused
// and the file keeps its content and its permissions. Reading goes on.
TEST_F(RegistryStoreTest, AReadOnlyFileIsNeverWritten) {
    const QString path = m_dir.filePath("reg.json");
    const QByteArray stored = storeWithOneValue(path);
    const auto readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    Store store(path);
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.setValue(HKEY_CURRENT_USER, "S", "new", text("y")), AccessDenied);
    EXPECT_EQ(store.setValue(HKEY_CURRENT_USER, "S", "kept", text("y")), AccessDenied);
    EXPECT_EQ(store.createKey(HKEY_CURRENT_USER, "T"), AccessDenied);
    EXPECT_EQ(store.deleteValue(HKEY_CURRENT_USER, "S", "kept"), AccessDenied);
    EXPECT_EQ(store.deleteKey(HKEY_CURRENT_USER, "S"), AccessDenied);
    EXPECT_EQ(contentOf(path), stored);
    const QFile::Permissions fileBits = ~QFile::Permissions(0x0f00);
    EXPECT_EQ(QFile::permissions(path) & fileBits, QFile::ReadOwner | QFile::ReadGroup);
    Value kept;
    ASSERT_EQ(store.queryValue(HKEY_CURRENT_USER, "S", "kept", &kept), Success);
    EXPECT_EQ(kept.data, text("x").data);
    EXPECT_FALSE(Store(m_dir.filePath("missing.json")).isReadOnly());
}

// The store says why its file cannot be read, so the program can tell the
// user which file is wrong and how.
TEST_F(RegistryStoreTest, AnUnreadableFileGivesItsReason) {
    const struct {
        const char* name;
        bool folder;
        QByteArray content;
        const char* reason;
        Store::Problem kind;
    } cases[] = {
        {"not JSON", false, "{ \"keys\": ", "not valid JSON", Store::Problem::NotJson},
        {"JSON without keys", false, "[1, 2]", "does not hold registry keys",
         Store::Problem::NotAStore},
        {"keys as a list", false, "{\"keys\": []}", "does not hold registry keys",
         Store::Problem::NotAStore},
        {"a member of another program", false, "{\"finestre\": {\"larghezza\": 900}}",
         "does not hold registry keys", Store::Problem::NotAStore},
        {"a key path without its root", false, "{\"keys\": {\"Software\": {}}}",
         "does not hold registry keys", Store::Problem::NotAStore},
        {"a value without its type", false,
         "{\"keys\": {\"HKEY_CURRENT_USER\": {\"values\": [{\"name\": \"v\", "
         "\"text\": \"x\"}]}}}",
         "does not hold registry keys", Store::Problem::NotAStore},
        {"bytes that are not hexadecimal", false,
         "{\"keys\": {\"HKEY_CURRENT_USER\": {\"values\": [{\"name\": \"v\", \"type\": 3, "
         "\"hex\": \"zz\"}]}}}",
         "does not hold registry keys", Store::Problem::NotAStore},
        {"a folder", true, {}, "not a file", Store::Problem::NotAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name) + ".json");
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        Store store(path);
        EXPECT_EQ(store.check(), StoreUnreadable);
        EXPECT_TRUE(store.problem().contains(QLatin1String(c.reason)))
            << store.problem().toStdString();
        EXPECT_EQ(store.problemKind(), c.kind);
        EXPECT_EQ(store.setValue(HKEY_CURRENT_USER, "S", "v", text("x")), StoreUnreadable);
    }
    Store fresh(m_dir.filePath("missing.json"));
    EXPECT_EQ(fresh.check(), Success) << "a missing file is a first run";
    EXPECT_TRUE(fresh.problem().isEmpty());
}

} // namespace
