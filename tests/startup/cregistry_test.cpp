// The registry class over the per-user store: conversions by type, the
// expandable-text rule, defaults for missing values, listings, deletion, the
// machine name, file-type registration and the error reports of refusals.
#include "startup/cregistry.h"

#include "platform/registry/registrystore.h"
#include "services/apperror.h"
#include "services/dialogrecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Software\\OrvantoWorks\\Test\\Setting_fMain");

class RegistryClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
        reg.setSectionKey(kSection);
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    registry::Value stored(const QString& section, const QString& name,
                           quint32 root = registry::HKEY_CURRENT_USER) {
        registry::Value v;
        if (registry::Store::user().queryValue(root, section, name, &v) != registry::Success)
            v.type = 0xffffffffu; // marks "not stored"
        return v;
    }

    QTemporaryDir m_dir;
    cRegistry reg;
};

struct WriteCase {
    const char* name;
    qint32 valueType;
    QVariant written;
    quint32 storedType; // 0xffffffff: nothing stored
    QByteArray storedBytes;
    QVariant readBack;
    int reports;
};

TEST_F(RegistryClassTest, WritesConvertByTypeAndReadBack) {
    qputenv("BRIMLO_REG_TEST", "expanded");
    const quint32 none = 0xffffffffu;
    const QList<WriteCase> cases = {
        {"two-character text", cRegistry::REG_SZ, QStringLiteral("ab"), registry::REG_SZ,
         QByteArray("ab", 3), QStringLiteral("ab"), 0},
        {"percent, character, percent is expandable", cRegistry::REG_SZ,
         QStringLiteral("%BRIMLO_REG_TEST%/x"), registry::REG_EXPAND_SZ,
         QByteArray("%BRIMLO_REG_TEST%/x", 20), QStringLiteral("expanded/x"), 0},
        {"single percent stays plain", cRegistry::REG_EXPAND_SZ, QStringLiteral("50%"),
         registry::REG_SZ, QByteArray("50%", 4), QStringLiteral("50%"), 0},
        {"adjacent percents stay plain", cRegistry::REG_SZ, QStringLiteral("a%%b"),
         registry::REG_SZ, QByteArray("a%%b", 5), QStringLiteral("a%%b"), 0},
        {"number as locale text", cRegistry::REG_SZ, QVariant(1234.5), registry::REG_SZ,
         QByteArray("1234,5", 7), QStringLiteral("1234,5"), 0},
        {"big-endian type stores a machine-order double word", cRegistry::REG_DWORD_BIG_ENDIAN,
         QVariant(qint32(258)), registry::REG_DWORD, QByteArray("\x02\x01\x00\x00", 4),
         QVariant(qint32(258)), 0},
        {"16-bit integer as double word", cRegistry::REG_DWORD, QVariant(qint16(-2)),
         registry::REG_DWORD, QByteArray("\xfe\xff\xff\xff", 4), QVariant(qint32(-2)), 0},
        {"digits as text with double-word type write nothing",
         cRegistry::REG_DWORD,
         QStringLiteral("123"),
         none,
         {},
         QVariant(),
         0},
        {"binary bytes", cRegistry::REG_BINARY, QByteArray("\x00\x01\x02\x03\x04", 5),
         registry::REG_BINARY, QByteArray("\x00\x01\x02\x03\x04", 5),
         QByteArray("\x00\x01\x02\x03\x04", 5), 0},
        {"text with binary type is refused",
         cRegistry::REG_BINARY,
         QStringLiteral("x"),
         none,
         {},
         QVariant(),
         1},
        {"multi-text type is refused",
         cRegistry::REG_MULTI_SZ,
         QStringLiteral("x"),
         none,
         {},
         QVariant(),
         1},
        {"type 0 is refused", cRegistry::REG_NONE, QStringLiteral("x"), none, {}, QVariant(), 1},
    };
    int index = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString valueName = QStringLiteral("v") + QString::number(index++);
        DialogRecorder recorder;
        reg.setValueKey(valueName);
        reg.setValueType(c.valueType);
        reg.setValue(c.written);
        EXPECT_EQ(recorder.shown.size(), c.reports);
        const registry::Value raw = stored(kSection, valueName);
        EXPECT_EQ(raw.type, c.storedType);
        if (c.storedType != none) {
            EXPECT_EQ(raw.data, c.storedBytes);
            reg.setValueType(99);
            EXPECT_EQ(reg.Value(), c.readBack);
            EXPECT_EQ(reg.ValueType(), qint32(c.storedType));
        }
    }
}

TEST_F(RegistryClassTest, MissingValuesReadAsDefaultAndKeepTheType) {
    reg.setDefault(QStringLiteral("fallback"));
    reg.setValueType(cRegistry::REG_SZ);
    reg.setValueKey(QStringLiteral("Empty"));
    reg.setValue(QString());
    reg.setValueType(42);
    const QVariant empty = reg.Value();
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_EQ(reg.ValueType(), cRegistry::REG_SZ);

    reg.setValueType(42);
    reg.setValueKey(QStringLiteral("Missing"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("fallback")));
    reg.setSectionKey(QStringLiteral("Software\\Nowhere"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("fallback")));
    EXPECT_EQ(reg.ValueType(), 42);
    // Nobody sets Default in the program: a missing value reads as empty.
    cRegistry fresh;
    fresh.setClassKey(cRegistry::HKEY_CURRENT_USER);
    fresh.setSectionKey(kSection);
    fresh.setValueKey(QStringLiteral("Missing"));
    EXPECT_FALSE(fresh.Value().isValid());
}

TEST_F(RegistryClassTest, StoredTypesWithoutAWriterReadByTheirType) {
    auto& store = registry::Store::user();
    ASSERT_EQ(store.setValue(registry::HKEY_CURRENT_USER, kSection, "big",
                             {registry::REG_DWORD_BIG_ENDIAN, QByteArray("\x00\x00\x01\x02", 4)}),
              registry::Success);
    ASSERT_EQ(store.setValue(registry::HKEY_CURRENT_USER, kSection, "multi",
                             {registry::REG_MULTI_SZ, QByteArray("a\0bc\0\0", 6)}),
              registry::Success);
    ASSERT_EQ(store.setValue(registry::HKEY_CURRENT_USER, kSection, "link",
                             {registry::REG_LINK, QByteArray("\x07\x08", 2)}),
              registry::Success);
    reg.setValueKey(QStringLiteral("big"));
    EXPECT_EQ(reg.Value(), QVariant(qint32(258)));
    EXPECT_EQ(reg.ValueType(), cRegistry::REG_DWORD_BIG_ENDIAN);
    reg.setValueKey(QStringLiteral("multi"));
    EXPECT_EQ(reg.Value().toString(), QString::fromUtf8("a\0bc\0", 5));
    reg.setValueKey(QStringLiteral("link"));
    EXPECT_EQ(reg.Value(), QVariant(QByteArray("\x07\x08", 2)));
}

TEST_F(RegistryClassTest, AFailedWriteReportsWhatItTriedToWrite) {
    QFile blocker(m_dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("file").toUtf8());
    DialogRecorder recorder;
    reg.setSectionKey(QStringLiteral("S"));
    reg.setValueKey(QStringLiteral("v"));
    reg.setValueType(cRegistry::REG_SZ);
    reg.setValue(QStringLiteral("x"));
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains(
        "Routine: cRegistry.Value()\r\n\r\nLine: 1005\r\n\r\nDescription: Failed to set registry "
        "value Key: '-2147483647',Section: 'S',Key: 'v' to value: 'x'\r\n"));
}

TEST_F(RegistryClassTest, MachineNames) {
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"ab", ""}, {"abc", "\\\\abc"}, {"\\\\server", "\\\\server"}, {"", ""}};
    for (const auto& c : cases) {
        reg.setMachine(QString::fromLatin1(c.given));
        EXPECT_EQ(reg.Machine(), QString::fromLatin1(c.stored)) << c.given;
    }
    // Another computer cannot be reached: reads give Default, writes nothing.
    reg.setMachine(QStringLiteral("elsewhere-host"));
    reg.setDefault(7);
    reg.setValueKey(QStringLiteral("remote"));
    reg.setValueType(cRegistry::REG_SZ);
    DialogRecorder recorder;
    reg.setValue(QStringLiteral("x"));
    EXPECT_EQ(reg.Value(), QVariant(7));
    EXPECT_TRUE(recorder.shown.isEmpty());
    reg.setMachine(QStringLiteral("localhost"));
    EXPECT_EQ(reg.Value(), QVariant(7));
    reg.setValue(QStringLiteral("here"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("here")));
}

TEST_F(RegistryClassTest, KeysValuesAndListings) {
    QStringList names{"stale"};
    qint32 count = 9;
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(reg.KeyExists());
    EXPECT_TRUE(reg.CreateKey());
    EXPECT_TRUE(reg.KeyExists());

    reg.setValueType(cRegistry::REG_SZ);
    for (const char* name : {"", "Left", "Top"}) {
        reg.setValueKey(QString::fromLatin1(name));
        reg.setValue(QStringLiteral("1"));
    }
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names, (QStringList{"", "Left", "Top"}));

    reg.setValueKey(QStringLiteral("Left"));
    EXPECT_TRUE(reg.DeleteValue());
    DialogRecorder recorder;
    EXPECT_FALSE(reg.DeleteValue());
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains(
        "Description: Failed to delete registry Key: '-2147483647',Section: '" + kSection +
        "',Key: 'Left\r\n"));

    reg.setSectionKey(QStringLiteral("Software\\OrvantoWorks"));
    QStringList sections;
    EXPECT_TRUE(reg.EnumerateSections(sections, count));
    EXPECT_EQ(sections, QStringList{"Test"});
    reg.setSectionKey(QStringLiteral("Software\\OrvantoWorks\\Test"));
    EXPECT_FALSE(reg.DeleteKey()); // it has a sub-key
    reg.setSectionKey(kSection);
    EXPECT_TRUE(reg.DeleteKey());
    EXPECT_FALSE(reg.KeyExists());
    reg.setSectionKey(QStringLiteral("Software\\Missing"));
    EXPECT_TRUE(reg.EnumerateSections(sections, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sections.isEmpty());
}

TEST_F(RegistryClassTest, ASubKeyNameTooLongForTheListingEndsIt) {
    auto& store = registry::Store::user();
    const QString base = QStringLiteral("Software\\Long");
    ASSERT_EQ(store.createKey(registry::HKEY_CURRENT_USER, base + "\\A"), registry::Success);
    ASSERT_EQ(store.createKey(registry::HKEY_CURRENT_USER, base + "\\B" + QString(254, 'x')),
              registry::Success);
    ASSERT_EQ(store.createKey(registry::HKEY_CURRENT_USER, base + "\\C"), registry::Success);
    reg.setSectionKey(base);
    QStringList sections;
    qint32 count = 0;
    EXPECT_TRUE(reg.EnumerateSections(sections, count));
    EXPECT_EQ(sections, QStringList{"A"});
    EXPECT_EQ(count, 1);
}

TEST_F(RegistryClassTest, AnUnreadableStoreFailsTheSubKeyListingToItsCaller) {
    QFile file(registry::Store::userFilePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ broken");
    file.close();
    QStringList sections{"stale"};
    qint32 count = 5;
    DialogRecorder recorder;
    try {
        reg.EnumerateSections(sections, count);
        ADD_FAILURE() << "the listing of an unreadable store succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), -2147194454L);
        EXPECT_EQ(e.source(), QStringLiteral("cregistry_test.cRegistry"));
        EXPECT_TRUE(e.description().contains(registry::Store::userFilePath()))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QLatin1String("not valid JSON")))
            << e.description().toStdString();
    }
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_TRUE(recorder.shown.isEmpty());
    // The other members report it themselves and return normally.
    reg.setValueType(cRegistry::REG_SZ);
    reg.setValueKey(QStringLiteral("v"));
    reg.setValue(QStringLiteral("x"));
    EXPECT_EQ(recorder.shown.size(), 1);
}

TEST_F(RegistryClassTest, ValueExSetsTheSelectorsAndWritesDefaultForEmptyText) {
    reg.setValueEx(cRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\Ex"),
                   QStringLiteral("v"), cRegistry::REG_SZ, QStringLiteral("dflt"), QString());
    EXPECT_EQ(reg.SectionKey(), QStringLiteral("Software\\Ex"));
    EXPECT_EQ(reg.ValueEx(cRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\Ex"),
                          QStringLiteral("v"), cRegistry::REG_SZ, QVariant()),
              QVariant(QStringLiteral("dflt")));
    EXPECT_EQ(reg.ValueEx(cRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\Ex"),
                          QStringLiteral("none"), cRegistry::REG_SZ, 5),
              QVariant(5));
}

TEST_F(RegistryClassTest, FileTypeRegistrationWritesBothClassRoots) {
    reg.CreateEXEAssociation(QStringLiteral("  \"/opt/brimlo/BrimloDesk\" "),
                             QStringLiteral("Brimlo.Optim"), QStringLiteral("Ottimizzazione"),
                             QStringLiteral("dtopt"), QString(), true);
    const QString machineClasses = QStringLiteral("SOFTWARE\\Classes\\");
    const struct {
        const char* key;
        const char* text;
    } expected[] = {
        {".dtopt", "Brimlo.Optim"},
        {"Brimlo.Optim", "Ottimizzazione"},
        {"Brimlo.Optim\\shell\\open", "&Open"},
        {"Brimlo.Optim\\shell\\open\\command", "\"/opt/brimlo/BrimloDesk\" \"%1\""},
        {"Brimlo.Optim\\shell\\print", "&Print"},
        {"Brimlo.Optim\\shell\\print\\command", "\"/opt/brimlo/BrimloDesk\" /p \"%1\""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const QByteArray bytes = QByteArray(e.text) + '\0';
        const registry::Value inClasses =
            stored(QString::fromLatin1(e.key), QString(), registry::HKEY_CLASSES_ROOT);
        const registry::Value inMachine = stored(machineClasses + QString::fromLatin1(e.key),
                                                 QString(), registry::HKEY_LOCAL_MACHINE);
        EXPECT_EQ(inClasses.data, bytes);
        EXPECT_EQ(inMachine.data, bytes);
    }
    EXPECT_EQ(
        stored(QStringLiteral("Brimlo.Optim\\DefaultIcon"), QString(), registry::HKEY_CLASSES_ROOT)
            .type,
        0xffffffffu);
    EXPECT_EQ(reg.ClassKey(), cRegistry::HKEY_LOCAL_MACHINE);

    // Right after the registration ClassKey is HKEY_LOCAL_MACHINE, where the
    // class key lives only below SOFTWARE\Classes: nothing is added.
    const QVariantList items = {QStringLiteral("edit"), QStringLiteral("&Edit"),
                                QStringLiteral("brimlo --edit \"%1\"")};
    DialogRecorder recorder;
    reg.CreateAdditionalEXEAssociations(QStringLiteral("Brimlo.Optim"), items);
    EXPECT_EQ(
        stored(QStringLiteral("Brimlo.Optim\\shell\\edit"), QString(), registry::HKEY_CLASSES_ROOT)
            .type,
        0xffffffffu);
    reg.setClassKey(cRegistry::HKEY_CLASSES_ROOT);
    reg.CreateAdditionalEXEAssociations(QStringLiteral("Brimlo.Optim"), items.mid(0, 2));
    EXPECT_EQ(
        stored(QStringLiteral("Brimlo.Optim\\shell\\edit"), QString(), registry::HKEY_CLASSES_ROOT)
            .type,
        0xffffffffu);
    reg.CreateAdditionalEXEAssociations(QStringLiteral("Brimlo.Optim"), items);
    EXPECT_EQ(stored(QStringLiteral("Brimlo.Optim\\shell\\edit\\command"), QString(),
                     registry::HKEY_CLASSES_ROOT)
                  .data,
              QByteArray("brimlo --edit \"%1\"") + '\0');
    EXPECT_TRUE(recorder.shown.isEmpty());
}

} // namespace
