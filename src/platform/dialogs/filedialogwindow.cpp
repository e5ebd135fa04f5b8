// Qt's file dialog for one use, with the name field's Enter, missing paths
// and the completions of a typed folder made sound.
#include "platform/dialogs/filedialogwindow.h"

#include "platform/dialogs/taskdialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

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

} // namespace

FileDialogWindow::FileDialogWindow(QWidget* owner, FileDialog::Mode mode)
    : QFileDialog(owner), m_mode(mode) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode == FileDialog::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(mode == FileDialog::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setIconProvider(sharedIcons());
    m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The list and the detailed view share one selection.
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (m_name != nullptr && list != nullptr) {
        auto* guard = new TypedNameGuard(this, list);
        m_name->installEventFilter(guard);
        // Installed after the completer's own filter, so it sees the key first.
        if (m_name->completer() != nullptr)
            m_name->completer()->popup()->installEventFilter(guard);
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
    const QStringList files = selectedFiles();
    if (const auto missing = files.isEmpty() ? std::nullopt : missingPath(files.first(), m_mode)) {
        closeCompletions();
        say(*missing);
        return;
    }
    QFileDialog::accept();
    // Still open: the dialog went into the folder chosen, or the planner
    // kept a file that the save would have replaced.
    if (isVisible())
        closeCompletions();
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

void FileDialogWindow::say(const Missing& missing) {
    TaskDialog message;
    message.setOwner(this);
    message.setWindowTitle(windowTitle());
    message.setMainInstruction(missing.mainInstruction);
    message.setContent(missing.content);
    message.setFooter(QCoreApplication::applicationName());
    message.setMainIcon(TaskDialog::WarningIcon);
    message.setCommonButtons(TaskDialog::OkButton);
    message.showDialog();
}
