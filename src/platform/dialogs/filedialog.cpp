// The shared file dialog over QFileDialog, or the installed answerer.
#include "platform/dialogs/filedialog.h"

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
        if (!m_fileName.isEmpty()) {
            const QFileInfo info(m_fileName);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            // The dialog offers no way to empty the name it proposes; the
            // name of its last use would be proposed otherwise.
            name->clear();
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

void FileDialog::setAnswerer(Answerer answerer) {
    installedAnswerer() = std::move(answerer);
}
