// The program's second windows under the window managers a planner may
// have, and without one: where Qt has each window is where the X server has
// it, so its list of completions stands right above its field and a screen reader
// points at its controls; a click given with the list of completions
// open, at the place the server shows the control, reaches that control;
// and the about box opens centred on the screen, wherever the main window
// stands.
#include "filedialogsfixture.h"

#include "import/fimport.h"
#include "mainwindow/finfosu.h"
#include "support/xcbclient.h"

#include <QAccessible>
#include <QComboBox>
#include <QPointer>
#include <QScreen>

#include <ostream>

namespace {

struct Desktop {
    const char* name;
    std::optional<WindowManager::Kind> manager;
};

void PrintTo(const Desktop& d, std::ostream* os) {
    *os << d.name;
}

const Desktop kDesktops[] = {{"no_window_manager", std::nullopt},
                             {"openbox", WindowManager::Kind::Openbox},
                             {"icewm", WindowManager::Kind::Icewm}};

// A rectangle as a failure shows it.
std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The place of `widget` on the screen as the server shows it.
QRect onServer(const QWidget* widget) {
    const QRect inside = XcbClient::insideOnServer(widget->window());
    return QRect(inside.topLeft() + widget->mapTo(widget->window(), QPoint()), widget->size());
}

// Where Qt has `widget`, and where a screen reader is told it is, against
// where the server shows it; empty when all three agree.
std::string placesDiffer(const QWidget* widget) {
    const QRect server = onServer(widget);
    const QRect qt(widget->mapToGlobal(QPoint()), widget->size());
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    const QRect told = accessible ? accessible->rect() : QRect();
    if (qt == server && told == server)
        return {};
    return widget->window()->windowTitle().toStdString() + ": server " + text(server) + ", Qt " +
           text(qt) + ", screen reader " + text(told);
}

class DialogPlaces : public FileDialogs, public ::testing::WithParamInterface<Desktop> {
protected:
    std::optional<WindowManager::Kind> windowManager() const override { return GetParam().manager; }

    // The place of the dialog in front and of its field `field`, checked
    // once it is active.
    void expectPlacesAgree(const std::function<QWidget*()>& field) {
        then([field] {
            QWidget* f = field();
            if (f == nullptr || !f->window()->isActiveWindow())
                return false;
            EXPECT_EQ(placesDiffer(f->window()), "");
            EXPECT_EQ(placesDiffer(f), "");
            return true;
        });
    }
    // The dialog in front closed with Escape.
    void escape() {
        send([this] { input->press(Qt::Key_Escape); });
        expectNoneOpen("Escape", std::make_shared<bool>(false));
    }
};

// The restore and backup dialogs, with their list of completions open, and
// the import window, each opened by its command: Qt and a screen reader
// have each window and its name field where the server shows them, and the
// list of completions stands right above the name.
TEST_P(DialogPlaces, AreWhereTheServerHasThem) {
    backUp();
    const auto name = [] {
        return fileDialog() ? nameField(fileDialog()) : nullptr;
    };
    for (const Command& command : {kRestore, kBackup}) {
        open(command);
        expectPlacesAgree(name);
        send([this] { input->type(folder.filePath(QStringLiteral("cond"))); });
        then([name] {
            QWidget* list = name() ? nameField(fileDialog())->completer()->popup() : nullptr;
            if (list == nullptr || !list->isVisible())
                return false;
            const QRect field = onServer(name());
            const QRect over = onServer(list);
            EXPECT_EQ(over.left(), field.left()) << fileDialog()->windowTitle().toStdString();
            EXPECT_EQ(over.bottom() + 1, field.top())
                << fileDialog()->windowTitle().toStdString() << ": the field starts at "
                << field.top() << ", the list ends at " << over.bottom();
            return true;
        });
        send([this] { input->press(Qt::Key_Escape); });
        escape();
    }
    send([this] { input->click(commandWidget(kImport)); });
    expectPlacesAgree([]() -> QWidget* {
        auto* import = qobject_cast<fImport*>(QApplication::activeModalWidget());
        return import ? import->txtConnString : nullptr;
    });
    escape();
    ASSERT_TRUE(run());
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, DialogPlaces, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

struct PressCase {
    const char* name;
    Command command;
    const char* typed; // below the test's folder, where a backup was made
    bool accept;       // the accept button pressed, else "Annulla"
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class ClicksWithTheListOpen : public FileDialogs,
                              public ::testing::WithParamInterface<std::tuple<Desktop, PressCase>> {
protected:
    std::optional<WindowManager::Kind> windowManager() const override {
        return std::get<0>(GetParam()).manager;
    }
};

// A backup, then twice in a run a path typed into a dialog whose list of
// completions opens by it and one click on a button: the click reaches the
// button clicked. "Annulla" closes the dialog and the command does nothing,
// not even a restore over the planner's data; the accept button runs the
// command.
TEST_P(ClicksWithTheListOpen, ReachTheButtonClicked) {
    const PressCase& c = std::get<1>(GetParam());
    backUp();
    auto start = std::make_shared<qsizetype>();
    then([this, start] {
        *start = dialogs.shown.size();
        return true;
    });
    for (int use = 1; use <= 2; ++use) {
        open(c.command);
        typeAndClick(folder.filePath(QString::fromLatin1(c.typed)),
                     c.accept ? &acceptButton : &cancelButton);
        if (c.accept) {
            expectChosen(c.command, use);
        } else {
            expectNoneOpen("one click on Annulla, use " + std::to_string(use),
                           std::make_shared<bool>(false));
        }
    }
    ASSERT_TRUE(run());
    QStringList said;
    for (qsizetype i = *start; i < dialogs.shown.size(); ++i)
        said << dialogs.shown[i].mainInstruction;
    const QString done = QString::fromUtf8(c.command.done);
    const QStringList expected = c.accept ? QStringList{done, done} : QStringList{};
    EXPECT_EQ(said, expected);
}

const PressCase kPressCases[] = {
    {"restore_cancel", kRestore, "condiviso.bkopt", false},
    {"restore_open", kRestore, "condiviso.bkopt", true},
    {"attach_cancel", kAttach, "cond", false},
};

INSTANTIATE_TEST_SUITE_P(FileDialogs, ClicksWithTheListOpen,
                         ::testing::Combine(::testing::ValuesIn(kDesktops),
                                            ::testing::ValuesIn(kPressCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class AboutBoxPlace : public DialogPlaces {
protected:
    // The main window moved to `place`; done once the server has it where
    // Qt has it, there or close by (a window manager may add a frame, the
    // ribbon may want more width).
    void moveWindowTo(const QRect& place) {
        then([this, place] {
            window->setGeometry(place);
            return true;
        });
        then([this, place] {
            const QRect inside = XcbClient::insideOnServer(window);
            return inside == window->geometry() &&
                   (inside.center() - place.center()).manhattanLength() < 100;
        });
    }
};

// The main window, restored and moved off the screen's centre, and the
// about box shown by its command, closed with Escape; then the main window
// moved to the screen's other side and the box shown again: each time the
// server has the box centred on the whole screen, not on the main window.
TEST_P(AboutBoxPlace, OpensCentredOnTheScreen) {
    const QRect screen = window->screen()->geometry();
    const QSize box(440, 250);
    const QRect centred(screen.left() + (screen.width() - box.width()) / 2,
                        screen.top() + (screen.height() - box.height()) / 2, box.width(),
                        box.height());
    const QRect topLeft(screen.topLeft() + QPoint(30, 40), QSize(1000, 600));
    QRect bottomRight = topLeft;
    bottomRight.moveBottomRight(screen.bottomRight() - QPoint(30, 40));
    then([this] {
        window->showNormal();
        return !window->isMaximized();
    });
    for (const QRect& place : {topLeft, bottomRight}) {
        moveWindowTo(place);
        then([this] {
            QTimer::singleShot(0, window, [this] { execute(QStringLiteral("ID_INFO")); });
            return true;
        });
        then([this, centred] {
            auto* about = qobject_cast<fInfoSu*>(QApplication::activeModalWidget());
            if (about == nullptr || !about->isActiveWindow())
                return false;
            const QRect owner = XcbClient::insideOnServer(window);
            EXPECT_EQ(text(XcbClient::insideOnServer(about)), text(centred))
                << "the main window stands at " << text(owner);
            // Centred on the main window, the box would stand elsewhere.
            EXPECT_GT((owner.center() - centred.center()).manhattanLength(), 200)
                << "the main window stands at " << text(owner);
            return true;
        });
        escape();
    }
    ASSERT_TRUE(run());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, AboutBoxPlace, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

class FilterClick : public DialogPlaces {};

// The start of a name typed into "Collega condiviso", so that its list of
// completions opens, and one click on the type filter, twice in a run: the
// filter's own list opens, and Escape closes it alone.
TEST_P(FilterClick, OpensTheFiltersList) {
    backUp();
    const auto filter = [](QFileDialog* dialog) -> QWidget* {
        return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    };
    for (int use = 1; use <= 2; ++use) {
        open(kAttach);
        typeAndClick(folder.filePath(QStringLiteral("cond")), filter);
        then([filter] {
            auto* combo = static_cast<QComboBox*>(filter(fileDialog()));
            return combo->view()->isVisible();
        });
        send([this] { input->press(Qt::Key_Escape); });
        then([filter, use] {
            QFileDialog* dialog = fileDialog();
            EXPECT_NE(dialog, nullptr)
                << "use " << use << ": Escape closed the dialog, not the filter's list";
            if (dialog != nullptr) {
                EXPECT_FALSE(static_cast<QComboBox*>(filter(dialog))->view()->isVisible());
            }
            return true;
        });
        escape();
    }
    ASSERT_TRUE(run());
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, FilterClick, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
