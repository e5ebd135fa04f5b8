// A data file that changed on disk since it was chosen, or that cannot be
// read: the import compares the file's columns with those its mapping was
// made from and refuses a file whose columns changed, writing nothing (an
// XML file's tags in another order are no change: its values are taken by
// tag); a newly chosen file that cannot be read leaves the earlier file
// whole; and the system's reasons are said in the program's own Italian
// words.
#include "importfixture.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <cerrno>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class ChangedFile : public ImportFixture {
protected:
    // Chooses the file for the pallets in stock and maps the pallet's code,
    // sizes and weight to the source columns named.
    void chooseAndMap(fImport& w, const QString& path, bool names, const QStringList& sources) {
        w.cmbTo->setCurrentIndex(1);
        w.chkPrimaRigaHead->setChecked(names);
        nextFile = path;
        w.cmdSelFileDati_Click();
        ASSERT_EQ(w.fileDati(), path) << lastMessageText().toStdString();
        const QStringList columns = {"MG02_CODE", "MG02_LENGTH", "MG02_WIDTH", "MG02_HEIGHT",
                                     "MG02_WEIGHT"};
        for (int row = 1; row < w.GRID->rows(); ++row) {
            const qsizetype at = columns.indexOf(w.GRID->textMatrix(row, 2));
            if (at < 0)
                continue;
            w.GRID->setTextMatrix(row, 4, sources[at]);
            w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
        }
    }

    QStringList mapping(fImport& w) {
        QStringList sources;
        for (int row = 1; row < w.GRID->rows(); ++row)
            sources << w.GRID->textMatrix(row, 4);
        return sources;
    }
};

TEST_F(ChangedFile, AFileWhoseColumnsChangedSinceItWasChosenIsRefused) {
    const QStringList named = {"code", "len", "wid", "hei", "weight"};
    const QStringList numbered = {"Colonna [1]", "Colonna [2]", "Colonna [3]", "Colonna [4]",
                                  "Colonna [5]"};
    const struct {
        const char* what;
        const char* name;
        bool names;
        QStringList sources;
        QByteArray chosen;
        QByteArray replaced;
        const char* says;
    } cases[] = {
        {"columns swapped", "swap.csv", true, named,
         "code;len;wid;hei;weight\nP1;1200;800;1000;7\n",
         "weight;len;wid;hei;code\n7;1200;800;1000;P1\n",
         "la colonna 1 era \"code\" e ora è \"weight\""},
        {"a column added", "more.csv", true, named, "code;len;wid;hei;weight\nP1;1200;800;1000;7\n",
         "code;len;wid;hei;weight;note\nP1;1200;800;1000;7;x\n",
         "il file aveva 5 colonne e ora ne ha 6"},
        {"no names line, a column fewer", "less.csv", false, numbered, "P1;1200;800;1000;7\n",
         "1200;800;1000;7\n", "il file aveva 5 colonne e ora ne ha 4"},
        {"an XML tag renamed", "tags.xml", false, named,
         "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight>"
         "</r></d>",
         "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><peso>7</peso>"
         "</r></d>",
         "il primo record non ha più il campo <weight>; il primo record ha il campo <peso>, che "
         "prima non aveva"},
        {"an XML tag repeated", "again.xml", false, named,
         "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight>"
         "</r></d>",
         "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><hei>900</hei>"
         "<weight>7</weight></r></d>",
         "nel primo record il campo <hei> è ripetuto: ora c'è 2 volte, prima una volta; il primo "
         "record aveva 5 campi e ora ne ha 6"},
        {"an XML tag fewer", "fewer.xml", false, named,
         "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight>"
         "</r></d>",
         "<d><r><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight></r></d>",
         "il primo record non ha più il campo <code>; il primo record aveva 5 campi e ora ne ha 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fImport w(tables());
        const QString path = writeFile(QString::fromLatin1(c.name), c.chosen);
        chooseAndMap(w, path, c.names, c.sources);
        const long before = count(QStringLiteral("MG02_BOXES"));
        writeFile(QString::fromLatin1(c.name), c.replaced);
        messages.clear();
        w.cmdImporta_Click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Impossibile continuare."));
        EXPECT_TRUE(messages[0].content.contains(QString::fromUtf8(c.says)) &&
                    messages[0].content.contains(path))
            << messages[0].content.toStdString();
        EXPECT_EQ(count(QStringLiteral("MG02_BOXES")), before);
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "7", "MG02_CODE"),
                  QVariant(QStringLiteral("<missing>")));
        // Put back as it was, the file is imported.
        writeFile(QString::fromLatin1(c.name), c.chosen);
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P1", "MG02_WEIGHT"), QVariant(7.0));
        connection->Execute(QStringLiteral("delete from MG02_BOXES where MG02_CODE = 'P1'"));
        recordsets.value(1)->Requery();
    }
}

// An XML record's values are taken by tag: a file whose records hold the
// tags they held when it was chosen, in another order, is imported by them.
TEST_F(ChangedFile, XmlTagsInAnotherOrderAreImportedByTag) {
    const QString path = writeFile(
        QStringLiteral("ordine.xml"),
        "<d><r><code>P1</code><len>1200</len><wid>800</wid><hei>1000</hei><weight>7</weight>"
        "</r></d>");
    fImport w(tables());
    chooseAndMap(w, path, false, {"code", "len", "wid", "hei", "weight"});
    writeFile(QStringLiteral("ordine.xml"),
              "<d><r><weight>7</weight><hei>1000</hei><code>P1</code><wid>800</wid><len>1200</len>"
              "</r><r><len>1300</len><code>P2</code><weight>9</weight><wid>700</wid><hei>900</hei>"
              "</r></d>");
    messages.clear();
    w.cmdImporta_Click();
    EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
    const struct {
        const char* code;
        const char* column;
        QVariant stored;
    } stored[] = {
        {"P1", "MG02_WEIGHT", 7.0}, {"P1", "MG02_LENGTH", 1200}, {"P1", "MG02_HEIGHT", 1000},
        {"P2", "MG02_WEIGHT", 9.0}, {"P2", "MG02_WIDTH", 700},   {"P2", "MG02_LENGTH", 1300},
    };
    for (const auto& s : stored)
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", s.code, s.column), s.stored)
            << s.code << " " << s.column;
}

// A newly chosen file that cannot be read leaves the earlier file whole: its
// path, its columns, the way its first line is taken and the mapping made on
// them, so the import reads the earlier file by its own columns.
TEST_F(ChangedFile, AFileThatCannotBeReadLeavesTheEarlierFileWhole) {
    const QString earlier = writeFile(QStringLiteral("prima.csv"), "code;len;wid;hei;weight\n"
                                                                   "P1;1200;800;1000;7\n");
    QDir(files.path()).mkdir(QStringLiteral("cartella.csv"));
    const struct {
        const char* what;
        QString path;
        bool toggleNames; // the names option is cleared, and the read fails
    } cases[] = {
        {"an empty file", writeFile(QStringLiteral("vuoto.csv"), ""), false},
        {"a NUL in the first line",
         writeFile(QStringLiteral("nullo.csv"), QByteArray("a\0b;c\n", 6)), false},
        {"a folder", files.filePath(QStringLiteral("cartella.csv")), false},
        {"a missing file", files.filePath(QStringLiteral("manca.csv")), false},
        {"the earlier file, emptied, read again without its names line", earlier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("prima.csv"), "code;len;wid;hei;weight\nP1;1200;800;1000;7\n");
        fImport w(tables());
        chooseAndMap(w, earlier, true, {"code", "len", "wid", "hei", "weight"});
        const QStringList columns = w.sourceColumns();
        const QStringList mapped = mapping(w);
        messages.clear();
        if (c.toggleNames) {
            writeFile(QStringLiteral("prima.csv"), "");
            w.chkPrimaRigaHead->click();
            writeFile(QStringLiteral("prima.csv"), "code;len;wid;hei;weight\nP1;1200;800;1000;7\n");
        } else {
            nextFile = c.path;
            w.cmdSelFileDati_Click();
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Errore imprevisto."));
        EXPECT_EQ(w.fileDati(), earlier);
        EXPECT_EQ(w.txtConnString->text(), earlier);
        EXPECT_EQ(w.estensione(), QStringLiteral("CSV"));
        EXPECT_EQ(w.sourceColumns(), columns);
        EXPECT_EQ(w.numeroColonne(), 5);
        EXPECT_TRUE(w.chkPrimaRigaHead->isChecked());
        EXPECT_EQ(mapping(w), mapped);
        messages.clear();
        w.cmdImporta_Click();
        EXPECT_TRUE(onlyCompletion()) << lastMessageText().toStdString();
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P1", "MG02_WEIGHT"), QVariant(7.0));
        connection->Execute(QStringLiteral("delete from MG02_BOXES where MG02_CODE = 'P1'"));
        recordsets.value(1)->Requery();
    }
}

using UnreadableFile = ImportFixture;

// What the system says of a path that is no file to read reaches the
// planner in the program's words, never in the system's English.
TEST_F(UnreadableFile, TheSystemsReasonIsSaidInItalian) {
    const QString folder = files.filePath(QStringLiteral("cartella.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socketPath = files.filePath(QStringLiteral("presa.csv"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QString loop = files.filePath(QStringLiteral("anello.csv"));
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        const char* what;
        QString path;
        int error;
        const char* says;
    } cases[] = {
        {"a folder", folder, EISDIR, "è una cartella"},
        {"a socket", socketPath, ENXIO, "socket"},
        {"a link to itself", loop, ELOOP, "collegamenti simbolici"},
        {"a missing file", files.filePath(QStringLiteral("manca.xml")), ENOENT, "non esiste"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fImport w(tables());
        messages.clear();
        nextFile = c.path;
        w.cmdSelFileDati_Click();
        ASSERT_EQ(messages.size(), 1);
        const QString content = messages[0].content;
        EXPECT_TRUE(content.contains(c.path) && content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        EXPECT_FALSE(content.contains(qt_error_string(c.error))) << content.toStdString();
    }
    ::close(listening);
}

} // namespace
