#include "reportfixture.h"

#include <QFile>

void ReportFixture::SetUp() {
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    connection.Open(connectionString());
}

QString ReportFixture::connectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           folder.file(QStringLiteral("BrimloData3D.mdb")) + QLatin1Char(';');
}

void ReportFixture::addContainer(int count, const QString& name, const QList<int>& steps,
                                 const QStringList& codes) {
    connection.Execute(
        QStringLiteral(
            "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
            "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, MG07_LATOCARICO, "
            "MG07_LATOINIZIO) VALUES (7, '%1', 1, %2, 12000, 2350, 2390, 1, 0)")
            .arg(name)
            .arg(count));
    for (int i = 0; i < steps.size(); ++i) {
        connection.Execute(
            QStringLiteral(
                "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_BOXCOLOR, "
                "MG04_CONTID_MG01, MG04_CONTNAME, MG04_CONTNUM, MG04_CONTCOUNT, MG04_STEPVIEWX, "
                "MG04_STEPVIEWY, MG04_ORIGLENGTH, MG04_ORIGWIDTH, MG04_ORIGHEIGHT) "
                "VALUES (%1, '%2', 255, 7, '%3', 1, %4, %5, %5, 1200, 800, 1000)")
                .arg(i + 1)
                .arg(codes.at(i), name)
                .arg(count)
                .arg(steps.at(i)));
    }
}

QString ReportFixture::writeDefinitions(const QString& xml) {
    const QString path = folder.file(QStringLiteral("ReportTest.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(xml.toUtf8());
    return path;
}
