// Where the main window and the 3D viewer open, start after start: at the
// place and size they were closed at, frame and all, with a window manager
// (which frames a window only once it is shown, and carries out maximising
// and restoring) and without one; also when the stored placement had to be
// fitted onto the screen, and when the window opened maximised and was then
// restored.
#include "startupfixture.h"

#include "platform/registry/registrystore.h"
#include "services/dialogrecorder.h"
#include "startup/csetting.h"
#include "startup/framedplacement.h"
#include "startup/serverframe.h"
#include "support/patience.h"
#include "support/windowmanager.h"
#include "viewer3d/f3d.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <optional>

namespace {

enum class Window { Main, Viewer };
enum class Opening { Normal, Fitted, MaximisedThenRestored };

// Starts and closes of the program in each case.
constexpr int kRuns = 3;

class WindowPlacementTest : public StartupFixture {
protected:
    static QString section(Window window) {
        return QStringLiteral("Software\\OrvantoWorks\\Brimlo Desk\\Setting_") +
               (window == Window::Main ? QStringLiteral("fMain") : QStringLiteral("f3D"));
    }

    static void store(Window window, const char* name, qint64 number) {
        const registry::Value text{registry::REG_SZ, QByteArray::number(number) + '\0'};
        ASSERT_EQ(registry::Store::user().setValue(registry::HKEY_CURRENT_USER, section(window),
                                                   QString::fromLatin1(name), text),
                  registry::Success);
    }

    static std::optional<qint64> stored(Window window, const char* name) {
        registry::Value v;
        if (registry::Store::user().queryValue(registry::HKEY_CURRENT_USER, section(window),
                                               QString::fromLatin1(name), &v) != registry::Success)
            return std::nullopt;
        bool ok = false;
        const qint64 number = v.data.left(v.data.size() - 1).toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }

    // The stored window state and outer placement, in pixels.
    static void storePlacement(Window window, int state, const QRect& outer) {
        const int tx = cSetting::TwipsPerPixelX();
        const int ty = cSetting::TwipsPerPixelY();
        store(window, "WindowState", state);
        store(window, "Left", qint64(outer.x()) * tx);
        store(window, "Top", qint64(outer.y()) * ty);
        store(window, "Width", qint64(outer.width()) * tx);
        store(window, "Height", qint64(outer.height()) * ty);
    }

    static QRect storedPlacement(Window window) {
        const int tx = cSetting::TwipsPerPixelX();
        const int ty = cSetting::TwipsPerPixelY();
        return QRect(int(stored(window, "Left").value_or(-1) / tx),
                     int(stored(window, "Top").value_or(-1) / ty),
                     int(stored(window, "Width").value_or(-1) / tx),
                     int(stored(window, "Height").value_or(-1) / ty));
    }

    // Starts the program and opens the window of the case as the program
    // opens it (the viewer over the main window).
    static QWidget* open(Window window) {
        if (!bMain::Main())
            return nullptr;
        if (window == Window::Main)
            return fMain::Existing();
        f3D* viewer = f3D::Instance(fMain::Existing());
        viewer->Draw3D1();
        viewer->show();
        return viewer;
    }

    static void closeAll() {
        if (f3D* viewer = f3D::Existing()) {
            viewer->close();
            f3D::Release();
        }
        fMain::Existing()->close();
        fMain::Release();
    }

    // The window stands at `outer`, frame included, as the program (which
    // stores it at the close) and the X server both see it, framed when a
    // window manager frames it.
    static bool standsAt(const QWidget* w, const QRect& outer, bool framed) {
        return w->isVisible() && (!framed || w->frameGeometry() != w->geometry()) &&
               FramedPlacement::of(w) == outer && WindowManager::outerOnServer(w) == outer;
    }

    static QString where(const QWidget* w) {
        auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        return QStringLiteral("frame ") + text(w->frameGeometry()) + QStringLiteral(", inside ") +
               text(w->geometry()) + QStringLiteral(", to the program ") +
               text(FramedPlacement::of(w)) + QStringLiteral(", on the server ") +
               text(WindowManager::outerOnServer(w));
    }
};

TEST_F(WindowPlacementTest, AWindowOpensWhereItWasClosedStartAfterStart) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        Window window;
        Opening opening;
        bool windowManager;
    } cases[] = {
        {"main window, normal", Window::Main, Opening::Normal, false},
        {"main window, fitted onto the screen", Window::Main, Opening::Fitted, false},
        {"main window, maximised then restored", Window::Main, Opening::MaximisedThenRestored,
         false},
        {"viewer, normal", Window::Viewer, Opening::Normal, false},
        {"viewer, fitted onto the screen", Window::Viewer, Opening::Fitted, false},
        {"viewer, maximised then restored", Window::Viewer, Opening::MaximisedThenRestored, false},
        {"main window, normal, framed", Window::Main, Opening::Normal, true},
        {"main window, fitted onto the screen, framed", Window::Main, Opening::Fitted, true},
        {"main window, maximised then restored, framed", Window::Main,
         Opening::MaximisedThenRestored, true},
        {"viewer, normal, framed", Window::Viewer, Opening::Normal, true},
        {"viewer, fitted onto the screen, framed", Window::Viewer, Opening::Fitted, true},
        {"viewer, maximised then restored, framed", Window::Viewer, Opening::MaximisedThenRestored,
         true},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + QStringLiteral("/case") + QString::number(++folder));
        install(dataFolder());
        std::optional<WindowManager> manager;
        if (c.windowManager) {
            manager.emplace();
            ASSERT_TRUE(manager->running()) << manager->output().toStdString();
        }
        const QRect closedAt =
            c.window == Window::Main ? QRect(200, 120, 1200, 700) : QRect(300, 200, 900, 500);
        // Stored on a larger screen than this one.
        const QRect storedAt = c.opening == Opening::Fitted
                                   ? QRect(-40, -30, screen.width() + 300, screen.height() + 200)
                                   : closedAt;
        const QRect opensAt = c.opening == Opening::Fitted ? screen : closedAt;
        const int state = c.opening == Opening::MaximisedThenRestored ? 2 : 0;
        storePlacement(c.window, state, storedAt);
        for (int run = 1; run <= kRuns; ++run) {
            SCOPED_TRACE(QStringLiteral("start %1").arg(run).toStdString());
            DialogRecorder dialogs;
            // What the program said, where a start or a close failed.
            auto said = [&] {
                QString text;
                for (const TaskDialog::Message& m : dialogs.shown)
                    text += m.mainInstruction + QStringLiteral(": ") + m.content + u'\n';
                return text.toStdString();
            };
            QWidget* w = open(c.window);
            ASSERT_NE(w, nullptr) << said();
            // As the planner does it: with the window manager's button
            // when there is one.
            auto setMaximised = [&](bool on) {
                if (c.windowManager)
                    WindowManager::setMaximised(w, on);
                else
                    w->setWindowState(on ? Qt::WindowMaximized : Qt::WindowNoState);
            };
            // Qt's own frame of a maximised window may lag behind; the X
            // server's is the one the planner sees. A window is restored
            // only once the window manager has it maximised.
            auto maximised = [&] {
                return w->isMaximized() &&
                       (!c.windowManager || (!ServerFrame::normal(w).value_or(true) &&
                                             WindowManager::outerOnServer(w) == screen));
            };
            if (state == 2) {
                ASSERT_TRUE(QTest::qWaitFor(maximised, kPatienceMs)) << where(w).toStdString();
                setMaximised(false);
            }
            const bool placed =
                QTest::qWaitFor([&] { return standsAt(w, opensAt, c.windowManager); }, kPatienceMs);
            EXPECT_TRUE(placed) << where(w).toStdString();
            if (state == 2) {
                setMaximised(true);
                ASSERT_TRUE(QTest::qWaitFor(maximised, kPatienceMs)) << where(w).toStdString();
            }
            closeAll();
            EXPECT_TRUE(dialogs.shown.isEmpty()) << said();
            EXPECT_EQ(stored(c.window, "WindowState"), state);
            EXPECT_EQ(storedPlacement(c.window), opensAt);
            // A window that opened in the wrong place goes on growing or
            // climbing at every start; one start shows it.
            if (!placed)
                break;
        }
    }
}

} // namespace
