// ConnectionDialog: asks for a database source over one of Qt's SQL drivers
// (SQLite file, PostgreSQL server, ODBC data source) and hands back its
// settings, or nothing when the user cancels. Only the drivers installed on
// the machine are offered.
//
// Tests and headless runs answer through an installed answerer; with none on
// a platform without a screen the dialog counts as cancelled.
#pragma once

#include "import/sourceconnection.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QLabel;

class ConnectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConnectionDialog(QWidget* parent = nullptr);

    SourceConnection settings() const;

    // Shows the dialog modally over `owner`.
    static std::optional<SourceConnection> ask(QWidget* owner);

    using Answerer = std::function<std::optional<SourceConnection>()>;
    static void setAnswerer(Answerer answerer);

private:
    void driverChanged();
    void browse();

    QComboBox* m_driver;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLabel* m_databaseLabel;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QWidget* m_browse;
};
