// Qt's file dialog for one use, with the name field's Enter, missing paths,
// names with double quotes and the completions of a typed path made sound.
#include "platform/dialogs/filedialogwindow.h"

#include "platform/dialogs/taskdialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// One icon provider for every dialog: a provider of its own would make the
// icons of files and folders anew for each dialog, and Qt's pixmap cache
// would keep their pictures of each.
Q_GLOBAL_STATIC(QFileIconProvider, sharedIcons)

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// Clears the list's selection when Enter reaches the name field, straight
// or through its list of completions, before the field reports it.
class TypedNameGuard : public QObject {
public:
    TypedNameGuard(QFileDialog* dialog, QAbstractItemView* list) : QObject(dialog), m_list(list) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_list->selectionModel()->clearSelection();
        }
        return false;
    }

private:
    QAbstractItemView* m_list;
};

// Hands a press on the dialog outside its list of completions to the widget
// under it, once the list has closed; the release then reaches that widget
// as the end of a click.
class ClickThrough : public QObject {
public:
    ClickThrough(QWidget* dialog, QWidget* completions)
        : QObject(dialog), m_dialog(dialog), m_completions(completions) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        QWindow* window = m_dialog->windowHandle();
        if (m_completions->rect().contains(press->position().toPoint()) || window == nullptr ||
            !m_dialog->rect().contains(m_dialog->mapFromGlobal(global)))
            return false;
        m_completions->hide();
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent passed(QEvent::MouseButtonPress, local, local, press->globalPosition(),
                           press->button(), press->buttons(), press->modifiers(),
                           press->pointingDevice());
        QCoreApplication::sendEvent(window, &passed);
        return true;
    }

private:
    QWidget* m_dialog;
    QWidget* m_completions;
};

// Keeps the list of completions above the name field, over the list of
// files. Qt opens it under the field, where it stands over the type filter:
// the planner could not see the filter, and a click there would pick a
// completion instead of opening the filter's list. Where the screen has no
// room above the field, the list stays where Qt put it.
class CompletionsAbove : public QObject {
public:
    CompletionsAbove(QWidget* field, QWidget* completions)
        : QObject(completions), m_field(field), m_completions(completions) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // Qt places the list before it shows it and at each letter typed.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_placing)
            place();
        return false;
    }

private:
    void place() {
        const QPoint field = m_field->mapToGlobal(QPoint());
        const QRect above(QPoint(field.x(), field.y() - m_completions->height()),
                          m_completions->size());
        const QScreen* screen = m_field->screen();
        if (above == m_completions->geometry() ||
            (screen != nullptr && !screen->availableGeometry().contains(above)))
            return;
        m_placing = true;
        m_completions->setGeometry(above);
        m_placing = false;
    }

    QWidget* m_field;
    QWidget* m_completions;
    bool m_placing = false;
};

} // namespace

FileDialogWindow::FileDialogWindow(QWidget* owner, FileDialog::Mode mode)
    : QFileDialog(owner), m_mode(mode) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode == FileDialog::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening too takes any name, so the accept button stays on: accept()
    // names a file that is not there, and Qt's own check for an existing
    // file reads a name with double quotes as a list of other names.
    setFileMode(QFileDialog::AnyFile);
    setIconProvider(sharedIcons());
    m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The list and the detailed view share one selection.
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (m_name != nullptr && list != nullptr) {
        auto* guard = new TypedNameGuard(this, list);
        m_name->installEventFilter(guard);
        // Installed after the completer's own filter, so they see the key
        // and the press before it does.
        if (QCompleter* completer = m_name->completer()) {
            completer->popup()->installEventFilter(guard);
            completer->popup()->installEventFilter(new ClickThrough(this, completer->popup()));
            completer->popup()->installEventFilter(
                new CompletionsAbove(m_name, completer->popup()));
        }
    }
}

void FileDialogWindow::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Qt makes the list a window of its own, with no owner: a window the
    // dialog does not own counts as blocked by it.
    if (QCompleter* completer = m_name != nullptr ? m_name->completer() : nullptr) {
        completer->popup()->winId();
        completer->popup()->windowHandle()->setTransientParent(windowHandle());
    }
}

void FileDialogWindow::propose(const QString& path) {
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }
    if (m_name != nullptr) {
        m_name->selectAll();
        m_name->setFocus();
    }
}

// The words of a backup into a missing folder, and of a database file
// that is not there.
std::optional<FileDialogWindow::Missing> FileDialogWindow::missingPath(const QString& path,
                                                                       FileDialog::Mode mode) {
    const QFileInfo info(path);
    if (info.exists())
        return std::nullopt;
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Missing{QStringLiteral("Cartella non trovata"),
                       QStringLiteral("La cartella ") + quoted(folder) +
                           QStringLiteral(" non esiste. Scegliere una cartella esistente.")};
    if (mode == FileDialog::Open)
        return Missing{QStringLiteral("File non trovato"),
                       QStringLiteral("Il file ") + quoted(info.absoluteFilePath()) +
                           QStringLiteral(" non esiste o non è raggiungibile.")};
    return std::nullopt;
}

void FileDialogWindow::accept() {
    // Before any message, which the list would otherwise stand over and take
    // the first click meant for, and before the dialog goes into a folder.
    closeCompletions();
    const bool quoted = m_name != nullptr && m_name->text().contains(u'"');
    const QString path = quoted ? typedPath() : selectedFiles().value(0);
    if (const auto missing = path.isEmpty() ? std::nullopt : missingPath(path, m_mode)) {
        say(this, *missing);
        return;
    }
    const QFileInfo info(path);
    // Qt's dialog would read a quoted folder as other names.
    if (quoted && info.isDir()) {
        setDirectory(path);
        m_name->clear();
        return;
    }
    // Qt's dialog would ask in a box of its own.
    const bool replacing = m_mode == FileDialog::Save && info.exists() && !info.isDir() &&
                           !testOption(DontConfirmOverwrite);
    if (replacing && !replaceAllowed(info))
        return;
    m_chosen = path;
    if (quoted || replacing)
        QDialog::accept();
    else
        QFileDialog::accept();
}

// The name field's text as one path: as typed when absolute, else below the
// folder shown; a leading "~" stands for the home folder, as Qt reads it.
QString FileDialogWindow::typedPath() const {
    QString text = m_name->text();
    if (text == u'~' || text.startsWith(QStringLiteral("~/")))
        text.replace(0, 1, QDir::homePath());
    return directory().absoluteFilePath(text);
}

// Asks over the dialog, in a message titled as the dialog with the
// program's title, whether the file is to be replaced; No, the safe
// answer, is the one Enter gives.
bool FileDialogWindow::replaceAllowed(const QFileInfo& file) {
    TaskDialog question;
    question.setOwner(this);
    question.setWindowTitle(windowTitle());
    question.setMainInstruction(QStringLiteral("File già esistente"));
    question.setContent(QStringLiteral("Il file ") + quoted(file.absoluteFilePath()) +
                        QStringLiteral(" esiste già. Vuoi sostituirlo?"));
    question.setFooter(QCoreApplication::applicationName());
    question.setMainIcon(TaskDialog::WarningIcon);
    question.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    question.setDefaultButton(TaskDialog::NoButton);
    return question.showDialog() == TaskDialog::YesButton;
}

void FileDialogWindow::closeCompletions() {
    QCompleter* completer = m_name != nullptr ? m_name->completer() : nullptr;
    if (completer == nullptr)
        return;
    // Without the typed text as its prefix, the completer opens nothing
    // once a folder it waited for has been read.
    completer->setCompletionPrefix(QString());
    completer->popup()->hide();
}

void FileDialogWindow::say(QWidget* dialog, const Missing& missing) {
    TaskDialog message;
    message.setOwner(dialog);
    message.setWindowTitle(dialog->windowTitle());
    message.setMainInstruction(missing.mainInstruction);
    message.setContent(missing.content);
    message.setFooter(QCoreApplication::applicationName());
    message.setMainIcon(TaskDialog::WarningIcon);
    message.setCommonButtons(TaskDialog::OkButton);
    message.showDialog();
}
