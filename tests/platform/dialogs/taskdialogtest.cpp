// The task dialog: what an answerer sees, what the window shows, and the
// button numbers reported while the dialog is open.
#include "platform/dialogs/taskdialog.h"
#include "platform/dialogs/taskdialogwindow.h"
#include "support/patience.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the yes/no question shared by several tests: a title, an instruction, a two-paragraph
// content with CRLF breaks, a footer, the question icon and the Yes and No buttons.
TaskDialog::Message question() {
    TaskDialog::Message m;
    m.windowTitle = QStringLiteral("Attenzione");
    m.mainInstruction = QStringLiteral("Eliminazione Pallet.");
    m.content = QStringLiteral("Stai per eliminare il pallet selezionato.\r\n\r\nContinuare?");
    m.footer = QStringLiteral("Brimlo Desk");
    m.mainIcon = TaskDialog::QuestionIcon;
    m.commonButtons = TaskDialog::YesButton | TaskDialog::NoButton;
    return m;
}

} // namespace

TEST(TaskDialog, AnswererSeesTheSettingsAndTheAnswerIsReported) {
    TaskDialog::Message seen;
    // For its lifetime the answerer takes the place of the interactive dialog: it receives the
    // Message built from the setters, and its return is taken as the button pressed.
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
        seen = m;
        return int(TaskDialog::YesButton);
    });
    QWidget owner;
    TaskDialog dialog;
    const TaskDialog::Message q = question();
    dialog.setWindowTitle(q.windowTitle);
    dialog.setMainInstruction(q.mainInstruction);
    dialog.setContent(q.content);
    dialog.setFooter(q.footer);
    dialog.setOwner(&owner);
    dialog.setMainIcon(q.mainIcon);
    dialog.setCommonButtons(q.commonButtons);
    QSignalSpy clicked(&dialog, &TaskDialog::buttonClicked);

    // showDialog returns the answer, Yes (2) here, and also emits buttonClicked once with the same
    // number.
    EXPECT_EQ(dialog.showDialog(), 2);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(seen.windowTitle, q.windowTitle);
    EXPECT_EQ(seen.mainInstruction, q.mainInstruction);
    EXPECT_EQ(seen.content, q.content);
    EXPECT_EQ(seen.footer, q.footer);
    // The raw enum values reach the answerer: QuestionIcon is 5, and YesButton | NoButton is 2 | 4
    // = 6.
    EXPECT_EQ(seen.mainIcon, 5);
    EXPECT_EQ(seen.commonButtons, 6);
    EXPECT_EQ(seen.owner, &owner);
}

TEST(TaskDialog, ResetLeavesNothingOfTheLastDialog) {
    TaskDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Attenzione"));
    dialog.setContent(QStringLiteral("vecchio"));
    dialog.setMainIcon(TaskDialog::QuestionIcon);
    dialog.setCommonButtons(6);
    // reset returns every field to its default, so one dialog object can be reused without
    // carrying over texts, icon, buttons or owner.
    dialog.reset();
    const TaskDialog::Message& m = dialog.message();
    EXPECT_TRUE(m.windowTitle.isEmpty());
    EXPECT_TRUE(m.content.isEmpty());
    EXPECT_EQ(m.mainIcon, TaskDialog::NoIcon);
    // The default button set is OK alone.
    EXPECT_EQ(m.commonButtons, TaskDialog::OkButton);
    EXPECT_EQ(m.owner, nullptr);
}

// An answer outside the offered set counts as closing the window: Cancel (8) when offered,
// otherwise No (4) on a yes/no set and OK (1) on an OK notice. For example, OK (1) on set 6 is
// neither 2 nor 4, so 4 is reported; an empty set behaves as OK alone, and answer 0 on No|Cancel
// reports 8.
TEST(TaskDialog, AnswersOutsideTheSetCountAsClosingTheWindow) {
    struct Case {
        const char* name;
        int buttons;
        int answer;
        int reported;
    };
    const Case cases[] = {
        {"yes offered", 6, TaskDialog::YesButton, 2},
        {"no offered", 6, TaskDialog::NoButton, 4},
        {"ok on a yes/no dialog", 6, TaskDialog::OkButton, 4},
        {"yes on an ok notice", 1, TaskDialog::YesButton, 1},
        {"empty set shows ok", 0, TaskDialog::OkButton, 1},
        {"cancel wins over no", TaskDialog::NoButton | TaskDialog::CancelButton, 0, 8},
    };
    for (const Case& c : cases) {
        // A fresh answerer for each case, removed when the iteration ends, so no case sees an
        // earlier answer.
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message&) { return c.answer; });
        TaskDialog dialog;
        dialog.setCommonButtons(c.buttons);
        EXPECT_EQ(dialog.showDialog(), c.reported) << c.name;
    }
}

TEST(TaskDialog, ScopedAnswererRestoresThePreviousOne) {
    // Answerers nest: the inner one wins while it lives, and its destruction puts the outer one
    // back instead of leaving none.
    ScopedTaskDialogAnswerer outer([](const TaskDialog::Message&) { return 4; });
    {
        ScopedTaskDialogAnswerer inner([](const TaskDialog::Message&) { return 2; });
        TaskDialog dialog;
        dialog.setCommonButtons(6);
        EXPECT_EQ(dialog.showDialog(), 2);
    }
    TaskDialog dialog;
    dialog.setCommonButtons(6);
    EXPECT_EQ(dialog.showDialog(), 4);
}

TEST(TaskDialogWindow, ShowsTextsAndHidesAnEmptyContent) {
    TaskDialog::Message m = question();
    // The window is built straight from a Message, without TaskDialog or an answerer.
    TaskDialogWindow window(m);
    EXPECT_EQ(window.windowTitle(), m.windowTitle);
    EXPECT_EQ(window.mainInstructionLabel()->text(), m.mainInstruction);
    EXPECT_EQ(window.contentLabel()->text(), m.content);
    EXPECT_EQ(window.footerLabel()->text(), QStringLiteral("Brimlo Desk"));
    EXPECT_FALSE(window.contentLabel()->isHidden());

    m.content.clear();
    TaskDialogWindow bare(m);
    // An empty content hides its label, while the main instruction stays shown.
    EXPECT_TRUE(bare.contentLabel()->isHidden());
    EXPECT_FALSE(bare.mainInstructionLabel()->isHidden());
}

// Each set shows its buttons; Enter presses the one asked for, or the first
// when the set has not that one.
TEST(TaskDialogWindow, ButtonSetsShowTheirButtons) {
    struct Case {
        int buttons;
        int defaultButton; // asked for; 0 for none
        QList<int> shown;
        QStringList captions;
        int pressedByEnter;
    };
    const Case cases[] = {
        {1, 0, {1}, {QStringLiteral("OK")}, 1},
        {6, 0, {2, 4}, {QStringLiteral("Sì"), QStringLiteral("No")}, 2},
        {6, 4, {2, 4}, {QStringLiteral("Sì"), QStringLiteral("No")}, 4},
        {6, 8, {2, 4}, {QStringLiteral("Sì"), QStringLiteral("No")}, 2},
    };
    for (const Case& c : cases) {
        TaskDialog::Message m = question();
        m.commonButtons = c.buttons;
        m.defaultButton = c.defaultButton;
        TaskDialogWindow window(m);
        const QList<QPushButton*> all = window.findChildren<QPushButton*>();
        // Only the buttons of the set are created; the window holds no other QPushButton.
        ASSERT_EQ(all.size(), c.shown.size()) << c.buttons;
        for (int i = 0; i < c.shown.size(); ++i) {
            ASSERT_NE(window.button(c.shown[i]), nullptr) << c.buttons;
            EXPECT_EQ(window.button(c.shown[i])->text(), c.captions[i]);
        }
        // In the last case Cancel (8) is asked for but absent from Yes|No, so Enter falls back to
        // the first button, Yes (2); the default button also takes the focus.
        EXPECT_TRUE(window.button(c.pressedByEnter)->isDefault()) << c.defaultButton;
        EXPECT_EQ(window.focusWidget(), window.button(c.pressedByEnter)) << c.defaultButton;
    }
}

TEST(TaskDialogWindow, IconsOneThreeAndFiveAreDistinct) {
    // Icons 1, 3 and 5 must each render a non-null 32-pixel image and all three must differ; icon
    // 0 gives a null icon.
    const QImage warning = TaskDialogWindow::iconFor(1).pixmap(32).toImage();
    const QImage information = TaskDialogWindow::iconFor(3).pixmap(32).toImage();
    const QImage questionMark = TaskDialogWindow::iconFor(5).pixmap(32).toImage();
    ASSERT_FALSE(warning.isNull());
    ASSERT_FALSE(information.isNull());
    ASSERT_FALSE(questionMark.isNull());
    EXPECT_NE(warning, information);
    EXPECT_NE(warning, questionMark);
    EXPECT_NE(information, questionMark);
    EXPECT_TRUE(TaskDialogWindow::iconFor(0).isNull());

    TaskDialog::Message m = question();
    m.mainIcon = TaskDialog::NoIcon;
    TaskDialogWindow window(m);
    // With NoIcon the icon label is hidden.
    EXPECT_TRUE(window.iconLabel()->isHidden());
}

TEST(TaskDialogWindow, ButtonIsReportedWhileTheDialogIsOpen) {
    struct Case {
        const char* name;
        int press; // 0: Escape
        int reported;
    };
    const Case cases[] = {{"yes", 2, 2}, {"no", 4, 4}, {"escape", 0, 4}};
    for (const Case& c : cases) {
        // The window is shown modelessly, so each press below returns at once and its effects can
        // be checked right after.
        TaskDialogWindow window(question());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs)) << c.name;
        bool visibleWhenReported = false;
        int reported = 0;
        QObject::connect(&window, &TaskDialogWindow::buttonClicked, [&](int id) {
            reported = id;
            // Recording visibility inside the slot shows that the button number is emitted before
            // the window hides.
            visibleWhenReported = window.isVisible();
        });
        if (c.press)
            QTest::mouseClick(window.button(c.press), Qt::LeftButton);
        else
            QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(reported, c.reported) << c.name;
        EXPECT_TRUE(visibleWhenReported) << c.name;
        EXPECT_FALSE(window.isVisible()) << c.name;
        // result() holds the same number after the window has closed.
        EXPECT_EQ(window.result(), c.reported) << c.name;
    }
}
