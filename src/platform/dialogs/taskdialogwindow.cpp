// Builds the task-dialog window from a message and reports its buttons.
#include "platform/dialogs/taskdialogwindow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

} // namespace

// The parent is the owner's top-level window, so the dialog stands over that window even when the
// owner is a child widget; with no owner it has no parent.
TaskDialogWindow::TaskDialogWindow(const TaskDialog::Message& message)
    : QDialog(message.owner ? message.owner->window() : nullptr) {
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(message.windowTitle);
    // Window modal blocks only the owner's window; without an owner the whole application is
    // blocked.
    setWindowModality(message.owner ? Qt::WindowModal : Qt::ApplicationModal);
    // An explicit window icon wins; otherwise the owner window's icon is used; if both are null
    // the dialog keeps the default icon.
    QIcon windowIcon = message.windowIcon;
    if (windowIcon.isNull() && message.owner)
        windowIcon = message.owner->window()->windowIcon();
    if (!windowIcon.isNull())
        setWindowIcon(windowIcon);
    // Kept for reject(), so Escape or the title bar close reports the same button that
    // TaskDialog::dismissButton names for this set.
    m_dismiss = TaskDialog::dismissButton(message.commonButtons);

    // The upper area carries the message on the base colour, the lower band
    // the buttons and footer on the window colour, so the eye finds the
    // headline first and the answer second.
    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("TaskDialogBody"));
    body->setAutoFillBackground(true);
    body->setBackgroundRole(QPalette::Base);

    m_icon = new QLabel(body);
    const QIcon icon = iconFor(message.mainIcon);
    // A hidden label takes no room in the layout, so with an icon number that has no picture the
    // texts start at the left margin.
    m_icon->setVisible(!icon.isNull());
    if (!icon.isNull())
        m_icon->setPixmap(icon.pixmap(kIconSize, kIconSize));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_mainInstruction = new QLabel(message.mainInstruction, body);
    m_mainInstruction->setObjectName(QStringLiteral("TaskDialogMainInstruction"));
    QFont headline = m_mainInstruction->font();
    // Scales whatever size the label inherits, e.g. 9 pt becomes 11.7 pt.
    headline.setPointSizeF(headline.pointSizeF() * 1.3);
    headline.setBold(true);
    m_mainInstruction->setFont(headline);
    QPalette headlinePalette = m_mainInstruction->palette();
    headlinePalette.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x8c));
    m_mainInstruction->setPalette(headlinePalette);
    m_mainInstruction->setWordWrap(true);
    // Empty texts hide their labels, so the layout spacing leaves no gap for them.
    m_mainInstruction->setVisible(!message.mainInstruction.isEmpty());

    m_content = new QLabel(message.content, body);
    m_content->setObjectName(QStringLiteral("TaskDialogContent"));
    m_content->setWordWrap(true);
    // Plain text makes markup characters in the content show literally; the main instruction keeps
    // the label's default text format.
    m_content->setTextFormat(Qt::PlainText);
    m_content->setVisible(!message.content.isEmpty());

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(m_mainInstruction);
    texts->addWidget(m_content);
    // The stretch keeps the texts at the top when the icon is taller than they are.
    texts->addStretch();
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(18, 18, 18, 18);
    bodyLayout->setSpacing(14);
    bodyLayout->addWidget(m_icon);
    bodyLayout->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 10, 18, 10);
    buttons->addStretch();
    // Each lambda captures its own id, so every push button reports its own number through
    // press().
    for (int id : TaskDialog::buttonsOf(message.commonButtons)) {
        auto* push = new QPushButton(captionOf(id), this);
        push->setMinimumWidth(80);
        connect(push, &QPushButton::clicked, this, [this, id] { press(id); });
        buttons->addWidget(push);
        m_buttons.append({id, push});
    }
    // Starts from the first shown button, which always exists because buttonsOf never returns an
    // empty list; the loop swaps it for the default button when that one is shown, so 0 or a
    // button outside the set keeps the first.
    QPushButton* byDefault = m_buttons.first().second;
    for (const auto& [id, push] : m_buttons) {
        if (id == message.defaultButton)
            byDefault = push;
    }
    byDefault->setDefault(true);
    byDefault->setFocus();

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_footer = new QLabel(message.footer, this);
    m_footer->setObjectName(QStringLiteral("TaskDialogFooter"));
    m_footer->setContentsMargins(18, 6, 18, 8);
    m_footer->setTextFormat(Qt::PlainText);
    QPalette footerPalette = m_footer->palette();
    // The footer uses the palette's disabled text colour, so it reads as a muted line under the
    // buttons.
    footerPalette.setColor(QPalette::WindowText,
                           footerPalette.color(QPalette::Disabled, QPalette::WindowText));
    m_footer->setPalette(footerPalette);
    // The rule and the footer are hidden together, so an empty footer leaves no line above
    // nothing.
    rule->setVisible(!message.footer.isEmpty());
    m_footer->setVisible(!message.footer.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(rule);
    layout->addWidget(m_footer);
    // With a fixed-size constraint the dialog takes its layout's size and cannot be resized; the
    // 380 minimum and 520 text maximum make long texts wrap rather than widen the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    body->setMinimumWidth(380);
    m_mainInstruction->setMaximumWidth(520);
    m_content->setMaximumWidth(520);
}

// Linear search over the buttons built in the constructor; null for a number not in the shown set.
QPushButton* TaskDialogWindow::button(int commonButton) const {
    for (const auto& [id, push] : m_buttons) {
        if (id == commonButton)
            return push;
    }
    return nullptr;
}

// Uses the application style, so the pictures follow the current theme; every other number, 2 and
// 4 among them, gives a null icon.
QIcon TaskDialogWindow::iconFor(int mainIcon) {
    QStyle* style = QApplication::style();
    switch (mainIcon) {
    case TaskDialog::WarningIcon:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TaskDialog::InformationIcon:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TaskDialog::QuestionIcon:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
        return {};
    }
}

// Numbers outside the six common buttons get an empty caption.
QString TaskDialogWindow::captionOf(int commonButton) {
    switch (commonButton) {
    case TaskDialog::OkButton:
        return QStringLiteral("OK");
    case TaskDialog::YesButton:
        return QStringLiteral("Sì");
    case TaskDialog::NoButton:
        return QStringLiteral("No");
    case TaskDialog::CancelButton:
        return QStringLiteral("Annulla");
    case TaskDialog::RetryButton:
        return QStringLiteral("Riprova");
    case TaskDialog::CloseButton:
        return QStringLiteral("Chiudi");
    default:
        return {};
    }
}

// Overridden so Escape and the window's close go through press() with the dismissing button,
// instead of QDialog's own rejected result.
void TaskDialogWindow::reject() {
    press(m_dismiss);
}

// The signal comes first so handlers run while the dialog is on screen; done(button) then makes
// exec() return the same number.
void TaskDialogWindow::press(int button) {
    emit buttonClicked(button);
    done(button);
}
