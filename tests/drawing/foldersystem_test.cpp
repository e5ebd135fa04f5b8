// FolderSystem: special-folder numbers mapped to the folders of the user's
// home, and the numbers without a folder giving an empty text.
#include "drawing/foldersystem.h"

#include <QDir>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Gleamforms::FolderSystem;

namespace {

// Points the home folder at a temporary one for the test's length.
class TemporaryHome {
public:
    // The old values are read in the initialisers, before the body changes anything.
    // XDG_CONFIG_HOME is unset so no configuration folder outside the temporary home can redirect
    // the looked-up folders.
    TemporaryHome() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    // An empty saved value is treated as unset, so a variable that was set but empty comes back
    // unset.
    ~TemporaryHome() {
        qputenv("HOME", oldHome_);
        if (oldConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    // This only joins the name to the temporary path; the folder need not exist.
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    // Members are built in declaration order, so the directory exists before the body points HOME
    // at it. In the destructor the body restores the environment first, and the directory is
    // removed afterwards.
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

} // namespace

// keyCount counts the registered enumerators, and the five spot values catch any renumbering.
TEST(FolderSystem, ListsTheFortyFiveFolderNumbers) {
    const QMetaEnum folders = QMetaEnum::fromType<FolderSystem::FolderConstant>();
    EXPECT_EQ(folders.keyCount(), 45);
    EXPECT_EQ(FolderSystem::CSIDL_PERSONAL, 5);
    EXPECT_EQ(FolderSystem::CSIDL_APPDATA, 26);
    EXPECT_EQ(FolderSystem::CSIDL_COMMON_ALTSTARTUP, 30);
    EXPECT_EQ(FolderSystem::CSIDL_COMMON_DOCUMENTS, 46);
    EXPECT_EQ(FolderSystem::CSIDL_ADMINTOOLS, 48);
}

TEST(FolderSystem, GivesTheFoldersOfTheUsersHome) {
    TemporaryHome home;
    // Only these three are made, so CSIDL_MYPICTURES shows that a folder that does not exist gives
    // an empty text.
    for (const char* name : {"Documents", "Desktop", "Templates"})
        ASSERT_TRUE(QDir().mkpath(home.path(QString::fromLatin1(name))));
    const struct {
        qint32 folder;
        QString expected;
    } cases[] = {
        {FolderSystem::CSIDL_PERSONAL, home.path("Documents")},
        {FolderSystem::CSIDL_COMMON_DOCUMENTS, home.path("Documents")},
        {FolderSystem::CSIDL_DESKTOP, home.path("Desktop")},
        {FolderSystem::CSIDL_TEMPLATES, home.path("Templates")},
        {FolderSystem::CSIDL_PROFILE, QDir(home.path(".")).absolutePath()},
        {FolderSystem::CSIDL_MYPICTURES, QString()}, // not made: does not exist
        {FolderSystem::CSIDL_COMMON_ALTSTARTUP, QString()},
        {FolderSystem::CSIDL_COOKIES, QString()},
        {FolderSystem::CSIDL_BITBUCKET, QString()},
        {999, QString()},
        {-1, QString()},
    };
    FolderSystem control;
    for (const auto& c : cases) {
        const QString path = control.GetPathDirectory(c.folder);
        EXPECT_EQ(path, c.expected) << c.folder;
        // No result may end in a slash, the home folder included.
        EXPECT_FALSE(path.endsWith('/')) << c.folder;
    }
}

TEST(FolderSystem, KeepsItsSize) {
    FolderSystem control;
    // The request for 100 × 7 is overridden, and the control stays at 20 × 20.
    control.resize(100, 7);
    EXPECT_EQ(control.size(), QSize(20, 20));
}
