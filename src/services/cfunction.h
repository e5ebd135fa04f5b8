// The process-wide service object: one instance, oFunction, created by
// start-up and used by every window for messages, connection strings and the
// other shared services. It keeps no state but PC_KEY_SESSION.
#pragma once

#include <QString>

class QWidget;
class TaskDialog;

class cFunction {
public:
    // Key of the last route page opened; written and read by other windows.
    QString PC_KEY_SESSION;

    // Shows a notice, outcome or warning modally over `Win` on its task-dialog
    // control `TSK`, which is reset first so nothing of an earlier dialog
    // remains. `xIcon`: 1 warning, 3 information, 5 question; `xButton`: 1 one
    // closing button, 6 Yes and No. Returns when the dialog is closed; the
    // caller learns nothing of the button. A missing control shows the
    // standard error report instead.
    void ShowMessage(QWidget* Win, TaskDialog* TSK, const QString& WinTitle,
                     const QString& MainText, const QString& ContentText, int xIcon, int xButton);

    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabasePath + ";".
    // The path goes in unchanged and the file is not looked at.
    QString GetStringConnection(const QString& DatabasePath);
};
