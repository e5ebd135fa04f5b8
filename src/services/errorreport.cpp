// The standard error report, shown through the task dialog.
#include "services/errorreport.h"

#include "platform/dialogs/taskdialog.h"
#include "startup/apptitle.h"

#include <QApplication>
#include <QGuiApplication>

namespace ErrorReport {

QString text(const QString& routine, int line, const QString& description) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("App: ") + AppTitle::title() + crlf + crlf + QStringLiteral("Routine: ") +
           routine + QStringLiteral("()") + crlf + crlf + QStringLiteral("Line: ") +
           QString::number(line) + crlf + crlf + QStringLiteral("Description: ") + description +
           crlf;
}

namespace {

// Every override pushed by an hourglass goes, so the user can answer.
void normalPointer() {
    // Qt keeps override cursors as a stack, so restoring goes on until none is left; a single
    // restore would leave a nested hourglass showing over the box.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void show(const QString& routine, int line, const QString& description) {
    normalPointer();
    TaskDialog box;
    box.setWindowTitle(QString::fromLatin1(kTitle));
    box.setContent(text(routine, line, description));
    box.setFooter(AppTitle::title());
    box.setMainIcon(TaskDialog::InformationIcon);
    box.setCommonButtons(TaskDialog::OkButton);
    box.setOwner(QApplication::activeWindow());
    box.showDialog();
}

void showRefusal(const QString& text) {
    normalPointer();
    TaskDialog box;
    // The title and instruction are fixed Italian words, unlike the report's kTitle.
    box.setWindowTitle(QStringLiteral("Attenzione"));
    box.setMainInstruction(QStringLiteral("Operazione non eseguita."));
    box.setContent(text);
    box.setFooter(AppTitle::title());
    box.setMainIcon(TaskDialog::WarningIcon);
    box.setCommonButtons(TaskDialog::OkButton);
    box.setOwner(QApplication::activeWindow());
    box.showDialog();
}

} // namespace ErrorReport
