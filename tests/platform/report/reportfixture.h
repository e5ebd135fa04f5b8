// A freshly installed 3D database with a small plan in it, a definitions
// file written by the test, and a scratch folder for PDF files.
#pragma once

#include "platform/jet/connection.h"
#include "support/datafolder.h"

#include <gtest/gtest.h>

#include <QString>

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override;

    QString connectionString() const;
    // A container row and its boxes: one box per entry of `steps` (its X
    // step), with the code `codes[i]`.
    void addContainer(int count, const QString& name, const QList<int>& steps,
                      const QStringList& codes);
    // Writes the definitions file and returns its path.
    QString writeDefinitions(const QString& xml);
    QString pdfPath(const QString& name) const {
        return folder.file(name + QStringLiteral(".pdf"));
    }

    TempDataFolder folder;
    jet::Connection connection;
};
