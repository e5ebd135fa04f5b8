// The import window's mapping as the planner fills it in the benches: each
// target column ticked and tied to a head of the CSV file.
#pragma once

#include "import/fimport.h"
#include "platform/grid/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QString>

#include <cstdio>

#include <initializer_list>
#include <utility>

// The import window the main window's command opened, its file chosen (the
// file dialog's answerer gives it) with the first row read as the heads;
// null, and said on stderr, when no import window is open.
inline fImport* importWindowWithFile() {
    auto* dialog = qobject_cast<fImport*>(QApplication::activeModalWidget());
    if (!dialog) {
        std::fprintf(stderr, "the import window did not open\n");
        return nullptr;
    }
    dialog->chkPrimaRigaHead->setChecked(true);
    dialog->cmdSelFileDati_Click();
    return dialog;
}

// Pairs of a target column ("MG02_CODE") and the CSV head it reads ("code").
inline void mapColumns(fImport& window,
                       std::initializer_list<std::pair<const char*, const char*>> columns) {
    for (int row = 1; row < window.GRID->rows(); ++row)
        for (const auto& [target, head] : columns)
            if (window.GRID->textMatrix(row, 2) == QLatin1String(target)) {
                window.GRID->setTextMatrix(row, 4, QString::fromLatin1(head));
                window.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
            }
}
