// The task-dialog control every window carries for its notices and
// confirmations: a window title, a main instruction, a content text, a footer
// line (the application title), an icon number and a set of common buttons.
// The control keeps its settings between dialogs until reset(), as callers
// expect of a control placed on a form.
//
// Buttons and answers share one numbering: a button set is the sum of the
// buttons it shows (1 OK alone, 6 Yes and No) and the pressed button is
// reported by its own number (OK 1, Yes 2, No 4), so a confirmation handler
// tests for 2.
//
// Tests and headless runs never see a modal window: an installed answerer
// (setAnswerer / ScopedTaskDialogAnswerer) answers in place of the user; with
// no answerer on a platform without a screen ("offscreen", "minimal") the
// dialog answers with its dismissing button at once.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TaskDialog : public QObject {
    Q_OBJECT

public:
    // Icon numbers; any other number shows no icon.
    enum Icon { NoIcon = 0, WarningIcon = 1, InformationIcon = 3, QuestionIcon = 5 };

    // Common buttons; a button set is their sum.
    enum CommonButton {
        OkButton = 1,
        YesButton = 2,
        NoButton = 4,
        CancelButton = 8,
        RetryButton = 16,
        CloseButton = 32,
    };

    // Everything one dialog shows.
    struct Message {
        QString windowTitle;
        QString mainInstruction;
        QString content;
        QString footer;
        int mainIcon = NoIcon;
        // A set with no known button shows OK, so the dialog can always close.
        int commonButtons = OkButton;
        // The button Enter presses; with none of the set's, the first one.
        int defaultButton = 0;
        QPointer<QWidget> owner;
        QIcon windowIcon;
    };

    // Answers a dialog in place of the user: returns the number of the pressed
    // button (one of the message's buttons).
    using Answerer = std::function<int(const Message&)>;

    explicit TaskDialog(QObject* parent = nullptr);

    // Back to the defaults: empty texts, no icon, OK alone, no owner.
    void reset();

    void setWindowTitle(const QString& text) { m_message.windowTitle = text; }
    void setMainInstruction(const QString& text) { m_message.mainInstruction = text; }
    void setContent(const QString& text) { m_message.content = text; }
    void setFooter(const QString& text) { m_message.footer = text; }
    void setMainIcon(int icon) { m_message.mainIcon = icon; }
    void setCommonButtons(int buttons) { m_message.commonButtons = buttons; }
    void setDefaultButton(int button) { m_message.defaultButton = button; }
    // The window the dialog is modal over; its icon becomes the dialog's
    // window icon unless setWindowIcon names another.
    void setOwner(QWidget* owner) { m_message.owner = owner; }
    void setWindowIcon(const QIcon& icon) { m_message.windowIcon = icon; }

    const Message& message() const { return m_message; }

    // Shows the dialog modally and returns when it closes. buttonClicked() is
    // raised with the pressed button while the dialog is still open; the same
    // number is returned. Closing the window without a button (Escape, the
    // title bar) counts as the dismissing button (see dismissButton()).
    // Once it closes, the window it stood over is active again and the
    // control that had the keys before has them back.
    int showDialog();

    // The button that closing the window stands for: Cancel, else No, else
    // Close, else OK.
    static int dismissButton(int commonButtons);
    // The buttons a set really shows, in the order they appear.
    static QList<int> buttonsOf(int commonButtons);

    static void setAnswerer(Answerer answerer);
    static const Answerer& answerer();

signals:
    // A button was pressed (or answered); raised before the dialog closes.
    void buttonClicked(int button);

private:
    Message m_message;
};

// Installs an answerer for its lifetime and restores the previous one.
class ScopedTaskDialogAnswerer {
public:
    explicit ScopedTaskDialogAnswerer(TaskDialog::Answerer answerer);
    ~ScopedTaskDialogAnswerer();
    ScopedTaskDialogAnswerer(const ScopedTaskDialogAnswerer&) = delete;
    ScopedTaskDialogAnswerer& operator=(const ScopedTaskDialogAnswerer&) = delete;

private:
    TaskDialog::Answerer m_previous;
};
