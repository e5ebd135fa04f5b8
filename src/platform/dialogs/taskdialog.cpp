// The task-dialog control: keeps the settings, asks the answerer or shows the
// window, and reports the pressed button.
#include "platform/dialogs/taskdialog.h"

#include "platform/dialogs/taskdialogwindow.h"

#include <QApplication>

namespace {

// A function-local static, so one answerer is shared by every TaskDialog and is built on first
// use; showDialog, setAnswerer and answerer all reach it through here.
TaskDialog::Answerer& installedAnswerer() {
    static TaskDialog::Answerer answerer;
    return answerer;
}

// False only on the "offscreen" and "minimal" platforms, where a modal window could be neither
// seen nor pressed.
bool hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

TaskDialog::TaskDialog(QObject* parent) : QObject(parent) {}

void TaskDialog::reset() {
    m_message = Message();
}

// Walks the fixed order OK, Yes, No, Retry, Cancel, Close and keeps each button whose bit is in
// the set, dropping unknown bits. Example: 6 gives [Yes, No]; 0 or 64 gives [OK], so the list is
// never empty.
QList<int> TaskDialog::buttonsOf(int commonButtons) {
    static const int order[] = {OkButton,    YesButton,    NoButton,
                                RetryButton, CancelButton, CloseButton};
    QList<int> buttons;
    for (int button : order) {
        if (commonButtons & button)
            buttons.append(button);
    }
    if (buttons.isEmpty())
        buttons.append(OkButton);
    return buttons;
}

// Works on the shown list rather than the raw bits, so a set like 64 that falls back to OK
// dismisses with OK. Example: 7 shows OK, Yes and No, has no Cancel, and dismisses with No.
int TaskDialog::dismissButton(int commonButtons) {
    const QList<int> shown = buttonsOf(commonButtons);
    for (int button : {CancelButton, NoButton, CloseButton}) {
        if (shown.contains(button))
            return button;
    }
    return shown.first();
}

int TaskDialog::showDialog() {
    int pressed = 0;
    const Answerer& answer = installedAnswerer();
    // An empty std::function tests false, so with no answerer installed control goes on to the
    // screen check.
    if (answer) {
        pressed = answer(m_message);
        // An answer the dialog does not offer would be a button no user
        // could press; it stands for closing the window.
        if (!buttonsOf(m_message.commonButtons).contains(pressed))
            pressed = dismissButton(m_message.commonButtons);
        emit buttonClicked(pressed);
        return pressed;
    }
    if (!hasScreen()) {
        pressed = dismissButton(m_message.commonButtons);
        emit buttonClicked(pressed);
        return pressed;
    }
    // exec() blocks until the window's press() calls done(button), so its result is the pressed
    // number; the connection forwards the window's signal so buttonClicked fires while the window
    // is still open.
    TaskDialogWindow window(m_message);
    connect(&window, &TaskDialogWindow::buttonClicked, this, &TaskDialog::buttonClicked);
    return window.exec();
}

void TaskDialog::setAnswerer(Answerer answerer) {
    installedAnswerer() = std::move(answerer);
}

const TaskDialog::Answerer& TaskDialog::answerer() {
    return installedAnswerer();
}

// The current answerer is copied into m_previous before the new one is installed, so nested scopes
// restore in reverse order.
ScopedTaskDialogAnswerer::ScopedTaskDialogAnswerer(TaskDialog::Answerer answerer)
    : m_previous(TaskDialog::answerer()) {
    TaskDialog::setAnswerer(std::move(answerer));
}

ScopedTaskDialogAnswerer::~ScopedTaskDialogAnswerer() {
    // Puts back whatever was installed at construction, an empty answerer included.
    TaskDialog::setAnswerer(std::move(m_previous));
}
