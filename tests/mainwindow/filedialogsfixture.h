// The main window with the planner's steps that drive its file dialogs
// through the X server: a step runs from a timer, so it goes on inside the
// loops of the modal dialogs the commands open. A window manager runs on the
// test's display when the case names one.
#pragma once

#include "mainwindowfixture.h"

#include "navbar/navbar.h"
#include "platform/commandbars/ribbonbar.h"
#include "support/patience.h"
#include "support/serverinput.h"
#include "support/windowmanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// A command whose file dialog a case drives: the control that starts it,
// the dialog's title and the main instruction of the message it closes with.
struct Command {
    const char* control; // a ribbon key, or the containers bar's button
    const char* dialogTitle;
    const char* done;
};

const Command kBackup{"ID_BACKUPDB", "Backup database locale", "Backup eseguito con successo"};
const Command kAttach{"ID_IMPOSTAPERCORSODATABASE", "Collega un database condiviso",
                      "Nuovo database collegato con successo."};
const Command kRestore{"ID_RESTOREDB", "Ripristino database locale",
                       "Ripristino eseguito con successo"};
const Command kExport{"cmdExportExcel", "Esporta dati in HTML", ""};
const Command kImport{"ID_IMPORTDATA", "Seleziona File di Dati", ""};

class FileDialogs : public MainWindowFixture {
protected:
    void SetUp() override {
        if (const std::optional<WindowManager::Kind> kind = windowManager()) {
            manager = std::make_unique<WindowManager>(*kind);
            ASSERT_TRUE(manager->running()) << manager->output().toStdString();
        }
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
        input = std::make_unique<ServerInput>(window);
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            // A step may open a modal loop; the steps after it run inside.
            if (running || steps.isEmpty())
                return;
            running = true;
            if (steps.first()()) {
                steps.removeFirst();
                waited.restart();
            } else if (waited.hasExpired(kPatienceMs)) {
                // The wait in run() cannot end while the loops of the
                // dialogs above it run: the steps end here.
                steps.clear();
                gaveUp = true;
                closeAll();
            }
            running = false;
        });
    }
    void TearDown() override {
        ticker.stop();
        input.reset();
        MainWindowFixture::TearDown();
        manager.reset();
    }

    // The window manager the case runs under; none by default.
    virtual std::optional<WindowManager::Kind> windowManager() const { return std::nullopt; }

    // The planner's steps run from a timer, so they go on inside the loops
    // of the modal dialogs the commands open. A step is done when it
    // returns true.
    void then(std::function<bool()> step) { steps.append(std::move(step)); }
    // Input sent through the server, done once the window has read it and
    // carried it out (one turn of the loop after it was read).
    void send(std::function<void()> sendInput) {
        auto turns = std::make_shared<int>(0);
        then([this, sendInput] {
            sendInput();
            input->mark();
            return true;
        });
        then([this, turns] { return input->markRead() && ++*turns > 1; });
    }
    // Runs the steps; false when one of them waited in vain, after closing
    // whatever dialog was left open.
    bool run() {
        waited.start();
        ticker.start();
        const bool done = QTest::qWaitFor([&] { return steps.isEmpty(); }, kPatienceMs);
        if (!done) {
            steps.clear();
            closeAll();
        }
        ticker.stop();
        return done && !gaveUp;
    }

    // The file dialog on screen, or null.
    static QFileDialog* fileDialog() {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    }
    static QLineEdit* nameField(QFileDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    // Closes every dialog left open, the innermost first.
    static void closeAll() {
        const bool closed = QTest::qWaitFor(
            [] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    modal->close();
                    return false;
                }
                return true;
            },
            kPatienceMs);
        EXPECT_TRUE(closed) << "a dialog would not close";
    }

    QWidget* commandWidget(const Command& command) {
        const QString key = QString::fromLatin1(command.control);
        if (key == QLatin1String("cmdExportExcel"))
            return window->navContainer->findChild<QWidget*>(key);
        CommandBarControl* c = control(key);
        RibbonBar* ribbon = window->CmdBars->ribbonBar();
        for (QObject* owner = c; owner != nullptr; owner = owner->parent())
            if (auto* tab = qobject_cast<RibbonTab*>(owner))
                ribbon->setSelectedTab(tab);
        return ribbon->widgetOf(c);
    }

    // A click on the command, and the wait for its dialog to take the keys.
    void open(const Command& command) {
        send([this, command] {
            messagesBefore = dialogs.shown.size();
            QWidget* widget = commandWidget(command);
            ASSERT_NE(widget, nullptr) << command.control;
            input->click(widget);
        });
        then([command] {
            QFileDialog* dialog = fileDialog();
            return dialog != nullptr &&
                   dialog->windowTitle() == QLatin1String(command.dialogTitle) &&
                   dialog->isActiveWindow() && nameField(dialog)->hasFocus();
        });
    }
    // Typed into the name field, and Enter.
    void typeAndEnter(const QString& text) {
        send([this, text] {
            input->type(text);
            input->press(Qt::Key_Return);
        });
    }
    // Typed into the name field, then one click on the control `pressed`
    // finds in the dialog, once the list of completions stands open under
    // the name.
    void typeAndClick(const QString& text, std::function<QWidget*(QFileDialog*)> pressed) {
        send([this, text] { input->type(text); });
        then([] {
            QFileDialog* dialog = fileDialog();
            return dialog != nullptr && nameField(dialog)->completer()->popup()->isVisible();
        });
        send([this, pressed] { input->click(pressed(fileDialog())); });
    }
    void typeAndClickAccept(const QString& text) { typeAndClick(text, &acceptButton); }
    static QWidget* acceptButton(QFileDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        return buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen
                                   ? QDialogButtonBox::Open
                                   : QDialogButtonBox::Save);
    }
    static QWidget* cancelButton(QFileDialog* dialog) {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    }
    // No dialog is left open by what the planner did last; one left open is
    // a failure, and closed (the innermost first) so the command ends.
    void expectNoneOpen(const std::string& what, std::shared_ptr<bool> failed) {
        then([what, failed] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return true;
            if (!*failed) {
                QFileDialog* dialog = fileDialog();
                ADD_FAILURE() << what << ": " << modal->windowTitle().toStdString()
                              << " still open, name \""
                              << (dialog ? nameField(dialog)->text().toStdString() : "") << "\"";
                *failed = true;
            }
            modal->close();
            return false;
        });
    }
    // The dialog closed on the planner's choice, and the command went on to
    // its closing message. The window answers while a backup or a restore
    // works, so the steps go on meanwhile: the program's question before a
    // file is saved over is no closing message.
    void expectChosen(const Command& command, int use) {
        auto failed = std::make_shared<bool>(false);
        expectNoneOpen(std::string(command.dialogTitle) + ", use " + std::to_string(use), failed);
        then([this, failed] { return *failed || toldSincePressed(); });
        then([this, command, failed, use] {
            if (!*failed) {
                EXPECT_EQ(dialogs.shown.last().mainInstruction, QString::fromUtf8(command.done))
                    << command.dialogTitle << ", use " << use;
            }
            return true;
        });
    }
    // Whether a message other than the question before a file is saved over
    // has been shown since the command was pressed.
    bool toldSincePressed() const {
        for (qsizetype i = messagesBefore; i < dialogs.shown.size(); ++i)
            if (dialogs.shown[i].mainInstruction != QString::fromUtf8(kReplaceQuestion))
                return true;
        return false;
    }
    int messagesSaying(const QString& mainInstruction) const {
        int count = 0;
        for (const TaskDialog::Message& m : dialogs.shown)
            count += m.mainInstruction == mainInstruction ? 1 : 0;
        return count;
    }

    // The program's question before a file is saved over, answered with
    // `button` from now on; the question is recorded as every message.
    void answerReplaceWith(int button) {
        const TaskDialog::Answerer record = TaskDialog::answerer();
        replaceAnswer.emplace([record, button](const TaskDialog::Message& m) {
            const int answer = record(m);
            return m.mainInstruction == QString::fromUtf8(kReplaceQuestion) ? button : answer;
        });
    }
    // The replace questions asked so far.
    QList<TaskDialog::Message> replaceQuestions() const {
        QList<TaskDialog::Message> asked;
        for (const TaskDialog::Message& m : dialogs.shown)
            if (m.mainInstruction == QString::fromUtf8(kReplaceQuestion))
                asked << m;
        return asked;
    }
    static constexpr const char* kReplaceQuestion = "File già esistente";

    void backUp() {
        open(kBackup);
        typeAndEnter(backupFile());
        expectChosen(kBackup, 1);
    }
    QString backupFile() const { return folder.filePath(QStringLiteral("condiviso.bkopt")); }
    // The files below the test's folder, by their paths there.
    QStringList filesInFolder() const {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder.path()).relativeFilePath(it.next());
        return files;
    }

    std::unique_ptr<WindowManager> manager;
    std::optional<ScopedTaskDialogAnswerer> replaceAnswer;
    QTemporaryDir folder;
    std::unique_ptr<ServerInput> input;
    QList<std::function<bool()>> steps;
    QTimer ticker;
    QElapsedTimer waited; // by the first step not yet done
    bool running = false;
    bool gaveUp = false;
    qsizetype messagesBefore = 0;
};
