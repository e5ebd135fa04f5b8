// The window of one open or save: Qt's own file dialog, made for a single
// use, that takes the planner's typing as it is meant.
//
// - Enter in the name field chooses what the field says. The dialog selects
//   each folder of a path in its list while the path is typed, and lets go
//   of it only while the field has the keys; a folder left selected would
//   otherwise stand for the path, and the dialog would open that folder and
//   empty the name instead of choosing the file.
// - A path whose file (when opening) or folder does not exist is named in
//   the program's words over the dialog, which stays open with the name as
//   typed.
// - Once the dialog has gone into a folder (a typed folder and Enter), no
//   list of completions stands under the name: the dialog lists what its
//   folders hold as it reads them, and would open the completions of the
//   path typed before once the folder has been read, where they would take
//   the planner's next click.
// - A name typed with double quotes is one name, quotes and all: they are
//   legal in a file name, and Qt's dialog would read the quoted parts as a
//   list of names and choose another file, in another folder.
// - Saving over a file that is there is asked in the program's own message,
//   titled as the dialog and carrying the program's title, as every other.
// - A click on the dialog outside the list of completions acts where it
//   lands: the list holds the mouse while it is open, and would take the
//   click only to close, so the accept button would need a second one.
// - The list of completions opens above the name, so that the type filter
//   under the name stays in view and one click away; and it belongs to the
//   dialog, so that its closing does not make Qt ask the window manager to
//   activate the dialog again, behind a list the click just opened (the
//   filter's), which would then lose the keys to the dialog: Escape would
//   close both.
#pragma once

#include "platform/dialogs/filedialog.h"

#include <QFileDialog>

#include <optional>

class QFileInfo;
class QLineEdit;

class FileDialogWindow : public QFileDialog {
    Q_OBJECT

public:
    FileDialogWindow(QWidget* owner, FileDialog::Mode mode);

    // Shows the folder of `path` and proposes its file name, selected so
    // that what the planner types replaces it; an empty path proposes none.
    void propose(const QString& path);

    // What the planner reads when `path` cannot be chosen in `mode` because
    // it (when opening) or its folder does not exist.
    struct Missing {
        QString mainInstruction;
        QString content;
    };
    static std::optional<Missing> missingPath(const QString& path, FileDialog::Mode mode);
    // Names what is missing over `dialog`, which stays open, in a message
    // titled as the dialog, with the program's title.
    static void say(QWidget* dialog, const Missing& missing);

    // The full path of the file chosen, once the dialog was accepted.
    QString chosenFile() const { return m_chosen; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString typedPath() const;
    bool replaceAllowed(const QFileInfo& file);
    void closeCompletions();

    FileDialog::Mode m_mode;
    QLineEdit* m_name;
    QString m_chosen;
};
