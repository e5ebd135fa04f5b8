// The window of a task dialog: icon and main instruction at the top, the
// content under it, the buttons on a band below and the footer line at the
// bottom. It reports the pressed button before it closes, so a handler acts
// while the dialog is still on screen.
#pragma once

#include "platform/dialogs/taskdialog.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TaskDialogWindow : public QDialog {
    Q_OBJECT

public:
    // Builds the window for the message, modal over its owner (when set).
    explicit TaskDialogWindow(const TaskDialog::Message& message);

    // The push button of a common button, or null when the set lacks it.
    QPushButton* button(int commonButton) const;
    QLabel* mainInstructionLabel() const { return m_mainInstruction; }
    QLabel* contentLabel() const { return m_content; }
    QLabel* footerLabel() const { return m_footer; }
    QLabel* iconLabel() const { return m_icon; }

    // The picture shown for an icon number; null for numbers without one.
    static QIcon iconFor(int mainIcon);
    // The caption of a common button.
    static QString captionOf(int commonButton);

signals:
    void buttonClicked(int button);

protected:
    void reject() override;

private:
    void press(int button);

    int m_dismiss = TaskDialog::OkButton;
    QLabel* m_icon = nullptr;
    QLabel* m_mainInstruction = nullptr;
    QLabel* m_content = nullptr;
    QLabel* m_footer = nullptr;
    QList<QPair<int, QPushButton*>> m_buttons;
};
