// The window's one file dialog for every open and save: its title, filter,
// filter index and file name persist from one dialog to the next, so a
// dialog proposes the file chosen last. A cancelled dialog is no error: the
// show functions return false and the file name stays as it was.
//
// The filter is written as pairs "description|pattern" joined by "|", as
// the callers give it ("File HTML per Excel (*.htm)|*.htm"); several
// patterns of one pair are separated by ";".
//
// Tests and headless runs answer through an installed answerer, which gets
// the request and returns the chosen path (empty: cancel); with none on a
// platform without a screen the dialog counts as cancelled.
//
// On screen each open or save is a dialog of its own (FileDialogWindow),
// gone once it has answered: a dialog kept for the next use goes on reading
// its folders while hidden, and the completions of a path typed in it can
// open at any later time, take the planner's keys and clicks, and leave the
// next use refusing a typed path. A new dialog draws its buttons' icons
// anew, and Qt's pixmap cache keeps their pictures: some 18 KB at each open
// or save (backupmemorybench), the icons of files and folders aside, which
// every dialog shares.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class FileDialog {
public:
    enum Mode { Open, Save };

    struct Request {
        Mode mode = Open;
        QString title;
        QStringList nameFilters; // in Qt's form: "description (*.a *.b)"
        int filterIndex = 1;     // counted from 1
        QString fileName;        // proposed: the file chosen last
    };

    using Answerer = std::function<QString(const Request&)>;

    explicit FileDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    QString dialogTitle() const { return m_title; }
    void setDialogTitle(const QString& title) { m_title = title; }
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    // The full path of the file chosen last (or set by the caller).
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    // Whether the save dialog itself asks before a chosen file is replaced
    // (on by default; off for callers that ask in their own words).
    bool confirmOverwrite() const { return m_confirmOverwrite; }
    void setConfirmOverwrite(bool confirm) { m_confirmOverwrite = confirm; }

    // Modal dialogs; true when the user chose a file (its path is then
    // fileName()), false when cancelled.
    bool showOpen();
    bool showSave();

    // The filter pairs in Qt's form.
    static QStringList nameFilters(const QString& filter);

    static void setAnswerer(Answerer answerer);

private:
    bool show(Mode mode);

    QWidget* m_owner;
    QString m_title;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
    bool m_confirmOverwrite = true;
};
