// The shared file dialog over QFileDialog, or the installed answerer.
#include "platform/dialogs/filedialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

FileDialog::Answerer& installedAnswerer() {
    static FileDialog::Answerer answerer;
    return answerer;
}

} // namespace

QStringList FileDialog::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(u';', u' ');
        // Qt reads the patterns from the last parentheses of the text.
        if (description.endsWith(QStringLiteral("(") + patterns + u')'))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

FileDialog::~FileDialog() {
    // Gone already when the owner went first.
    for (const QPointer<QFileDialog>& window : m_windows)
        delete window;
}

QFileDialog& FileDialog::window(Mode mode) {
    QPointer<QFileDialog>& window = m_windows[mode];
    if (window.isNull()) {
        window = new QFileDialog(m_owner);
        window->setOption(QFileDialog::DontUseNativeDialog);
        window->setAcceptMode(mode == Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        window->setFileMode(mode == Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        m_allFiles = window->nameFilters();
    }
    return *window;
}

bool FileDialog::showOpen() {
    return show(Open);
}

bool FileDialog::showSave() {
    return show(Save);
}

bool FileDialog::show(Mode mode) {
    Request request;
    request.mode = mode;
    request.title = m_title;
    request.nameFilters = nameFilters(m_filter);
    request.filterIndex = m_filterIndex;
    request.fileName = m_fileName;

    QString chosen;
    if (installedAnswerer()) {
        chosen = installedAnswerer()(request);
    } else {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QFileDialog& dialog = window(mode);
        dialog.setWindowTitle(m_title);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !m_confirmOverwrite);
        dialog.setNameFilters(request.nameFilters.isEmpty() ? m_allFiles : request.nameFilters);
        if (!request.nameFilters.isEmpty())
            dialog.selectNameFilter(request.nameFilters.value(m_filterIndex - 1));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!m_fileName.isEmpty()) {
            const QFileInfo info(m_fileName);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else if (name != nullptr) {
            // The dialog offers no way to empty the name it proposes; the
            // name of its last use would be proposed otherwise.
            name->clear();
        }
        if (name != nullptr) {
            // As in a new dialog, what the planner types replaces the name
            // proposed instead of running on after the name of the last use.
            name->selectAll();
            name->setFocus();
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
        // The completions of a typed path can open after the dialog has
        // closed. A new dialog took them with it; this one is kept, and its
        // list left open would take the planner's next click, then stand
        // under the name at the next use.
        if (name != nullptr && name->completer() != nullptr)
            name->completer()->popup()->hide();
    }
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

void FileDialog::setAnswerer(Answerer answerer) {
    installedAnswerer() = std::move(answerer);
}
