// The connection dialog of the import's database source.
#include "import/connectiondialog.h"

#include "platform/dialogs/filedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>

namespace {

ConnectionDialog::Answerer& installedAnswerer() {
    static ConnectionDialog::Answerer answerer;
    return answerer;
}

struct DriverChoice {
    const char* driver;
    const char* caption;
};

const DriverChoice choices[] = {
    {"QSQLITE", "SQLite (file di database)"},
    {"QPSQL", "PostgreSQL"},
    {"QODBC", "ODBC (origine dati)"},
};

} // namespace

ConnectionDialog::ConnectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Connessione al database"));
    m_driver = new QComboBox(this);
    const QStringList installed = QSqlDatabase::drivers();
    for (const DriverChoice& choice : choices)
        if (installed.contains(QLatin1String(choice.driver)))
            m_driver->addItem(QString::fromUtf8(choice.caption), QLatin1String(choice.driver));
    m_host = new QLineEdit(QStringLiteral("localhost"), this);
    m_port = new QSpinBox(this);
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("predefinita"));
    m_database = new QLineEdit(this);
    m_databaseLabel = new QLabel(this);
    auto* browse = new QPushButton(QStringLiteral("Sfoglia..."), this);
    m_browse = browse;
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(m_database);
    databaseRow->addWidget(browse);
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Driver:"), m_driver);
    form->addRow(QStringLiteral("Server:"), m_host);
    form->addRow(QStringLiteral("Porta:"), m_port);
    form->addRow(m_databaseLabel, databaseRow);
    form->addRow(QStringLiteral("Utente:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ConnectionDialog::browse);
    connect(m_driver, &QComboBox::currentIndexChanged, this, &ConnectionDialog::driverChanged);
    driverChanged();
    resize(460, sizeHint().height());
}

void ConnectionDialog::driverChanged() {
    const QString driver = m_driver->currentData().toString();
    const bool server = driver == u"QPSQL";
    const bool file = driver == u"QSQLITE";
    m_host->setEnabled(server);
    m_port->setEnabled(server);
    m_user->setEnabled(!file);
    m_password->setEnabled(!file);
    m_browse->setVisible(file);
    m_databaseLabel->setText(file     ? QStringLiteral("File:")
                             : server ? QStringLiteral("Database:")
                                      : QStringLiteral("Origine dati:"));
}

void ConnectionDialog::browse() {
    FileDialog dialog(this);
    dialog.setDialogTitle(QStringLiteral("Seleziona database"));
    dialog.setFileName(m_database->text().trimmed());
    if (dialog.showOpen())
        m_database->setText(dialog.fileName());
}

SourceConnection ConnectionDialog::settings() const {
    SourceConnection settings;
    settings.driver = m_driver->currentData().toString();
    settings.database = m_database->text().trimmed();
    if (settings.driver == u"QPSQL") {
        settings.host = m_host->text().trimmed();
        settings.port = m_port->value();
    }
    if (settings.driver != u"QSQLITE") {
        settings.user = m_user->text();
        settings.password = m_password->text();
    }
    return settings;
}

std::optional<SourceConnection> ConnectionDialog::ask(QWidget* owner) {
    if (installedAnswerer())
        return installedAnswerer()();
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return std::nullopt;
    ConnectionDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

void ConnectionDialog::setAnswerer(Answerer answerer) {
    installedAnswerer() = std::move(answerer);
}
