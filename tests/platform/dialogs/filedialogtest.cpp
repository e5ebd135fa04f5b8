// The shared file dialog: filters, the remembered file name, cancel, a new
// dialog for each use, and the words for a path that does not exist.
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/filedialogwindow.h"
#include "support/patience.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(FileDialog, FiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"File HTML per Excel (*.htm)|*.htm", {QStringLiteral("File HTML per Excel (*.htm)")}},
        {"Backup|*.bkopt", {QStringLiteral("Backup (*.bkopt)")}},
        {"Database|*.mdb;*.bkopt|Tutti|*.*",
         {QStringLiteral("Database (*.mdb *.bkopt)"), QStringLiteral("Tutti (*.*)")}},
        {"", {}},
        {"senza modello", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialog::nameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(FileDialog, RemembersTheChosenFileAndCancelKeepsIt) {
    QList<FileDialog::Request> requests;
    QString answer = QStringLiteral("/dati/prima.htm");
    FileDialog::setAnswerer([&](const FileDialog::Request& r) {
        requests << r;
        return answer;
    });
    FileDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Esporta dati in HTML"));
    dialog.setFilter(QStringLiteral("File HTML per Excel (*.htm)|*.htm"));
    dialog.setFilterIndex(1);
    ASSERT_TRUE(dialog.showSave());
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/dati/prima.htm"));

    answer.clear();
    EXPECT_FALSE(dialog.showOpen());
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/dati/prima.htm"));

    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].mode, FileDialog::Save);
    EXPECT_EQ(requests[0].title, QStringLiteral("Esporta dati in HTML"));
    EXPECT_TRUE(requests[0].fileName.isEmpty());
    EXPECT_EQ(requests[1].mode, FileDialog::Open);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("/dati/prima.htm"))
        << "the next dialog proposes the file chosen last";
    EXPECT_EQ(requests[1].nameFilters, QStringList{QStringLiteral("File HTML per Excel (*.htm)")});
    FileDialog::setAnswerer({});
}

namespace {

// What a file dialog on screen showed: its title, the name proposed (and
// whether it was selected, so that typing replaces it), the filters offered.
struct Shown {
    QString title;
    QString name;
    bool nameSelected = false;
    QStringList filters;
};

// Shows `dialog` for `mode`, and cancels the window's dialog once it is up.
Shown showAndCancel(FileDialog& dialog, FileDialog::Mode mode) {
    Shown shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        answer.stop();
        const auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shown = {window->windowTitle(), name ? name->text() : QStringLiteral("?"),
                 name && name->selectedText() == name->text(), window->nameFilters()};
        window->reject();
    });
    answer.start(10);
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    patience.start(kPatienceMs);
    EXPECT_FALSE(mode == FileDialog::Open ? dialog.showOpen() : dialog.showSave());
    return shown;
}

} // namespace

// Every open and save is a new dialog set up from the window's settings,
// gone once it has answered, with nothing of it left to open later.
TEST(FileDialog, EachUseIsANewDialogGoneOnceAnswered) {
    FileDialog::setAnswerer({});
    QTemporaryDir folder;
    QWidget owner;
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    FileDialog dialog(&owner);
    const auto nothingLeft = [&] {
        return owner.findChildren<QFileDialog*>().isEmpty() &&
               QApplication::topLevelWidgets().size() == windowsBefore;
    };
    const auto backup = [&](const QString& name) {
        dialog.setDialogTitle(QStringLiteral("Backup database locale"));
        dialog.setFilter(QStringLiteral("File backup dati completo (*.bkopt)|*.bkopt"));
        dialog.setFileName(folder.filePath(name));
        return showAndCancel(dialog, FileDialog::Save);
    };
    const auto restore = [&] {
        dialog.setDialogTitle(QStringLiteral("Ripristino database locale"));
        return showAndCancel(dialog, FileDialog::Open);
    };
    const Shown first = backup(QStringLiteral("2024-03-05.bkopt"));
    EXPECT_EQ(first.title, QStringLiteral("Backup database locale"));
    EXPECT_EQ(first.name, QStringLiteral("2024-03-05.bkopt"));
    EXPECT_TRUE(first.nameSelected);
    EXPECT_EQ(first.filters, QStringList{QStringLiteral("File backup dati completo (*.bkopt)")});
    EXPECT_TRUE(nothingLeft());
    EXPECT_EQ(restore().title, QStringLiteral("Ripristino database locale"));
    EXPECT_TRUE(nothingLeft());

    // A save whose caller empties the name, then a backup and a restore again.
    dialog.setDialogTitle(QStringLiteral("Salva ottimizzazione"));
    dialog.setFilter(QStringLiteral("Dati ottimizzati (*.dtopt)|*.dtopt"));
    dialog.setFileName(QString());
    const Shown result = showAndCancel(dialog, FileDialog::Save);
    EXPECT_EQ(result.title, QStringLiteral("Salva ottimizzazione"));
    EXPECT_EQ(result.name, QString());
    EXPECT_EQ(result.filters, QStringList{QStringLiteral("Dati ottimizzati (*.dtopt)")});
    const Shown again = backup(QStringLiteral("2024-03-06.bkopt"));
    EXPECT_EQ(again.name, QStringLiteral("2024-03-06.bkopt"));
    EXPECT_TRUE(again.nameSelected);
    restore();
    EXPECT_TRUE(nothingLeft());
}

namespace {

// Types `path` into the file name of the window's dialog once it is up and
// presses Enter, as a planner does. The keys go through the dialog's window,
// so that the list of completions the typing opens takes them as on screen.
void typePathOnceUp(QTimer& typist, const QString& path) {
    typist.disconnect();
    QObject::connect(&typist, &QTimer::timeout, [&typist, path] {
        auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isActiveWindow())
            return;
        typist.stop();
        for (const QChar c : path)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    });
    typist.start(10);
}

} // namespace

// A dialog kept for the next use must behave on its tenth use as on its
// first: the name it proposes (the file chosen last) gives way to a typed
// path, and once it has closed, the planner's next click reaches the
// window.
TEST(FileDialog, ATypedPathIsChosenOnEveryUseAndTheNextClickActs) {
    FileDialog::setAnswerer({});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("magazzino.csv"));
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    QWidget owner;
    auto* tick = new QCheckBox(QStringLiteral("Utilizza la prima riga come nomi colonne"), &owner);
    owner.resize(400, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kPatienceMs));
    const auto clickTick = [&] {
        const bool before = tick->isChecked();
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {},
                          tick->mapTo(&owner, QPoint(8, tick->height() / 2)));
        return tick->isChecked() != before;
    };
    FileDialog dialog(&owner);
    dialog.setFilter(QStringLiteral("File CSV (*.csv)|*.csv"));
    QTimer typist;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    for (int use = 1; use <= 10; ++use) {
        typePathOnceUp(typist, path);
        patience.start(kPatienceMs);
        ASSERT_TRUE(dialog.showOpen()) << "use " << use;
        EXPECT_EQ(dialog.fileName(), path) << "use " << use;
        EXPECT_TRUE(clickTick()) << "the first click after use " << use;
    }
}

// A path is missing when its folder does not exist, or, to be opened, the
// file itself; the words are those of a backup into a missing folder.
TEST(FileDialog, AMissingFileOrFolderIsNamed) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("dati.bkopt"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString noFolder = QStringLiteral("La cartella \"%1\" non esiste. Scegliere una cartella "
                                            "esistente.")
                                 .arg(folder.filePath(QStringLiteral("manca")));
    struct Case {
        const char* name;
        FileDialog::Mode mode;
        QString path;
        QString instruction; // empty: nothing missing
        QString content;
    };
    const Case cases[] = {
        {"an existing file", FileDialog::Open, file, {}, {}},
        {"an existing folder", FileDialog::Open, folder.path(), {}, {}},
        {"a file to open that is not there", FileDialog::Open,
         folder.filePath(QStringLiteral("altro.bkopt")), QStringLiteral("File non trovato"),
         QStringLiteral("Il file \"%1\" non esiste o non è raggiungibile.")
             .arg(folder.filePath(QStringLiteral("altro.bkopt")))},
        {"a file to open in a missing folder", FileDialog::Open,
         folder.filePath(QStringLiteral("manca/dati.bkopt")),
         QStringLiteral("Cartella non trovata"), noFolder},
        {"a new file to save",
         FileDialog::Save,
         folder.filePath(QStringLiteral("nuovo.bkopt")),
         {},
         {}},
        {"a file to save in a missing folder", FileDialog::Save,
         folder.filePath(QStringLiteral("manca/nuovo.bkopt")),
         QStringLiteral("Cartella non trovata"), noFolder},
    };
    for (const Case& c : cases) {
        const auto missing = FileDialogWindow::missingPath(c.path, c.mode);
        EXPECT_EQ(missing.has_value(), !c.instruction.isEmpty()) << c.name;
        if (missing) {
            EXPECT_EQ(missing->mainInstruction, c.instruction) << c.name;
            EXPECT_EQ(missing->content, c.content) << c.name;
        }
    }
}
