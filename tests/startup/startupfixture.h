// A clean start-up for each test: the registry store, the program folder and
// the documents folder in temporary folders, the module state and the main
// window reset afterwards, and every dialog recorded instead of shown.
#pragma once

#include "installer.h"
#include "mainwindow/fmain.h"
#include "platform/jet/connection.h"
#include "services/dialogrecorder.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/fsplash.h"
#include "startup/startupenvironment.h"
#include "support/ordinaryuser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        useFolders(m_root.path());
    }

    // Starts afresh below `base`: its own registry store, program folder and
    // documents folder, nothing installed, no main window.
    void useFolders(const QString& base) {
        resetState();
        m_base = base;
        for (const char* folder : {"config", "program", "documents"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        StartupEnvironment::setProgramFolder(path("program"));
        StartupEnvironment::setDocumentsFolder(path("documents"));
    }

    void TearDown() override {
        resetState();
        qunsetenv("XDG_CONFIG_HOME");
    }

    static void resetState() {
        fMain::Release();
        bMain::cnLocale.reset();
        bMain::cnDati.reset();
        bMain::cnTemp.reset();
        bMain::oFunction.reset();
        bMain::oRegistry.reset();
        bMain::oSetting.reset();
        StartupEnvironment::reset();
        AppTitle::setTitle(QString::fromLatin1(AppTitle::kNormalTitle));
    }

    // A folder or file below the current base, without a closing "/".
    QString path(const QString& relative) const { return m_base + '/' + relative; }

    // The data folder start-up derives from the documents folder.
    QString dataFolder(const QString& title = QStringLiteral("Brimlo Desk")) const {
        return path("documents") + "/Orvanto Works Data/" + title + " " +
               QString::number(AppTitle::majorVersion()) + "/";
    }

    void install(const QString& folder) const {
        QString error;
        ASSERT_TRUE(Installation::installDataFolder(folder, &error)) << error.toStdString();
    }

    static void writeFile(const QString& file, const QByteArray& content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // What a start of the program as an ordinary user (the tests run as
    // root) left: whether it started, and whether its main window or its
    // splash window is still there.
    struct StartLeft {
        bool started;
        bool window;
        bool splash;
    };
    static StartLeft startAsPlanner() {
        bool started = false;
        {
            OrdinaryUser planner;
            started = bMain::Main();
        }
        return {started, fMain::Existing() != nullptr, fSplash::Current() != nullptr};
    }

    // Checks that a start ended after one plain warning with this main
    // instruction and left no window; the warning, for its text (an empty
    // one when there was not exactly one).
    static TaskDialog::Message refusedStart(const StartLeft& left,
                                            const QList<TaskDialog::Message>& shown,
                                            const char* instruction) {
        EXPECT_FALSE(left.started);
        EXPECT_FALSE(left.window);
        EXPECT_FALSE(left.splash);
        EXPECT_EQ(shown.size(), 1);
        if (shown.size() != 1)
            return {};
        EXPECT_EQ(shown[0].windowTitle, "Attenzione");
        EXPECT_EQ(shown[0].mainInstruction, QString::fromUtf8(instruction));
        EXPECT_EQ(shown[0].mainIcon, int(TaskDialog::WarningIcon));
        return shown[0];
    }

    // Everything below `folder`, hidden entries, links, FIFOs and sockets
    // too, one line each in the order of their paths: the path below it, its
    // kind and permission bits, where a link leads, and a digest of a plain
    // file's bytes. Taken as the test itself.

    static QStringList whatLiesIn(const QString& folder) {
        QStringList found;
        QDirIterator inside(folder,
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
        while (inside.hasNext()) {
            const QString entry = inside.next();
            struct stat info {};
            if (::lstat(QFile::encodeName(entry).constData(), &info) != 0)
                continue;
            QString what = QString::number(info.st_mode, 8);
            if (S_ISLNK(info.st_mode))
                what += QStringLiteral(" to ") + QFileInfo(entry).symLinkTarget();
            if (S_ISREG(info.st_mode)) {
                QFile in(entry);
                what += in.open(QIODevice::ReadOnly)
                            ? QLatin1Char(' ') +
                                  QString::fromLatin1(QCryptographicHash::hash(
                                                          in.readAll(), QCryptographicHash::Sha256)
                                                          .toHex())
                            : QStringLiteral(" unreadable");
            }
            found << entry.mid(folder.size()) + QLatin1Char(' ') + what;
        }
        found.sort();
        return found;
    }

    QTemporaryDir m_root;
    QString m_base;
};
