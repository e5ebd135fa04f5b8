// fImport: saving and reopening the mapping of a data file.
#include "import/fimport.h"

#include "import/importsettingsfile.h"
#include "import/importtargets.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/flexgrid.h"
#include "services/procedure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QString fImport::currentExtension() const {
    // The extension comes from the import target at cmbTo's position; with no target it is empty.
    const ImportTarget* target = ImportTargets::byPosition(cmbTo->currentIndex());
    return target ? target->extension : QString();
}

namespace {

void prepareDialog(FileDialog* dialog, const QString& extension, const QString& title) {
    dialog->setDialogTitle(title);
    // Example: extension ".imp" gives "File di impostazioni (*.imp)|*.imp", a single filter pair,
    // which index 1 selects.
    dialog->setFilter(QStringLiteral("File di impostazioni (*") + extension +
                      QStringLiteral(")|*") + extension);
    dialog->setFilterIndex(1);
}

} // namespace

void fImport::cmdSalvaImp_Click() {
    const QString extension = currentExtension();
    prepareDialog(CDL, extension, QStringLiteral("Seleziona File di impostazioni"));
    if (!CDL->showSave())
        return;
    ImportSettings settings;
    settings.type = extension;
    // Checkbox states are stored as 0 or 1, in the order the open handler reads them back.
    settings.checks[0] = chkPrimaRigaHead->isChecked() ? 1 : 0;
    settings.checks[1] = chkRaggruppa->isChecked() ? 1 : 0;
    settings.checks[2] = chkMoltiplicaDimensioni->isChecked() ? 1 : 0;
    settings.dimension = txtMoltiplicaDimensioni->text();
    // Only marked rows are saved, as pairs of grid column 2 and grid column 4.
    for (int row = 1; row < GRID->rows(); ++row)
        if (GRID->textMatrix(row, 0) == u"-1")
            settings.fields.emplace_back(GRID->textMatrix(row, 2), GRID->textMatrix(row, 4));
    QString error;
    if (!ImportSettingsFile::write(CDL->fileName(), settings, &error))
        showMessage(QStringLiteral("Attenzione"),
                    QStringLiteral("Impossibile salvare le impostazioni."), error);
}

void fImport::cmdApriImp_Click() {
    const QString extension = currentExtension();
    prepareDialog(CDL, extension, QStringLiteral("Apri File di impostazioni"));
    if (!CDL->showOpen())
        return;
    const std::optional<QString> text = ImportSettingsFile::read(CDL->fileName());
    // A file that cannot be read leaves the window unchanged, with no message.
    if (!text)
        return;
    QCheckBox* const boxes[] = {chkPrimaRigaHead, chkRaggruppa, chkMoltiplicaDimensioni};
    // Lines are applied in file order. A Type line that does not match aborts the loop, but
    // settings from lines before it stay applied.
    for (const ImportSettingsLine& line : ImportSettingsFile::parse(*text)) {
        switch (line.kind) {
        case ImportSettingsLine::Type:
            if (line.value != extension) {
                showMessage(QStringLiteral("Attenzione"), QStringLiteral("Impossibile continuare."),
                            QStringLiteral("Formato file non valido."));
                return;
            }
            break;
        case ImportSettingsLine::Check: {
            const bool namesBefore = chkPrimaRigaHead->isChecked();
            // Up to three parts are read. A part other than 0 or 1 leaves its checkbox as it was.
            for (int i = 0; i < 3 && i < line.parts.size(); ++i) {
                const QString part = line.parts.at(i).trimmed();
                if (part == u"0" || part == u"1")
                    boxes[i]->setChecked(part == u"1");
            }
            // Refreshes whether the multiplier field is enabled after the checkbox may have
            // changed.
            chkMoltiplicaDimensioni_Click();
            // The names option changes what the data file's columns are:
            // reload them before the FIELD lines name them.
            if (chkPrimaRigaHead->isChecked() != namesBefore)
                CaricaCampiFileDati();
            break;
        }
        case ImportSettingsLine::Dimension:
            txtMoltiplicaDimensioni->setText(line.value);
            break;
        case ImportSettingsLine::Field:
            // The first grid row whose column 2 matches gets the saved source entry and is marked.
            // A name with no matching row is ignored. The entry is not checked against the current
            // source columns here; buildMapping checks it when the import runs.
            for (int row = 1; row < GRID->rows(); ++row) {
                if (GRID->textMatrix(row, 2) == line.parts.value(0)) {
                    GRID->setTextMatrix(row, 4, line.parts.value(1));
                    GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
                    break;
                }
            }
            break;
        case ImportSettingsLine::Other:
            break;
        }
    }
}

void fImport::chkMoltiplicaDimensioni_Click() {
    Procedure proc(QStringLiteral("fImport.chkMoltiplicaDimensioni_Click"));
    proc.run([&] {
        proc.at(1000);
        // The field is enabled only when the box is checked and itself enabled, so it stays off
        // for a database source.
        txtMoltiplicaDimensioni->setEnabled(chkMoltiplicaDimensioni->isChecked() &&
                                            chkMoltiplicaDimensioni->isEnabled());
    });
}
