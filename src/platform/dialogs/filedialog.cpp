// The shared file dialog: a new dialog for each use, or the installed answerer.
#include "platform/dialogs/filedialog.h"

#include "platform/dialogs/filedialogwindow.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// A function-local static: one answerer shared by every FileDialog, empty until setAnswerer
// installs one.
FileDialog::Answerer& installedAnswerer() {
    static FileDialog::Answerer answerer;
    return answerer;
}

} // namespace

// Parts are taken in pairs, so a trailing unpaired part is dropped: "Testo|*.txt;*.csv" gives
// "Testo (*.txt *.csv)", while "File HTML per Excel (*.htm)|*.htm" is kept as written.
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

bool FileDialog::showOpen() {
    return show(Open);
}

bool FileDialog::showSave() {
    return show(Save);
}

// The request is built from the state kept between uses, so the proposed file is the one chosen
// last.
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
        // Platforms with no screen get no dialog: the call counts as cancelled and fileName stays.
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        // A QPointer, since the dialog is a child of m_owner and is deleted with it if the owner
        // goes while exec runs.
        QPointer<FileDialogWindow> dialog = new FileDialogWindow(m_owner, mode);
        dialog->setWindowTitle(m_title);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !m_confirmOverwrite);
        if (!request.nameFilters.isEmpty()) {
            dialog->setNameFilters(request.nameFilters);
            // filterIndex counts from 1; an index out of range gives an empty string from value().
            dialog->selectNameFilter(request.nameFilters.value(m_filterIndex - 1));
        }
        dialog->propose(m_fileName);
        const int result = dialog->exec();
        // Gone already when its owner went while it was open.
        if (dialog && result == QDialog::Accepted)
            chosen = dialog->chosenFile();
        delete dialog;
    }
    // A cancel from the dialog or an empty answer leaves m_fileName unchanged.
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

void FileDialog::setAnswerer(Answerer answerer) {
    // An empty Answerer uninstalls, so real dialogs are shown again.
    installedAnswerer() = std::move(answerer);
}
