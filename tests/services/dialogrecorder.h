// Records every task dialog shown while it lives, answering each with the
// given button, so tests can read the texts the user would have seen.
#pragma once

#include "platform/dialogs/taskdialog.h"
#include "qstringprint.h"

#include <QList>

class DialogRecorder {
public:
    explicit DialogRecorder(int answer = TaskDialog::OkButton)
        : m_answerer([this, answer](const TaskDialog::Message& m) {
              shown.append(m);
              return answer;
          }) {}

    QList<TaskDialog::Message> shown;

private:
    ScopedTaskDialogAnswerer m_answerer;
};
